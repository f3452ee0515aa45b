/*
 * Picks the one MenuBackBtn that takes a back press and holds that answer for the rest of the
 * frame. Controls enter the list as they are enabled, and the choice walks it from the end,
 * testing each against the top group of ModMenu's top page. The controls' own frame step and the
 * free BackPressConsumed() both end in Taker(), so they share one decision.
 */
#include "screens/widgets/back_key.h"

#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "screens/launcher/mod_menu.h"
#include "screens/widgets/ui_widgets.h"

#include <algorithm>

namespace Screens {

namespace {

// Whether object lies inside one of the group's screens.
bool InGroup(const Engine::SceneObject& object, const VelUI::UIGroup& group) {
  for (const VelUI::UIItem& item : group.Items) {
    const Engine::SceneObject* root = item.Instance.Get();
    if (root && object.GetTransform().IsChildOf(root->GetTransform())) return true;
  }
  return false;
}

} // namespace

BackKey& BackKey::Of(Engine::World& world) { return world.Service<BackKey>(); }

MenuBackBtn* BackKey::Taker() {
  const std::uint64_t frame = world_->GetClock().FrameCount();
  // decidedFrame_ starts at the largest 64-bit value, so the first question decides even on frame
  // 0.
  if (frame != decidedFrame_) {
    decidedFrame_ = frame;
    taker_ = Engine::Ref<MenuBackBtn>(Decide());
    taken_ = taker_.Get() != nullptr;
  }
  return taker_.Get();
}

MenuBackBtn* BackKey::Decide() const {
  if (!Engine::Input::BackPressed()) return nullptr;
  ModMenu* menu = ModMenu::Ins();
  const VelUI::UIPage* page = menu ? menu->TopPage() : nullptr;
  if (!page || page->Groups.empty()) return nullptr;
  const VelUI::UIGroup& top = *page->Groups.back();
  // A newer control that is disabled or outside the top group is passed over, and the search goes
  // on to older ones.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    MenuBackBtn* control = it->control.Get();
    if (control && control->IsActiveAndEnabled() && InGroup(control->GetObject(), top)) return control;
  }
  return nullptr;
}

void BackKey::Enlist(MenuBackBtn& control) {
  // Removing first keeps one entry per control and moves a re-enabled one to the end, where
  // Decide() looks first.
  Remove(control);
  controls_.push_back({++nextOrder_, Engine::Ref<MenuBackBtn>(&control)});
}

void BackKey::Remove(const MenuBackBtn& control) {
  // Entries whose control is gone are swept out too.
  std::erase_if(controls_, [&](const Entry& e) { return !e.control || e.control.Get() == &control; });
}

bool BackPressConsumed() {
  Engine::World* world = Engine::World::Current();
  return world && BackKey::Of(*world).BackPressConsumed();
}

} // namespace Screens
