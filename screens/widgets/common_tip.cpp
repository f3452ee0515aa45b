/*
 * Runs the toast, the busy indicator and the black fader, all by moving the alpha of a canvas
 * group. The static calls find the single instance, log when there is none, and otherwise hand
 * over to it. Each new toast or black fade kills the sequence before it, so that only one writes
 * the alpha at a time; the busy indicator instead keeps a wait that is already running.
 */
#include "screens/widgets/common_tip.h"

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "screens/launcher/mod_menu.h"

namespace {

// A fade of a canvas group's alpha in real time, tied to the group (dropped with it).
Engine::Tween FadeGroup(const Engine::Ref<Engine::UI::CanvasGroup>& group, float to, float duration) {
  // Both lambdas look the group up on every call, so a group that is gone reads as 0 and ignores
  // writes.
  Engine::Tween t = Engine::Tween::To(
      [group] {
        const Engine::UI::CanvasGroup* g = group.Get();
        return g ? g->Alpha() : 0.0f;
      },
      [group](float a) {
        if (Engine::UI::CanvasGroup* g = group.Get()) g->SetAlpha(a);
      },
      to, duration);
  t.SetUpdate(Engine::TweenTime::Unscaled);
  if (const Engine::UI::CanvasGroup* g = group.Get()) t.SetTarget(*g);
  return t;
}

void SetGroupAlpha(const Engine::Ref<Engine::UI::CanvasGroup>& group, float alpha) {
  if (Engine::UI::CanvasGroup* g = group.Get()) g->SetAlpha(alpha);
}

} // namespace

PARKLINE_REGISTER_COMPONENT(CommonTip, "CommonTip", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(WaitTip, "WaitTip", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(Black, "Black", Engine::Component) {}

// ---- CommonTip ----

void CommonTip::Show(std::string_view text) {
  if (!Ins()) {
    ModTip* layer = ModTip::Ins();
    if (!layer) {
      Engine::Log::Error("CommonTip: no tip layer to show a toast on");
      return;
    }
    layer->Spawn(TEMPLATE); // its wake registers the instance
    // Asked again because the spawned template may hold no CommonTip to register.
    if (!Ins()) {
      Engine::Log::Error("CommonTip: \"" + std::string(TEMPLATE) + "\" holds no CommonTip");
      return;
    }
  }
  Ins()->ShowText(text);
}

void CommonTip::SetAlpha(float alpha) { SetGroupAlpha(CanvasGroup, alpha); }

void CommonTip::ShowText(std::string_view text) {
  // The previous toast ended by deactivating the object, so it has to be switched on again.
  GetObject().SetActive(true);
  if (Engine::UI::Text* content = Content.Get()) content->SetText(text);
  SetAlpha(0.0f);
  // Without the kill, the old sequence would hide the new toast: with a second toast 1.5 s after
  // the first, the first one's closing callback would come 0.5 s into the second.
  se.Kill();
  se = Engine::Sequence::Create(GetWorld());
  se.Append(FadeGroup(CanvasGroup, 1.0f, 0.2f))
      .AppendInterval(1.2f)
      .Append(FadeGroup(CanvasGroup, 0.0f, 0.6f))
      .AppendCallback([this] { GetObject().SetActive(false); });
  // The closing callback holds a raw this, hence the sequence is tied to this component.
  se.SetUpdate(Engine::TweenTime::Unscaled).SetTarget(*this);
}

// ---- WaitTip ----

void WaitTip::RegisterInstance() {
  Singleton::RegisterInstance();
  GetObject().SetActive(false);
}

void WaitTip::Show() {
  WaitTip* tip = Ins();
  if (!tip) {
    Engine::Log::Error("WaitTip: no busy indicator in the scene");
    return;
  }
  tip->GetObject().SetActive(true);
  // Delay() leaves routine_ set when it finishes and only Stop() clears it, so a non-zero id
  // covers both the wait and the visible phase.
  if (tip->routine_.id != 0) return; // already waiting or shown
  tip->routine_ = tip->StartRoutine(tip->Delay());
}

void WaitTip::Hide() {
  WaitTip* tip = Ins();
  if (!tip) {
    Engine::Log::Error("WaitTip: no busy indicator in the scene");
    return;
  }
  tip->GetObject().SetActive(false);
  tip->Stop();
}

// A call that ends after 0.4 s never shows the indicator, as Stop() ends this routine during its
// wait; one that takes 3 s shows it fading in from 1.0 s to 1.1 s.
Engine::Routine WaitTip::Delay() {
  co_await Engine::WaitRealSeconds(1.0f);
  GetObject().SetActive(true);
  fade_ = FadeGroup(CanvasGroup, 1.0f, 0.1f);
}

// The fade is killed before the alpha is reset, or it could raise the alpha again. Alpha 0 is what
// lets the next Show() start unseen. Calling this twice does no harm to the routine, since its
// handle is cleared.
void WaitTip::Stop() {
  if (routine_.id != 0) StopRoutine(routine_);
  routine_ = {};
  fade_.Kill();
  SetGroupAlpha(CanvasGroup, 0.0f);
}

// Disabling the indicator without Hide() must also clear routine_, otherwise the next Show() would
// take it for still waiting and start nothing.
void WaitTip::OnDisable() { Stop(); }

// ---- Black ----

void Black::RegisterInstance() {
  Singleton::RegisterInstance();
  GetObject().SetActive(false);
}

// Sets the starting alpha before the caller appends its fades. The caller must still set the time
// mode and the target on the new sequence.
void Black::Begin(float alpha) {
  s.Kill();
  GetObject().SetActive(true);
  SetGroupAlpha(CanvasGroup, alpha);
  s = Engine::Sequence::Create(GetWorld());
}

void Black::FadeOutIn(float duration, std::function<void()> onFadeOut, std::function<void()> onFadeIn) {
  Black* black = Ins();
  if (!black) {
    Engine::Log::Error("Black: no fader in the scene");
    return;
  }
  black->Begin(0.0f);
  // With a duration of 0.8 the screen is fully black at 0.4 s, where onFadeOut can change what
  // lies behind it unseen, and clear again at 0.8 s.
  black->s.Append(FadeGroup(black->CanvasGroup, 1.0f, duration * 0.5f))
      .AppendCallback([onFadeOut = std::move(onFadeOut)] {
        if (onFadeOut) onFadeOut();
      })
      .Append(FadeGroup(black->CanvasGroup, 0.0f, duration * 0.5f))
      .AppendCallback([black, onFadeIn = std::move(onFadeIn)] {
        // Hidden before onFadeIn runs: the callback may start another fade, which a later
        // SetActive(false) would hide.
        black->GetObject().SetActive(false);
        if (onFadeIn) onFadeIn();
      });
  black->s.SetUpdate(Engine::TweenTime::Unscaled).SetTarget(*black);
}

void Black::FadeIn(float duration, std::function<void()> onFadeIn) {
  Black* black = Ins();
  if (!black) {
    Engine::Log::Error("Black: no fader in the scene");
    return;
  }
  black->Begin(1.0f);
  black->s.Append(FadeGroup(black->CanvasGroup, 0.0f, duration))
      .AppendCallback([black, onFadeIn = std::move(onFadeIn)] {
        black->GetObject().SetActive(false);
        if (onFadeIn) onFadeIn();
      });
  black->s.SetUpdate(Engine::TweenTime::Unscaled).SetTarget(*black);
}
