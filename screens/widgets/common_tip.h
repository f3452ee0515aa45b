#pragma once
// The shared small screen pieces: the toast (CommonTip), the busy indicator (WaitTip) and the
// full-screen fader (Black). Each is a single-instance component; WaitTip and Black live in the
// launcher scene (they start active, register when they wake and hide themselves), the toast is
// spawned on the tip layer the first time one is shown. Without its instance (a test or a level
// run without the launcher) each call logs an error and does nothing. Their fades run in real
// time, so a paused game (time scale 0) neither freezes a toast nor leaves the screen black.
//
// The other widgets are declared in ui_widgets.h, the back-key policy in back_key.h and the test
// pages in test_pages.h; this header includes them.

#include "library/core/singleton.h"
#include "platform/reflection/reflect.h"
#include "platform/routines/routine.h"
#include "platform/scene/ref.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

#include <functional>
#include <string_view>

class CommonTip : public VelPlugin::Singleton<CommonTip> {
public:
  static constexpr std::string_view TEMPLATE = "UI/CommonTip";

  Engine::Ref<Engine::UI::CanvasGroup> CanvasGroup;
  Engine::Ref<Engine::UI::Text> Content;

  // Shows text for 2 s: 0.2 s in, 1.2 s held, 0.6 s out. A new toast replaces the text at once
  // and restarts the timing.
  static void Show(std::string_view text);
  // The running sequence (none when idle).
  const Engine::Sequence& Running() const { return se; }

  BOOST_DESCRIBE_CLASS(CommonTip, (), (CanvasGroup, Content), (), ())

private:
  void ShowText(std::string_view text);
  void SetAlpha(float alpha);
  Engine::Sequence se;
};
PARKLINE_REFLECT_DECLARE(CommonTip);

class WaitTip : public VelPlugin::Singleton<WaitTip> {
public:
  Engine::Ref<Engine::UI::CanvasGroup> CanvasGroup;

  // Blocks touches at once and becomes visible only when Hide does not follow within 1 s of real
  // time (unaffected by the time scale). A second Show while one waits keeps the first wait.
  static void Show();
  static void Hide();

  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(WaitTip, (), (CanvasGroup), (), ())

protected:
  void RegisterInstance() override;

private:
  Engine::Routine Delay();
  void Stop();
  Engine::RoutineHandle routine_;
  Engine::Tween fade_;
};
PARKLINE_REFLECT_DECLARE(WaitTip);

class Black : public VelPlugin::Singleton<Black> {
public:
  // Of a full-screen black image.
  Engine::Ref<Engine::UI::CanvasGroup> CanvasGroup;

  // To black in half the duration, onFadeOut, back in the other half, hidden, onFadeIn.
  static void FadeOutIn(float duration, std::function<void()> onFadeOut, std::function<void()> onFadeIn);
  // From black to clear in duration, hidden, onFadeIn.
  static void FadeIn(float duration, std::function<void()> onFadeIn);

  BOOST_DESCRIBE_CLASS(Black, (), (CanvasGroup), (), ())

protected:
  void RegisterInstance() override;

private:
  void Begin(float alpha);
  Engine::Sequence s;
};
PARKLINE_REFLECT_DECLARE(Black);

#include "screens/widgets/back_key.h"
#include "screens/widgets/test_pages.h"
#include "screens/widgets/ui_widgets.h"
