// A process killed while it keeps saving must leave a store where every key reads as its old or
// its new value: never a torn file, never a partial mix of two saves. A reader beside the writer
// must likewise only ever see whole saves.

#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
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

// The writing child and the read end of its report pipe; the child is killed when this goes.
class Writer {
public:
  explicit Writer(const std::string& folder) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    child_ = fork();
    EXPECT_GE(child_, 0);
    if (child_ == 0) {
      close(fds[0]);
      SaveForever(folder, fds[1]);
    }
    close(fds[1]);
    reports_ = fds[0];
  }
  ~Writer() {
    Kill();
    close(reports_);
  }

  // Blocks for the next report; 0 when the child is gone.
  int NextRound() {
    int round = 0;
    return read(reports_, &round, sizeof round) == static_cast<ssize_t>(sizeof round) ? round : 0;
  }
  // The last round reported so far without waiting (last when none is new).
  int LatestRound(int last) {
    fcntl(reports_, F_SETFL, fcntl(reports_, F_GETFL) | O_NONBLOCK);
    int round = 0;
    while (read(reports_, &round, sizeof round) == static_cast<ssize_t>(sizeof round)) last = round;
    fcntl(reports_, F_SETFL, fcntl(reports_, F_GETFL) & ~O_NONBLOCK);
    return last;
  }
  // Kills the child; true when SIGKILL is what ended it.
  bool Kill() {
    if (child_ <= 0) return false;
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

private:
  pid_t child_ = 0;
  int reports_ = -1;
};

// The kill lands at a different point of a save each time: after a whole number of rounds plus
// a fraction (in eighths) of the time one round took, so it falls inside the writes as well as
// between them.
class CrashSafety : public ::testing::TestWithParam<int> {};

TEST_P(CrashSafety, KilledWriterLeavesOldOrNewValues) {
  Engine::Testing::TempFolder folder;
  Writer writer(folder.Path());
  ASSERT_GT(writer.NextRound(), 0);
  const auto start = std::chrono::steady_clock::now();
  int reported = 0;
  for (int rounds = 0; rounds < 4; ++rounds) ASSERT_GT(reported = writer.NextRound(), 0);
  const auto round = (std::chrono::steady_clock::now() - start) / 4;
  std::this_thread::sleep_for(round * (GetParam() % 8) / 8);
  ASSERT_TRUE(writer.Kill());
  // Rounds finished before the kill were still reported into the pipe.
  reported = writer.LatestRound(reported);

  Engine::LogCapture log;
  Engine::Preferences prefs(folder.Path());
  const int stored = RoundOf(prefs.Get(KeyName(0)));
  // The file holds the last reported round, or the one after it when the kill came between the
  // rename and the report.
  EXPECT_TRUE(stored == reported || stored == reported + 1)
      << "stored " << stored << ", reported " << reported;
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(RoundOf(prefs.Get(KeyName(i))), stored) << KeyName(i);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << "the file itself is whole, not only its backup";
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, CrashSafety, ::testing::Range(0, 16));

TEST(CrashSafetyReader, AReaderBesideTheWriterOnlySeesWholeSaves) {
  Engine::Testing::TempFolder folder;
  Writer writer(folder.Path());
  int reported = writer.NextRound();
  ASSERT_GT(reported, 0);
  Engine::LogCapture log;
  int previous = 0;
  while (reported < 40 && !HasFailure()) {
    Engine::Preferences prefs(folder.Path());
    const int stored = RoundOf(prefs.Get(KeyName(0)));
    EXPECT_GE(stored, previous) << "a save went back in time";
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(RoundOf(prefs.Get(KeyName(i))), stored) << KeyName(i);
    previous = stored;
    reported = writer.LatestRound(reported);
  }
  EXPECT_TRUE(writer.Kill());
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}

} // namespace
