#include "apps/parkline/autoplay.h"
#include "apps/parkline/options.h"

#include "platform/input/input.h"
#include "platform/input/input_injector.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

namespace Parkline {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  for (char c : line) {
    if (c == ' ') {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

TEST(OptionsTest, ReadsEachFlag) {
  std::string error;
  auto o =
      ParseOptions(Split("--level 3 --autoplay-solution --screenshot out.png --stats --size 800x600"), error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->level, 3);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_TRUE(o->stats);
  EXPECT_EQ(o->width, 800);
  EXPECT_EQ(o->height, 600);
  EXPECT_FALSE(o->headless);

  // Headless takes an optional frame count and always plays the solutions.
  o = ParseOptions(Split("--headless 120 --level 2"), error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->frames, 120u);
  EXPECT_EQ(o->level, 2);
  o = ParseOptions(Split("--headless"), error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 0u);
  EXPECT_EQ(o->level, 0) << "no --level: the saved level is played";

  // A number of wins plays the solutions too.
  o = ParseOptions(Split("--wins 2"), error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->wins, 2);
  EXPECT_TRUE(o->autoplay);
}

TEST(OptionsTest, RefusesWhatMakesNoSense) {
  for (const char* line :
       {"--level", "--level 0", "--level x", "--level 2x", "--screenshot", "--size 100", "--size 10x10",
        "--size 100x", "--what", "--headless --screenshot a.png", "--wins", "--wins 0", "--wins x"}) {
    std::string error;
    EXPECT_FALSE(ParseOptions(Split(line), error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

// The gesture a finger makes: press on the car, one move per point per frame, release, and
// the next route only after a frame without events.
TEST(AutoplayTest, DrawsEachRouteAsPressMovesRelease) {
  Engine::Screen::SetSize(200, 200);
  Engine::World world;
  Engine::World::SetCurrent(&world); // input and the main camera answer for the current World
  Engine::SceneObject& camObject = world.CreateObject("Camera");
  camObject.GetTransform().SetPosition({0, 10, 0});
  camObject.GetTransform().SetEulerAngles({90, 0, 0}); // looking straight down
  auto& camera = camObject.AddComponent<Engine::Camera>();
  camera.SetOrthographic(true);
  camera.SetOrthographicSize(10);
  world.CreateObject("A").GetTransform().SetPosition({0, 0, 0});
  world.CreateObject("B").GetTransform().SetPosition({5, 0, 5});

  Engine::InputInjector injector;
  Engine::InputSystem input(world, injector);
  Autoplay autoplay;
  autoplay.Begin({{"A", {{0, 0, 5}, {0, 0, 10}}}, {"B", {{-5, 0, 5}}}}, 1);

  struct Seen {
    bool pressed, held, released;
    Engine::Vector2 at;
  };
  std::vector<Seen> frames;
  for (int i = 0; i < 12 && (autoplay.Running() || injector.HasPending()); ++i) {
    autoplay.Frame(world, &camera, injector);
    world.Step(0.02f);
    frames.push_back({Engine::Input::PointerPressed(), Engine::Input::PointerHeld(),
                      Engine::Input::PointerReleased(), Engine::Input::PointerPosition()});
  }
  // Frame 0 waits; 1 press on A (screen centre); 2-3 moves; 4 release; 5 quiet; 6 waits; 7 press on B...
  ASSERT_GE(frames.size(), 10u);
  EXPECT_FALSE(frames[0].held);
  EXPECT_TRUE(frames[1].pressed);
  EXPECT_NEAR(frames[1].at.x, 100, 0.5);
  EXPECT_NEAR(frames[1].at.y, 100, 0.5);
  EXPECT_TRUE(frames[2].held);
  EXPECT_NEAR(frames[3].at.y, 200, 0.5); // z = 10 is the top edge
  EXPECT_TRUE(frames[4].released);
  EXPECT_FALSE(frames[5].held);
  int pressesOfB = 0;
  for (std::size_t i = 5; i < frames.size(); ++i)
    if (frames[i].pressed) {
      ++pressesOfB;
      EXPECT_NEAR(frames[i].at.x, 150, 0.5);
      EXPECT_NEAR(frames[i].at.y, 150, 0.5);
    }
  EXPECT_EQ(pressesOfB, 1);
  EXPECT_FALSE(autoplay.Running());
  Engine::Screen::Reset();
}

} // namespace
} // namespace Parkline
