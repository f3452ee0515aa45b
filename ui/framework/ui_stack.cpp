/*
 * Runs the page stack on top of the inherited pool. Overlay and Cover check the templates, pause
 * what lies below, build a group, sort the canvases and then send the enter hooks. Back and BackTo
 * take a group off its page, send its leave hooks, return its instances to the pool and resume
 * what is uncovered. Closed groups, pages and holder objects go to spare lists for reuse. Because
 * hooks may re-enter the stack, loops index afresh and local shared_ptr copies keep a group alive
 * while it is being called.
 */
#include "ui/framework/ui_stack.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"
#include "ui/framework/object_extension.h"

#include <algorithm>

namespace VelUI {

using Engine::SceneObject;

// ---------------------------------------------------------------- items

void UIItem::CollectHooks() {
  // Items are reused together with their storage, so hooks of the previous instance must go first,
  // even when there is no new instance.
  UiStackBehaviours.clear();
  SceneObject* root = Instance.Get();
  if (!root) return;
  for (int i = 0; i < root->ComponentCount(); ++i) {
    Engine::Component* c = root->ComponentAt(i);
    // The ref is stored beside the interface pointer because it alone can tell whether that
    // pointer is still valid.
    if (auto* hook = dynamic_cast<IUIStackBehaviour*>(c)) UiStackBehaviours.push_back({Engine::Ref(c), hook});
  }
}

bool UIItem::HasInstance() const {
  const SceneObject* o = Instance.Get();
  return o && !o->IsBeingDestroyed();
}

namespace {
// Runs call on every live hook object of the item, in component order; the list is indexed
// afresh each time, since a hook may reach back into the stack.
template <class F> void EachHook(UIItem& item, F&& call) {
  for (std::size_t i = 0; i < item.UiStackBehaviours.size(); ++i) {
    // A copy rather than a reference, since the vector may be refilled while the call runs.
    const UIItem::Hook hook = item.UiStackBehaviours[i];
    Engine::Component* c = hook.Component.Get();
    if (!c || c->IsBeingDestroyed()) continue;
    Engine::Guard([&] { call(*hook.Behaviour, *c); });
  }
}
} // namespace

// Both calls for a component share one guard: if OnUIShow throws, the ShowArgsTable call for that
// component is skipped, and the next component still gets its turn.
void UIItem::SendEnterStack(const ShowArgs& args) {
  EachHook(*this, [&args](IUIStackBehaviour& hook, Engine::Component& c) {
    hook.OnUIShow(args);
    ShowArgsTable::Call(c, args);
  });
}
void UIItem::SendLeaveStack() {
  EachHook(*this, [](IUIStackBehaviour& hook, Engine::Component&) { hook.OnUIClose(); });
}
void UIItem::SendBeenOverlay() {
  EachHook(*this, [](IUIStackBehaviour& hook, Engine::Component&) { hook.OnUIPause(false); });
}
void UIItem::SendDeOverlay() {
  EachHook(*this, [](IUIStackBehaviour& hook, Engine::Component&) { hook.OnUIResume(false); });
}
void UIItem::SendBeenCover() {
  EachHook(*this, [](IUIStackBehaviour& hook, Engine::Component&) { hook.OnUIPause(true); });
}
void UIItem::SendDeCover() {
  EachHook(*this, [](IUIStackBehaviour& hook, Engine::Component&) { hook.OnUIResume(true); });
}

// ---------------------------------------------------------------- groups and pages

void UIGroup::Spawn(std::span<const UITemplate> templates) {
  UIStack* stack = Stack.Get();
  if (!stack) return;
  Items.resize(templates.size());
  // Advances only on success, so the slot of a failed template is filled by the next one. With A,
  // B, C and B failing, A lands in slot 0, C in slot 1, and the final resize leaves two items.
  std::size_t filled = 0;
  for (const UITemplate& templ : templates)
    if (stack->FillItem(Items[filled], templ, holder.Get())) ++filled;
  Items.resize(filled);
}

void UIGroup::Despawn(bool destroy) {
  UIStack* stack = Stack.Get();
  for (UIItem& item : Items)
    if (stack && item.HasInstance()) stack->Despawn(*item.Instance.Get(), destroy);
  // Has to follow the loop above: instances the pool keeps have been moved out of the holder by
  // then, so they are no longer below it if it gets destroyed.
  if (SceneObject* h = holder.Get(); h && !h->IsBeingDestroyed()) {
    if (stack)
      stack->RecycleHolder(*h);
    else
      h->GetWorld().Destroy(*h);
  }
  holder.Reset();
}

// Group senders index afresh on each step: a hook may close the group it belongs to.
#define VELUI_GROUP_SEND(Name, ...)                                                                          \
  for (std::size_t i = 0; i < Items.size(); ++i)                                                             \
    if (Items[i].HasInstance()) Items[i].Name(__VA_ARGS__);

void UIGroup::SendEnterStack(const ShowArgs& args) { VELUI_GROUP_SEND(SendEnterStack, args) }
void UIGroup::SendLeaveStack() { VELUI_GROUP_SEND(SendLeaveStack) }
void UIGroup::SendBeenOverlay() { VELUI_GROUP_SEND(SendBeenOverlay) }
void UIGroup::SendDeOverlay() { VELUI_GROUP_SEND(SendDeOverlay) }
#undef VELUI_GROUP_SEND

void UIPage::SendBeenCover() {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    // The copy keeps the group alive when a hook closes it. It also holds the use count above one,
    // so BuildGroup cannot refill the group during this loop.
    const std::shared_ptr<UIGroup> group = Groups[g];
    for (std::size_t i = 0; i < group->Items.size(); ++i) group->Items[i].SendBeenCover();
  }
}

void UIPage::SendDeCover() {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    const std::shared_ptr<UIGroup> group = Groups[g];
    for (std::size_t i = 0; i < group->Items.size(); ++i) group->Items[i].SendDeCover();
  }
}

// Works on the instances, not on the holders. Activating switches on every live instance,
// including one that was already inactive when the page was covered.
void UIPage::SetActive(bool active) {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    const std::shared_ptr<UIGroup> group = Groups[g];
    for (std::size_t i = 0; i < group->Items.size(); ++i)
      if (group->Items[i].HasInstance()) group->Items[i].Instance->SetActive(active);
  }
}

// ---------------------------------------------------------------- the stack

void UIStack::WakeStep() {
  UIPool::WakeStep();
  ThisCanvas = Engine::Ref<Engine::UI::Canvas>(GetComponent<Engine::UI::Canvas>());
}

bool UIStack::AllPresent(std::span<const UITemplate> templates) {
  for (const UITemplate& t : templates)
    if (!t) {
      Engine::Log::Error("UIStack: a template to show is missing; nothing was shown");
      return false;
    }
  return true;
}

bool UIStack::Contains(const UIGroup& group) const {
  for (const auto& page : Pages)
    for (const auto& g : page->Groups)
      if (g.get() == &group) return true;
  return false;
}

bool UIStack::FillItem(UIItem& item, const UITemplate& templ, SceneObject* parent) {
  // When this returns, the instance is already active and its OnUISpawned hooks have run; the move
  // under parent, the canvas and the hook collection come later.
  SceneObject* instance = Spawn(templ);
  if (!instance) return false;
  if (parent) instance->GetTransform().SetParent(&parent->GetTransform(), true);
  item.Template = templ;
  item.Instance = Engine::Ref<SceneObject>(instance);
  // A reused item may still refer to the canvas of its previous instance.
  item.InstanceCanvas.Reset();
  if (CreateCanvasPerObject) {
    item.InstanceCanvas = Engine::Ref(ObjectExtension::GetOrAddComponent<Engine::UI::Canvas>(*instance));
    ObjectExtension::GetOrAddComponent<Engine::UI::GraphicRaycaster>(*instance);
  }
  item.CollectHooks();
  return true;
}

// After a failed spawn the returned item has no instance, so callers need to check HasInstance.
UIItem UIStack::TemplateToUIItem(const UITemplate& templ, SceneObject* parent) {
  UIItem item;
  FillItem(item, templ, parent);
  return item;
}

std::shared_ptr<UIGroup> UIStack::BuildGroup(std::span<const UITemplate> templates) {
  std::shared_ptr<UIGroup> group;
  for (auto it = spareGroups_.begin(); it != spareGroups_.end(); ++it)
    if (it->use_count() == 1) {
      group = std::move(*it);
      spareGroups_.erase(it);
      break;
    }
  if (!group) group = std::make_shared<UIGroup>();
  group->Stack = Engine::Ref<UIStack>(*this);
  group->holder.Reset();
  if (CreateGroupObject) group->holder = Engine::Ref<SceneObject>(TakeHolder());
  group->Spawn(templates);
  // Runs after the screens are spawned but before the group is on a page, so Contains is still
  // false for it here.
  OnUIGroupCreated(*group);
  return group;
}

SceneObject& UIStack::TakeHolder() {
  // Gone with the stack's children or destroyed by a screen meanwhile.
  std::erase_if(spareHolders_, [](const Engine::Ref<SceneObject>& h) { return !h || h->IsBeingDestroyed(); });
  for (auto it = spareHolders_.begin(); it != spareHolders_.end(); ++it) {
    // Refers to the object itself, not to the list entry, so it stays usable after the erase
    // below.
    SceneObject& h = **it;
    if (h.GetTransform().ChildCount() != 0) continue;
    spareHolders_.erase(it);
    h.GetTransform().SetAsLastSibling(); // where a new one would go
    h.SetActive(true);
    return h;
  }
  SceneObject& h = GetWorld().CreateObject("Group", &GetTransform());
  auto& rect = h.AddComponent<Engine::UI::RectTransform>();
  // Anchors at 0 and 1 with zero offsets stretch the holder over its parent's whole rectangle.
  rect.SetAnchorMin({0, 0});
  rect.SetAnchorMax({1, 1});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
  return h;
}

void UIStack::RecycleHolder(SceneObject& holder) {
  constexpr std::size_t MaxSpare = 8;
  const Engine::Transform* parent = holder.GetTransform().Parent();
  // TakeHolder reorders a spare holder but does not reparent it, so one that was moved elsewhere
  // cannot be kept.
  if (spareHolders_.size() >= MaxSpare || parent != &GetTransform()) {
    holder.GetWorld().Destroy(holder);
    return;
  }
  holder.SetActive(false);
  spareHolders_.emplace_back(holder);
}

void UIStack::RecycleGroup(std::shared_ptr<UIGroup> group) {
  constexpr std::size_t MaxSpare = 16;
  // Groups still held by callers count towards the limit too. A group turned away here is freed
  // when its last handle goes.
  if (!group || spareGroups_.size() >= MaxSpare) return;
  spareGroups_.push_back(std::move(group));
}

UIPage& UIStack::PushPage() {
  std::unique_ptr<UIPage> page;
  if (!sparePages_.empty()) {
    page = std::move(sparePages_.back());
    sparePages_.pop_back();
  } else {
    page = std::make_unique<UIPage>();
  }
  page->Groups.clear();
  Pages.push_back(std::move(page));
  return *Pages.back();
}

// Does nothing when the page has already left the stack. The page object is kept rather than
// freed, so a raw pointer held across a hook, as in Back, still points at a live object, though
// perhaps one off the stack.
void UIStack::RemovePage(UIPage* page) {
  auto it = std::find_if(Pages.begin(), Pages.end(), [page](const auto& p) { return p.get() == page; });
  if (it == Pages.end()) return;
  std::unique_ptr<UIPage> owned = std::move(*it);
  Pages.erase(it);
  owned->Groups.clear();
  sparePages_.push_back(std::move(owned));
}

std::shared_ptr<UIGroup> UIStack::Overlay(std::span<const UITemplate> templates, const ShowArgs& args) {
  if (!AllPresent(templates)) return nullptr;
  if (Pages.empty()) PushPage();
  UIPage* page = Pages.back().get();
  if (!page->Groups.empty()) {
    // Only the former top group is paused; the groups under it were paused when they were
    // themselves overlaid.
    const std::shared_ptr<UIGroup> below = page->Groups.back();
    below->SendBeenOverlay();
  }
  std::shared_ptr<UIGroup> group = BuildGroup(templates);
  // Placed and sorted before the enter hooks, so a hook already finds its group on the stack and
  // may close it or show another.
  page->Groups.push_back(group);
  UpdateCanvasOrder();
  group->SendEnterStack(args);
  return group;
}

std::shared_ptr<UIGroup> UIStack::Cover(std::span<const UITemplate> templates, bool /*destroyBefore*/,
                                        const ShowArgs& args) {
  if (!AllPresent(templates)) return nullptr;
  if (!Pages.empty()) {
    UIPage* covered = Pages.back().get();
    // Pause hooks run while the screens are still active. Back mirrors this by activating the page
    // before it sends the resume hooks.
    covered->SendBeenCover();
    covered->SetActive(false);
  }
  UIPage& page = PushPage();
  UIPage* pagePtr = &page; // the page object stays put while Pages grows
  std::shared_ptr<UIGroup> group = BuildGroup(templates);
  pagePtr->Groups.push_back(group);
  UpdateCanvasOrder();
  group->SendEnterStack(args);
  return group;
}

void UIStack::Back(bool destroy) {
  if (Pages.empty()) {
    Engine::Log::Error("没有任何界面可以回退");
    return;
  }
  UIPage* page = Pages.back().get();
  if (page->Groups.empty()) { // cannot happen outside Back itself; keep the stack consistent
    RemovePage(page);
    return;
  }
  // Taken off the page before the leave hooks run, so a Back called from one of them closes the
  // next group instead of this one again.
  std::shared_ptr<UIGroup> group = std::move(page->Groups.back());
  page->Groups.pop_back();
  group->SendLeaveStack();
  group->Despawn(destroy);
  RecycleGroup(std::move(group));
  if (!page->Groups.empty()) {
    const std::shared_ptr<UIGroup> below = page->Groups.back();
    below->SendDeOverlay();
    UpdateCanvasOrder();
    return;
  }
  // Remove the page the group came from, even when a close hook pushed another page above it;
  // only when it was the visible one does the page below come back.
  const bool wasTop = !Pages.empty() && Pages.back().get() == page;
  RemovePage(page);
  if (Pages.empty() || !wasTop) return;
  UIPage* uncovered = Pages.back().get();
  uncovered->SetActive(true);
  uncovered->SendDeCover();
  UpdateCanvasOrder();
}

void UIStack::BackTo(const std::shared_ptr<UIGroup>& group, bool destroy) {
  if (Pages.empty() || !group || !Contains(*group)) {
    Engine::Log::Error("fail");
    return;
  }
  // Example with pages [A, B] and [C, D] and target A: D and C close and their page goes, then B
  // closes. A's page is activated, and A hears the uncover first and the un-overlay second. With
  // target B only the uncover is sent. If the target is already on top, neither is sent.
  UIPage* page = Pages.back().get();
  bool removedHere = false, pageChanged = false;
  while (page && !page->Groups.empty() && page->Groups.back() != group) {
    std::shared_ptr<UIGroup> closing = std::move(page->Groups.back());
    page->Groups.pop_back();
    closing->SendLeaveStack();
    closing->Despawn(destroy);
    RecycleGroup(std::move(closing));
    removedHere = true;
    if (page->Groups.empty()) {
      RemovePage(page);
      if (Pages.empty()) return;
      page = Pages.back().get();
      // Groups closed on the removed page did not overlay the target, so only closings on the page
      // now on top may count.
      removedHere = false;
      pageChanged = true;
    }
  }
  if (!page) return;
  if (pageChanged) {
    page->SetActive(true);
    page->SendDeCover();
  }
  if (removedHere) group->SendDeOverlay();
  UpdateCanvasOrder();
}

void UIStack::UpdateCanvasOrder() {
  if (!CreateCanvasPerObject || Pages.empty()) return;
  const Engine::UI::Canvas* own = ThisCanvas.Get();
  const int layer = own ? own->SortingLayerId() : 0;
  const int base = own ? own->SortingOrder() : 0;
  int k = 0;
  // Only the top page is sorted, because covered pages are inactive.
  UIPage& page = *Pages.back();
  for (const auto& group : page.Groups) {
    for (UIItem& item : group->Items) {
      // Inactive screens use up no step. With base 100 and offset 20, an active, an inactive and
      // another active screen give 100, none and 120.
      if (!item.HasInstance() || !item.Instance->ActiveSelf()) continue;
      if (Engine::UI::Canvas* canvas = item.InstanceCanvas.Get()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerId(layer);
        canvas->SetSortingOrder(base + CanvasSortOffset * k);
      }
      // Counted even for a screen without a canvas, so such a screen leaves a gap in the orders.
      ++k;
    }
  }
}

PARKLINE_REGISTER_COMPONENT(UIStack, "UIStack", UIPool) {}

} // namespace VelUI
