/*
 * Implements the small screen widgets, which mostly react to a screen event, a toggle or a click
 * and then switch objects on or off. The dialog and the back control work through ModMenu, and the
 * fade-in through Black. Toggle-driven widgets find their Toggle on their own object when they
 * wake and follow its change signal. Tabs have no common owner: the tab being turned on finds the
 * others among its parent's children and turns them off itself.
 */
#include "screens/widgets/ui_widgets.h"

#include "library/localization/localized_util.h"
#include "library/localization/text_helper.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/reflection/registry.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "screens/launcher/mod_menu.h"
#include "screens/widgets/back_key.h"
#include "screens/widgets/common_tip.h"
#include "ui/tween/ui_tweener.h"
#include "ui/widgets/qr_generator.h"

#include <any>

PARKLINE_REGISTER_COMPONENT(UIFadeIn, "UIFadeIn", VelUI::UIBehaviour) {}
PARKLINE_REGISTER_COMPONENT(TweenOnUIShow, "TweenOnUIShow", VelUI::UIBehaviour) {}
PARKLINE_REGISTER_COMPONENT(QRCodeDialog, "QRCodeDialog", VelUI::UIBehaviour) {}
PARKLINE_REGISTER_COMPONENT(MenuBackBtn, "MenuBackBtn", Engine::Component) {}
PARKLINE_REGISTER_STRUCT(TabBtnEventCall, "TabBtnEventCall") {}
PARKLINE_REGISTER_STRUCT(TabBtnEvent, "TabBtnEvent") {}
PARKLINE_REGISTER_COMPONENT(TabBtn, "TabBtn", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(SettingToggle, "SettingToggle", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(ShowByFunc, "ShowByFunc", Engine::Component) {}

namespace {

void SetObjectActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
  if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

} // namespace

// ---- UIFadeIn, TweenOnUIShow ----

void UIFadeIn::OnUIShow(const VelUI::ShowArgs& args) {
  UIBehaviour::OnUIShow(args);
  if (!onlyOnResume) Black::FadeIn(0.5f, nullptr);
}

void UIFadeIn::OnUIResume(bool fromCover) {
  UIBehaviour::OnUIResume(fromCover);
  // onlyOnResume is not consulted here; a resume that is not from a cover starts no fade.
  if (fromCover) Black::FadeIn(0.5f, nullptr);
}

void TweenOnUIShow::OnUIShow(const VelUI::ShowArgs& args) {
  UIBehaviour::OnUIShow(args);
  for (UI::UITweener* tween : GetObject().GetComponents<UI::UITweener>()) {
    // Rewound first, so that a screen shown again plays its tweens from the start and not from
    // where they stopped.
    tween->ResetToBeginning();
    tween->Play(true);
  }
}

// ---- QRCodeDialog ----

void QRCodeDialog::Show(std::string_view url) {
  ModMenu* menu = ModMenu::Ins();
  if (!menu) {
    Engine::Log::Error("QRCodeDialog: no root stack to show the dialog on");
    return;
  }
  // The dimmer is named before the dialog. The address goes in as an owned std::string, the type
  // OnUIShowArgs takes, so it does not depend on the caller's view staying valid.
  menu->Overlay({std::string(BG_NAME), std::string(ITEM_NAME)}, {std::any(std::string(url))});
}

void QRCodeDialog::OnUIShowArgs(std::string url) {
  if (Engine::UI::RawImage* image = imgQRCode.Get())
    image->SetTexture(
        VelPlugin::QR::QRGenerator::EncodeString(url, Engine::Color(0, 0, 0, 1), Engine::Color(1, 1, 1, 1)));
}

void QRCodeDialog::OnUIClose() {
  UIBehaviour::OnUIClose();
  if (Engine::UI::RawImage* image = imgQRCode.Get()) image->SetTexture(nullptr);
}

// ---- MenuBackBtn ----

void MenuBackBtn::OnEnable() { Screens::BackKey::Of(GetWorld()).Enlist(*this); }

void MenuBackBtn::OnDisable() { Screens::BackKey::Of(GetWorld()).Remove(*this); }

void MenuBackBtn::OnFrame() {
  // Every enabled control asks each frame, but the answer is fixed for the frame. When Back()
  // uncovers another screen, that screen's control therefore does not act on the same press.
  if (Screens::BackKey::Of(GetWorld()).Taker() == this) Back();
}

// A click goes straight to Back() without asking BackKey, so it does not count as a consumed back
// press.
void MenuBackBtn::OnPointerClick(Engine::UI::PointerEventData&) { Back(); }

void MenuBackBtn::Back() {
  ModMenu* menu = ModMenu::Ins();
  if (!menu) {
    Engine::Log::Error("MenuBackBtn: no root stack to go back on");
    return;
  }
  menu->Back(destroy);
}

// ---- TabBtnEvent, TabBtn ----

void TabBtnEvent::Invoke(bool active, const std::string& customArg) const {
  for (const TabBtnEventCall& call : calls) {
    Engine::Component* target = call.target.Get();
    if (!target) {
      Engine::Log::Error("TabBtnEvent: the target of \"" + call.method + "\" is gone");
      // A missing target costs only its own call; the remaining listeners still run.
      continue;
    }
    Engine::Guard([&] {
      Engine::Reflection::Call(Engine::Reflection::Instance::Of(*target), call.method, active, customArg);
    });
  }
  // A copy: a listener may add or remove listeners.
  const std::vector<Listener> listeners = listeners_;
  // Guarded one by one, so a listener that throws does not keep the later ones from being called.
  for (const Listener& listener : listeners) Engine::Guard([&] { listener(active, customArg); });
}

void TabBtn::OnWake() {
  _toggle = Engine::Ref<Engine::UI::Toggle>(GetComponent<Engine::UI::Toggle>());
  if (Engine::UI::Toggle* toggle = _toggle.Get())
    toggleLink_ = toggle->OnValueChanged().Connect([this](bool on) { OnToggleOn(on); });
}

void TabBtn::SetActive(bool active) {
  // A tab is turned off by the sibling that takes over, through HandleData(false).
  if (!active) return;
  if (Engine::UI::Toggle* toggle = _toggle.Get()) toggle->SetIsOn(true);
}

void TabBtn::OnToggleOn(bool active) {
  // Turning off is ignored here, and a tab that is already active does not raise its event again.
  if (active && !isActived) HandleData(true);
}

// The order matters. isActived is set before any handler runs, so a handler that turns this toggle
// on again does not re-enter. Siblings are switched off before this tab's contents are switched
// on, so an object listed by both stays visible. With tabs A, B and C on screen, turning B on
// raises false on A and C, then true on B.
void TabBtn::HandleData(bool active) {
  SetObjectActive(activeNode, active);
  SetObjectActive(disactiveNode, !active);
  isActived = active;
  if (active) {
    const Engine::SceneObject& self = _toggle ? _toggle->GetObject() : GetObject();
    if (const Engine::Transform* parent = self.GetTransform().Parent()) {
      // A copy: handlers may reorder or add children.
      const std::vector<Engine::Transform*> siblings = parent->Children();
      for (Engine::Transform* child : siblings) {
        Engine::SceneObject& sibling = child->GetObject();
        // Siblings that are inactive in the hierarchy are left alone and keep their isActived,
        // contents and nodes.
        if (&sibling == &self || !sibling.ActiveInHierarchy()) continue;
        // A false call skips the sibling search, so the recursion is one level deep.
        if (TabBtn* other = sibling.GetComponent<TabBtn>(); other && other != this) other->HandleData(false);
      }
    }
  }
  for (const Engine::Ref<Engine::SceneObject>& content : contents) SetObjectActive(content, active);
  onActiveChange.Invoke(active, customArg);
}

// ---- SettingToggle ----

void SettingToggle::OnWake() {
  // Waking only joins the signal; the nodes are first set by the next change or by a call to
  // Refresh().
  _toggle = Engine::Ref<Engine::UI::Toggle>(GetComponent<Engine::UI::Toggle>());
  if (Engine::UI::Toggle* toggle = _toggle.Get())
    toggleLink_ = toggle->OnValueChanged().Connect([this](bool) { Refresh(); });
}

// Reads the toggle itself and not the signal's argument, so it can also be called by name at any
// time.
void SettingToggle::Refresh() {
  const Engine::UI::Toggle* toggle = _toggle.Get();
  if (!toggle) return;
  SetObjectActive(onNode, toggle->IsOn());
  SetObjectActive(offNode, !toggle->IsOn());
}

// ---- ShowByFunc ----

void ShowByFunc::OnWake() {
  Engine::Component* target = InvokeTarget.Get();
  if (!target || FuncName.empty()) return;
  const Engine::Reflection::TypeInfo* type = Engine::Reflection::TypeOfComponent(*target);
  // Used in the log messages only; a type that is not registered still gets a readable name, and
  // then fails the search below.
  const std::string typeName = type ? type->Name() : VelUI::ShowArgsTable::TypeName(typeid(*target));
  bool found = false;
  // Only an overload without parameters counts. A method of that name that needs arguments is
  // reported as not found and is never called.
  if (type)
    for (const auto& match : type->FindMethods(FuncName))
      if (match.Method->Parameters().empty()) found = true;
  if (!found) {
    Engine::Log::Error(Engine::Format("ShowByFunc: {0}.{1} not found!", {typeName, FuncName}));
    return;
  }
  const Engine::Reflection::CallResult result =
      Engine::Reflection::TryCall(Engine::Reflection::Instance::Of(*target), FuncName, {});
  if (!result.Ok) return; // a throwing method is logged by the call
  const bool* value = result.Value.GetBool();
  // A result that is not a bool changes nothing: as with the other early returns, the objects keep
  // the state they had.
  if (!value) {
    Engine::Log::Error(Engine::Format("ShowByFunc: {0}.{1} should return bool!", {typeName, FuncName}));
    return;
  }
  // Show is the value to match, not a plain on switch: a result of false with Show false gives
  // true and shows the objects, while true with Show false hides them.
  const bool state = *value == Show;
  if (Targets.empty()) {
    GetObject().SetActive(state);
    return;
  }
  for (const Engine::Ref<Engine::SceneObject>& t : Targets) SetObjectActive(t, state);
}

