/*
 * Drives the input system with injected events and checks what the static Input queries report
 * after each frame. Events wait in the InputInjector until World::Step, whose input stage lets the
 * InputSystem take them in before component hooks run. Press and release edges last for one frame,
 * while the held state lasts until a release arrives. A release queued in the same frame as its
 * press is held over to the next step, together with what was queued behind it. The queries go to
 * the system of the current World, so a test must set that World first.
 */
#include "platform/input/input.h"
#include "platform/input/input_injector.h"

#include "platform/core/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Engine {
namespace {

constexpr float Dt = 0.02f;

struct PointerSnapshot {
  bool pressed, held, released;
  Vector2 position;
};

PointerSnapshot Pointer() {
  return {Input::PointerPressed(), Input::PointerHeld(), Input::PointerReleased(), Input::PointerPosition()};
}

class InputTest : public ::testing::Test {
protected:
  InputTest() { World::SetCurrent(&world); } // the queries answer for the current World
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(Dt);
  }

  // Order matters: system is built from world and injector, so it is declared last and destroyed
  // first.
  World world;
  InputInjector injector;
  InputSystem system{world, injector};
};

TEST_F(InputTest, PointerEdgesFollowPressHoldRelease) {
  injector.PointerDown({100, 200});
  // Nothing shows before the next frame's input stage.
  EXPECT_FALSE(Input::PointerPressed());
  EXPECT_FALSE(Input::PointerHeld());

  Step();
  auto p = Pointer();
  EXPECT_TRUE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_FALSE(p.released);
  EXPECT_EQ(p.position, Vector2(100, 200));

  injector.PointerMove({110, 210});
  Step();
  p = Pointer();
  EXPECT_FALSE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_EQ(p.position, Vector2(110, 210));

  Step(); // held with no new events: no edges
  p = Pointer();
  EXPECT_FALSE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_FALSE(p.released);

  // Without a position, PointerUp keeps the last known one, here (110, 210) from the move.
  injector.PointerUp();
  Step();
  p = Pointer();
  EXPECT_FALSE(p.pressed);
  EXPECT_FALSE(p.held);
  EXPECT_TRUE(p.released);
  EXPECT_EQ(p.position, Vector2(110, 210));

  Step();
  p = Pointer();
  EXPECT_FALSE(p.pressed || p.held || p.released);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesAreSeenInTwoFrames) {
  injector.PointerDown({5, 6});
  injector.PointerUp({5, 6});
  // The press and its release are both queued, but this step stops before the release. If both
  // were applied at once, the pointer would already be up again and PointerHeld would miss the
  // tap.
  Step();
  auto p = Pointer();
  EXPECT_TRUE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_FALSE(p.released);
  Step();
  p = Pointer();
  EXPECT_FALSE(p.pressed);
  EXPECT_FALSE(p.held);
  EXPECT_TRUE(p.released);
  EXPECT_FALSE(injector.HasPending());
}

TEST_F(InputTest, EventsAfterAHeldOverReleaseKeepTheirOrder) {
  injector.KeyDown(KeyCode::Space);
  injector.KeyUp(KeyCode::Space);
  injector.KeyDown(KeyCode::Return); // queued after the release, so it waits with it
  // Takes in Space down and stops at Space up. Letting Return overtake that release would change
  // the order of events.
  Step();
  EXPECT_TRUE(Input::KeyPressed(KeyCode::Space));
  EXPECT_FALSE(Input::KeyHeld(KeyCode::Return));
  Step();
  EXPECT_TRUE(Input::KeyReleased(KeyCode::Space));
  EXPECT_TRUE(Input::KeyPressed(KeyCode::Return));
}

TEST_F(InputTest, DragMovesOneStepPerFrameThenReleasesAtTheEnd) {
  // Three steps take five frames: the press at (0, 0), three moves of (100, 10) that end at (300,
  // 30), then the release at that same point. The sixth frame shows no edge.
  injector.Drag({0, 0}, {300, 30}, 3);
  std::vector<PointerSnapshot> frames;
  for (int i = 0; i < 6; ++i) {
    Step();
    frames.push_back(Pointer());
  }
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(frames[0].pressed);
  EXPECT_EQ(frames[0].position, Vector2(0, 0));
  const Vector2 expected[] = {{100, 10}, {200, 20}, {300, 30}};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(frames[size_t(i)].held);
    EXPECT_FALSE(frames[size_t(i)].pressed);
    EXPECT_NEAR(frames[size_t(i)].position.x, expected[i - 1].x, 1e-3f);
    EXPECT_NEAR(frames[size_t(i)].position.y, expected[i - 1].y, 1e-3f);
  }
  EXPECT_TRUE(frames[4].released);
  EXPECT_FALSE(frames[4].held);
  EXPECT_EQ(frames[4].position, Vector2(300, 30));
  EXPECT_FALSE(frames[5].pressed || frames[5].held || frames[5].released);
}

TEST_F(InputTest, KeyEdgesForNamedAndUnnamedCodes) {
  // Mixes named codes, one made by JoystickButton and a bare number, to show that tracking does
  // not depend on a code having a name.
  const KeyCode keys[] = {KeyCode::Return, KeyCode::JoystickButton0, JoystickButton(11), KeyCode::F12,
                          KeyCode::Menu,   static_cast<KeyCode>(10)};
  for (KeyCode key : keys) {
    SCOPED_TRACE(static_cast<int>(key));
    injector.KeyDown(key);
    Step();
    EXPECT_TRUE(Input::KeyPressed(key));
    EXPECT_TRUE(Input::KeyHeld(key));
    EXPECT_FALSE(Input::KeyReleased(key));

    injector.KeyDown(key); // a repeat while held is no new press
    Step();
    EXPECT_FALSE(Input::KeyPressed(key));
    EXPECT_TRUE(Input::KeyHeld(key));

    injector.KeyUp(key);
    Step();
    EXPECT_FALSE(Input::KeyPressed(key));
    EXPECT_FALSE(Input::KeyHeld(key));
    EXPECT_TRUE(Input::KeyReleased(key));

    Step();
    EXPECT_FALSE(Input::KeyReleased(key));
  }
}

// Pins the numbers, because a changed value would give a saved or cast key code another meaning.
// Joystick buttons run on from 330, so button 11 is 330 + 11 = 341 and button 19 is 349; the
// indexes -1 and 20, just outside that range, give None.
TEST_F(InputTest, KeyCodesKeepTheEngineNumbering) {
  struct Case {
    KeyCode key;
    int value;
  };
  const Case cases[] = {{KeyCode::Return, 13},
                        {KeyCode::Pause, 19},
                        {KeyCode::Escape, 27},
                        {KeyCode::UpArrow, 273},
                        {KeyCode::DownArrow, 274},
                        {KeyCode::RightArrow, 275},
                        {KeyCode::LeftArrow, 276},
                        {KeyCode::Home, 278},
                        {KeyCode::RightControl, 305},
                        {KeyCode::Menu, 319},
                        {KeyCode::JoystickButton0, 330},
                        {KeyCode::JoystickButton1, 331},
                        {KeyCode::JoystickButton11, 341},
                        {KeyCode::JoystickButton19, 349},
                        {KeyCode::A, 97},
                        {KeyCode::Z, 122},
                        {KeyCode::Alpha9, 57},
                        {KeyCode::F1, 282},
                        {KeyCode::F12, 293},
                        {KeyCode::LeftShift, 304}};
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(c.key), c.value);
  EXPECT_EQ(JoystickButton(20), KeyCode::None);
  EXPECT_EQ(JoystickButton(-1), KeyCode::None);
}

TEST_F(InputTest, ReleaseOfSomethingNotHeldAndInvalidCodesAreIgnored) {
  injector.KeyUp(KeyCode::A);
  injector.PointerUp({1, 1});
  injector.KeyDown(static_cast<KeyCode>(9999));
  injector.PointerDown({2, 2}, 7);
  Step();
  EXPECT_FALSE(Input::KeyReleased(KeyCode::A));
  EXPECT_FALSE(Input::PointerReleased());
  EXPECT_FALSE(Input::KeyHeld(static_cast<KeyCode>(9999)));
  EXPECT_FALSE(Input::ButtonHeld(7));
  EXPECT_FALSE(Input::AnyKeyHeld());
  // The position of an event counts even when its button is ignored, so the pointer ends at (2,
  // 2).
  EXPECT_EQ(Input::PointerPosition(), Vector2(2, 2));
}

TEST_F(InputTest, EscapeIsTheBackKey) {
  // KeyTap queues a press and a release; the release waits for the second step.
  injector.KeyTap(KeyCode::Escape);
  Step();
  EXPECT_TRUE(Input::BackPressed());
  EXPECT_FALSE(Input::BackReleased());
  Step();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::BackReleased());
}

TEST_F(InputTest, AnyKeyDownOnlyInThePressFrame) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so the injector is passed
    // in as an argument.
    void (*press)(InputInjector&);
  };
  const Case cases[] = {
      {"key", [](InputInjector& i) { i.KeyDown(KeyCode::Q); }},
      {"pad button", [](InputInjector& i) { i.KeyDown(KeyCode::JoystickButton5); }},
      {"pointer",
       [](InputInjector& i) {
         i.PointerDown({1, 1});
       }},
      {"secondary button",
       [](InputInjector& i) {
         i.PointerDown({1, 1}, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.press(injector);
    Step();
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::AnyKeyHeld());
    Step();
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::AnyKeyHeld());
    // The cases share one injector and one system, so what a case pressed must be released, and
    // that release stepped, before the next case starts.
    injector.ReleaseAll();
    Step();
    EXPECT_FALSE(Input::AnyKeyHeld());
  }
}

TEST_F(InputTest, ReleaseAllReleasesEveryHeldKeyAndButton) {
  injector.KeyDown(KeyCode::W);
  injector.PointerDown({3, 3});
  Step();
  // The held state ends through ordinary release edges in the next frame; it is not just cleared.
  injector.ReleaseAll();
  Step();
  EXPECT_TRUE(Input::KeyReleased(KeyCode::W));
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_FALSE(Input::KeyHeld(KeyCode::W));
  EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(InputTest, RawAxesFromArrowsAndLetters) {
  struct Case {
    std::vector<KeyCode> held;
    float horizontal, vertical;
  };
  // Opposite directions add up to 0, and the two axes are independent: A with W gives -1 and 1.
  const Case cases[] = {
      {{}, 0, 0},
      {{KeyCode::RightArrow}, 1, 0},
      {{KeyCode::D}, 1, 0},
      {{KeyCode::LeftArrow}, -1, 0},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::UpArrow}, 0, 1},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::DownArrow}, 0, -1},
      {{KeyCode::S}, 0, -1},
      {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0},
      {{KeyCode::A, KeyCode::W}, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.held.size()) + " keys, h=" + std::to_string(c.horizontal));
    for (KeyCode k : c.held) injector.KeyDown(k);
    Step();
    EXPECT_EQ(Input::AxisRaw("Horizontal"), c.horizontal);
    EXPECT_EQ(Input::AxisRaw("Vertical"), c.vertical);
    injector.ReleaseAll();
    Step();
  }
}

TEST_F(InputTest, SmoothedAxisRisesFallsAndSnapsOnReverse) {
  injector.KeyDown(KeyCode::RightArrow);
  Step();
  EXPECT_NEAR(Input::Axis("Horizontal"), InputSystem::AxisSensitivity * Dt, 1e-5f);
  Step(100); // two seconds: long saturated
  EXPECT_FLOAT_EQ(Input::Axis("Horizontal"), 1.0f);

  injector.KeyUp(KeyCode::RightArrow);
  Step();
  // The smoothed value falls by AxisGravity per second while the raw axis drops to 0 at once.
  EXPECT_NEAR(Input::Axis("Horizontal"), 1.0f - InputSystem::AxisGravity * Dt, 1e-5f);
  EXPECT_EQ(Input::AxisRaw("Horizontal"), 0.0f);

  injector.KeyDown(KeyCode::LeftArrow); // reversing goes through 0 at once
  Step();
  // The value starts from 0 and not from the 1 - AxisGravity * Dt left by the frame before, so one
  // step of AxisSensitivity is what shows.
  EXPECT_NEAR(Input::Axis("Horizontal"), -InputSystem::AxisSensitivity * Dt, 1e-5f);
  injector.KeyUp(KeyCode::LeftArrow);
  Step(100);
  // The fall must stop at exactly 0; overshooting would leave a small drift with no key held.
  EXPECT_EQ(Input::Axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
  LogCapture log;
  // With an arrow held, an unknown name that fell back to Horizontal would read non-zero.
  injector.KeyDown(KeyCode::RightArrow);
  Step();
  EXPECT_EQ(Input::Axis("Sideways"), 0.0f);
  EXPECT_EQ(Input::AxisRaw("Sideways"), 0.0f);
  // The two queries share one report: the second call with the same name adds no error.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Sideways"));
}

TEST(InputPerWorld, QueriesAnswerForTheCurrentWorld) {
  World a, b;
  InputInjector injectorA, injectorB;
  InputSystem systemA(a, injectorA);
  InputSystem systemB(b, injectorB);
  // The key goes into the first injector alone, so stepping both worlds shows that held state is
  // kept per World.
  injectorA.KeyDown(KeyCode::Space);
  a.Step(Dt);
  b.Step(Dt);
  World::SetCurrent(&a);
  EXPECT_EQ(InputSystem::Current(), &systemA);
  EXPECT_TRUE(Input::KeyHeld(KeyCode::Space));
  World::SetCurrent(&b);
  EXPECT_EQ(InputSystem::Current(), &systemB);
  EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
  // With no current World there is no system to ask, and the queries answer idle instead of
  // failing.
  World::SetCurrent(nullptr);
  EXPECT_EQ(InputSystem::Current(), nullptr);
  EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
}

TEST(InputWithoutSystem, EverythingReadsIdle) {
  World world;
  World::SetCurrent(&world);
  InputInjector injector;
  {
    // The inner scope destroys the system while its World stays current. The world and injector
    // live outside it because they must outlast the system.
    InputSystem system(world, injector);
    injector.PointerDown({4, 4});
    injector.KeyDown(KeyCode::Space);
    world.Step(Dt);
    ASSERT_TRUE(Input::PointerHeld());
  }
  EXPECT_EQ(InputSystem::Current(), nullptr);
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_FALSE(Input::KeyHeld(KeyCode::Space));
  EXPECT_EQ(Input::PointerPosition(), Vector2(0, 0));
  world.Step(Dt); // the stage is gone with the system
}

// Components see this frame's edges in their per-frame hook: the input stage runs first.
class PressRecorder : public Component {
public:
  // Gains one entry per OnFrame call, so its length also shows how many frames the component saw.
  std::vector<bool> pressed;
  void OnFrame() override { pressed.push_back(Input::PointerPressed()); }
};

TEST_F(InputTest, PerFrameHooksSeeTheEdgesOfTheirFrame) {
  auto& recorder = world.CreateObject("recorder").AddComponent<PressRecorder>();
  Step();
  injector.Tap({9, 9});
  Step(2);
  // The first step has no input, the second takes the press and the third the held-over release,
  // which is no press.
  EXPECT_EQ(recorder.pressed, (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace Engine
