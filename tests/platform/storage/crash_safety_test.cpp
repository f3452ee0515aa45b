// A process killed while it keeps saving must leave a store where every key reads as its old or
// its new value: never a torn file, never a partial mix of two saves.

#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "temp_folder.h"

#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr int kKeys = 40;

std::string KeyName(int i) { return "key" + std::to_string(i); }

// Child: saves rounds 1, 2, 3, ... (every key holds the round number, padded so files are large
// enough for a kill to land inside a write) and reports each finished round on the pipe.
[[noreturn]] void SaveForever(const std::string& folder, int reportFd) {
  Engine::Log::SetConsoleEnabled(false);
  Engine::Preferences prefs(folder);
  for (int round = 1;; ++round) {
    std::string value = std::to_string(round) + ":" + std::string(2000, 'x');
    for (int i = 0; i < kKeys; ++i) prefs.Set(KeyName(i), value);
    if (!prefs.Save()) _exit(3);
    if (write(reportFd, &round, sizeof round) != sizeof round) _exit(4);
  }
}

int RoundOf(const std::string& value) {
  auto colon = value.find(':');
  return colon == std::string::npos ? -1 : std::stoi(value.substr(0, colon));
}

class CrashSafety : public ::testing::TestWithParam<int> {};

TEST_P(CrashSafety, KilledWriterLeavesOldOrNewValues) {
  StorageTest::TempFolder folder;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SaveForever(folder.Path(), fds[1]);
  }
  close(fds[1]);

  // Let the child finish a few rounds, then kill it somewhere in the middle of the next ones.
  int reported = 0;
  const int killAfter = GetParam();
  while (reported < killAfter) {
    int round = 0;
    ASSERT_EQ(read(fds[0], &round, sizeof round), static_cast<ssize_t>(sizeof round));
    reported = round;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Rounds finished after the last one we read were still reported into the pipe.
  int round = 0;
  while (read(fds[0], &round, sizeof round) == static_cast<ssize_t>(sizeof round)) reported = round;
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  Engine::LogCapture log;
  Engine::Preferences prefs(folder.Path());
  const int stored = RoundOf(prefs.Get(KeyName(0)));
  // The file holds the last reported round, or the one after it when the kill came between the
  // rename and the report.
  EXPECT_TRUE(stored == reported || stored == reported + 1) << "stored " << stored << ", reported " << reported;
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(RoundOf(prefs.Get(KeyName(i))), stored) << KeyName(i);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, CrashSafety, ::testing::Values(1, 3, 7, 12, 20));

} // namespace
