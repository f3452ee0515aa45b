#pragma once
// The page stack. A page holds groups of screens laid over one another; a group holds the screens
// shown together by one call. Overlay lays a new group on the current page (the screens below
// stay visible and hear OnUIPause(false)); Cover hides the current page and starts a new one
// (its screens hear OnUIPause(true)); Back closes the top group and un-overlays or uncovers what
// lies below. Screens come from the pool (UIPool) and, with CreateCanvasPerObject, each gets a
// canvas of its own: the visible page's screens are sorted at ThisCanvas's order + CanvasSortOffset
// x k in show order, skipping inactive ones.
//
// Hooks may call back into the stack (a close hook may show another screen): each step reads the
// state it needs when it runs. Every hook runs behind the exception border. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/scene/ref.h"
#include "platform/ui/canvas.h"
#include "ui/framework/ui_behaviour.h"
#include "ui/framework/ui_pool.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace VelUI {

class UIStack;

// One shown screen.
class UIItem {
public:
  struct Hook {
    Engine::Ref<Engine::Component> Component;
    IUIStackBehaviour* Behaviour = nullptr; // valid while Component is
  };
  UITemplate Template;
  Engine::Ref<Engine::SceneObject> Instance;
  Engine::Ref<Engine::UI::Canvas> InstanceCanvas; // none when the stack makes no canvases
  // The IUIStackBehaviour components of the instance root (its own only), collected when made.
  std::vector<Hook> UiStackBehaviours;

  // Collects the hooks of the instance root.
  void CollectHooks();
  // Live, not being destroyed.
  bool HasInstance() const;

  void SendEnterStack(const ShowArgs& args);
  void SendLeaveStack();
  void SendBeenOverlay();
  void SendDeOverlay();
  void SendBeenCover();
  void SendDeCover();
};

class UIGroup {
public:
  std::vector<UIItem> Items; // template order
  Engine::Ref<Engine::SceneObject> holder;
  Engine::Ref<UIStack> Stack;

  // Hands out a fresh instance for every template from the stack's pool, under the holder.
  void Spawn(std::span<const UITemplate> templates);
  // Gives every instance back to the pool, then destroys the holder.
  void Despawn(bool destroy);

  // These skip items whose instance has been destroyed.
  void SendEnterStack(const ShowArgs& args);
  void SendLeaveStack();
  void SendBeenOverlay();
  void SendDeOverlay();
};

class UIPage {
public:
  std::vector<std::shared_ptr<UIGroup>> Groups; // bottom first, top last

  void SendBeenCover();
  void SendDeCover();
  // Activates / deactivates the instance of every item of every group.
  void SetActive(bool active);
};

class UIStack : public UIPool {
public:
  UIStack() = default;

  bool CreateGroupObject = true;
  bool CreateCanvasPerObject = true;
  int CanvasSortOffset = 20;
  Engine::Ref<Engine::UI::Canvas> ThisCanvas;
  std::vector<std::unique_ptr<UIPage>> Pages; // top = back

  // Lays a new group on the current page (a first page when there is none). Null, with nothing
  // changed, when a template is null.
  std::shared_ptr<UIGroup> Overlay(std::span<const UITemplate> templates, const ShowArgs& args = {});
  std::shared_ptr<UIGroup> Overlay(std::initializer_list<UITemplate> templates, const ShowArgs& args = {}) {
    return Overlay(std::span<const UITemplate>(templates.begin(), templates.size()), args);
  }
  // Hides the current page and pushes a new page with the new group. The covered page is kept
  // whatever destroyBefore says.
  std::shared_ptr<UIGroup> Cover(std::span<const UITemplate> templates, bool destroyBefore = false,
                                 const ShowArgs& args = {});
  std::shared_ptr<UIGroup> Cover(std::initializer_list<UITemplate> templates, bool destroyBefore = false,
                                 const ShowArgs& args = {}) {
    return Cover(std::span<const UITemplate>(templates.begin(), templates.size()), destroyBefore, args);
  }
  // Closes the top group; destroy destroys its instances, otherwise the pool keeps them.
  void Back(bool destroy);
  // Closes groups from the top until group is the top group. A group that is not on the stack is
  // logged ("fail") and changes nothing.
  void BackTo(const std::shared_ptr<UIGroup>& group, bool destroy);
  // Re-sorts the canvases of the visible page.
  void UpdateCanvasOrder();
  // Spawns one screen under parent (when given) and wraps it.
  UIItem TemplateToUIItem(const UITemplate& templ, Engine::SceneObject* parent);
  // Fills item in place (what TemplateToUIItem does, reusing item's storage); false when the
  // spawn failed.
  bool FillItem(UIItem& item, const UITemplate& templ, Engine::SceneObject* parent);

  // The top page, or null.
  UIPage* TopPage() const { return Pages.empty() ? nullptr : Pages.back().get(); }
  // Whether the group is on one of the pages.
  bool Contains(const UIGroup& group) const;

  BOOST_DESCRIBE_CLASS(UIStack, (UIPool), (CreateGroupObject, CreateCanvasPerObject, CanvasSortOffset), (),
                       ())

protected:
  UIStack(const UIStack& other)
      : UIPool(other), CreateGroupObject(other.CreateGroupObject),
        CreateCanvasPerObject(other.CreateCanvasPerObject), CanvasSortOffset(other.CanvasSortOffset) {}
  void WakeStep() override;
  // Called at the end of every group's construction.
  virtual void OnUIGroupCreated(UIGroup& /*uiGroup*/) {}

private:
  friend class UIGroup;
  std::shared_ptr<UIGroup> BuildGroup(std::span<const UITemplate> templates);
  void RecycleGroup(std::shared_ptr<UIGroup> group);
  // A group's holder object: an empty spare one, reactivated, else a new one.
  Engine::SceneObject& TakeHolder();
  // Keeps an emptied holder for the next group (deactivated), or destroys it when enough are kept.
  void RecycleHolder(Engine::SceneObject& holder);
  UIPage& PushPage();
  void RemovePage(UIPage* page);
  static bool AllPresent(std::span<const UITemplate> templates);

  // Closed groups and emptied pages, reused so that showing a kept screen allocates nothing. A
  // group is reused only once nobody else holds it, so a group handle never changes meaning.
  std::vector<std::shared_ptr<UIGroup>> spareGroups_;
  std::vector<std::unique_ptr<UIPage>> sparePages_;
  // Holder objects of closed groups. One is reused only once it has no children left (the screens
  // of a destroying Back leave it at the end of the frame).
  std::vector<Engine::Ref<Engine::SceneObject>> spareHolders_;
};
PARKLINE_REFLECT_DECLARE(UIStack);

} // namespace VelUI
