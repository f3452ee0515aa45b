/*
 * Checks how a named key record, a key with its IV, is obtained: from a JSON file in the Security
 * folder of the assets root, or from an installed loader that takes the place of those files. A
 * failure shows in two ways: LoadKeyRecord returns nothing, while the AESKey and DESKey accessors
 * throw SecurityException. The assets root and the loader are shared by the whole process, so each
 * test that changes one sets it back at its end.
 */
#include "library/security/key_records.h"

#include "library/security/aes_util.h"
#include "library/security/des_util.h"

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Security;
using Engine::LogLevel;
namespace Files = Engine::Files;

// Records read from an assets root of our own, as the game reads them before the resource
// manager takes over.
class AssetKeyRecordsTest : public ::testing::Test {
protected:
  AssetKeyRecordsTest() {
    Engine::Storage::SetAssetsRoot(temp.Path());
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_TRUE(Files::CreateDirectory(temp / "Security"));
  }
  ~AssetKeyRecordsTest() override { Engine::Storage::SetAssetsRoot(""); }

  void Write(const std::string& name, std::string_view json) {
    // A failure here ends only this helper, not the test that called it. The name may hold a
    // subfolder, provided that the folder exists.
    ASSERT_TRUE(Files::WriteAllText(temp / ("Security/" + name + ".json"), json));
  }

  Engine::Testing::TempFolder temp;
  Engine::LogCapture log;
};

TEST_F(AssetKeyRecordsTest, RecordsLoadByNameThroughTheDefaultLoader) {
  Write("AESKey", R"({"key": "aes-key-for-tests!", "iv": "aes-iv-for-tests"})");
  // Read by the system's own JSON reader: comments and single-quoted strings are JSON there.
  Write("DESKey", "// project data\n{'key': 'des-key!', \"iv\": \"des-iv!!\", /* */ \"note\": 1}");
  Write("Other", R"({"key": "k", "iv": "汉字"})");
  EXPECT_EQ(AESKey::DefaultKey(), "aes-key-for-tests!");
  EXPECT_EQ(AESKey::DefaultIV(), "aes-iv-for-tests");
  EXPECT_EQ(DESKey::DefaultKey(), "des-key!");
  EXPECT_EQ(DESKey::DefaultIV(), "des-iv!!");
  // The accessors take other record names as well, and text beyond ASCII comes back unchanged.
  EXPECT_EQ(AESKey::IV("Other"), "汉字");
  EXPECT_EQ(AESKey::DEFAULT_NAME, "AESKey");
  EXPECT_EQ(DESKey::DEFAULT_NAME, "DESKey");

  Write("AESKey", R"({"key": "changed", "iv": "changed"})");
  EXPECT_EQ(AESKey::DefaultKey(), "changed") << "records are read on every call";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AssetKeyRecordsTest, MissingOrMalformedRecordsThrowAndLogWithoutTheValues) {
  const std::pair<const char*, std::string_view> malformed[] = {
      {"NotJson", "key=secret-value"},
      {"NotObject", R"(["secret-value", "secret-value"])"},
      {"NoIv", R"({"key": "secret-value"})"},
      {"NumberKey", R"({"key": 12345678, "iv": "secret-value"})"},
      {"TrailingComma", R"({"key": "secret-value", "iv": "secret-value",})"},
      {"NullIv", R"({"key": "secret-value", "iv": null})"},
  };
  for (const auto& [name, json] : malformed) Write(name, json);
  // "Absent" has no file, so it stands only in this list and not in the table above.
  for (std::string_view name :
       {"Absent", "NotJson", "NotObject", "NoIv", "NumberKey", "TrailingComma", "NullIv"}) {
    SCOPED_TRACE(std::string(name));
    log.Clear();
    EXPECT_FALSE(LoadKeyRecord(name).has_value());
    // "NoIv" and "NullIv" hold a usable key, yet asking for the key alone throws too: a record is
    // accepted as a whole or not at all.
    EXPECT_THROW(AESKey::Key(name), SecurityException);
    EXPECT_THROW(DESKey::IV(name), SecurityException);
    // The message has to name the file, so that a broken record can be found, without quoting what
    // is in it.
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(name) + ".json"));
    EXPECT_FALSE(log.Contains("secret-value"));
  }
}

TEST_F(AssetKeyRecordsTest, NamesCannotReachOutsideTheSecurityFolder) {
  // Both this record and the nested one are well formed, so a refusal below can only come from the
  // name.
  ASSERT_TRUE(Files::WriteAllText(temp / "Outside.json", R"({"key": "k", "iv": "v"})"));
  ASSERT_TRUE(Files::CreateDirectory(temp / "Security/sub"));
  Write("sub/Nested", R"({"key": "k", "iv": "v"})");
  for (std::string_view name : {"../Outside", "sub/Nested", "/etc/passwd", "", "..", "sub\\Nested"}) {
    SCOPED_TRACE(std::string(name));
    log.Clear();
    EXPECT_FALSE(LoadKeyRecord(name).has_value());
    // The wording sets a refused name apart from a record that is merely not there.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a plain resource name"));
  }
}

// The tool that made the project's records makes records both ciphers take, and never replaces
// one unless told to (saved values depend on them).
TEST_F(AssetKeyRecordsTest, KeyToolMakesUsableRecordsOnce) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  // The single quotes keep a path with spaces in one piece for the shell.
  const std::string command = "'" + std::string(PARKLINE_SOURCE_DIR) + "/tools/gen_keys' --out '" +
                              (temp / "Security") + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const KeyRecord aes = *LoadKeyRecord("AESKey"), des = *LoadKeyRecord("DESKey");
  // Sixteen bytes each: the size of an AES-128 key and of one AES block.
  EXPECT_EQ(aes.key.size(), 16u);
  EXPECT_EQ(aes.iv.size(), 16u);
  // A round trip through each cipher shows that it accepts the lengths the tool chose.
  EXPECT_EQ(DESUtil::Decrypt(DESUtil::Encrypt("config", des.key, des.iv), des.key, des.iv), "config");
  EXPECT_EQ(AESUtil::Decrypt(AESUtil::Encrypt("25", aes.key, aes.iv), aes.key, aes.iv), "25");

  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(LoadKeyRecord("AESKey")->key, aes.key) << "an existing record is kept";
  ASSERT_EQ(std::system((command + " --force").c_str()), 0);
  EXPECT_NE(LoadKeyRecord("AESKey")->key, aes.key) << "--force makes new values";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(KeyRecordLoader, AnInstalledLoaderReplacesTheDefaultUntilCleared) {
  std::vector<std::string> asked;
  // The loader holds `asked` by reference, so it must be replaced before this test returns; the
  // next SetKeyRecordLoader call does that.
  SetKeyRecordLoader([&asked](std::string_view name) -> std::optional<KeyRecord> {
    asked.emplace_back(name);
    if (name == "AESKey") return KeyRecord{"loader-key", "loader-iv"};
    return std::nullopt;
  });
  EXPECT_EQ(AESKey::DefaultKey(), "loader-key");
  EXPECT_EQ(AESKey::DefaultIV(), "loader-iv");
  EXPECT_THROW(DESKey::DefaultKey(), SecurityException);
  // Each accessor call asks the loader anew: the key and the IV of "AESKey" take two calls, and
  // the failed DES lookup is the third.
  EXPECT_EQ(asked, (std::vector<std::string>{"AESKey", "AESKey", "DESKey"}));

  SetKeyRecordLoader(
      [](std::string_view) -> std::optional<KeyRecord> { throw std::runtime_error("broken"); });
  EXPECT_THROW(AESKey::DefaultKey(), SecurityException) << "a failing loader surfaces as the library's error";

  // An empty function brings back the file loader, which the rest of the test shows by reading a
  // record from disk.
  SetKeyRecordLoader({});
  Engine::Testing::TempFolder temp;
  Engine::Storage::SetAssetsRoot(temp.Path());
  ASSERT_TRUE(Files::CreateDirectory(temp / "Security"));
  ASSERT_TRUE(Files::WriteAllText(temp / "Security/AESKey.json", R"({"key": "file-key", "iv": "file-iv"})"));
  EXPECT_EQ(AESKey::DefaultKey(), "file-key");
  Engine::Storage::SetAssetsRoot("");
}

} // namespace
