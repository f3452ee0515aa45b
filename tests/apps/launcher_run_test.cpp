// The game as a player meets it: it opens at the launcher, plays a level through the HUD and the
// level-complete dialog, and keeps the progress when it is started again.
#include "tests/apps/run_game.h"

#include "platform/render/gl/gl_backend.h"

#include <map>
#include <regex>

namespace {

using namespace GameRun;

// The coins that the line "Level N started (coins C, keys K)" gives, or -1.
int CoinsAtStart(const std::string& output, int level) {
  const std::regex line("Level " + std::to_string(level) + R"( started \(coins (\d+), keys (\d+)\))");
  std::smatch m;
  return std::regex_search(output, m, line) ? std::stoi(m[1]) : -1;
}

TEST_F(GameRunTest, AWonLevelIsSavedAndTheNextRunStartsAtTheNextLevel) {
  const Outcome first = Execute(Game() + " --headless --level 1 --wins 1");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Level 1 won"), std::string::npos) << first.output;
  const int credited = CoinsAtStart(first.output, 2);
  ASSERT_GE(credited, 0) << "level 2 did not start after the win\n" << first.output;
  EXPECT_GE(credited, CoinsAtStart(first.output, 1));

  // No --level: the saved level and coins.
  const Outcome second = Execute(Game() + " --headless 240");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.output.find("Level 1 started"), std::string::npos) << second.output;
  EXPECT_EQ(CoinsAtStart(second.output, 2), credited) << second.output;
}

TEST_F(GameRunTest, HeadlessRunFailsWhenNoLevelCanBePlayed) {
  // An asset folder with the launcher scene and no levels.
  const fs::path assets = dir / "assets";
  const fs::path source = fs::path(PARKLINE_SOURCE_DIR) / "assets";
  fs::create_directories(assets / "Scenes");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "Scenes")
      fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  fs::copy_file(source / "Scenes" / "Menu.scene.json", assets / "Scenes" / "Menu.scene.json");
  const Outcome run = Execute("PARKLINE_ASSETS=" + Quote(assets.string()) + " " + Game() + " --headless 600");
  EXPECT_NE(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("no level can be played"), std::string::npos) << run.output;
}

// Under Xvfb: level 1 won by the stored solution, drawn as pointer input through the screens (the
// game's own input injection; nothing outside the process can reach its window's input here), the
// dialog, and level 2 with the HUD.
TEST_F(GameRunTest, WindowedPlayWinsLevelOneAndReachesLevelTwoWithTheHud) {
  const fs::path shot = dir / "level2.png";
  const Outcome run = Execute("xvfb-run -a -s '-screen 0 1280x1024x24' " + Game() +
                              " --level 1 --wins 1 --screenshot " + Quote(shot.string()));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto won = run.output.find("Level 1 won");
  const auto next = run.output.find("Level 2 started");
  ASSERT_NE(won, std::string::npos) << run.output;
  ASSERT_NE(next, std::string::npos) << run.output;
  EXPECT_LT(won, next);
  EXPECT_NE(run.output.find("Level_2 can be played"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("HUD shows Level:2"), std::string::npos) << run.output;

  auto picture = Engine::LoadPicture(shot, "Screenshot");
  ASSERT_NE(picture, nullptr) << run.output;
  std::size_t mostCommon = 0;
  std::map<std::uint32_t, std::size_t> counts;
  for (const Engine::Color32 c : picture->Pixels32()) {
    const std::uint32_t key = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
    mostCommon = std::max(mostCommon, ++counts[key]);
  }
  EXPECT_GE(counts.size(), 8u) << "a blank or nearly blank frame";
  EXPECT_LT(mostCommon, picture->Pixels32().size() * 9 / 10) << "one colour covers the frame";
}

} // namespace
