/*
 * Turns a backend's raw events into one frame's input state and answers the static queries from
 * it. Each InputSystem hooks Update into its World's Input stage and lists itself with that World;
 * a query finds the newest listed system through Current and reads its state, or a shared idle
 * state when there is none. Update clears the last frame's edges and text, applies carried and new
 * events in order until a release has to wait, then moves the smoothed axes from the keys now
 * held.
 */
#include "platform/input/input.h"

#include "platform/core/log.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <set>
#include <string>

namespace Engine {

namespace {

// A World's live input systems in creation order (World::Service<LiveInputSystems>()); the last
// one is what Input reads while that World is current.
struct LiveInputSystems {
  explicit LiveInputSystems(World&) {}
  std::vector<InputSystem*> systems;
};

const InputState& IdleState() {
  static const InputState idle{};
  return idle;
}

bool ValidButton(int button) { return button >= 0 && button < PointerButtonCount; }

// Bitset indexing is unchecked and a negative code would turn into a huge index, so a caller's key
// must pass IsValidKeyCode first.
std::size_t KeyIndex(KeyCode key) { return static_cast<std::size_t>(static_cast<std::int32_t>(key)); }

enum class AxisId { Horizontal, Vertical, Unknown };

AxisId FindAxis(std::string_view name) {
  if (name == "Horizontal") return AxisId::Horizontal;
  if (name == "Vertical") return AxisId::Vertical;
  // Names already logged stay here for the rest of the run, so a query made every frame logs once;
  // std::less<> lets the lookup take the string_view without building a string.
  static std::set<std::string, std::less<>> reported;
  if (reported.find(name) == reported.end()) {
    reported.emplace(name);
    Log::Error("Input axis \"" + std::string(name) + "\" is not set up; it reads 0");
  }
  return AxisId::Unknown;
}

// Opposite directions held together cancel: LeftArrow and D give 1 - 1 = 0. Two keys of the same
// direction count as one.
float RawAxis(const InputState& s, KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
  const bool neg = s.keyHeld[KeyIndex(neg1)] || s.keyHeld[KeyIndex(neg2)];
  const bool pos = s.keyHeld[KeyIndex(pos1)] || s.keyHeld[KeyIndex(pos2)];
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

float RawHorizontal(const InputState& s) {
  return RawAxis(s, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
}
float RawVertical(const InputState& s) {
  return RawAxis(s, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
}

// With dt 0.1 a step is 3 * 0.1 = 0.3, so value -0.5 with target 1 drops to 0 first and ends at
// 0.3 in the same call; with target 0 it moves to -0.2.
float StepAxis(float value, float target, float dt) {
  if (target != 0.0f) {
    if (value * target < 0.0f) value = 0.0f; // reversing snaps through 0
    return Math::MoveTowards(value, target, InputSystem::AxisSensitivity * dt);
  }
  return Math::MoveTowards(value, 0.0f, InputSystem::AxisGravity * dt);
}

} // namespace

// ---- queries ----

const InputState& Input::State() {
  const InputSystem* system = InputSystem::Current();
  return system ? system->State() : IdleState();
}

Vector2 Input::PointerPosition() { return State().pointerPosition; }

// The reference points into the live state, whose text Update clears each frame; copy it to keep
// it longer.
const std::string& Input::TextInput() { return State().text; }
const std::string& Input::Composition() { return State().composition; }
int Input::CompositionCursor() { return State().compositionCursor; }

void Input::SetTextInput(bool on, Rect area) {
  if (InputSystem* s = InputSystem::Current()) s->Backend().SetTextInput(on, area);
}

bool Input::ButtonPressed(int button) { return ValidButton(button) && State().buttonPressed[size_t(button)]; }
bool Input::ButtonHeld(int button) { return ValidButton(button) && State().buttonHeld[size_t(button)]; }
bool Input::ButtonReleased(int button) {
  return ValidButton(button) && State().buttonReleased[size_t(button)];
}

bool Input::KeyPressed(KeyCode key) { return IsValidKeyCode(key) && State().keyPressed[KeyIndex(key)]; }
bool Input::KeyHeld(KeyCode key) { return IsValidKeyCode(key) && State().keyHeld[KeyIndex(key)]; }
bool Input::KeyReleased(KeyCode key) { return IsValidKeyCode(key) && State().keyReleased[KeyIndex(key)]; }

bool Input::AnyKeyDown() {
  const InputState& s = State();
  return s.keyPressed.any() ||
         std::find(s.buttonPressed.begin(), s.buttonPressed.end(), true) != s.buttonPressed.end();
}

bool Input::AnyKeyHeld() {
  const InputState& s = State();
  return s.keyHeld.any() || std::find(s.buttonHeld.begin(), s.buttonHeld.end(), true) != s.buttonHeld.end();
}

float Input::Axis(std::string_view name) {
  switch (FindAxis(name)) {
  case AxisId::Horizontal: return State().horizontal;
  case AxisId::Vertical: return State().vertical;
  case AxisId::Unknown: break;
  }
  return 0.0f;
}

float Input::AxisRaw(std::string_view name) {
  switch (FindAxis(name)) {
  case AxisId::Horizontal: return RawHorizontal(State());
  case AxisId::Vertical: return RawVertical(State());
  case AxisId::Unknown: break;
  }
  return 0.0f;
}

// ---- the system ----

InputSystem::InputSystem(World& world, InputBackend& backend) : world_(&world), backend_(&backend) {
  // The callback captures this, so the object must stay at its address and the destructor must
  // remove the stage.
  stageId_ =
      world.AddFrameStage(FrameStage::Input, [this](World& w) { Update(w.GetClock().UnscaledDeltaTime()); });
  world.Service<LiveInputSystems>().systems.push_back(this);
}

InputSystem::~InputSystem() {
  world_->RemoveFrameStage(stageId_);
  // Erasing by value lets systems die in any order; when the newest goes, the one made before it
  // answers the queries again.
  if (auto* live = world_->FindService<LiveInputSystems>()) std::erase(live->systems, this);
}

InputSystem* InputSystem::Current() {
  const World* world = World::Current();
  const auto* live = world ? world->FindService<LiveInputSystems>() : nullptr;
  return live && !live->systems.empty() ? live->systems.back() : nullptr;
}

void InputSystem::Update(float deltaSeconds) {
  state_.buttonPressed.fill(false);
  state_.buttonReleased.fill(false);
  state_.keyPressed.reset();
  state_.keyReleased.reset();
  state_.text.clear();
  // These marks cover presses applied in this batch only, so a key held since an earlier frame can
  // be released at once.
  keysDownInBatch_.reset();
  buttonsDownInBatch_.fill(false);

  // What the previous frame held over comes first, then what arrived since.
  events_.clear();
  // events_ is empty here, so the swap also empties carried_. Poll has to append, or the held-over
  // events would lose their place in front.
  events_.swap(carried_);
  backend_->Poll(events_);

  std::size_t i = 0;
  // Stops at the first release that has to wait and keeps everything behind it too, so the order
  // survives. Down, Up, Down, Up of one button in a batch gives: frame 1 pressed; frame 2 released
  // and pressed again; frame 3 released.
  for (; i < events_.size(); ++i) {
    const InputEvent& e = events_[i];
    bool holdOver = false;
    switch (e.kind) {
    case InputEvent::Kind::PointerUp:
      holdOver = ValidButton(e.button) && buttonsDownInBatch_[size_t(e.button)];
      break;
    case InputEvent::Kind::KeyUp:
      holdOver = IsValidKeyCode(e.key) && keysDownInBatch_[KeyIndex(e.key)];
      break;
    case InputEvent::Kind::ReleaseAll:
      holdOver = keysDownInBatch_.any() || std::find(buttonsDownInBatch_.begin(), buttonsDownInBatch_.end(),
                                                     true) != buttonsDownInBatch_.end();
      break;
    default: break;
    }
    if (holdOver) break;
    Apply(e);
  }
  carried_.assign(events_.begin() + std::ptrdiff_t(i), events_.end());

  const float dt = deltaSeconds > 0.0f ? deltaSeconds : 0.0f;
  // The axes step after the events, so a key that went down in this batch already moves them this
  // frame.
  state_.horizontal = StepAxis(state_.horizontal, RawHorizontal(state_), dt);
  state_.vertical = StepAxis(state_.vertical, RawVertical(state_), dt);
}

void InputSystem::Apply(const InputEvent& e) {
  switch (e.kind) {
  case InputEvent::Kind::Text:
    state_.text += e.text;
    // A committed text ends the composition it came from.
    state_.composition.clear();
    state_.compositionCursor = 0;
    break;
  case InputEvent::Kind::Composition:
    state_.composition = e.text;
    state_.compositionCursor = e.cursor;
    break;
  case InputEvent::Kind::PointerMove: state_.pointerPosition = e.position; break;
  case InputEvent::Kind::PointerDown:
    state_.pointerPosition = e.position;
    if (!ValidButton(e.button)) break;
    // A repeated down while held sets neither the edge nor the batch mark, so it cannot delay a
    // release.
    if (!state_.buttonHeld[size_t(e.button)]) {
      state_.buttonHeld[size_t(e.button)] = true;
      state_.buttonPressed[size_t(e.button)] = true;
      buttonsDownInBatch_[size_t(e.button)] = true;
    }
    break;
  case InputEvent::Kind::PointerUp:
    state_.pointerPosition = e.position;
    if (!ValidButton(e.button)) break;
    if (state_.buttonHeld[size_t(e.button)]) {
      state_.buttonHeld[size_t(e.button)] = false;
      state_.buttonReleased[size_t(e.button)] = true;
    }
    break;
  case InputEvent::Kind::KeyDown:
    if (!IsValidKeyCode(e.key)) break;
    if (!state_.keyHeld[KeyIndex(e.key)]) {
      state_.keyHeld[KeyIndex(e.key)] = true;
      state_.keyPressed[KeyIndex(e.key)] = true;
      keysDownInBatch_[KeyIndex(e.key)] = true;
    }
    break;
  case InputEvent::Kind::KeyUp:
    if (!IsValidKeyCode(e.key)) break;
    if (state_.keyHeld[KeyIndex(e.key)]) {
      state_.keyHeld[KeyIndex(e.key)] = false;
      state_.keyReleased[KeyIndex(e.key)] = true;
    }
    break;
  case InputEvent::Kind::ReleaseAll:
    // Must run before the reset, which wipes the record of what was held; the OR keeps releases
    // made earlier in the batch.
    state_.keyReleased |= state_.keyHeld;
    state_.keyHeld.reset();
    for (int b = 0; b < PointerButtonCount; ++b) {
      if (state_.buttonHeld[size_t(b)]) state_.buttonReleased[size_t(b)] = true;
      state_.buttonHeld[size_t(b)] = false;
    }
    break;
  }
}

} // namespace Engine
