// Starts the real game executable and checks what it shows and says.
#include "platform/render/gl/gl_backend.h"
#include "tests/apps/run_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using GameRun::Execute;
using GameRun::Game;
using GameRun::Outcome;
using GameRun::Quote;
using SmokeTest = GameRun::GameRunTest;

// The child process inherits PARKLINE_DATA_DIR from the fixture's SetUp, so progress saved by
// another test cannot change what this run plays.
TEST_F(SmokeTest, WindowedAutoplayWinsLevelOneAndTheScreenshotShowsIt) {
  const fs::path shot = dir / "out.png";
  const Outcome run = Execute("xvfb-run -a -s '-screen 0 1280x1024x24' " + Game() +
                              " --level 1 --autoplay --screenshot " + Quote(shot.string()));
  // Fatal on purpose of order: a run that failed may have left no picture for the checks below.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Level 1 won"), std::string::npos) << run.output;

  auto picture = Engine::LoadPicture(shot, "Screenshot");
  ASSERT_NE(picture, nullptr) << run.output;
  EXPECT_EQ(picture->Width(), 540);
  EXPECT_EQ(picture->Height(), 960);

  std::size_t white = 0, red = 0, mostCommon = 0;
  std::map<std::uint32_t, std::size_t> counts;
  for (const Engine::Color32 c : picture->Pixels32()) {
    // Three 8-bit channels go into one key, so alpha does not split a colour in two: (255, 128, 0)
    // becomes 0xFF8000.
    const std::uint32_t key = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
    mostCommon = std::max(mostCommon, ++counts[key]);
    if (c.r > 235 && c.g > 235 && c.b > 235) ++white; // the route ribbon
    if (c.r > 180 && c.g < 90 && c.b < 90) ++red;     // the red car
  }
  EXPECT_GE(counts.size(), 8u) << "a blank or nearly blank frame";
  // Multiplying before dividing keeps the integer fraction: 540 x 960 is 518400 pixels, so one
  // colour must stay under 466560.
  EXPECT_LT(mostCommon, picture->Pixels32().size() * 9 / 10) << "one colour covers the frame";
  EXPECT_GT(white, 200u) << "no route ribbon to be seen";
  EXPECT_GT(red, 200u) << "no red car to be seen";
}

TEST_F(SmokeTest, HeadlessAutoplayWinsEveryLevel) {
  // Each win leads to the next level through the level-complete dialog.
  const Outcome run = Execute(Game() + " --headless");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  int levels = 0;
  // Counts Level_1, Level_2 and so on up to the first number without a scene file, so a level
  // added at the end is expected to be won without editing this test.
  while (fs::exists(fs::path(PARKLINE_SOURCE_DIR) / "assets" / "Scenes" /
                    ("Level_" + std::to_string(levels + 1) + ".scene.json")))
    ++levels;
  ASSERT_GT(levels, 0);
  for (int n = 1; n <= levels; ++n)
    EXPECT_NE(run.output.find("Level " + std::to_string(n) + " won"), std::string::npos) << n << "\n"
                                                                                         << run.output;
}

TEST_F(SmokeTest, BadArgumentsAreRefusedWithTheUsage) {
  for (const char* args :
       {"--level 0", "--level", "--bogus", "--headless --screenshot x.png", "--size 10x10"}) {
    const Outcome run = Execute(Game() + " " + args);
    // The exact code matters: Execute gives -1 when the command did not exit normally, and that
    // must not pass for a refusal.
    EXPECT_EQ(run.exitCode, 2) << args << "\n" << run.output;
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << args;
  }
}

} // namespace
