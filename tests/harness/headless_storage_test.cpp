// The headless world's folders, preferences and screen: set while it lives, in its temporary
// folder, put back when it goes; what the World's objects save on their way out still reaches the
// store.
#include "library/security/encrypted_prefs.h"
#include "platform/assets/assets.h"
#include "platform/render/screen.h"
#include "platform/storage/storage.h"
#include "tests/support/headless_encrypted_prefs.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

// Writes a preference when it is destroyed, as a progress store saving on its way out does.
class SavesOnDestroy : public Component {
public:
  // Set by the test after the component is added. Neither this store nor the list below is owned
  // here, and both must still be alive when OnDestroy writes through them.
  Preferences* store = nullptr;
  std::vector<std::string>* order = nullptr;
  void OnDestroy() override {
    store->Set("saved", "on the way out");
    order->push_back("saved");
  }
};

TEST(HeadlessStorageTest, FoldersLiveInTheTemporaryFolderAndGoBackAfterwards) {
  // Recorded before the headless world exists, as the value that must be back once it is gone.
  const std::string rootBefore = Storage::AssetsRoot();
  std::filesystem::path temp;
  {
    HeadlessWorld h;
    HeadlessStorage& storage = h.Use<HeadlessStorage>();
    temp = h.TempFolder();
    EXPECT_EQ(storage.AssetsRoot(), temp / "assets") << "no root given: a fresh one to write into";
    EXPECT_TRUE(std::filesystem::is_directory(storage.AssetsRoot()));
    EXPECT_EQ(Storage::AssetsRoot(), storage.AssetsRoot().string());
    EXPECT_EQ(Storage::StreamingAssetsPath(), (temp / "assets" / "StreamingAssets").string());
    EXPECT_EQ(Storage::PersistentDataPath(), (temp / "persistent").string());
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // path starts with the persistent folder.
    EXPECT_EQ(storage.Prefs().FilePath().rfind((temp / "persistent").string(), 0), 0u);

    // Folders can also be moved while the world lives; the change reaches the global Assets and
    // Storage queries at once.
    storage.SetAssetsRoot(ProjectAssets());
    EXPECT_EQ(Assets::Root(), ProjectAssets());
    storage.SetStreamingAssetsPath((temp / "streaming").string());
    EXPECT_EQ(Storage::StreamingAssetsPath(), (temp / "streaming").string());
  }
  EXPECT_EQ(Storage::AssetsRoot(), rootBefore);
  EXPECT_NE(Storage::StreamingAssetsPath(), (temp / "streaming").string());
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(HeadlessStorageTest, TheStoreOutlivesTheWorldAndIsLetGoBeforeItCloses) {
  // Outlives the block because its last two entries are written while the headless world is being
  // torn down.
  std::vector<std::string> order;
  {
    HeadlessWorld h;
    HeadlessStorage& storage = h.Use<HeadlessStorage>();
    // The callback receives the store when it opens and null when it must be let go, so a holder
    // never keeps a pointer to a closed store.
    storage.PointAtPrefs([&](Preferences* store) { order.push_back(store ? "open" : "closed"); });
    EXPECT_TRUE(order.empty()) << "not open before first use";
    auto& saver = h->CreateObject("Progress").AddComponent<SavesOnDestroy>();
    // This first use opens the store, which is what adds "open" to the list.
    saver.store = &storage.Prefs();
    saver.order = &order;
  }
  // The order matters: the world's objects go first and can still save, and only then is the store
  // withdrawn.
  EXPECT_EQ(order, (std::vector<std::string>{"open", "saved", "closed"}));
}

TEST(HeadlessStorageTest, ReopeningReadsTheStoreBackAndEncryptedPrefsFollow) {
  HeadlessWorld h;
  HeadlessStorage& storage = h.Use<HeadlessStorage>(ProjectAssets()); // the "AESKey" record
  h.Use<HeadlessEncryptedPrefs>();
  ASSERT_TRUE(VelPlugin::Security::EncryptedPrefs::SetInt("Coins", 42));
  storage.Prefs().Set("plain", "kept");
  // Closes the store and opens it again from its file, so the values read below have made the trip
  // through disk.
  storage.ReopenPrefs();
  EXPECT_EQ(storage.Prefs().Get("plain"), "kept");
  EXPECT_EQ(VelPlugin::Security::EncryptedPrefs::GetInt("Coins", 0), 42)
      << "the encrypted store points at the reopened one";
}

TEST(HeadlessWorldScreenTest, TheScriptedSizeIsTheScreensWhileTheHeadlessWorldLives) {
  std::vector<std::string> heard;
  // The connection is kept in a variable to stay subscribed; being declared after the list, it is
  // also destroyed before the list it writes to.
  Screen::Connection listening = Screen::OnSizeChanged(
      [&](int w, int hgt) { heard.push_back(std::to_string(w) + "x" + std::to_string(hgt)); });
  {
    // Applying the scripted size counts as a change, hence the first entry heard, "720x1280".
    HeadlessWorld h{HeadlessOptions{.screenWidth = 720, .screenHeight = 1280}};
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    h.SetScreenSize(1920, 1080);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(h.ScreenHeight(), 1080);
  }
  EXPECT_EQ(Screen::Width(), Screen::DefaultWidth);
  EXPECT_EQ(Screen::Height(), Screen::DefaultHeight);
  // The third entry comes from teardown: going from 1920x1080 back to the default size notifies
  // listeners like any other change.
  EXPECT_EQ(heard, (std::vector<std::string>{"720x1280", "1920x1080", "1080x1920"}));
}

} // namespace
} // namespace Engine::Testing
