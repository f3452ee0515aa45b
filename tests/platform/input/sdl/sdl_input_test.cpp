/*
 * Checks the path from SDL events to the Input queries. Hand-built SDL_Event values go to
 * SdlInputBackend::HandleEvent, which translates them and queues the result; the next World::Step
 * lets the InputSystem take them in, and only then do the queries change. HandleEvent also reports
 * whether it used the event. Pointer positions depend on the window metrics, so the fixture sets
 * those before any event is sent.
 */
#include "platform/input/sdl/sdl_input.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

struct KeyCase {
  SDL_Keycode sdl;
  KeyCode engine;
};

class SdlKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyTest, MapsToTheEngineNumbering) { EXPECT_EQ(KeyFromSdl(GetParam().sdl), GetParam().engine); }

// SDLK_AC_BACK shares Escape, so a back button and the Escape key act alike. SDL numbers keypad 1
// to 9 before keypad 0, so a plain offset from 0 would map them wrongly; 0, 1 and 9 check this. A
// key without a counterpart gives None.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyTest,
    ::testing::Values(KeyCase{SDLK_a, KeyCode::A}, KeyCase{SDLK_z, KeyCode::Z},
                      KeyCase{SDLK_0, KeyCode::Alpha0}, KeyCase{SDLK_9, KeyCode::Alpha9},
                      KeyCase{SDLK_RETURN, KeyCode::Return}, KeyCase{SDLK_ESCAPE, KeyCode::Escape},
                      KeyCase{SDLK_AC_BACK, KeyCode::Escape}, KeyCase{SDLK_SPACE, KeyCode::Space},
                      KeyCase{SDLK_BACKSPACE, KeyCode::Backspace}, KeyCase{SDLK_DELETE, KeyCode::Delete},
                      KeyCase{SDLK_UP, KeyCode::UpArrow}, KeyCase{SDLK_DOWN, KeyCode::DownArrow},
                      KeyCase{SDLK_LEFT, KeyCode::LeftArrow}, KeyCase{SDLK_RIGHT, KeyCode::RightArrow},
                      KeyCase{SDLK_F1, KeyCode::F1}, KeyCase{SDLK_F12, KeyCode::F12},
                      KeyCase{SDLK_KP_0, KeyCode::Keypad0}, KeyCase{SDLK_KP_1, KeyCode::Keypad1},
                      KeyCase{SDLK_KP_9, KeyCode::Keypad9}, KeyCase{SDLK_KP_ENTER, KeyCode::KeypadEnter},
                      KeyCase{SDLK_LSHIFT, KeyCode::LeftShift}, KeyCase{SDLK_RCTRL, KeyCode::RightControl},
                      KeyCase{SDLK_PAGEDOWN, KeyCode::PageDown}, KeyCase{SDLK_VOLUMEUP, KeyCode::None}));

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for a move, button for a press or release.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class SdlInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    World::SetCurrent(&world); // the queries answer for the current World
    // The window measures 400 by 300 units with 800 by 600 pixels behind it, so each mouse unit
    // covers two pixels in both directions.
    backend.SetWindowMetrics(400, 300, 800, 600);
  }
  World world;
  SdlInputBackend backend;
  InputSystem input{world, backend};
};

TEST_F(SdlInputTest, PointerComesOutInPixelsFromTheBottomLeft) {
  struct Case {
    int x, y;
    Vector2 screen;
  };
  // x is doubled, and y is doubled and flipped: (100, 75) becomes (200, 600 - 2 * 75) = (200,
  // 450).
  for (Case c : {Case{0, 0, {0, 600}}, Case{400, 300, {800, 0}}, Case{100, 75, {200, 450}}}) {
    backend.HandleEvent(Mouse(SDL_MOUSEMOTION, c.x, c.y));
    world.Step(0.02f);
    EXPECT_EQ(Input::PointerPosition(), c.screen) << c.x << "," << c.y;
  }
}

TEST_F(SdlInputTest, LeftButtonIsTheTouch) {
  backend.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  world.Step(0.02f);
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), Vector2(20, 560));
  // The release carries its own position, so no move event is needed first: (30, 40) gives (60,
  // 520).
  backend.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 30, 40));
  world.Step(0.02f);
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_EQ(Input::PointerPosition(), Vector2(60, 520));

  // SDL numbers the right button 3 while the input system calls it 1. PointerHeld follows the left
  // button, so it stays false.
  backend.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
  world.Step(0.02f);
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_TRUE(Input::ButtonHeld(1));
  // Buttons beyond the three tracked are not input.
  EXPECT_FALSE(backend.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_X1)));
}

TEST_F(SdlInputTest, KeysRepeatsAndBack) {
  backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  world.Step(0.02f);
  EXPECT_TRUE(Input::BackPressed());
  backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE, 1)); // auto-repeat: no new press
  world.Step(0.02f);
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::KeyHeld(KeyCode::Escape));
  backend.HandleEvent(Key(SDL_KEYUP, SDLK_ESCAPE));
  world.Step(0.02f);
  EXPECT_TRUE(Input::BackReleased());
}

TEST_F(SdlInputTest, FocusLossReleasesEverything) {
  backend.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  backend.HandleEvent(Key(SDL_KEYDOWN, SDLK_LEFT));
  world.Step(0.02f);
  EXPECT_TRUE(Input::PointerHeld());
  // Focus loss is turned into releases; otherwise a key whose up event does not arrive would stay
  // held.
  EXPECT_TRUE(backend.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST)));
  world.Step(0.02f);
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_TRUE(Input::KeyReleased(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::AnyKeyHeld());
  // Gaining focus changes no input, and false tells the caller that the event was not used.
  EXPECT_FALSE(backend.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED)));
}

TEST_F(SdlInputTest, JoystickButtonsAreKeys) {
  SDL_Event e{};
  e.type = SDL_JOYBUTTONDOWN;
  e.jbutton.button = 3;
  backend.HandleEvent(e);
  world.Step(0.02f);
  EXPECT_TRUE(Input::KeyPressed(KeyCode::JoystickButton3));
}

} // namespace
} // namespace Engine
