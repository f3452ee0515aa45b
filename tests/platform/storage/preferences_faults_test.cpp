// The preferences store against what a killed write or a broken folder leaves: stale temp files
// removed when it opens, and a path that cannot be written retried on a change or after a delay,
// with one log line.
#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Preferences;
namespace Files = Engine::Files;

// The id of a process that has ended (and been reaped).
pid_t EndedPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::size_t ErrorLines(LogCapture& log, std::string_view text) {
  std::size_t n = 0;
  for (const auto& line : log.Lines())
    if (line.Level == LogLevel::Error && line.Message.find(text) != std::string::npos) ++n;
  return n;
}

TEST(PreferencesFaults, OpeningRemovesTheTempFilesOfKilledWritesOnly) {
  Engine::Testing::TempFolder temp;
  const std::string dead = std::to_string(EndedPid());
  const std::string self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"prefs.json.tmp." + dead + ".0", true},
      {"prefs.json.tmp." + dead + ".17", true},
      {"prefs.json.bak.tmp." + dead + ".3", true},
      {"prefs.json.tmp." + self + ".0", false}, // another store of this process may be writing it
      {"prefs.json.tmp.notes", false},          // not a name the store writes
      {"prefs.json.tmpx." + dead + ".0", false},
      {"other.json.tmp." + dead + ".0", false},
      {"prefs.json.corrupt", false},
  };
  for (const Case& c : cases) ASSERT_TRUE(Files::WriteAllText(temp / c.name, "half a write"));
  ASSERT_TRUE(Files::WriteAllText(temp / "prefs.json.bak", "kept"));
  {
    LogCapture log;
    Preferences prefs(temp.Path());
    EXPECT_EQ(ErrorLines(log, ""), 1u); // the damaged backup, not the temp files
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Files::Exists(temp / c.name), !c.removed);
  }
  EXPECT_TRUE(Files::Exists(temp / "prefs.json.bak"));
}

class UnwritableStore : public ::testing::Test {
protected:
  void SetUp() override {
    // A folder where the file should be: every write fails at its rename.
    ASSERT_TRUE(Files::CreateDirectory(temp / "prefs.json"));
    prefs.SetClock([this] { return now; });
  }
  void Advance(double seconds) {
    now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
  }

  Engine::Testing::TempFolder temp;
  LogCapture log;
  std::chrono::steady_clock::time_point now{}; // before the store, which reads it until it goes
  Preferences prefs{temp.Path()};
};

TEST_F(UnwritableStore, AFailedWriteWaitsForTheDelayWithOneLogLine) {
  prefs.Set("Coin", "50");
  EXPECT_FALSE(prefs.Flush());
  for (int frame = 0; frame < 200; ++frame) EXPECT_FALSE(prefs.Flush());
  EXPECT_EQ(ErrorLines(log, "Could not save the preferences"), 1u);
  EXPECT_TRUE(prefs.HasPendingChanges());

  // The way is clear, but nothing changed: the next try waits for the delay.
  ASSERT_TRUE(Files::DeleteDirectory(temp / "prefs.json"));
  EXPECT_FALSE(prefs.Flush());
  EXPECT_FALSE(Files::Exists(temp / "prefs.json"));
  Advance(Preferences::RetryDelay - 0.5);
  EXPECT_FALSE(prefs.Flush());
  Advance(1.0);
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(Preferences(temp.Path()).Get("Coin"), "50");
  EXPECT_EQ(ErrorLines(log, "Could not save the preferences"), 1u);
  // No temp file is left behind by the failed tries.
  const auto names = Files::List(temp.Path());
  ASSERT_TRUE(names);
  for (const std::string& name : *names) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

TEST_F(UnwritableStore, AChangeIsTriedAtTheNextFlush) {
  prefs.Set("Coin", "50");
  EXPECT_FALSE(prefs.Flush());
  ASSERT_TRUE(Files::DeleteDirectory(temp / "prefs.json"));
  prefs.Set("Coin", "50"); // the same value is no change
  EXPECT_FALSE(prefs.Flush());
  prefs.Set("Key", "1");
  EXPECT_TRUE(prefs.Flush());
  const Preferences reread(temp.Path());
  EXPECT_EQ(reread.Get("Coin"), "50");
  EXPECT_EQ(reread.Get("Key"), "1");
}

TEST_F(UnwritableStore, AnExplicitSaveAlwaysTriesAndReports) {
  prefs.Set("Coin", "50");
  EXPECT_FALSE(prefs.Flush());
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(ErrorLines(log, "Could not save the preferences"), 2u);
  ASSERT_TRUE(Files::DeleteDirectory(temp / "prefs.json"));
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.HasPendingChanges());
}

} // namespace
