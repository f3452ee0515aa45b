/*
 * Checks the file functions on a real temporary folder, by their results and by the error lines
 * they log. GoogleTest builds a new fixture for each test, so files and captured log lines do not
 * carry over from one to the next. Results come back as a bool or an optional, and several tests
 * pair a failed result with a log line naming the path.
 */
#include "platform/storage/files.h"

#include "platform/core/log.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
namespace Files = Engine::Files;

class FilesTest : public ::testing::Test {
protected:
  Engine::Testing::TempFolder temp;
  LogCapture log;
};

TEST_F(FilesTest, WriteThenReadReturnsTheSameBytes) {
  struct Case {
    const char* name;
    Engine::Bytes data;
  };
  // An empty file must read back as a present but empty buffer, not as a failed read. The binary
  // bytes include zeros, so content cut at a NUL would show up as a mismatch.
  const Case cases[] = {
      {"empty", {}},
      {"text", {'a', 'b', 'c', '\n'}},
      {"binary", {0x00, 0xFF, 0x80, 0x00, 0x7F}},
      {"large", Engine::Bytes(100000, 0x5A)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = temp / c.name;
    ASSERT_TRUE(Files::WriteAllBytes(path, c.data));
    std::optional<Engine::Bytes> read = Files::ReadAllBytes(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.data);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FilesTest, ReplacingAFileLeavesOnlyTheNewContentAndNoTempFile) {
  std::string path = temp / "data.txt";
  // The first text has 26 bytes and the second 3, so a write in place without truncation would
  // leave 23 old bytes after "new".
  ASSERT_TRUE(Files::WriteAllText(path, "old content that is longer"));
  ASSERT_TRUE(Files::WriteAllText(path, "new"));
  EXPECT_EQ(Files::ReadAllText(path), "new");
  EXPECT_EQ(Files::List(temp.Path()), std::vector<std::string>{"data.txt"});
}

TEST_F(FilesTest, WriteIntoAMissingFolderFailsWithAnErrorNamingThePath) {
  std::string path = temp / "missing/data.txt";
  EXPECT_FALSE(Files::WriteAllText(path, "x"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, path));
  EXPECT_FALSE(Files::Exists(path));
  EXPECT_EQ(Files::List(temp.Path()), std::vector<std::string>{});
}

TEST_F(FilesTest, ReadingWhatIsNotAReadableFileFailsWithAnError) {
  ASSERT_TRUE(Files::CreateDirectory(temp / "folder"));
  for (const std::string& path : {temp / "absent.txt", temp / "folder"}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(Files::ReadAllBytes(path).has_value());
    EXPECT_FALSE(Files::ReadAllText(path).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
  }
}

TEST_F(FilesTest, FoldersAreCreatedListedAndDeleted) {
  std::string nested = temp / "a/b/c";
  ASSERT_TRUE(Files::CreateDirectory(nested));
  EXPECT_TRUE(Files::CreateDirectory(nested)); // already there
  EXPECT_TRUE(Files::IsDirectory(nested));
  EXPECT_FALSE(Files::IsFile(nested));
  ASSERT_TRUE(Files::WriteAllText(temp / "a/b/zeta.txt", "z"));
  ASSERT_TRUE(Files::WriteAllText(temp / "a/b/Alpha.txt", "a"));
  // zeta.txt was written before Alpha.txt, so the expected order is not the order of creation.
  // Entries are bare names, and the folder c is listed beside the files.
  EXPECT_EQ(Files::List(temp / "a/b"), (std::vector<std::string>{"Alpha.txt", "c", "zeta.txt"}));
  EXPECT_TRUE(Files::IsFile(temp / "a/b/zeta.txt"));

  EXPECT_TRUE(Files::Delete(temp / "a/b/zeta.txt"));
  EXPECT_FALSE(Files::Exists(temp / "a/b/zeta.txt"));
  EXPECT_TRUE(Files::Delete(temp / "a/b/zeta.txt")); // nothing left to delete
  EXPECT_FALSE(Files::Delete(temp / "a")) << "a folder with entries is not removed by Delete";
  EXPECT_TRUE(Files::Exists(temp / "a/b/Alpha.txt"));

  EXPECT_TRUE(Files::DeleteDirectory(temp / "a"));
  EXPECT_FALSE(Files::Exists(temp / "a"));
  // Deleting a tree that is already gone still counts as success.
  EXPECT_TRUE(Files::DeleteDirectory(temp / "a"));
}

TEST_F(FilesTest, CreatingAFolderWhereAFileStandsFails) {
  ASSERT_TRUE(Files::WriteAllText(temp / "plain", "x"));
  EXPECT_FALSE(Files::CreateDirectory(temp / "plain"));
  // A file in the middle of the path blocks the folder too.
  EXPECT_FALSE(Files::CreateDirectory(temp / "plain/sub"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, temp / "plain"));
  EXPECT_EQ(Files::ReadAllText(temp / "plain"), "x");
}

TEST_F(FilesTest, ListingAMissingFolderFails) {
  // A missing folder gives no value, whereas an existing folder without entries gives an empty
  // list.
  EXPECT_FALSE(Files::List(temp / "none").has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, temp / "none"));
}

TEST_F(FilesTest, EmptyPathsAreRejected) {
  EXPECT_FALSE(Files::Exists(""));
  EXPECT_FALSE(Files::WriteAllText("", "x"));
  EXPECT_FALSE(Files::CreateDirectory(""));
  EXPECT_FALSE(Files::ReadAllBytes("").has_value());
}

} // namespace
