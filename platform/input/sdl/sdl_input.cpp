/*
 * Turns SDL mouse, keyboard, joystick, text and focus events into InputEvents and keeps them in a
 * queue, in arrival order, until Poll hands them on. A pointer position is converted when its
 * event is handled, with the window sizes stored at that moment, so new sizes must be set before
 * the events that depend on them. Text input needs the opposite conversion: the field's area comes
 * in drawable pixels and goes to SDL in window coordinates.
 */
#include "platform/input/sdl/sdl_input.h"

namespace Engine {

namespace {

// Does not check that KeyCode names the value; the callers limit the range first.
KeyCode Code(int value) { return static_cast<KeyCode>(value); }

// SDL orders the buttons left, middle, right, but here right is 1 and middle is 2, so a
// subtraction would not do. Other buttons give -1, which HandleEvent rejects.
int PointerButton(Uint8 sdlButton) {
  switch (sdlButton) {
  case SDL_BUTTON_LEFT: return 0;
  case SDL_BUTTON_RIGHT: return 1;
  case SDL_BUTTON_MIDDLE: return 2;
  default: return -1;
  }
}

} // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
  // Printable keys and the few controls below 128 share their numbers.
  if (key > 0 && key < 128) return Code(int(key));
  // Relies on KeyCode numbering F1 to F12 in a row, as SDL does: SDLK_F5 is 4 past SDLK_F1, so it
  // becomes F1 + 4.
  if (key >= SDLK_F1 && key <= SDLK_F12) return Code(int(KeyCode::F1) + int(key - SDLK_F1));
  // SDL places keypad 0 after keypad 9, outside this run, so it has its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return Code(int(KeyCode::Keypad1) + int(key - SDLK_KP_1));
  switch (key) {
  case SDLK_KP_0: return KeyCode::Keypad0;
  case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
  case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
  case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
  case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
  case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
  case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
  case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
  case SDLK_UP: return KeyCode::UpArrow;
  case SDLK_DOWN: return KeyCode::DownArrow;
  case SDLK_RIGHT: return KeyCode::RightArrow;
  case SDLK_LEFT: return KeyCode::LeftArrow;
  case SDLK_INSERT: return KeyCode::Insert;
  case SDLK_HOME: return KeyCode::Home;
  case SDLK_END: return KeyCode::End;
  case SDLK_PAGEUP: return KeyCode::PageUp;
  case SDLK_PAGEDOWN: return KeyCode::PageDown;
  case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
  case SDLK_CAPSLOCK: return KeyCode::CapsLock;
  case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
  case SDLK_RSHIFT: return KeyCode::RightShift;
  case SDLK_LSHIFT: return KeyCode::LeftShift;
  case SDLK_RCTRL: return KeyCode::RightControl;
  case SDLK_LCTRL: return KeyCode::LeftControl;
  case SDLK_RALT: return KeyCode::RightAlt;
  case SDLK_LALT: return KeyCode::LeftAlt;
  case SDLK_APPLICATION:
  case SDLK_MENU: return KeyCode::Menu;
  case SDLK_PAUSE: return KeyCode::Pause;
  case SDLK_CLEAR: return KeyCode::Clear;
  case SDLK_AC_BACK: return KeyCode::Escape; // the Android back key
  default: return KeyCode::None;
  }
}

void SdlInputBackend::SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
}

Vector2 SdlInputBackend::ToScreen(float windowX, float windowY) const {
  // A zero window size would divide by zero, so without all four sizes the position is neither
  // scaled nor flipped.
  if (windowWidth_ <= 0 || windowHeight_ <= 0 || pixelWidth_ <= 0 || pixelHeight_ <= 0)
    return {windowX, windowY};
  const float sx = float(pixelWidth_) / float(windowWidth_);
  const float sy = float(pixelHeight_) / float(windowHeight_);
  // With a 400x300 window and 800x600 pixels, (100, 50) becomes (200, 600 - 100) = (200, 500).
  return {windowX * sx, float(pixelHeight_) - windowY * sy};
}

bool SdlInputBackend::HandleEvent(const SDL_Event& event) {
  InputEvent e;
  switch (event.type) {
  case SDL_MOUSEMOTION:
    e.kind = InputEvent::Kind::PointerMove;
    e.position = ToScreen(float(event.motion.x), float(event.motion.y));
    Push(e);
    return true;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    const int button = PointerButton(event.button.button);
    if (button < 0) return false;
    e.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
    e.position = ToScreen(float(event.button.x), float(event.button.y));
    e.button = button;
    Push(e);
    return true;
  }
  case SDL_KEYDOWN:
  case SDL_KEYUP: {
    // SDL repeats the key-down while a key is held. The repeats count as handled but are not
    // queued, so one press gives one KeyDown.
    if (event.type == SDL_KEYDOWN && event.key.repeat) return true;
    const KeyCode key = KeyFromSdl(event.key.keysym.sym);
    if (key == KeyCode::None) return false;
    e.kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    Push(e);
    return true;
  }
  case SDL_JOYBUTTONDOWN:
  case SDL_JOYBUTTONUP: {
    // Buttons share the KeyDown and KeyUp path of the keyboard. The joystick's id is not looked
    // at, so the same button on two joysticks gives the same key.
    const KeyCode key = JoystickButton(event.jbutton.button);
    if (key == KeyCode::None) return false;
    e.kind = event.type == SDL_JOYBUTTONDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    Push(e);
    return true;
  }
  case SDL_TEXTINPUT:
    e.kind = InputEvent::Kind::Text;
    e.text = event.text.text;
    Push(std::move(e));
    return true;
  case SDL_TEXTEDITING:
    e.kind = InputEvent::Kind::Composition;
    e.text = event.edit.text;
    e.cursor = event.edit.start;
    Push(std::move(e));
    return true;
  case SDL_WINDOWEVENT:
    // One event stands for every release, because an up that happens while another window has the
    // focus may not arrive here.
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      e.kind = InputEvent::Kind::ReleaseAll;
      Push(e);
      return true;
    }
    return false;
  default: return false;
  }
}

void SdlInputBackend::SetTextInput(bool on, Rect area) {
  if (!on) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  // Screen pixels (origin bottom-left) back to window coordinates (origin top-left).
  const float sx = pixelWidth_ > 0 && windowWidth_ > 0 ? float(windowWidth_) / float(pixelWidth_) : 1.0f;
  const float sy = pixelHeight_ > 0 && windowHeight_ > 0 ? float(windowHeight_) / float(pixelHeight_) : 1.0f;
  // The rectangle's top edge in SDL's terms is its upper edge here. With 600 pixels over a 300
  // high window, a YMax of 140 gives 460 pixels from the top, then 230 after scaling.
  const float top = pixelHeight_ > 0 ? float(pixelHeight_) - area.YMax() : area.y;
  SDL_Rect r{int(area.x * sx), int(top * sy), int(area.width * sx), int(area.height * sy)};
  // Set before text input starts, so the candidate window has its place from the outset. A
  // repeated call with on just moves it.
  SDL_SetTextInputRect(&r);
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SdlInputBackend::Poll(std::vector<InputEvent>& out) {
  // Appends, so events already in out stay ahead of these; clearing the queue makes each event
  // come out once.
  out.insert(out.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

} // namespace Engine
