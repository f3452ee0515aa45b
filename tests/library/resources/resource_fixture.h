#pragma once
// A headless World with the headless storage's own asset root, streaming-assets folder and
// persistent data folder (so its own download folder), all in its temporary folder; helpers to
// write built-in files, download files and archives. Shared by the resource and localisation
// suites.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/resources/asset_archive.h"
#include "library/resources/res_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/text_asset.h"
#include "platform/storage/files.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

namespace ResourcesTest {

inline Engine::Bytes ToBytes(std::string_view text) { return Engine::Bytes(text.begin(), text.end()); }

// The text of a text asset; "<none>" for nothing or another type.
inline std::string TextOf(const VelPlugin::Update::Asset& asset) {
  auto text = asset.As<Engine::TextAsset>();
  return text ? text->Text() : "<none>";
}

inline Engine::Bytes Archive(std::vector<std::pair<std::string, std::string>> entries) {
  std::vector<VelPlugin::Update::ArchiveEntry> packed;
  for (auto& [name, text] : entries) packed.push_back({name, ToBytes(text)});
  std::string error;
  auto bytes = VelPlugin::Update::PackArchive(packed, &error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or(Engine::Bytes());
}

class ResourceFixture : public ::testing::Test {
protected:
  void SetUp() override {
    headless_ = std::make_unique<Engine::Testing::HeadlessWorld>();
    auto& storage =
        headless_
            ->Use<Engine::Testing::HeadlessStorage>(); // the streaming folder and key records follow the root
    root_ = storage.TempFolder();
    assets_ = storage.AssetsRoot().string();
    data_ = storage.PersistentFolder().string();
    std::filesystem::create_directories(assets_ + "/StreamingAssets");
    storage.SetStreamingAssetsPath(assets_ + "/StreamingAssets");
  }
  void TearDown() override {
    headless_.reset(); // destroys the manager with its World, then puts the folders back
    Engine::Assets::ClearCache();
  }

  Engine::World& World() { return headless_->GetWorld(); }
  Engine::LogCapture& Log() { return headless_->Log(); }
  Engine::Testing::HeadlessStorage& Storage() { return *headless_->Find<Engine::Testing::HeadlessStorage>(); }
  void Step(int frames = 1) { headless_->Step(frames); }
  VelPlugin::Update::ResManager& Manager() { return *VelPlugin::Update::ResManager::Ins(); }

  // A built-in resource file, path relative to the asset root with its extension.
  void WriteBuiltIn(const std::string& file, const std::string& text) {
    std::filesystem::path full = std::filesystem::path(assets_) / file;
    std::filesystem::create_directories(full.parent_path());
    WriteFile(full.string(), text);
    Engine::Assets::ClearCache();
  }
  void WriteStreaming(const std::string& file, const std::string& text) {
    WriteBuiltIn("StreamingAssets/" + file, text);
  }
  // A file in the download folder; the manager lists the folder again.
  void WriteDownload(const std::string& name, const Engine::Bytes& bytes) {
    std::filesystem::create_directories(VelPlugin::Update::ResManager::DownloadFolder());
    WriteFile(VelPlugin::Update::ResManager::DownloadFolder() + name,
              std::string(bytes.begin(), bytes.end()));
    Manager().ReadDownloadFolder();
  }
  void RemoveDownload(const std::string& name) {
    std::filesystem::remove(VelPlugin::Update::ResManager::DownloadFolder() + name);
    Manager().ReadDownloadFolder();
  }

  // A plain write: test files need no durability.
  static void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    ASSERT_TRUE(out.good()) << path;
  }

  std::unique_ptr<Engine::Testing::HeadlessWorld> headless_;
  std::filesystem::path root_;
  std::string assets_;
  std::string data_;
};

} // namespace ResourcesTest
