/*
 * Drives the preferences store through its files: values are set, written to prefs.json and read
 * back by a second store opened on the same folder. Tests compare the file text and its .bak copy
 * directly, or damage or delete them between two opens and then check the recovered values and the
 * log. A store has to write its changes, by Save, Flush or its destructor, before another one can
 * see them.
 */
#include "platform/storage/preferences.h"

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Preferences;
namespace Files = Engine::Files;

class PreferencesTest : public ::testing::Test {
protected:
  // Returns a separate store on the shared folder at each call. The pointer lets a test end a
  // store at a chosen point with reset().
  std::unique_ptr<Preferences> Open() { return std::make_unique<Preferences>(temp.Path()); }
  std::string MainPath() const { return temp / "prefs.json"; }
  std::string BackupPath() const { return temp / "prefs.json.bak"; }

  Engine::Testing::TempFolder temp;
  LogCapture log;
};

TEST_F(PreferencesTest, SetGetHasDeleteInMemory) {
  auto prefs = Open();
  EXPECT_FALSE(prefs->Has("coin"));
  // Get answers an absent key with an empty string, so Has is what tells it apart from a key
  // stored with an empty value.
  EXPECT_EQ(prefs->Get("coin"), "");
  prefs->Set("coin", "25");
  prefs->Set("empty", "");
  EXPECT_TRUE(prefs->Has("coin"));
  EXPECT_EQ(prefs->Get("coin"), "25");
  EXPECT_TRUE(prefs->Has("empty")) << "an empty value is still a value";
  prefs->Set("coin", "30");
  EXPECT_EQ(prefs->Get("coin"), "30");
  prefs->Delete("coin");
  prefs->Delete("never-set");
  EXPECT_FALSE(prefs->Has("coin"));
  EXPECT_EQ(prefs->Get("coin"), "");
  prefs->DeleteAll();
  EXPECT_FALSE(prefs->Has("empty"));
}

TEST_F(PreferencesTest, ValuesSurviveAReopenByteForByte) {
  // The control entry passes its length, 13, because a string built from the literal alone would
  // stop at the embedded NUL. The empty key and the bytes that are not UTF-8 must survive as well.
  const std::pair<std::string, std::string> entries[] = {
      {"plain", "value"},
      {"json specials", "quote \" backslash \\ slash / tab \t newline \n"},
      {"utf-8 汉字", "繁體 ✓ 😀"},
      {"control", std::string("nul \0 and \x01 \x1f", 13)},
      {"not utf-8", "\xff\xfe\x80 lone bytes"},
      {"", "empty key"},
      {"empty value", ""},
  };
  {
    auto prefs = Open();
    for (const auto& [key, value] : entries) prefs->Set(key, value);
    ASSERT_TRUE(prefs->Save());
  }
  auto reopened = Open();
  for (const auto& [key, value] : entries) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(reopened->Has(key));
    EXPECT_EQ(reopened->Get(key), value);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(PreferencesTest, ChangesAreWrittenByFlushOrTheDestructorNotBySet) {
  auto prefs = Open();
  EXPECT_TRUE(prefs->Flush()) << "nothing pending";
  EXPECT_FALSE(Files::Exists(MainPath()));
  prefs->Set("a", "1");
  prefs->Set("b", "2");
  EXPECT_TRUE(prefs->HasPendingChanges());
  EXPECT_FALSE(Files::Exists(MainPath()));
  ASSERT_TRUE(prefs->Flush());
  EXPECT_FALSE(prefs->HasPendingChanges());
  // This reads through a second, temporary store while the first is still open, so the value can
  // only have come from disk.
  EXPECT_EQ(Open()->Get("b"), "2");

  prefs->Set("a", "1"); // unchanged value: nothing to write
  EXPECT_FALSE(prefs->HasPendingChanges());
  prefs->Delete("a");
  prefs.reset(); // the destructor flushes
  EXPECT_FALSE(Open()->Has("a"));
}

TEST_F(PreferencesTest, TheFolderIsCreatedOnTheFirstWrite) {
  std::string folder = temp / "nested/data";
  {
    Preferences prefs(folder);
    prefs.Set("k", "v");
    // Neither opening the store nor setting a value touches the disk. The save then has to create
    // both missing levels, nested and data.
    EXPECT_FALSE(Files::Exists(folder));
    ASSERT_TRUE(prefs.Save());
  }
  EXPECT_EQ(Preferences(folder).Get("k"), "v");
}

TEST_F(PreferencesTest, StoredFormIsTheDocumentedLayoutWithACrc32OfTheEntries) {
  {
    auto prefs = Open();
    // The keys are set as b, then a, but the expected text has a first: entries are written in key
    // order, not in the order they were set.
    prefs->Set("b", "2");
    prefs->Set("a", "x\"y");
    ASSERT_TRUE(prefs->Save());
  }
  const std::string entries = R"({"a":"x\"y","b":"2"})";
  // Eight hex digits and the terminator. The %08lx format keeps leading zeros, so the checksum
  // field has a fixed width.
  char crc[9];
  std::snprintf(
      crc, sizeof crc, "%08lx",
      ::crc32(0, reinterpret_cast<const Bytef*>(entries.data()), static_cast<uInt>(entries.size())));
  // The checksum covers only the entries object, from its opening to its closing brace, not the
  // header or the final newline.
  const std::string expected = std::string(R"({"format":"parkline-prefs","version":1,"crc32":")") + crc +
                               R"(","entries":)" + entries + "}\n";
  EXPECT_EQ(Files::ReadAllText(MainPath()), expected);

  struct stat info {};
  ASSERT_EQ(::stat(MainPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the player's data is not readable by others";
}

TEST_F(PreferencesTest, EachWriteKeepsThePreviousFileAsTheBackup) {
  auto prefs = Open();
  prefs->Set("level", "1");
  ASSERT_TRUE(prefs->Save());
  EXPECT_FALSE(Files::Exists(BackupPath())) << "no earlier file to keep";
  std::string first = *Files::ReadAllText(MainPath());

  prefs->Set("level", "2");
  ASSERT_TRUE(prefs->Save());
  EXPECT_EQ(Files::ReadAllText(BackupPath()), first);
  std::string second = *Files::ReadAllText(MainPath());

  // If this save rotated the files, the backup would become a copy of the current file and the
  // level 1 state would be lost.
  ASSERT_TRUE(prefs->Save()); // same content: the backup keeps the older copy
  EXPECT_EQ(Files::ReadAllText(BackupPath()), first);
  EXPECT_EQ(Files::ReadAllText(MainPath()), second);

  prefs->Set("level", "3");
  ASSERT_TRUE(prefs->Save());
  EXPECT_EQ(Files::ReadAllText(BackupPath()), second);
  EXPECT_EQ(Files::List(temp.Path()), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

// A damaged main file: what a torn write, a bad block or a stray edit leaves behind.
struct Damage {
  const char* name;
  // Takes the text of an intact file and returns the damaged text. The lambdas below capture
  // nothing, so they convert to this plain function pointer.
  std::string (*apply)(const std::string& good);
};

// The last byte of an intact file is the newline after the closing brace, so a file with complete
// JSON but no newline also counts as damaged.
const Damage kDamages[] = {
    {"garbage", [](const std::string&) { return std::string("\x13\x37 not a store at all"); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut in half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"last byte missing", [](const std::string& good) { return good.substr(0, good.size() - 1); }},
    {"value byte changed",
     [](const std::string& good) {
       std::string bad = good;
       // The search finds the opening quote of "2", and one further is the digit. The result is
       // still well-formed JSON, so only the checksum gives the change away.
       bad[bad.find("\"2\"") + 1] = '9';
       return bad;
     }},
    {"checksum changed",
     [](const std::string& good) {
       std::string bad = good;
       // The search text is 8 characters long, so this index is the first checksum digit.
       std::size_t at = bad.find("crc32\":\"") + 8;
       // Swaps in a different digit whatever stood there: 0 becomes 1, and anything else becomes
       // 0.
       bad[at] = bad[at] == '0' ? '1' : '0';
       return bad;
     }},
};

TEST_F(PreferencesTest, DamagedFileFallsBackToTheLastGoodCopyAndIsRepaired) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    // Each case needs an empty folder, or the backup and the .corrupt file of the case before
    // would still be there.
    ASSERT_TRUE(Files::DeleteDirectory(temp.Path()) && Files::CreateDirectory(temp.Path()));
    std::string good;
    {
      auto prefs = Open();
      prefs->Set("level", "1");
      ASSERT_TRUE(prefs->Save());
      good = *Files::ReadAllText(MainPath());
      prefs->Set("level", "2");
      ASSERT_TRUE(prefs->Save());
    }
    // At this point the main file holds level 2 and the backup holds level 1, the text kept in
    // good.
    std::string damaged = damage.apply(*Files::ReadAllText(MainPath()));
    ASSERT_TRUE(Files::WriteAllText(MainPath(), damaged));
    log.Clear();

    auto prefs = Open();
    EXPECT_EQ(prefs->Get("level"), "1") << "the backup's value";
    EXPECT_TRUE(log.Contains(LogLevel::Error, MainPath()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, BackupPath()));
    if (!damaged.empty()) {
      EXPECT_EQ(Files::ReadAllText(MainPath() + ".corrupt"), damaged);
    }

    // Falling back to the backup counts as a change by itself, so the flush repairs the main file
    // without any Set. The same entries give the same text, hence the exact match with good.
    EXPECT_TRUE(prefs->HasPendingChanges());
    ASSERT_TRUE(prefs->Flush());
    EXPECT_EQ(Files::ReadAllText(MainPath()), good);
    EXPECT_EQ(Files::ReadAllText(BackupPath()), good) << "the damaged file never becomes the backup";
  }
}

TEST_F(PreferencesTest, DamagedFileWithoutAGoodBackupStartsEmptyWithAnError) {
  for (bool withDamagedBackup : {false, true}) {
    SCOPED_TRACE(withDamagedBackup ? "damaged backup" : "no backup");
    // Both passes share one folder, so the main file is overwritten and the backup replaced or
    // removed each time. In the first pass there is no backup yet, and Delete still succeeds.
    ASSERT_TRUE(Files::WriteAllText(MainPath(), "{\"format\":\"parkline-prefs\",\"ver"));
    if (withDamagedBackup)
      ASSERT_TRUE(Files::WriteAllText(BackupPath(), "junk"));
    else
      ASSERT_TRUE(Files::Delete(BackupPath()));
    log.Clear();

    auto prefs = Open();
    EXPECT_FALSE(prefs->Has("level"));
    EXPECT_FALSE(prefs->HasPendingChanges()) << "the damaged file is not replaced until something changes";
    // One line must cover the whole failure, even when the main file and the backup are both
    // damaged.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, MainPath()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "start empty"));

    prefs->Set("level", "5");
    ASSERT_TRUE(prefs->Save());
    EXPECT_EQ(Open()->Get("level"), "5");
  }
}

TEST_F(PreferencesTest, MissingFileWithABackupUsesTheBackup) {
  {
    auto prefs = Open();
    prefs->Set("level", "1");
    ASSERT_TRUE(prefs->Save());
    prefs->Set("level", "2");
    ASSERT_TRUE(prefs->Save());
  }
  // A crash after the backup was written and before the new file was in place.
  ASSERT_TRUE(Files::Delete(MainPath()));
  auto prefs = Open();
  EXPECT_EQ(prefs->Get("level"), "1");
  // A missing main file with a usable backup is only a warning, while a damaged main file is
  // logged as an error.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, BackupPath()));
  ASSERT_TRUE(prefs->Flush());
  EXPECT_EQ(Open()->Get("level"), "1");
}

TEST_F(PreferencesTest, AFileWithAValidChecksumButNonTextEntriesIsDamaged) {
  // The value is a JSON number, not a string. The checksum matches these entries, so the file has
  // to be refused for the type of its value.
  const std::string entries = R"({"level":5})";
  char crc[9];
  std::snprintf(
      crc, sizeof crc, "%08lx",
      ::crc32(0, reinterpret_cast<const Bytef*>(entries.data()), static_cast<uInt>(entries.size())));
  ASSERT_TRUE(
      Files::WriteAllText(MainPath(), std::string(R"({"format":"parkline-prefs","version":1,"crc32":")") +
                                          crc + R"(","entries":)" + entries + "}\n"));
  auto prefs = Open();
  EXPECT_FALSE(prefs->Has("level"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, MainPath()));
}

TEST_F(PreferencesTest, AFailedWriteKeepsTheChangesAndIsRetriedByFlush) {
  std::string folder = temp / "blocked";
  // A plain file occupies the folder's path, so the folder cannot be created and every write fails
  // until the file is deleted.
  ASSERT_TRUE(Files::WriteAllText(folder, "a file where the folder should be"));
  Preferences prefs(folder);
  prefs.Set("k", "v");
  EXPECT_FALSE(prefs.Flush());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not save the preferences"));
  EXPECT_TRUE(prefs.HasPendingChanges());

  // Cleared so that the next check sees only what the second flush logs.
  log.Clear();
  EXPECT_FALSE(prefs.Flush());
  EXPECT_FALSE(log.Contains("Could not save the preferences")) << "logged once per run of failures";
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not save the preferences")) << "an explicit save reports";

  // Once the way is clear a change is written at the next flush (see preferences_faults_test for
  // the wait without one).
  ASSERT_TRUE(Files::Delete(folder));
  // The new key lifts the wait after the failed write, and the same flush also writes k, which was
  // still pending from before.
  prefs.Set("k2", "w");
  EXPECT_TRUE(prefs.Flush());
  EXPECT_FALSE(prefs.HasPendingChanges());
  EXPECT_EQ(Preferences(folder).Get("k"), "v");
}

TEST_F(PreferencesTest, DefaultStoreLivesInThePersistentDataFolder) {
  // The path is set before this test first asks for the default store, whose file path is compared
  // with it below.
  Engine::Storage::SetPersistentDataPath(temp / "data");
  Preferences& prefs = Preferences::Default();
  EXPECT_EQ(&prefs, &Preferences::Default());
  EXPECT_EQ(prefs.FilePath(), temp / "data/prefs.json");
  Engine::Storage::SetPersistentDataPath("");
}

} // namespace
