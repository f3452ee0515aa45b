#pragma once
// An InputBackend fed from SDL events: the mouse is the touch pointer (SDL turns touches into
// mouse events), keys arrive in the engine's key numbering, the Android back key as Escape, joystick
// buttons as JoystickButton(n). Losing window focus releases everything held. The window's
// owner hands every event to HandleEvent and keeps the window metrics current, so pointer
// positions come out in drawable pixels with the origin at the bottom-left. Main thread only.

#include "platform/input/input.h"
#include "platform/input/key_code.h"

#include <SDL.h>

#include <vector>

namespace Engine {

// The engine's key for an SDL key; KeyCode::None for keys it does not number.
KeyCode KeyFromSdl(SDL_Keycode key);

class SdlInputBackend : public InputBackend {
public:
  // Window size in SDL's window coordinates and in drawable pixels (they differ on high-density
  // screens). Until they are set, positions pass through as SDL gives them.
  void SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  // Queues what the event means for input; true when it was an input event.
  bool HandleEvent(const SDL_Event& event);

  void Poll(std::vector<InputEvent>& out) override;
  // Starts or stops SDL text input (typed text and input-method composition events), with the
  // candidate window placed by the field's area.
  void SetTextInput(bool on, Rect area) override;

  // Window coordinates (origin top-left) to screen pixels (origin bottom-left).
  Vector2 ToScreen(float windowX, float windowY) const;

private:
  void Push(InputEvent e) { queue_.push_back(std::move(e)); }

  std::vector<InputEvent> queue_;
  int windowWidth_ = 0, windowHeight_ = 0;
  int pixelWidth_ = 0, pixelHeight_ = 0;
};

} // namespace Engine
