// Starts the page-stack demo and clicks its five buttons through the pointer input: the hooks'
// log lines come in the stack's order, and the frames drawn in a window (under Xvfb) show the
// screens, upright and sideways.
#include "platform/render/gl/gl_backend.h"
#include "tests/apps/run_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using GameRun::Execute;
using GameRun::Outcome;
using GameRun::Quote;

std::string Demo() { return Quote(PARKLINE_DEMO); }
std::string Xvfb() { return "xvfb-run -a -s '-screen 0 1280x1024x24' "; }

// The lines of the clicks and of the screens' hooks, in order.
Lines HookLines(const std::string& output) {
  Lines out;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.find("OnUI") != std::string::npos || line.find("demo: click") != std::string::npos ||
        line.find("活动") != std::string::npos || line.find("对话款") != std::string::npos)
      out.push_back(line);
  return out;
}

// Every click, and what each one makes the screens say.
const Lines FullScript = {
    "[Info] demo: click \"主界面\"",
    "[Info] TopPanel OnUISpawned",
    "[Info] MainBoard OnUISpawned",
    "[Info] TopPanel OnUIShow : this is args1245UIStackTest",
    "[Info] MainBoard OnUIShow : this is args1245UIStackTest",
    "[Info] demo: click \"叠加对话框并传参\"",
    "[Info] TopPanel OnUIPause False",
    "[Info] MainBoard OnUIPause False",
    "[Info] Black OnUISpawned",
    "[Info] Dialog OnUISpawned",
    "[Info] Black OnUIShow : 123argsUIStackTest",
    "[Info] Dialog OnUIShow : 123argsUIStackTest",
    "[Info] 对话款出现了,得分是123",
    "[Warning]  活动对话框显示了 参数是 123argsUIStackTest",
    "[Info] demo: click \"覆盖新界面\"",
    "[Info] TopPanel OnUIPause True",
    "[Info] MainBoard OnUIPause True",
    "[Info] Black OnUIPause True",
    "[Info] Dialog OnUIPause True",
    "[Info] 活动界面被覆盖了",
    "[Info] TopPanel OnUISpawned",
    "[Info] OtherBoard OnUISpawned",
    "[Info] TopPanel OnUIShow : ",
    "[Info] OtherBoard OnUIShow : ",
    "[Info] demo: click \"回到上一层界面\"",
    "[Info] TopPanel OnUIClose",
    "[Info] OtherBoard OnUIClose",
    "[Info] TopPanel OnUIDespawn",
    "[Info] OtherBoard OnUIDespawn",
    "[Info] TopPanel OnUIResumeTrue",
    "[Info] MainBoard OnUIResumeTrue",
    "[Info] Black OnUIResumeTrue",
    "[Info] Dialog OnUIResumeTrue",
    "[Info] demo: click \"回到主界面\"",
    "[Info] Black OnUIClose",
    "[Info] Dialog OnUIClose",
    "[Info] Black OnUIDespawn",
    "[Info] Dialog OnUIDespawn",
    "[Info] TopPanel OnUIResumeFalse",
    "[Info] MainBoard OnUIResumeFalse",
};

// The lines up to (not including) the click after the first `clicks` ones.
Lines FirstClicks(int clicks) {
  Lines out;
  int seen = 0;
  for (const std::string& line : FullScript) {
    if (line.find("demo: click") != std::string::npos && ++seen > clicks) break;
    out.push_back(line);
  }
  return out;
}

class DemoTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("parkline_demo_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DemoTest, HeadlessClicksRunTheHooksInTheStacksOrder) {
  const Outcome run = Execute(Demo() + " --headless 400 --script");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(HookLines(run.output), FullScript) << run.output;
  EXPECT_NE(run.output.find("script done, 1 page(s) on the stack"), std::string::npos) << run.output;
}

// A screenshot after some of the clicks: its size, enough colours, and pixels of the colour that
// only the screen expected on top shows (the first board's sky, the second board's violet, the
// sky dimmed under the dialog).
TEST_F(DemoTest, WindowFramesShowTheScreensUprightAndSideways) {
  struct Case {
    const char* name;
    int width, height, clicks;
    std::array<int, 3> colour; // an RGB the expected screen shows widely
  };
  const Case cases[] = {
      {"main board, upright", 540, 960, 5, {120, 194, 237}},
      {"dialog over the main board, upright", 540, 960, 2, {41, 65, 89}}, // the sky, dimmed
      {"other board, sideways", 960, 540, 3, {133, 107, 204}},
      {"main board again, sideways", 960, 540, 5, {120, 194, 237}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shot = dir / ("shot_" + std::to_string(c.width) + "_" + std::to_string(c.clicks) + ".png");
    const Outcome run =
        Execute(Xvfb() + Demo() + " --size " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                " --script --presses " + std::to_string(c.clicks) + " --screenshot " + Quote(shot.string()));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(HookLines(run.output), FirstClicks(c.clicks)) << run.output;

    auto picture = Engine::LoadPicture(shot, "Screenshot");
    ASSERT_NE(picture, nullptr) << run.output;
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    std::map<std::uint32_t, std::size_t> counts;
    std::size_t mostCommon = 0, near = 0;
    for (const Engine::Color32 p : picture->Pixels32()) {
      const std::uint32_t key = std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
      mostCommon = std::max(mostCommon, ++counts[key]);
      if (std::abs(p.r - c.colour[0]) < 12 && std::abs(p.g - c.colour[1]) < 12 &&
          std::abs(p.b - c.colour[2]) < 12)
        ++near;
    }
    const std::size_t total = picture->Pixels32().size();
    EXPECT_GE(counts.size(), 64u) << "a blank or nearly blank frame";
    EXPECT_LT(mostCommon, total * 9 / 10) << "one colour covers the frame";
    EXPECT_GT(near, total / 20) << "the expected screen is not on top";
  }
}

TEST_F(DemoTest, BadOptionsAreRefusedWithTheUsage) {
  const char* cases[] = {"--headless",
                         "--headless 0",
                         "--headless x",
                         "--size 540",
                         "--size 10x10",
                         "--presses 6",
                         "--headless 10 --screenshot out.png",
                         "--unknown"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    const Outcome run = Execute(Demo() + " " + args);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("usage: parkline_demo"), std::string::npos) << run.output;
  }
}

} // namespace
