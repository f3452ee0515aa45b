/*
 * Each Show function passes its arguments to the matching hook in one process-wide table, through
 * CallHook, which skips an empty hook and runs a filled one inside Engine::Guard.
 */
#include "screens/boards/boards.h"

#include "platform/scene/guard.h"

#include <utility>

namespace Screens::Boards {

namespace {
template <class F, class... A> void CallHook(const F& hook, A&&... args) {
  if (!hook) return;
  Engine::Guard([&] { hook(std::forward<A>(args)...); });
}
} // namespace

Hooks& Current() {
  // Built on the first call, so hooks can be installed at any point of start-up.
  static Hooks hooks;
  return hooks;
}

// Assigns into the same object, so references taken from Current() stay valid.
void Reset() { Current() = {}; }

void ShowRewardBoard() { CallHook(Current().showRewardBoard); }
void ShowBigRewardBoard() { CallHook(Current().showBigRewardBoard); }
void ShowDoubleCoinBoard(int coinNum) { CallHook(Current().showDoubleCoinBoard, coinNum); }
void ShowNewParkBoard() { CallHook(Current().showNewParkBoard); }
void ShowPersonalBoard() { CallHook(Current().showPersonalBoard); }
void ShowTRPass(const std::string& appId, std::function<void()> cb, const std::string& page) {
  CallHook(Current().showTRPass, appId, std::move(cb), page);
}

} // namespace Screens::Boards
