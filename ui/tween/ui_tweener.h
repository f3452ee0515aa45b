#pragma once
// UITweener: the base of the UI tween components. Drives a factor from 0 to 1 over `duration`
// seconds after `delay`, played once, in a loop or back and forth; the factor goes through an
// ease (EaseManager) and then the optional curve, unclamped, to the subclass's OnUpdate. A single
// play that ends runs the finish callbacks (EventDelegate entries).
//
// Time: real (unscaled) seconds while `ignoreTimeScale` is set (the default), else game time.
// Steps: when the component starts, every frame while enabled (per-frame stage), and at once in
// Play. A finish callback that throws is logged and the step still ends cleanly. These tweens are
// the UI kit's own and do not use the engine's tweening library. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/animation_curve.h"
#include "ui/framework/event_delegate.h"
#include "ui/tween/ease_manager.h"

#include <optional>

namespace UI {

// The unscaled clock of the current World, in seconds.
class RealTime {
public:
  static float time();
  static float deltaTime();
};

class UITweener : public Engine::Component {
public:
  enum class Style : int { Once = 0, Loop = 1, PingPong = 2 };
  enum class Direction : int { Reverse = -1, Toggle = 0, Forward = 1 };
  BOOST_DESCRIBE_NESTED_ENUM(Style, Once, Loop, PingPong)

  // The tweener whose finish callbacks are running right now; none otherwise. A tweener that
  // finishes while it is set skips its own callbacks, so finish callbacks never nest.
  static UITweener* current;

  EaseType easeType = EaseType::linear;
  Style style = Style::Once;
  // Applied after the ease; absent: none. The default is the identity, extrapolated linearly on
  // both sides so that overshoot past 0..1 is kept; a curve of one's own keeps it only with Linear
  // wrap modes.
  std::optional<Engine::AnimationCurve> animationCurve =
      Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  bool ignoreTimeScale = true;
  float delay = 0.0f;
  float duration = 1.0f;
  // Begin reuses only tweeners of group 0.
  int tweenGroup = 0;
  EventDelegateList onFinished;

  float tweenFactor() const { return mFactor; }
  void tweenFactor(float value);
  // Factor change per second; its sign is the direction. Recomputed only when duration changes.
  float amountPerDelta();
  Direction direction() { return amountPerDelta() < 0.0f ? Direction::Reverse : Direction::Forward; }

  // The shaped factor (ease, then curve) handed to OnUpdate; factor is limited to 0..1 first.
  void Sample(float factor, bool isFinished);
  // Enables the tweener in that direction and runs one step at once.
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Reverses (or, at factor 0, plays forward); no step.
  void Toggle();
  // Back to the start of the current direction; the delay counts again.
  void ResetToBeginning();
  // Authoring hook for a new component: start and end from the current value.
  void Reset();

  void SetOnFinished(EventDelegate::Callback callback) {
    EventDelegate::Set(&onFinished, std::move(callback));
  }
  void SetOnFinished(std::shared_ptr<EventDelegate> entry) {
    EventDelegate::Set(&onFinished, std::move(entry));
  }
  void AddOnFinished(EventDelegate::Callback callback) {
    EventDelegate::Add(&onFinished, std::move(callback));
  }
  void AddOnFinished(const std::shared_ptr<EventDelegate>& entry) { EventDelegate::Add(&onFinished, entry); }
  // Also drops the entry from the list being run, so it is not carried over.
  void RemoveOnFinished(const std::shared_ptr<EventDelegate>& entry);

  // The normalised bounce curve.
  static float BounceLogic(float val) { return EaseManager::easeOutBounce(0.0f, 1.0f, val); }

  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}

  // Reuses the object's first T of group 0 (or adds one) and plays it once forward from the
  // start over duration; duration <= 0 samples the end at once and leaves it disabled.
  template <class T> static T& Begin(Engine::SceneObject& object, float duration);

  // Data access to the finish list (a list of EventDelegate records).
  std::vector<EventDelegate> OnFinishedData() const;
  void SetOnFinishedData(std::vector<EventDelegate> data);

  void OnStart() override { Step(); }
  void OnFrame() override { Step(); }
  void OnDisable() override { mStarted = false; }
  void RemapReferences(const Engine::CloneMap& map) override;

  bool started() const { return mStarted; }

protected:
  UITweener() = default;
  UITweener(const UITweener& other);
  // Applies the shaped factor to the target.
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  // The end of a Begin, once from and to are set: duration <= 0 samples the end at once and
  // leaves the tween disabled.
  void EndIfInstant(float duration) {
    if (duration > 0.0f) return;
    Sample(1.0f, true);
    SetEnabled(false);
  }

private:
  void Step();
  void RunFinished();
  void PrepareBegin(float newDuration);

  bool mStarted = false;
  float mStartTime = 0.0f;
  float mDuration = 0.0f;
  float mAmountPerDelta = 1000.0f;
  float mFactor = 0.0f;
  EventDelegateList mTemp;
  bool mTempActive = false;

public:
  BOOST_DESCRIBE_CLASS(UITweener, (Engine::Component),
                       (easeType, style, animationCurve, ignoreTimeScale, delay, duration, tweenGroup), (),
                       ())
};

template <class T> T& UITweener::Begin(Engine::SceneObject& object, float duration) {
  static_assert(std::is_base_of_v<UITweener, T>);
  T* comp = object.GetComponent<T>();
  if (comp && comp->tweenGroup != 0) {
    comp = nullptr;
    for (T* c : object.GetComponents<T>())
      if (c->tweenGroup == 0) {
        comp = c;
        break;
      }
  }
  if (!comp) comp = &object.AddComponent<T>();
  static_cast<UITweener*>(comp)->PrepareBegin(duration);
  return *comp;
}

PARKLINE_REFLECT_DECLARE(UITweener);

} // namespace UI
