/*
 * Runs the pointer-driven UI controls. Pointer and selection events set flags, a state is worked
 * out from those flags and the interactability checks, and a change of state tints the target
 * graphic, at once or as a fade that OnFrame advances. Derived controls put their own value on
 * top: a setter compares what is read before and after, updates the graphics or the rectangle
 * anchors, and then tells the listeners. Toggles and their group hold links to each other, made on
 * enable and cut on disable or destruction, and the group keeps its one-on rule through the
 * toggles' own Set. Overrides of OnEnable, OnDisable, OnPointerDown and RemapReferences have to
 * call the Selectable version too, or the shared state goes stale.
 */
#include "platform/ui/selectable.h"

#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

// Every listener runs; one that throws is logged and does not stop the others.
template <class... A> void EmitGuarded(const Signal<A...>& signal, A... args) {
  signal.EmitThrough(
      [](const auto& call) {
        Guard(call);
        return true;
      },
      args...);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Axis 0 is x and any other value is y, which lets one piece of layout code serve horizontal and
// vertical controls.
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float GetAxis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

} // namespace

// ---------------------------------------------------------------- Selectable

Selectable::Selectable(const Selectable& other)
    : Component(other), interactable_(other.interactable_), transition_(other.transition_),
      colors_(other.colors_), targetGraphic_(other.targetGraphic_) {}

void Selectable::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  EvaluateAndTransition(false);
}

// Worked out afresh on each call, because the canvas groups above can change without this control
// being told.
bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(GetObject());
}

// The instant flag matters here: the state is usually unchanged, and without it
// EvaluateAndTransition would return early and the new setting would not show.
void Selectable::SetTransition(Transition t) {
  transition_ = t;
  EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Ref<Graphic> graphic) {
  targetGraphic_ = std::move(graphic);
  EvaluateAndTransition(true);
}

void Selectable::OnWake() {
  // A control needs the World's pointer events: make sure they run.
  EventSystem::Of(GetWorld());
  // Fills the reference only when it is empty, so a graphic assigned before waking is kept.
  if (!targetGraphic_) targetGraphic_ = GetObject().GetComponent<Graphic>();
}

// Applies the colour without comparing states, since OnDisable left the graphic white while state_
// kept its old value. Instant, so the control appears in its colour and does not fade in from
// white.
void Selectable::OnEnable() {
  state_ = ComputeState();
  DoStateTransition(state_, true);
}

void Selectable::OnDisable() {
  // The pointer flags do not survive a disable, so the control comes back neither hovered nor
  // pressed until new events arrive. selected_ is kept.
  pointerInside_ = pointerDown_ = false;
  // Leaves the graphic untinted, as it would look without the control.
  fadeLength_ = 0.0f;
  if (Graphic* g = targetGraphic_.Get(); g && transition_ == Transition::ColorTint)
    g->SetTintColor(Color::White());
}

// The copy constructor takes the reference as it stands, so this is where a clone's target graphic
// goes through the clone map.
void Selectable::RemapReferences(const CloneMap& map) { map.Remap(targetGraphic_); }

// The order of the tests is the priority. For example, a press dragged off the control has
// pointerDown_ set but pointerInside_ clear, so it reads as Selected or Normal, and turns Pressed
// again if the pointer returns while still held.
SelectionState Selectable::ComputeState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
  Color c = colors_.normalColor;
  switch (state) {
  case SelectionState::Normal: c = colors_.normalColor; break;
  case SelectionState::Highlighted: c = colors_.highlightedColor; break;
  case SelectionState::Pressed: c = colors_.pressedColor; break;
  case SelectionState::Selected: c = colors_.selectedColor; break;
  case SelectionState::Disabled: c = colors_.disabledColor; break;
  }
  return c * colors_.colorMultiplier;
}

// An instant call goes through even when the state is the same, which is how changed colours or a
// changed graphic get applied.
void Selectable::EvaluateAndTransition(bool instant) {
  const SelectionState next = ComputeState();
  if (next == state_ && !instant) return;
  state_ = next;
  DoStateTransition(next, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (transition_ != Transition::ColorTint) return;
  Graphic* g = targetGraphic_.Get();
  if (!g) return;
  const Color to = StateColor(state);
  // A fade needs later OnFrame calls to advance. With no duration, or on an inactive control, the
  // tint is set now, and the zero length cancels a fade already under way.
  if (instant || colors_.fadeDuration <= 0.0f || !IsActiveAndEnabled()) {
    fadeLength_ = 0.0f;
    g->SetTintColor(to);
    return;
  }
  // Starts from the tint showing now, not from the old state's colour, so a fade interrupted
  // halfway from 1.0 to 0.78 turns back from 0.89 without a jump.
  fadeFrom_ = g->TintColor();
  fadeTo_ = to;
  fadeTime_ = 0.0f;
  fadeLength_ = colors_.fadeDuration;
}

void Selectable::OnFrame() {
  // Interactability can change from above (a canvas group), which sends no notice.
  EvaluateAndTransition(false);
  // fadeLength_ doubles as the flag for a running fade; zero means there is none and the tint is
  // left alone.
  if (fadeLength_ <= 0.0f) return;
  Graphic* g = targetGraphic_.Get();
  if (!g) {
    fadeLength_ = 0.0f;
    return;
  }
  fadeTime_ += GetWorld().GetClock().UnscaledDeltaTime();
  // With a length of 0.1 s, 0.05 s elapsed gives 0.5. The clamp makes a long frame land exactly on
  // the target colour.
  const float t = Clamp01(fadeTime_ / fadeLength_);
  g->SetTintColor(Color::Lerp(fadeFrom_, fadeTo_, t));
  if (t >= 1.0f) fadeLength_ = 0.0f;
}

// Tracked even while the control is not interactable, so it shows as highlighted as soon as it
// becomes interactable under a resting pointer.
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition(false);
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  EvaluateAndTransition(false);
}
// Unlike the press, the release is not gated by interactability; otherwise a control switched off
// during a press would stay marked as pressed.
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  EvaluateAndTransition(false);
}
void Selectable::OnSelect() {
  selected_ = true;
  EvaluateAndTransition(false);
}
void Selectable::OnDeselect() {
  selected_ = false;
  EvaluateAndTransition(false);
}

// ---------------------------------------------------------------- Button

void Button::Press() {
  if (!IsInteractable()) return;
  EmitGuarded(onClick_);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// ---------------------------------------------------------------- Toggle

Toggle::Toggle(const Toggle& other)
    : Selectable(other), isOn_(other.isOn_), graphic_(other.graphic_), group_(other.group_) {}

// registeredIn_ is a plain pointer. It can be used here because a group that is destroyed first
// clears it in its own destructor.
Toggle::~Toggle() {
  if (registeredIn_) registeredIn_->Unregister(*this);
}

// registeredIn_ is neither copied nor remapped: a clone starts unregistered and joins group_ in
// OnEnable, so the remap has to come before that.
void Toggle::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(graphic_);
  map.Remap(group_);
}

void Toggle::SetCheckGraphic(Ref<Graphic> graphic) {
  graphic_ = std::move(graphic);
  UpdateGraphic();
}

// Leaves through registeredIn_, the group actually joined, which can differ from group_. An
// inactive toggle only stores the new group and joins it in OnEnable.
void Toggle::SetGroup(Ref<ToggleGroup> group) {
  if (registeredIn_) registeredIn_->Unregister(*this);
  group_ = std::move(group);
  if (IsActiveAndEnabled())
    if (ToggleGroup* g = group_.Get()) g->Register(*this);
}

// Register can already flip this toggle: on to satisfy a group that needs one. The last call
// brings the check graphic in line when the value did not change.
void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) g->Register(*this);
  UpdateGraphic();
}

// Only enabled toggles are members. isOn_ is kept, so one that was on takes over from the others
// when it rejoins an enabled group.
void Toggle::OnDisable() {
  if (registeredIn_) registeredIn_->Unregister(*this);
  Selectable::OnDisable();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  // A disabled group imposes nothing, so its toggles then flip independently.
  ToggleGroup* group = registeredIn_ && registeredIn_->IsActiveAndEnabled() ? registeredIn_ : nullptr;
  // Refuses to turn off the last one on. With only A on, the active count is 1 and A stays on; the
  // group lifts allowSwitchOff_ for a moment when it has to get past this.
  if (!on && group && !group->AllowSwitchOff() && group->ActiveToggles().size() <= 1) return;
  isOn_ = on;
  UpdateGraphic();
  // isOn_ is set before the others are turned off, and their listeners hear of it before this
  // toggle's own listeners do.
  if (on && group) group->NotifyToggleOn(*this, notify);
  if (notify) EmitGuarded(onValueChanged_, isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

// ---------------------------------------------------------------- ToggleGroup

ToggleGroup::~ToggleGroup() {
  // Toggles can outlive the group; clearing the back pointer stops them from later unregistering
  // from a destroyed object.
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* t = r.Get()) t->registeredIn_ = nullptr;
}

void ToggleGroup::SetAllowSwitchOff(bool on) {
  allowSwitchOff_ = on;
  EnsureValidState();
}

// Keeps a toggle in at most one group, and joining twice does nothing. List entry and back pointer
// are set before the rules run, because Set looks at registeredIn_. A toggle that joins an empty
// enabled group while off is turned on by the final check unless switching off is allowed.
void ToggleGroup::Register(Toggle& toggle) {
  if (toggle.registeredIn_ == this) return;
  if (toggle.registeredIn_) toggle.registeredIn_->Unregister(toggle);
  toggles_.emplace_back(&toggle);
  toggle.registeredIn_ = this;
  // A toggle that joins while on wins over the one on before it.
  if (toggle.isOn_ && IsActiveAndEnabled()) NotifyToggleOn(toggle, true);
  EnsureValidState();
}

// Also drops entries whose toggle no longer exists.
void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == &toggle; });
  if (toggle.registeredIn_ == this) toggle.registeredIn_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const Ref<Toggle>& r : toggles_)
    if (const Toggle* t = r.Get(); t && t->isOn_) return true;
  return false;
}

// Returns a separate list, so a listener that adds or removes members while the callers loop over
// it does not disturb their iteration.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn_) out.push_back(t);
  return out;
}

int ToggleGroup::ToggleCount() const {
  int n = 0;
  for (const Ref<Toggle>& r : toggles_) n += r ? 1 : 0;
  return n;
}

// Lifts the rule so that Set does not refuse the last toggle, then restores it. The group can stay
// with none on until EnsureValidState next runs.
void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  for (Toggle* t : ActiveToggles()) t->Set(false, notify);
  allowSwitchOff_ = allow;
}

// Only turns the others off; Set and Register call it with a toggle that is already on. The rule
// is lifted because, if toggle were off, the last other one on would count as the only active one
// and Set would keep it.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  const bool allow = allowSwitchOff_;
  allowSwitchOff_ = true;
  for (Toggle* t : ActiveToggles())
    if (t != &toggle) t->Set(false, notify);
  allowSwitchOff_ = allow;
}

void ToggleGroup::OnEnable() { EnsureValidState(); }

void ToggleGroup::EnsureValidState() {
  if (!IsActiveAndEnabled()) return;
  const auto on = ActiveToggles();
  if (!allowSwitchOff_ && on.empty()) {
    for (const Ref<Toggle>& r : toggles_)
      if (Toggle* t = r.Get()) {
        // Leaves the loop straight after Set, whose listeners may change toggles_ and so
        // invalidate the iteration.
        t->Set(true, true);
        return;
      }
  }
  // Several on (set from code or data while the group was off): the first keeps it.
  if (on.size() > 1) NotifyToggleOn(*on.front(), true);
}

// ---------------------------------------------------------------- Slider

Slider::Slider(const Slider& other)
    : Selectable(other), minValue_(other.minValue_), maxValue_(other.maxValue_),
      wholeNumbers_(other.wholeNumbers_), value_(other.value_), direction_(other.direction_),
      fillRect_(other.fillRect_), handleRect_(other.handleRect_) {}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(fillRect_);
  map.Remap(handleRect_);
}

// Values are limited on reading, so moving a limit can change Value() while value_ stays put. With
// value_ 5 and limits 0..1 it reads 1; raising the maximum to 10 makes it read 5, and listeners
// are told.
void Slider::SetMinValue(float v) {
  const float before = Value();
  minValue_ = v;
  UpdateVisuals();
  if (Value() != before) EmitGuarded(onValueChanged_, Value());
}
void Slider::SetMaxValue(float v) {
  const float before = Value();
  maxValue_ = v;
  UpdateVisuals();
  if (Value() != before) EmitGuarded(onValueChanged_, Value());
}
// Rounding is also done on reading, so it can be undone: a stored 2.5 reads 2 with whole numbers
// on and 2.5 again when they are off.
void Slider::SetWholeNumbers(bool on) {
  const float before = Value();
  wholeNumbers_ = on;
  UpdateVisuals();
  if (Value() != before) EmitGuarded(onValueChanged_, Value());
}
void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}
void Slider::SetFillRect(Ref<RectTransform> rect) {
  fillRect_ = std::move(rect);
  UpdateVisuals();
}
void Slider::SetHandleRect(Ref<RectTransform> rect) {
  handleRect_ = std::move(rect);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // std::clamp needs its low bound first, so limits given in reverse are ordered here.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::nearbyint(v);
  return v;
}

float Slider::Value() const { return ClampValue(value_); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::NormalizedValue() const {
  // Equal limits would divide by zero. Reversed limits work, as both signs cancel: from 10 to 0, a
  // value of 2.5 gives -7.5 / -10 = 0.75.
  if (minValue_ == maxValue_) return 0.0f;
  return Clamp01((Value() - minValue_) / (maxValue_ - minValue_));
}
void Slider::SetNormalizedValue(float v) { SetValue(minValue_ + (maxValue_ - minValue_) * Clamp01(v)); }

// Ignores NaN and infinity. Listeners hear only a change in the value as read: with a maximum of
// 10 already reached, setting 12 stores 12 but notifies nobody.
void Slider::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;
  // Kept as given and limited when read, so data files may set it before min and max.
  const float before = Value();
  value_ = v;
  const float after = Value();
  UpdateVisuals();
  if (notify && after != before) EmitGuarded(onValueChanged_, after);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// Works through anchors, which are fractions of the parent, so the layout follows the parent's
// size. At 0.25 the fill covers 0..0.25 of the axis, or 0.75..1 when reversed; the handle has both
// anchors at 0.25 or 0.75. The other axis stays at 0..1.
void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
    if (Reversed())
      SetAxis(lo, axis, 1.0f - n);
    else
      SetAxis(hi, axis, n);
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
    const float at = Reversed() ? 1.0f - n : n;
    SetAxis(lo, axis, at);
    SetAxis(hi, axis, at);
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

// Measures against the parent because the handle itself moves with the value. Null, when there is
// no rectangle or no suitable parent, makes pressing and dragging do nothing.
RectTransform* Slider::ClickRect() const {
  const RectTransform* target = handleRect_ ? handleRect_.Get() : fillRect_.Get();
  if (!target) return nullptr;
  const Transform* parent = target->GetTransform().Parent();
  return parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
}

void Slider::UpdateDrag(const PointerEventData& data, const Camera* camera) {
  RectTransform* area = ClickRect();
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, camera, local)) return;
  const Engine::Rect r = area->GetRect();
  const int axis = Axis();
  const float extent = GetAxis(r.Size(), axis);
  if (extent <= 0.0f) return;
  // Distance from the low edge as a fraction. With a minimum of -100 and an extent of 200, a local
  // 0 gives 0.5, and a grab offset of 10 lowers it to 0.45. Points beyond the ends are limited by
  // SetNormalizedValue.
  const float along = GetAxis(local - r.Min() - offset_, axis) / extent;
  SetNormalizedValue(Reversed() ? 1.0f - along : along);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  // Cleared on each press so that an earlier grab does not shift a jump to a new place.
  offset_ = Vector2::Zero();
  // A press on the handle grabs it where it was touched; elsewhere the value jumps there.
  if (RectTransform* handle = handleRect_.Get();
      handle &&
      RectTransformUtility::RectangleContainsScreenPoint(*handle, data.position, data.pressEventCamera)) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, data.position,
                                                                 data.pressEventCamera, local))
      offset_ = local - handle->GetRect().Center();
    return;
  }
  UpdateDrag(data, data.pressEventCamera);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
  // Checked again on each move, since the control can become non-interactable in the middle of a
  // drag.
  if (!IsInteractable()) return;
  UpdateDrag(data, data.pressEventCamera);
}

// ---------------------------------------------------------------- Scrollbar

Scrollbar::Scrollbar(const Scrollbar& other)
    : Selectable(other), value_(other.value_), size_(other.size_), numberOfSteps_(other.numberOfSteps_),
      direction_(other.direction_), handleRect_(other.handleRect_) {}

void Scrollbar::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(handleRect_);
}

float Scrollbar::Value() const {
  float v = Clamp01(value_);
  // Five steps give the values 0, 0.25, 0.5, 0.75 and 1: 0.3 * 4 = 1.2 rounds to 1 and reads 0.25.
  // Counts of 0 and 1 mean no snapping, which also avoids dividing by zero.
  if (numberOfSteps_ > 1) v = std::nearbyint(v * float(numberOfSteps_ - 1)) / float(numberOfSteps_ - 1);
  return v;
}
void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }
// Stores the limited but unsnapped value; snapping happens in Value(), and the comparison uses the
// snapped readings, so a small drag within one step notifies nobody.
void Scrollbar::Set(float v, bool notify) {
  if (!std::isfinite(v)) return;
  const float before = Value();
  value_ = Clamp01(v);
  const float after = Value();
  UpdateVisuals();
  if (notify && after != before) EmitGuarded(onValueChanged_, after);
}
void Scrollbar::SetSize(float s) {
  size_ = std::isfinite(s) ? Clamp01(s) : size_;
  UpdateVisuals();
}
void Scrollbar::SetNumberOfSteps(int n) {
  numberOfSteps_ = std::clamp(n, 0, 11);
  Set(value_, true);
}
void Scrollbar::SetDirection(ScrollbarDirection d) {
  direction_ = d;
  UpdateVisuals();
}
void Scrollbar::SetHandleRect(Ref<RectTransform> rect) {
  handleRect_ = std::move(rect);
  UpdateVisuals();
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect_.Get();
  if (!handle) return;
  const int axis = Axis();
  // The value covers only the room the handle leaves free. With size 0.2, a value of 0.5 starts
  // the handle at 0.4 and ends it at 0.6; reversed, a value of 0.25 gives 1 - 0.2 - 0.2 = 0.6.
  float start = Value() * (1.0f - size_);
  if (Reversed()) start = 1.0f - start - size_;
  Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
  SetAxis(lo, axis, start);
  SetAxis(hi, axis, start + size_);
  handle->SetAnchorMin(lo);
  handle->SetAnchorMax(hi);
}

// The inverse of UpdateVisuals. Returns false and leaves out untouched when there is no handle,
// track, local point or room to move.
bool Scrollbar::PointerValue(const PointerEventData& data, bool keepOffset, float& out) const {
  const RectTransform* handle = handleRect_.Get();
  if (!handle) return false;
  const Transform* parent = handle->GetTransform().Parent();
  const RectTransform* track = parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
  if (!track) return false;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, data.position, data.pressEventCamera,
                                                                local))
    return false;
  const Engine::Rect r = track->GetRect();
  const int axis = Axis();
  const float travel = GetAxis(r.Size(), axis) * (1.0f - size_);
  // A handle as large as the track has nowhere to go, and the division below would be by zero.
  if (travel <= 0.0f) return false;
  // Where the handle's centre should go, as a value.
  const float centre = GetAxis(local - r.Min() - (keepOffset ? offset_ : Vector2::Zero()), axis) -
                       GetAxis(r.Size(), axis) * size_ * 0.5f;
  // On a track 200 long with size 0.2, a point 100 from the low edge gives 100 - 20 = 80 over a
  // travel of 160, so 0.5.
  float v = centre / travel;
  if (Reversed()) v = 1.0f - v;
  out = Clamp01(v);
  return true;
}

// Moves nothing yet; it records whether the handle was hit and where, which decides whether the
// later click pages or the later drag moves the handle.
void Scrollbar::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  offset_ = Vector2::Zero();
  pressOnHandle_ = false;
  if (RectTransform* handle = handleRect_.Get();
      handle &&
      RectTransformUtility::RectangleContainsScreenPoint(*handle, data.position, data.pressEventCamera)) {
    pressOnHandle_ = true;
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, data.position,
                                                                 data.pressEventCamera, local))
      offset_ = local - handle->GetRect().Center();
  }
}

void Scrollbar::OnPointerClick(PointerEventData& data) {
  if (!IsInteractable() || pressOnHandle_) return;
  // A click on the track beside the handle pages one handle size towards it.
  float target = 0.0f;
  if (!PointerValue(data, false, target)) return;
  // A handle of size zero would page by nothing, so it uses 0.1. With size 0.2 at value 0.5, a
  // click aiming at 0.9 goes to 0.7, while one aiming at 0.6 stops at 0.6 and does not overshoot.
  const float step = size_ > 0.0f ? size_ : 0.1f;
  const float v = Value();
  if (target > v)
    SetValue(std::min(target, v + step));
  else if (target < v)
    SetValue(std::max(target, v - step));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

// Nothing to prepare, as OnPointerDown has already recorded the grab.
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& data) {
  // A drag that began on the track beside the handle is ignored.
  if (!IsInteractable() || !pressOnHandle_) return;
  float v = 0.0f;
  if (PointerValue(data, true, v)) SetValue(v);
}

} // namespace Engine::UI
