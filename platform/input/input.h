#pragma once
// Input: the pointer (mouse or first touch), keys and game-pad buttons with their edges, the named
// axes "Horizontal" and "Vertical", and Escape as the back key.
//
// Where the numbers come from: an InputBackend (the window's event pump, or an InputInjector in
// tests) queues raw events; an InputSystem takes them once per frame, in the World's Input stage
// (the first stage of the frame), and computes this frame's state and edges. Game code reads that
// state through the static Input queries anywhere in the frame; every query answers the same for
// the whole frame.
//
// Conventions:
// - Pointer positions are screen pixels with the origin at the bottom-left corner, x right, y up
//   (the convention of Camera::ScreenPointToRay and the UI). Window backends convert from their own.
// - "Pressed" = went down this frame, "Released" = came up this frame, "Held" = down at the end of
//   this frame's input stage. A key that repeats while held is not pressed again; a release of
//   something that is not held is ignored.
// - A press and its release never land in the same frame: when a batch of events holds the release
//   of a button or key that went down earlier in the same batch (or a ReleaseAll after any press of
//   the batch), that release and everything after it wait for the next frame. So a quick tap is
//   seen pressed and held in one frame and released in the next, and no press is lost.
// - The queries answer for the current World (World::Current()). Without a current World, or
//   without a live InputSystem in it, every query reads as idle (nothing held, position 0, axes 0).
//
// Main thread only.

#include "platform/core/math.h"
#include "platform/input/key_code.h"
#include "platform/scene/fwd.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Pointer buttons: 0 primary (left mouse button, touch), 1 secondary, 2 middle.
inline constexpr int PointerButtonCount = 3;

struct InputEvent {
  enum class Kind : std::uint8_t {
    PointerMove, // position
    PointerDown, // position, button
    PointerUp,   // position, button
    KeyDown,     // key
    KeyUp,       // key
    ReleaseAll,  // focus lost: every held key and button comes up
    Text,        // text: typed (UTF-8, committed by the keyboard or input method)
    Composition, // text, cursor: what the input method is composing (empty: nothing)
  };
  Kind kind = Kind::PointerMove;
  Vector2 position;
  int button = 0;
  KeyCode key = KeyCode::None;
  std::string text = {};
  int cursor = 0; // code points into text
};

// Source of raw input events. Poll appends the events that arrived since the previous Poll, oldest
// first; it is called once per frame from the input stage.
class InputBackend {
public:
  virtual ~InputBackend() = default;
  virtual void Poll(std::vector<InputEvent>& out) = 0;
  // Text input wanted (an input field is being edited) or not; area is where the field sits, in
  // screen pixels (origin bottom-left), for the input method's candidate window.
  virtual void SetTextInput(bool /*on*/, Rect /*area*/) {}
};

// This frame's input, computed once per frame by InputSystem.
struct InputState {
  Vector2 pointerPosition;
  std::array<bool, PointerButtonCount> buttonHeld{};
  std::array<bool, PointerButtonCount> buttonPressed{};
  std::array<bool, PointerButtonCount> buttonReleased{};
  std::bitset<KeyCodeCount> keyHeld;
  std::bitset<KeyCodeCount> keyPressed;
  std::bitset<KeyCodeCount> keyReleased;
  float horizontal = 0.0f; // smoothed axes, -1..1
  float vertical = 0.0f;
  std::string text;        // typed this frame (UTF-8)
  std::string composition; // being composed by the input method now
  int compositionCursor = 0;
};

// Static queries over the current frame's input.
class Input {
public:
  // Pointer position in screen pixels (origin bottom-left).
  static Vector2 PointerPosition();
  // Primary button (touch).
  static bool PointerPressed() { return ButtonPressed(0); }
  static bool PointerHeld() { return ButtonHeld(0); }
  static bool PointerReleased() { return ButtonReleased(0); }
  // Any pointer button 0..2; false for other numbers.
  static bool ButtonPressed(int button);
  static bool ButtonHeld(int button);
  static bool ButtonReleased(int button);

  // Keys; false for KeyCode::None and codes outside the tracked range.
  static bool KeyPressed(KeyCode key);
  static bool KeyHeld(KeyCode key);
  static bool KeyReleased(KeyCode key);
  // Some key or pointer button went down this frame.
  static bool AnyKeyDown();
  // Some key or pointer button is held.
  static bool AnyKeyHeld();

  // The back key (Escape; the Android back key arrives as Escape).
  static bool BackPressed() { return KeyPressed(KeyCode::Escape); }
  static bool BackReleased() { return KeyReleased(KeyCode::Escape); }

  // Named axes, -1..1: "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W).
  // Axis moves towards the held direction at 3 units per second of real time and back to 0 at the
  // same rate when released; reversing jumps through 0 at once. AxisRaw is -1, 0 or 1 without
  // smoothing. An unknown name reads 0 and is logged once.
  static float Axis(std::string_view name);
  static float AxisRaw(std::string_view name);

  // Text typed this frame, UTF-8 (while text input is on), and what the input method is
  // composing now, with its cursor in code points.
  static const std::string& TextInput();
  static const std::string& Composition();
  static int CompositionCursor();
  // Asks the backend for text input (on while an input field is edited); see InputBackend.
  static void SetTextInput(bool on, Rect area = {});

  // The whole state of this frame (idle when no InputSystem is live).
  static const InputState& State();
};

// Computes the input state from a backend once per frame, in the World's Input stage. While it
// lives it is what the static Input queries read while its World is current (the most recently
// made one of that World when there are several). Must not outlive the World or the backend.
class InputSystem {
public:
  InputSystem(World& world, InputBackend& backend);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // What the Input stage runs: edges of the previous frame end, the backend's events apply, the
  // axes move by deltaSeconds. Tools without a World may call it themselves.
  void Update(float deltaSeconds);

  const InputState& State() const { return state_; }
  // The current World's most recent live system; nullptr when there is none.
  static InputSystem* Current();
  InputBackend& Backend() const { return *backend_; }

  // Axis speeds in units per second (both 3 by default).
  static constexpr float AxisSensitivity = 3.0f;
  static constexpr float AxisGravity = 3.0f;

private:
  void Apply(const InputEvent& e);

  World* world_;
  InputBackend* backend_;
  std::uint64_t stageId_ = 0;
  InputState state_;
  std::vector<InputEvent> events_;  // this frame's batch
  std::vector<InputEvent> carried_; // held over from the previous batch
  std::bitset<KeyCodeCount> keysDownInBatch_;
  std::array<bool, PointerButtonCount> buttonsDownInBatch_{};
};

} // namespace Engine
