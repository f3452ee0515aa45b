#pragma once
// The back key: one press closes one thing. Of the back controls (MenuBackBtn) on screen, only the
// newest enabled one inside the top group of the root stack (ModMenu) takes the press, so two
// dialogs that each carry one close only the top one, and one press never closes two screens.
// Escape is the back key on the desktop (the device's back key arrives as Escape).
//
// Who takes this frame's press is decided once per frame, at the first question, before any
// control acts: asking before or after the controls ran gives the same answer. The launcher asks
// BackPressConsumed() to tell a press that closed something from one that should quit the game.
// A per-World service; main thread only.

#include "platform/scene/ref.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine {
class World;
}
class MenuBackBtn;

namespace Screens {

class BackKey {
public:
  explicit BackKey(Engine::World& world) : world_(&world) {}

  // The World's back-key state (made on first use).
  static BackKey& Of(Engine::World& world);

  // The control that takes this frame's back press; null when back was not pressed this frame or
  // no enabled control lies in the top group.
  MenuBackBtn* Taker();
  // Whether a back control takes this frame's back press (false when back was not pressed).
  bool BackPressConsumed() {
    Taker();
    return taken_;
  }

  // Kept by MenuBackBtn while it is enabled; a control enabled later is newer.
  void Enlist(MenuBackBtn& control);
  void Remove(const MenuBackBtn& control);

private:
  struct Entry {
    std::uint64_t order;
    Engine::Ref<MenuBackBtn> control;
  };
  MenuBackBtn* Decide() const;
  Engine::World* world_;
  std::vector<Entry> controls_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t decidedFrame_ = std::numeric_limits<std::uint64_t>::max();
  Engine::Ref<MenuBackBtn> taker_;
  bool taken_ = false; // stays true when the taker closed its own screen
};

// The current World's answer (false without a current World).
bool BackPressConsumed();

} // namespace Screens
