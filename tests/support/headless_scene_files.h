#pragma once
// Scene files and object templates from an asset folder for a headless world: the asset root is
// set to the folder and its "Scenes/<name>.scene.json" files load by name, until the headless
// world goes (then the previous root comes back and the cache is emptied).
//
//   HeadlessWorld h;
//   h.Use<HeadlessSceneFiles>();  // the project's assets/ folder
//   ASSERT_TRUE(h.LoadScene("Level_1"));
//   h.Step(60);
//
// The component types the files name must be registered first. Header only; a test that uses it
// links engine_assets.

#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_world.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace Engine::Testing {

class HeadlessSceneFiles : public HeadlessExtension {
public:
  // The project's assets/ folder (found through PARKLINE_SOURCE_DIR, which every test has).
  static std::filesystem::path ProjectAssets() {
#ifdef PARKLINE_SOURCE_DIR
    return std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets";
#else
    const char* dir = std::getenv("PARKLINE_SOURCE_DIR");
    return std::filesystem::path(dir ? dir : ".") / "assets";
#endif
  }

  explicit HeadlessSceneFiles(std::filesystem::path root = ProjectAssets()) : root_(std::move(root)) {}

  const std::filesystem::path& Root() const { return root_; }

  void OnAttach(HeadlessWorld& h) override {
    previousRoot_ = Assets::Root();
    Engine::Storage::SetAssetsRoot(root_);
    source_ = Assets::RegisterSceneFiles(h.GetWorld().Scenes());
  }
  void OnDetach(HeadlessWorld& h) override {
    h.GetWorld().Scenes().RemoveSource(source_);
    Assets::ClearCache();
    Engine::Storage::SetAssetsRoot(previousRoot_);
  }

private:
  std::filesystem::path root_;
  std::filesystem::path previousRoot_;
  SceneManager::SourceId source_ = 0;
};

} // namespace Engine::Testing
