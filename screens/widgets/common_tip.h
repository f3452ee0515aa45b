#pragma once
// The shared small screen pieces: the toast (CommonTip), the busy indicator (WaitTip) and the
// full-screen fader (Black). Each is a single-instance component; WaitTip and Black live in the
// launcher scene, the toast is spawned on the tip layer the first time one is shown.

#include "library/core/singleton.h"

#include <functional>
#include <string_view>

class CommonTip : public VelPlugin::Singleton<CommonTip> {
public:
  // Shows text for 2 s (a new toast replaces the text and restarts the timing).
  static void Show(std::string_view text);
};

class WaitTip : public VelPlugin::Singleton<WaitTip> {
public:
  // Shown only when Hide does not follow within 1 s of real time.
  static void Show();
  static void Hide();
};

class Black : public VelPlugin::Singleton<Black> {
public:
  static void FadeOutIn(float duration, std::function<void()> onFadeOut, std::function<void()> onFadeIn);
  static void FadeIn(float duration, std::function<void()> onFadeIn);
};
