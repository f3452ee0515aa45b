/*
 * Advances a factor between 0 and 1 on the world's clock and hands its shaped value to OnUpdate.
 * Step does the per-frame work: it waits out the delay, moves mFactor by amountPerDelta, then
 * wraps, bounces or ends according to style. Sample shapes the factor, and RunFinished runs the
 * callbacks after a single play has ended. The sign of mAmountPerDelta holds the direction, so
 * Play, Toggle and PrepareBegin steer by changing that sign.
 */
#include "ui/tween/ui_tweener.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/world.h"

#include <cmath>

namespace UI {

UITweener* UITweener::current = nullptr;

// Both clocks read 0 while there is no current World.
float RealTime::time() {
  Engine::World* w = Engine::World::Current();
  return w ? w->GetClock().UnscaledTime() : 0.0f;
}

float RealTime::deltaTime() {
  Engine::World* w = Engine::World::Current();
  return w ? w->GetClock().UnscaledDeltaTime() : 0.0f;
}

// Running state is left at its defaults: a copy has not started, recounts its delay and moves
// forward even when the source was reversing. Only mFactor carries over.
UITweener::UITweener(const UITweener& other)
    : Engine::Component(other), easeType(other.easeType), style(other.style),
      animationCurve(other.animationCurve), ignoreTimeScale(other.ignoreTimeScale), delay(other.delay),
      duration(other.duration), tweenGroup(other.tweenGroup), mFactor(other.mFactor) {
  // Entries are copied, not shared: each copy runs and changes its own list.
  for (const auto& e : other.onFinished)
    if (e) onFinished.push_back(std::make_shared<EventDelegate>(*e));
}

// After cloning, callbacks that pointed into the source hierarchy are redirected through the map.
void UITweener::RemapReferences(const Engine::CloneMap& map) {
  for (auto& e : onFinished)
    if (e) e->RemapReferences(map);
}

void UITweener::tweenFactor(float value) { mFactor = Engine::Math::Clamp01(value); }

float UITweener::amountPerDelta() {
  if (mDuration != duration) {
    mDuration = duration;
    // The sign survives a change of duration: a reversing tween set to 0.5 seconds goes to -2 per
    // second, not 2.
    const float sign = mAmountPerDelta < 0.0f ? -1.0f : 1.0f;
    mAmountPerDelta = (duration > 0.0f ? 1.0f / duration : 1000.0f) * sign;
  }
  return mAmountPerDelta;
}

namespace {
// The default curve: every factor maps to itself, past its keys too. Nearly every tweener has
// it, so it is recognised (a few compares) instead of walked each frame.
bool IsIdentity(const Engine::AnimationCurve& c) {
  const auto& k = c.Keys();
  // The wrap modes matter as much as the keys: with another mode an ease overshoot such as 1.1
  // need not map to itself, so the curve has to be evaluated.
  return k.size() == 2 && k[0].time == 0.0f && k[0].value == 0.0f && k[0].inTangent == 1.0f &&
         k[0].outTangent == 1.0f && k[1].time == 1.0f && k[1].value == 1.0f && k[1].inTangent == 1.0f &&
         k[1].outTangent == 1.0f && c.PreWrapMode() == Engine::CurveWrapMode::Linear &&
         c.PostWrapMode() == Engine::CurveWrapMode::Linear;
}
} // namespace

void UITweener::Sample(float factor, bool isFinished) {
  const float t = Engine::Math::Clamp01(factor);
  float v = EaseManager::EasingFromType(0.0f, 1.0f, t, easeType);
  if (animationCurve && !IsIdentity(*animationCurve)) v = animationCurve->Evaluate(v);
  OnUpdate(v, isFinished);
}

void UITweener::Play(bool forward) {
  // amountPerDelta refreshes the cached rate first, then only its sign is set. mFactor is not
  // rewound, so play continues from wherever the tween stands.
  const float amount = std::fabs(amountPerDelta());
  mAmountPerDelta = forward ? amount : -amount;
  SetEnabled(true);
  Step();
}

void UITweener::Toggle() {
  if (mFactor > 0.0f)
    mAmountPerDelta = -amountPerDelta();
  else
    mAmountPerDelta = std::fabs(amountPerDelta());
  SetEnabled(true);
}

void UITweener::ResetToBeginning() {
  mStarted = false;
  // A reversing tween begins at 1. Sampling with isFinished false shows that pose without running
  // any finish callbacks.
  mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
  Sample(mFactor, false);
}

void UITweener::Reset() {
  if (!mStarted) {
    SetStartToCurrentValue();
    SetEndToCurrentValue();
  }
}

void UITweener::RemoveOnFinished(const std::shared_ptr<EventDelegate>& entry) {
  EventDelegate::Remove(&onFinished, entry);
  // While callbacks run, the existing entries sit in mTemp, and whatever is left there is added
  // back to onFinished afterwards.
  if (mTempActive) EventDelegate::Remove(&mTemp, entry);
}

void UITweener::PrepareBegin(float newDuration) {
  mStarted = false;
  // Has to precede amountPerDelta below, which derives the rate from duration. easeType, delay,
  // ignoreTimeScale and onFinished keep the values of a reused component.
  duration = newDuration;
  mFactor = 0.0f;
  mAmountPerDelta = std::fabs(amountPerDelta());
  style = Style::Once;
  animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  SetEnabled(true);
  if (duration <= 0.0f) {
    Sample(1.0f, true);
    SetEnabled(false);
  }
}

void UITweener::Step() {
  const Engine::Clock& clock = GetWorld().GetClock();
  const float dt = ignoreTimeScale ? clock.UnscaledDeltaTime() : clock.DeltaTime();
  const float now = ignoreTimeScale ? clock.UnscaledTime() : clock.Time();
  if (!mStarted) {
    mStarted = true;
    // Set on the first step after a start, so the delay counts from then. With no delay the same
    // step already moves the factor.
    mStartTime = now + delay;
  }
  if (now < mStartTime) return;

  mFactor += dt * amountPerDelta();
  if (style == Style::PingPong) {
    if (mFactor > 1.0f) {
      // Reflects the overshoot: 1.25 becomes 0.75 and the direction flips. Below zero, -0.25
      // becomes 0.25.
      mFactor = 1.0f - (mFactor - std::floor(mFactor));
      mAmountPerDelta = -mAmountPerDelta;
    } else if (mFactor < 0.0f) {
      mFactor = -mFactor;
      mFactor -= std::floor(mFactor);
      mAmountPerDelta = -mAmountPerDelta;
    }
    Sample(mFactor, false);
    return;
  }
  if (style == Style::Loop) {
    if (mFactor > 1.0f) mFactor -= std::floor(mFactor);
    Sample(mFactor, false);
    return;
  }
  // Reaching exactly 1 is not yet the end. With duration 0.5 and steps of 0.125 seconds, the
  // fourth step lands on 1.0 and the fifth, at 1.25, is clamped and finishes.
  if (duration != 0.0f && mFactor >= 0.0f && mFactor <= 1.0f) {
    Sample(mFactor, false);
    return;
  }
  mFactor = Engine::Math::Clamp01(mFactor);
  Sample(mFactor, true);
  // Disabling comes before the callbacks, so a callback that plays this tweener again leaves it
  // enabled.
  if (duration == 0.0f || (mFactor == 1.0f && mAmountPerDelta > 0.0f) ||
      (mFactor == 0.0f && mAmountPerDelta < 0.0f))
    SetEnabled(false);
  RunFinished();
}

void UITweener::RunFinished() {
  if (current) return; // another tweener's callbacks are running: skipped, not deferred
  // Whatever a callback does, current and the running list are cleared when this ends.
  struct Clear {
    UITweener& self;
    ~Clear() {
      self.mTemp.clear();
      self.mTempActive = false;
      current = nullptr;
    }
  } clear{*this};
  current = this;
  if (onFinished.empty()) return;
  // Callbacks run from mTemp, so entries they add go into the fresh onFinished and do not disturb
  // the list being run.
  mTemp.swap(onFinished);
  mTempActive = true;
  onFinished = EventDelegateList();
  EventDelegate::Execute(&mTemp);
  for (const auto& entry : mTemp)
    if (entry) EventDelegate::Add(&onFinished, entry, entry->oneShot);
}

std::vector<EventDelegate> UITweener::OnFinishedData() const {
  // Returns copies of the entries, so edits take effect only through SetOnFinishedData.
  std::vector<EventDelegate> out;
  for (const auto& e : onFinished)
    if (e) out.push_back(*e);
  return out;
}

void UITweener::SetOnFinishedData(std::vector<EventDelegate> data) {
  onFinished.clear();
  for (auto& e : data) onFinished.push_back(std::make_shared<EventDelegate>(std::move(e)));
}

PARKLINE_REGISTER_COMPONENT(UITweener, "UITweener", Engine::Component) {
  // onFinished is absent from the described members in the class, so it is exposed here as plain
  // records instead of shared pointers.
  type.Property("onFinished", &UITweener::OnFinishedData, &UITweener::SetOnFinishedData);
  type.Method("PlayForward", &UITweener::PlayForward);
  type.Method("PlayReverse", &UITweener::PlayReverse);
  type.Method("Toggle", &UITweener::Toggle);
  type.Method("ResetToBeginning", &UITweener::ResetToBeginning);
}

} // namespace UI
