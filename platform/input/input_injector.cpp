/*
 * Keeps a queue of event batches, one for each coming Poll, with the next at the front. Single
 * events go into the front batch, while gestures also write into batches further back, so a whole
 * gesture is queued at once and plays out as Poll takes one batch at a time.
 */
#include "platform/input/input_injector.h"

#include <algorithm>

namespace Engine {

namespace {
InputEvent PointerEvent(InputEvent::Kind kind, Vector2 position, int button) {
  InputEvent e;
  e.kind = kind;
  e.position = position;
  e.button = button;
  return e;
}
InputEvent KeyEvent(InputEvent::Kind kind, KeyCode key) {
  InputEvent e;
  e.kind = kind;
  e.key = key;
  return e;
}
} // namespace

// Asking for offset 2 of an empty queue makes batches 0, 1 and 2, so the index is in range.
std::vector<InputEvent>& InputInjector::Batch(std::size_t offset) {
  while (frames_.size() <= offset) frames_.emplace_back();
  return frames_[offset];
}

void InputInjector::Push(std::size_t offset, InputEvent e) {
  // Recorded when queued, not when delivered: right after a Drag call the remembered position is
  // already its end point.
  if (e.kind == InputEvent::Kind::PointerMove || e.kind == InputEvent::Kind::PointerDown ||
      e.kind == InputEvent::Kind::PointerUp)
    lastPosition_ = e.position;
  Batch(offset).push_back(e);
}

void InputInjector::PointerDown(Vector2 position, int button) {
  Push(0, PointerEvent(InputEvent::Kind::PointerDown, position, button));
}
void InputInjector::PointerMove(Vector2 position) {
  Push(0, PointerEvent(InputEvent::Kind::PointerMove, position, 0));
}
void InputInjector::PointerUp(Vector2 position, int button) {
  Push(0, PointerEvent(InputEvent::Kind::PointerUp, position, button));
}
void InputInjector::PointerUp(int button) { PointerUp(lastPosition_, button); }
void InputInjector::KeyDown(KeyCode key) { Push(0, KeyEvent(InputEvent::Kind::KeyDown, key)); }
void InputInjector::KeyUp(KeyCode key) { Push(0, KeyEvent(InputEvent::Kind::KeyUp, key)); }
void InputInjector::ReleaseAll() {
  InputEvent e;
  e.kind = InputEvent::Kind::ReleaseAll;
  Push(0, e);
}

// Two taps of one button queued together share both batches and count as one press, because
// InputSystem ignores a down on a held button.
void InputInjector::Tap(Vector2 position, int button) {
  Push(0, PointerEvent(InputEvent::Kind::PointerDown, position, button));
  Push(1, PointerEvent(InputEvent::Kind::PointerUp, position, button));
}

void InputInjector::Drag(Vector2 from, Vector2 to, int moveFrames, int button) {
  const int steps = std::max(moveFrames, 1);
  Push(0, PointerEvent(InputEvent::Kind::PointerDown, from, button));
  // With moveFrames 4 and x going from 0 to 100, the moves to 25, 50, 75 and 100 fill batches 1 to
  // 4 and the release goes into batch 5.
  for (int i = 1; i <= steps; ++i) {
    // The last step lands exactly on `to`, whatever the rounding of the ones before.
    const Vector2 p = i == steps ? to : Vector2::LerpUnclamped(from, to, float(i) / float(steps));
    Push(std::size_t(i), PointerEvent(InputEvent::Kind::PointerMove, p, button));
  }
  Push(std::size_t(steps) + 1, PointerEvent(InputEvent::Kind::PointerUp, to, button));
}

void InputInjector::TypeText(std::string text) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(text);
  Push(0, std::move(e));
}

void InputInjector::Compose(std::string text, int cursor) {
  InputEvent e;
  e.kind = InputEvent::Kind::Composition;
  e.text = std::move(text);
  e.cursor = cursor;
  Push(0, std::move(e));
}

void InputInjector::KeyTap(KeyCode key) {
  Push(0, KeyEvent(InputEvent::Kind::KeyDown, key));
  Push(1, KeyEvent(InputEvent::Kind::KeyUp, key));
}

// Events already taken by Poll do not count, even while InputSystem still carries them over.
bool InputInjector::HasPending() const {
  return std::any_of(frames_.begin(), frames_.end(), [](const auto& b) { return !b.empty(); });
}

void InputInjector::Poll(std::vector<InputEvent>& out) {
  if (frames_.empty()) return;
  // Appends, since out may already hold events carried from the frame before.
  out.insert(out.end(), frames_.front().begin(), frames_.front().end());
  frames_.pop_front();
}

} // namespace Engine
