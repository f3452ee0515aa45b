#pragma once
// Scripted input for tests and the headless harness: an InputBackend whose events come from calls.
// Events queued now reach the next frame's input stage; scripted gestures spread their events over
// the frames that follow (one batch per frame). Positions are screen pixels, origin bottom-left.
//
//   InputInjector injector;
//   InputSystem input(world, injector);
//   injector.PointerDown({540, 960});   // next frame: pressed + held
//   world.Step(dt);
//   injector.PointerUp();                // the frame after: released
//
// Main thread only.

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"

#include <deque>
#include <string>
#include <vector>

namespace Engine {

class InputInjector : public InputBackend {
public:
  // ---- the next frame ----
  // Moves the pointer to position and presses the button there.
  void PointerDown(Vector2 position, int button = 0);
  void PointerMove(Vector2 position);
  // Releases the button at position (or where the pointer last was).
  void PointerUp(Vector2 position, int button = 0);
  void PointerUp(int button = 0);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Every held key and button comes up (the window lost focus).
  void ReleaseAll();
  // Text typed (UTF-8), as a keyboard or input method commits it.
  void TypeText(std::string text);
  // What an input method is composing (empty ends it), cursor in code points.
  void Compose(std::string text, int cursor);

  // The last text-input request (what a window backend would pass to the system).
  bool TextInputOn() const { return textInput_; }
  Rect TextInputArea() const { return textInputArea_; }
  void SetTextInput(bool on, Rect area) override {
    textInput_ = on;
    textInputArea_ = area;
  }

  // ---- gestures over several frames, starting with the next one ----
  // Press at position in the next frame, release it in the frame after.
  void Tap(Vector2 position, int button = 0);
  // Press at from in the next frame; then in each of the following moveFrames frames move a
  // step of (to - from) / moveFrames; release at to in the frame after the last move. Takes
  // moveFrames + 2 frames. moveFrames below 1 counts as 1.
  void Drag(Vector2 from, Vector2 to, int moveFrames, int button = 0);
  // A key pressed in the next frame and released in the frame after.
  void KeyTap(KeyCode key);

  // Whether queued events are still waiting for a frame.
  bool HasPending() const;
  // Drops everything not yet delivered.
  void ClearPending() { frames_.clear(); }

  // InputBackend: hands over the batch of the coming frame.
  void Poll(std::vector<InputEvent>& out) override;

private:
  // Batch for the frame `offset` frames after the next one (0 = the next one).
  std::vector<InputEvent>& Batch(std::size_t offset);
  void Push(std::size_t offset, InputEvent e);

  std::deque<std::vector<InputEvent>> frames_;
  Vector2 lastPosition_; // where the last queued pointer event puts the pointer
  bool textInput_ = false;
  Rect textInputArea_;
};

} // namespace Engine
