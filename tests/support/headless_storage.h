#pragma once
// The game's folders for a headless world: the asset root, a persistent data folder and the plain
// preferences store in the headless world's temporary folder. When the headless world goes (after
// its World, so objects that save on their way out still reach the store) the store is flushed
// and closed, the asset root goes back to what it was and the persistent and streaming folders to
// their defaults.
//
//   HeadlessWorld h;
//   auto& storage = h.Use<HeadlessStorage>(ProjectAssets());
//   storage.Prefs().Set("Level", "3");
//
// Header only; a test that uses it links engine_storage.

#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_world.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Testing {

// The project's assets/ folder (found through PARKLINE_SOURCE_DIR, which every test has).
inline std::filesystem::path ProjectAssets() {
#ifdef PARKLINE_SOURCE_DIR
  return std::filesystem::path(PARKLINE_SOURCE_DIR) / "assets";
#else
  const char* dir = std::getenv("PARKLINE_SOURCE_DIR");
  return std::filesystem::path(dir ? dir : ".") / "assets";
#endif
}

class HeadlessStorage : public HeadlessExtension {
public:
  // The asset root to read built-in resources from; none: a fresh "assets" folder in the
  // temporary folder (for tests that write their own).
  explicit HeadlessStorage(std::filesystem::path assetsRoot = {}) : assetsRoot_(std::move(assetsRoot)) {}

  ~HeadlessStorage() override {
    ClosePrefs();
    if (attached_) {
      Engine::Storage::SetAssetsRoot(previousRoot_);
      Engine::Storage::SetStreamingAssetsPath("");
      Engine::Storage::SetPersistentDataPath("");
    }
  }

  void OnAttach(HeadlessWorld& h) override {
    temp_ = h.TempFolder();
    previousRoot_ = Engine::Storage::AssetsRoot();
    attached_ = true;
    if (assetsRoot_.empty()) {
      assetsRoot_ = temp_ / "assets";
      std::filesystem::create_directories(assetsRoot_);
    }
    persistent_ = temp_ / "persistent";
    std::filesystem::create_directories(persistent_);
    Engine::Storage::SetAssetsRoot(assetsRoot_.string());
    Engine::Storage::SetStreamingAssetsPath("");
    Engine::Storage::SetPersistentDataPath(persistent_.string());
  }

  const std::filesystem::path& AssetsRoot() const { return assetsRoot_; }
  // Moves the asset root (the assets cache follows the move).
  void SetAssetsRoot(std::filesystem::path root) {
    assetsRoot_ = std::move(root);
    Engine::Storage::SetAssetsRoot(assetsRoot_.string());
  }
  // The streaming-assets folder, when it is not <asset root>/StreamingAssets.
  void SetStreamingAssetsPath(const std::string& path) { Engine::Storage::SetStreamingAssetsPath(path); }
  // The persistent data folder (made by the attach).
  const std::filesystem::path& PersistentFolder() const { return persistent_; }
  // The headless world's temporary folder, for the test's own files.
  const std::filesystem::path& TempFolder() const { return temp_; }

  // The preferences store in the persistent folder, opened on first use.
  Engine::Preferences& Prefs() {
    if (!prefs_) {
      prefs_ = std::make_unique<Engine::Preferences>(persistent_.string());
      for (auto& point : users_) point(prefs_.get());
    }
    return *prefs_;
  }
  // Closes the store (flushing it) and opens it again from its file, as the next run would.
  Engine::Preferences& ReopenPrefs() {
    ClosePrefs();
    return Prefs();
  }
  // For what keeps a pointer to the store: called with the store now (when open) and whenever it
  // opens, and with nullptr right before it closes.
  void PointAtPrefs(std::function<void(Engine::Preferences*)> point) {
    if (prefs_) point(prefs_.get());
    users_.push_back(std::move(point));
  }

private:
  void ClosePrefs() {
    if (!prefs_) return;
    for (auto it = users_.rbegin(); it != users_.rend(); ++it) (*it)(nullptr);
    prefs_.reset(); // flushes
  }

  std::filesystem::path assetsRoot_;
  std::filesystem::path temp_;
  std::filesystem::path persistent_;
  std::string previousRoot_;
  bool attached_ = false;
  std::unique_ptr<Engine::Preferences> prefs_;
  std::vector<std::function<void(Engine::Preferences*)>> users_;
};

} // namespace Engine::Testing
