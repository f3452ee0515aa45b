/*
 * Exercises the storage module's folder rules through its public functions: joining a relative
 * path under a root, choosing the persistent data folder, deriving the streaming assets folder and
 * reading files from it. The join is checked as a plain table of inputs and results. The other
 * tests change process-wide settings and environment variables, so they share a fixture that puts
 * that state back and supplies a temp folder and a log capture. Refusals and failures are checked
 * through the captured error log as well as through the returned values.
 */
#include "platform/storage/storage.h"

#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
namespace Files = Engine::Files;
namespace Storage = Engine::Storage;

TEST(ResolveInside, AcceptsPathsThatStayInsideAndRejectsTheRest) {
  struct Case {
    std::string_view relative;
    std::optional<std::string> expected;
  };
  using namespace std::string_literals;
  // Accepted paths come back as written, with dots and double slashes kept. What decides is the
  // depth after each part: a/b/../../c runs 1, 2, 1, 0, 1 and passes, while a/../../outside runs
  // 1, 0, -1 and is refused. The last row gives its length because a view made from the bare
  // literal would end at the zero byte and test plain "a".
  const Case cases[] = {
      {"language.txt", "/data/language.txt"},
      {"sub/file.bin", "/data/sub/file.bin"},
      {"./file", "/data/./file"},
      {"a//b", "/data/a//b"},
      {"a/../b", "/data/a/../b"},
      {"a/b/../../c", "/data/a/b/../../c"},
      {"..file", "/data/..file"},
      {"", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"..", std::nullopt},
      {"../outside", std::nullopt},
      {"a/../../outside", std::nullopt},
      {"./../outside", std::nullopt},
      {"a/b/../../..", std::nullopt},
      {std::string_view("a\0b", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative));
    EXPECT_EQ(Storage::ResolveInside("/data", c.relative), c.expected);
  }
  // A root that already ends in a slash gets no second one.
  EXPECT_EQ(Storage::ResolveInside("/data/", "x"), "/data/x");
}

// Saves and restores the environment and the folder settings that these tests change.
class FolderSettingsTest : public ::testing::Test {
protected:
  static constexpr const char* kVariables[] = {"PARKLINE_DATA_DIR", "XDG_DATA_HOME", "HOME"};

  // The values are copied because a pointer from getenv may not survive a later setenv. A null
  // result is stored as nullopt, which keeps an unset variable apart from an empty one.
  FolderSettingsTest() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Relies on saved_ having the same order as kVariables. The empty strings take the three
  // overrides away, so the next test starts from the defaults.
  ~FolderSettingsTest() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) Set(kVariables[i], saved_[i]);
    Storage::SetPersistentDataPath("");
    Storage::SetAssetsRoot("");
    Storage::SetStreamingAssetsPath("");
  }

  // With nullopt the variable is removed; with an empty string it exists but is empty. The table
  // below needs both for XDG_DATA_HOME.
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

  Engine::Testing::TempFolder temp;
  LogCapture log;

private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(FolderSettingsTest, PersistentDataFolderFollowsSettingThenEnvironmentAndIsCreated) {
  struct Case {
    const char* name;
    std::optional<std::string> setting, dataDir, xdg, home;
    std::string expected;
  };
  const std::string root = temp.Path();
  // Going down the rows, the stronger sources are taken away one by one. The setting and
  // PARKLINE_DATA_DIR are used as given, the other two get a suffix. The HOME row uses home2
  // because earlier rows have already created the folder under home, which would hide a missing
  // creation.
  const Case cases[] = {
      {"setting wins", root + "/set", root + "/env", root + "/xdg", root + "/home", root + "/set"},
      {"PARKLINE_DATA_DIR", std::nullopt, root + "/env", root + "/xdg", root + "/home", root + "/env"},
      {"XDG_DATA_HOME", std::nullopt, std::nullopt, root + "/xdg", root + "/home", root + "/xdg/parkline"},
      {"empty XDG_DATA_HOME", std::nullopt, std::nullopt, "", root + "/home",
       root + "/home/.local/share/parkline"},
      {"relative XDG_DATA_HOME", std::nullopt, std::nullopt, "rel", root + "/home",
       root + "/home/.local/share/parkline"},
      {"HOME", std::nullopt, std::nullopt, std::nullopt, root + "/home2",
       root + "/home2/.local/share/parkline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty string clears the setting left by the row before.
    Storage::SetPersistentDataPath(c.setting.value_or(""));
    Set("PARKLINE_DATA_DIR", c.dataDir);
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    EXPECT_EQ(Storage::PersistentDataPath(), c.expected);
    EXPECT_TRUE(Files::IsDirectory(c.expected));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FolderSettingsTest, PersistentDataFolderIsMadeAgainWhenRemoved) {
  Storage::SetPersistentDataPath(temp / "data");
  ASSERT_EQ(Storage::PersistentDataPath(), temp / "data");
  ASSERT_TRUE(Files::DeleteDirectory(temp / "data"));
  // The setting has not changed since the first call, so this fails if the folder's existence is
  // remembered instead of checked again.
  EXPECT_EQ(Storage::PersistentDataPath(), temp / "data");
  EXPECT_TRUE(Files::IsDirectory(temp / "data"));
}

TEST_F(FolderSettingsTest, AnUncreatableDataFolderIsLogged) {
  ASSERT_TRUE(Files::WriteAllText(temp / "file", "x"));
  // A regular file stands where the parent folder would be, so creation must fail. The path is
  // still returned, and the failure shows in the log.
  Storage::SetPersistentDataPath(temp / "file/data");
  EXPECT_EQ(Storage::PersistentDataPath(), temp / "file/data");
  EXPECT_TRUE(log.Contains(LogLevel::Error, temp / "file/data"));
}

TEST_F(FolderSettingsTest, StreamingAssetsFolderDefaultsUnderTheAssetsRoot) {
  EXPECT_EQ(Storage::AssetsRoot(), "assets");
  EXPECT_EQ(Storage::StreamingAssetsPath(), "assets/StreamingAssets");
  Storage::SetAssetsRoot("/game/assets");
  EXPECT_EQ(Storage::StreamingAssetsPath(), "/game/assets/StreamingAssets");
  Storage::SetStreamingAssetsPath("/elsewhere");
  EXPECT_EQ(Storage::StreamingAssetsPath(), "/elsewhere");
  // Clearing the override falls back to the current assets root, not to the initial one.
  Storage::SetStreamingAssetsPath("");
  EXPECT_EQ(Storage::StreamingAssetsPath(), "/game/assets/StreamingAssets");
}

TEST_F(FolderSettingsTest, AssetsRootCountsOnlyRealMoves) {
  // Readers that cache by root (the built-in resources) empty their cache when the count moves.
  const std::uint64_t before = Storage::AssetsRootVersion();
  Storage::SetAssetsRoot("/installed/assets");
  EXPECT_EQ(Storage::AssetsRoot(), "/installed/assets");
  EXPECT_EQ(Storage::StreamingAssetsPath(), "/installed/assets/StreamingAssets");
  // The count is compared with its value at the start, because it belongs to the process and other
  // tests move it too.
  EXPECT_EQ(Storage::AssetsRootVersion(), before + 1);
  Storage::SetAssetsRoot("/installed/assets");
  EXPECT_EQ(Storage::AssetsRootVersion(), before + 1);
  // Clearing is a real move here, from /installed/assets back to assets, so the count rises again.
  Storage::SetAssetsRoot("");
  EXPECT_EQ(Storage::AssetsRoot(), "assets");
  EXPECT_EQ(Storage::AssetsRootVersion(), before + 2);
}

TEST_F(FolderSettingsTest, StreamingAssetsAreReadByRelativePathOnlyInsideTheFolder) {
  ASSERT_TRUE(Files::CreateDirectory(temp / "streaming/sub"));
  ASSERT_TRUE(Files::WriteAllText(temp / "streaming/language.txt", "zh"));
  // The explicit length keeps the zero byte, which would otherwise end the string after one byte.
  ASSERT_TRUE(Files::WriteAllText(temp / "streaming/sub/a.bin", std::string("\x01\x00", 2)));
  // This file exists, so a failed read below cannot be put down to a missing file.
  ASSERT_TRUE(Files::WriteAllText(temp / "secret.txt", "outside"));
  Storage::SetStreamingAssetsPath(temp / "streaming");

  EXPECT_EQ(Storage::ReadStreamingAssetText("language.txt"), "zh");
  EXPECT_EQ(Storage::ReadStreamingAsset("sub/a.bin"), (Engine::Bytes{0x01, 0x00}));
  EXPECT_EQ(Storage::ReadStreamingAssetText("sub/../language.txt"), "zh");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  for (const std::string& escape : {std::string("../secret.txt"), temp / "secret.txt"}) {
    SCOPED_TRACE(escape);
    // Cleared on each pass so that the match comes from this read and not from the one before.
    log.Clear();
    EXPECT_FALSE(Storage::ReadStreamingAssetText(escape).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "outside its folder"));
  }
  log.Clear();
  EXPECT_FALSE(Storage::ReadStreamingAsset("absent.txt").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "absent.txt"));
}

} // namespace
