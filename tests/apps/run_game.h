#pragma once
// Runs the real executables (the game, the page-stack demo) from a test: the command, its exit
// code and its output, and a folder of the test's own for saved data and pictures.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace GameRun {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string output; // stdout and stderr
};

// Runs a shell command line (arguments are quoted by the caller) and collects its output.
inline Outcome Execute(const std::string& command) {
  Outcome run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), int(buffer.size()), pipe)) run.output += buffer.data();
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

#ifdef PARKLINE_GAME
inline std::string Game() { return Quote(PARKLINE_GAME); }
#endif

// A fresh folder per test; the game's saved data goes to its "data" folder.
class GameRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("parkline_run_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("PARKLINE_DATA_DIR", (dir / "data").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

} // namespace GameRun
