// The stored-solution reader: routes in drawing order, malformed text refused with a reason, and
// files read from under the assets root with the file named in the reason.
#include "game/solution/solution.h"

#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using Game::ParseSolution;

// Checks the solution reader at two levels: ParseSolution on text held in memory, then
// SolutionFile and ReadSolution on files written into a temporary assets root. Success yields the
// routes in file order; failure yields an empty result and fills the reason string, which the file
// reader extends with the file's name.
TEST(SolutionTest, ReadsRoutesInOrder) {
  std::string error;
  auto routes = ParseSolution(R"({"routes": [{"car": "RedCar", "points": [[0, 0, -4.5], [1, 0, 2]]},
                                             {"car": "Blue", "points": []}]})",
                              &error);
  ASSERT_TRUE(routes) << error;
  ASSERT_EQ(routes->size(), 2u);
  EXPECT_EQ((*routes)[0].car, "RedCar");
  ASSERT_EQ((*routes)[0].points.size(), 2u);
  EXPECT_EQ((*routes)[0].points[1], Engine::Vector3(1, 0, 2));
  EXPECT_EQ((*routes)[1].car, "Blue");
}

TEST(SolutionTest, RefusesMalformedFiles) {
  // In turn: no text, a top level that is not an object, routes that are not an array, a route
  // without a car, a point with two numbers, and a coordinate that is a string.
  for (const char* text : {"", "[]", R"({"routes": 3})", R"({"routes": [{"points": []}]})",
                           R"({"routes": [{"car": "A", "points": [[0, 0]]}]})",
                           R"({"routes": [{"car": "A", "points": [[0, "y", 0]]}]})"}) {
    // Fresh for each text, so a reason left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ParseSolution(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(SolutionTest, FilesAreReadFromTheAssetsRootAndNamedInTheReason) {
  Engine::Testing::HeadlessWorld h;
  auto& storage = h.Use<Engine::Testing::HeadlessStorage>();
  std::filesystem::create_directories(storage.AssetsRoot() / "Solutions");
  // The unnamed stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(storage.AssetsRoot() / "Solutions" / "Level_1.json")
      << R"({"routes": [{"car": "A", "points": [[1, 2, 3]]}]})";
  std::ofstream(storage.AssetsRoot() / "Solutions" / "Level_2.json") << R"({"routes": 3})";

  EXPECT_EQ(Game::SolutionFile("Level_1"), storage.AssetsRoot() / "Solutions" / "Level_1.json");
  std::string why;
  const auto routes = Game::ReadSolution(Game::SolutionFile("Level_1"), &why);
  ASSERT_TRUE(routes) << why;
  ASSERT_EQ(routes->size(), 1u);
  EXPECT_EQ((*routes)[0].points.at(0), Engine::Vector3(1, 2, 3));

  EXPECT_FALSE(Game::ReadSolution(Game::SolutionFile("Level_2"), &why));
  EXPECT_NE(why.find("Level_2.json: no \"routes\" array"), std::string::npos) << why;
  // Level_3 was not written, so this fails at reading, whereas Level_2 was read and failed at
  // parsing.
  EXPECT_FALSE(Game::ReadSolution(Game::SolutionFile("Level_3"), &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
  EXPECT_NE(why.find("Level_3.json"), std::string::npos) << why;
  EXPECT_FALSE(Game::ReadSolution(Game::SolutionFile("Level_3"))) << "no reason asked for";
}

} // namespace
