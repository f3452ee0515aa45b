#pragma once
// Controls the pointer works: buttons, toggles, sliders and scrollbars, on a common selectable base.
//
// A selectable is interactable when its own flag is on, it is enabled on an active object and no
// enabled canvas group above it (or on its object) is non-interactable. Its state follows the
// pointer as a player expects:
//   Disabled     not interactable
//   Pressed      pressed on it and the pointer is still over it
//   Highlighted  the pointer is over it (not pressed, or pressed elsewhere)
//   Selected     the event system's selected object (the last one pressed)
//   Normal       otherwise
// With the ColorTint transition the target graphic's tint (Graphic::SetTintColor) fades to the
// state's colour times colorMultiplier over fadeDuration seconds of unscaled time; the graphic's
// own colour is left alone.
//
// A click (press and release over the same control, with no drag taken by something else in
// between, e.g. a scroll view) is what a button, toggle or scrollbar page step answers to;
// releasing outside cancels it. Listeners are called in the order added; one that throws is
// logged and the rest still run. Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_system.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::UI {

class Graphic;
class RectTransform;

enum class Transition : std::uint8_t { None, ColorTint };
BOOST_DESCRIBE_ENUM(Transition, None, ColorTint)

enum class SelectionState : std::uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };
BOOST_DESCRIBE_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f; // 1..5
  float fadeDuration = 0.1f;    // seconds, unscaled; 0 = at once
};
BOOST_DESCRIBE_STRUCT(ColorBlock, (),
                      (normalColor, highlightedColor, pressedColor, selectedColor, disabledColor,
                       colorMultiplier, fadeDuration))
PARKLINE_REFLECT_DECLARE(ColorBlock);

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
  Selectable() = default;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Whether it answers the pointer now (own flag, enabled, canvas groups).
  bool IsInteractable() const;

  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);
  // The graphic the transition tints; the graphic on the object when none is set at wake.
  const Ref<Graphic>& TargetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(Ref<Graphic> graphic);

  SelectionState CurrentSelectionState() const { return state_; }
  bool IsPointerInside() const { return pointerInside_; }
  bool IsPointerDown() const { return pointerDown_; }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void RemapReferences(const CloneMap& map) override;

  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  BOOST_DESCRIBE_CLASS(Selectable, (Engine::Component), (), (), ())

protected:
  Selectable(const Selectable& other);
  // Recomputes the state; changes start a transition (instant when asked).
  void EvaluateAndTransition(bool instant);
  virtual void DoStateTransition(SelectionState state, bool instant);

private:
  SelectionState ComputeState() const;
  Color StateColor(SelectionState state) const;

  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  Ref<Graphic> targetGraphic_;
  SelectionState state_ = SelectionState::Normal;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  // Tint fade in progress.
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  float fadeTime_ = 0.0f;
  float fadeLength_ = 0.0f;
};

// Calls its listeners on a click.
class Button : public Selectable, public IPointerClickHandler {
public:
  Button() = default;
  // Add returns the handle that Remove takes; Connect ties the listener to a Connection.
  Signal<>& OnClick() { return onClick_; }
  // Clicks as the pointer would (when interactable): for key and focus navigation.
  void Press();

  void OnPointerClick(PointerEventData& data) override;
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Button(*this)); }
  BOOST_DESCRIBE_CLASS(Button, (Selectable), (), (), ())

protected:
  Button(const Button& other) : Selectable(other) {}

private:
  Signal<> onClick_;
};

class ToggleGroup;

// On or off; a click flips it. In an enabled group, at most one toggle is on, and unless the
// group allows switching off, the one on cannot be clicked off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
  Toggle() = default;
  ~Toggle() override;

  bool IsOn() const { return isOn_; }
  // Sets the value and tells the listeners when it changed (the group may refuse an off).
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Signal<bool>& OnValueChanged() { return onValueChanged_; }

  // Shown while on (enabled and disabled with the value).
  const Ref<Graphic>& CheckGraphic() const { return graphic_; }
  void SetCheckGraphic(Ref<Graphic> graphic);
  const Ref<ToggleGroup>& Group() const { return group_; }
  void SetGroup(Ref<ToggleGroup> group);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Toggle(*this)); }
  BOOST_DESCRIBE_CLASS(Toggle, (Selectable), (), (), ())

protected:
  Toggle(const Toggle& other);

private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<Graphic> graphic_;
  Ref<ToggleGroup> group_;
  ToggleGroup* registeredIn_ = nullptr;
  Signal<bool> onValueChanged_;
};

class ToggleGroup : public Component {
public:
  ToggleGroup() = default;
  ~ToggleGroup() override;

  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on);

  bool AnyTogglesOn() const;
  // The toggles of the group that are on, in joining order.
  std::vector<Toggle*> ActiveToggles() const;
  // Turns every toggle off (even without allowSwitchOff), telling each one's listeners.
  void SetAllTogglesOff(bool notify = true);
  // Makes toggle the one on: the others go off (telling their listeners).
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  // Enabled toggles of the group, in joining order.
  int ToggleCount() const;

  void OnEnable() override;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new ToggleGroup(*this));
  }
  BOOST_DESCRIBE_CLASS(ToggleGroup, (Engine::Component), (), (), ())

protected:
  ToggleGroup(const ToggleGroup& other) : Component(other), allowSwitchOff_(other.allowSwitchOff_) {}

private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  // Without allowSwitchOff, one toggle is on when any is registered.
  void EnsureValidState();
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

// Which way the value grows.
enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value between minValue and maxValue set by pressing or dragging along the slide area. The fill
// rectangle spans its parent from the start to the value; the handle sits at the value inside its
// parent (the slide area, which is also what pointer positions are measured against; the fill's
// parent when there is no handle). Pressing on the handle keeps the grab offset, so it does not
// jump.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
  Slider() = default;

  float MinValue() const { return minValue_; }
  void SetMinValue(float v);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  SliderDirection Direction() const { return direction_; }
  void SetDirection(SliderDirection d);

  // Limited to min..max (and rounded, half to even, with wholeNumbers).
  float Value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 between min and max.
  float NormalizedValue() const;
  void SetNormalizedValue(float v);
  Signal<float>& OnValueChanged() { return onValueChanged_; }

  const Ref<RectTransform>& FillRect() const { return fillRect_; }
  void SetFillRect(Ref<RectTransform> rect);
  const Ref<RectTransform>& HandleRect() const { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> rect);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void RemapReferences(const CloneMap& map) override;
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Slider(*this)); }
  BOOST_DESCRIBE_CLASS(Slider, (Selectable), (), (), ())

protected:
  Slider(const Slider& other);

private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& data, const Camera* camera);
  int Axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  }
  RectTransform* ClickRect() const;

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Vector2 offset_;
  Signal<float> onValueChanged_;
};

enum class ScrollbarDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A handle of a given size (0..1 of the track) at a value 0..1; dragging the handle moves it,
// clicking the track beside it pages one handle size towards the pointer. The handle's parent is
// the track. ScrollRect drives one and follows it.
class Scrollbar : public Selectable,
                  public IPointerClickHandler,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
  Scrollbar() = default;

  // 0..1; with numberOfSteps > 1 it snaps to that many evenly spaced values.
  float Value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float Size() const { return size_; }
  void SetSize(float s);
  int NumberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int n);
  ScrollbarDirection Direction() const { return direction_; }
  void SetDirection(ScrollbarDirection d);
  Signal<float>& OnValueChanged() { return onValueChanged_; }
  const Ref<RectTransform>& HandleRect() const { return handleRect_; }
  void SetHandleRect(Ref<RectTransform> rect);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void RemapReferences(const CloneMap& map) override;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new Scrollbar(*this));
  }
  BOOST_DESCRIBE_CLASS(Scrollbar, (Selectable), (), (), ())

protected:
  Scrollbar(const Scrollbar& other);

private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  int Axis() const {
    return direction_ == ScrollbarDirection::LeftToRight || direction_ == ScrollbarDirection::RightToLeft ? 0
                                                                                                          : 1;
  }
  bool Reversed() const {
    return direction_ == ScrollbarDirection::RightToLeft || direction_ == ScrollbarDirection::TopToBottom;
  }
  // Position of a screen point along the track, 0..1 in value terms, for the handle's start.
  bool PointerValue(const PointerEventData& data, bool keepOffset, float& out) const;

  float value_ = 0.0f;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  ScrollbarDirection direction_ = ScrollbarDirection::LeftToRight;
  Ref<RectTransform> handleRect_;
  Vector2 offset_;
  bool pressOnHandle_ = false;
  Signal<float> onValueChanged_;
};

PARKLINE_REFLECT_DECLARE(Selectable);
PARKLINE_REFLECT_DECLARE(Button);
PARKLINE_REFLECT_DECLARE(Toggle);
PARKLINE_REFLECT_DECLARE(ToggleGroup);
PARKLINE_REFLECT_DECLARE(Slider);
PARKLINE_REFLECT_DECLARE(Scrollbar);

} // namespace Engine::UI
