#pragma once
// Scene files and object templates from an asset folder for a headless world: the headless
// storage's asset root is set to the folder and its "Scenes/<name>.scene.json" files load by name,
// until the headless world goes (then the cache is emptied and the storage puts the root back).
//
//   HeadlessWorld h;
//   h.Use<HeadlessSceneFiles>();  // the project's assets/ folder
//   ASSERT_TRUE(h.LoadScene("Level_1"));
//   h.Step(60);
//
// The component types the files name must be registered first. Header only; a test that uses it
// links engine_assets and engine_storage.

#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

#include <filesystem>
#include <utility>

namespace Engine::Testing {

class HeadlessSceneFiles : public HeadlessExtension {
public:
  explicit HeadlessSceneFiles(std::filesystem::path root = ProjectAssets()) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }

  void OnAttach(HeadlessWorld& h) override {
    h.Use<HeadlessStorage>(root_).SetAssetsRoot(root_);
    source_ = Assets::RegisterSceneFiles(h.GetWorld().Scenes());
  }
  void OnDetach(HeadlessWorld& h) override {
    h.GetWorld().Scenes().RemoveSource(source_);
    Assets::ClearCache();
  }

private:
  std::filesystem::path root_;
  SceneManager::SourceId source_ = 0;
};

} // namespace Engine::Testing
