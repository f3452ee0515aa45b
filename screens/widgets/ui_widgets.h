#pragma once
// Small widgets of the screens: the screen components UIFadeIn and TweenOnUIShow, the QR-code
// dialog, the back control MenuBackBtn, the tab button TabBtn with its event TabBtnEvent, the
// two-state SettingToggle and ShowByFunc, which shows objects by the result of a named method.

#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "ui/framework/ui_behaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Fades in from black (Black::FadeIn, 0.5 s) when the screen is shown (unless onlyOnResume) and
// whenever it is uncovered.
class UIFadeIn : public VelUI::UIBehaviour {
public:
  bool onlyOnResume = false;

  void OnUIShow(const VelUI::ShowArgs& args) override;
  void OnUIResume(bool fromCover) override;

  BOOST_DESCRIBE_CLASS(UIFadeIn, (VelUI::UIBehaviour), (onlyOnResume), (), ())
};
PARKLINE_REFLECT_DECLARE(UIFadeIn);

// Restarts every UI tween of its object when the screen is shown.
class TweenOnUIShow : public VelUI::UIBehaviour {
public:
  void OnUIShow(const VelUI::ShowArgs& args) override;

  BOOST_DESCRIBE_CLASS(TweenOnUIShow, (VelUI::UIBehaviour), (), (), ())
};
PARKLINE_REFLECT_DECLARE(TweenOnUIShow);

// An address as a QR code to scan with a phone, over the dimmer "UI/AlphaBg"; closed by the back
// control of its template. The code texture is let go when the dialog closes.
class QRCodeDialog : public VelUI::UIBehaviour {
public:
  static constexpr std::string_view ITEM_NAME = "UI/QRCodeDialog";
  static constexpr std::string_view BG_NAME = "UI/AlphaBg";

  Engine::Ref<Engine::UI::RawImage> imgQRCode;

  // Overlays the dialog on ModMenu with url (logged and nothing without ModMenu).
  static void Show(std::string_view url);

  void OnUIShowArgs(std::string url);
  void OnUIClose() override;

  BOOST_DESCRIBE_CLASS(QRCodeDialog, (VelUI::UIBehaviour), (imgQRCode), (), ())
};
PARKLINE_REFLECT_DECLARE(QRCodeDialog);

// Closes the top group of ModMenu (Back(destroy)) on a click, or on the back key when it is the
// control that takes the press (back_key.h).
class MenuBackBtn : public Engine::Component, public Engine::UI::IPointerClickHandler {
public:
  bool destroy = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnPointerClick(Engine::UI::PointerEventData& data) override;

  BOOST_DESCRIBE_CLASS(MenuBackBtn, (Engine::Component), (destroy), (), ())

private:
  void Back();
};
PARKLINE_REFLECT_DECLARE(MenuBackBtn);

// One listener of a TabBtnEvent named in data: a registered method of target taking
// (bool active, string customArg).
struct TabBtnEventCall {
  Engine::Ref<Engine::Component> target;
  std::string method;

  BOOST_DESCRIBE_CLASS(TabBtnEventCall, (), (target, method), (), ())
};
PARKLINE_REFLECT_DECLARE(TabBtnEventCall);

// An event with two arguments (active, customArg): the listeners of the data first, then those
// added in code.
class TabBtnEvent {
public:
  using Listener = std::function<void(bool active, const std::string& customArg)>;

  std::vector<TabBtnEventCall> calls;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Each listener behind the exception border; a data listener whose method is gone is logged.
  void Invoke(bool active, const std::string& customArg) const;

  BOOST_DESCRIBE_CLASS(TabBtnEvent, (), (calls), (), ())

private:
  std::vector<Listener> listeners_;
};
PARKLINE_REFLECT_DECLARE(TabBtnEvent);

// A tab: turning its toggle on shows its own contents and hides those of the sibling tab that was
// active (whose event is raised with false first, then this tab's with true).
class TabBtn : public Engine::Component {
public:
  Engine::Ref<Engine::SceneObject> activeNode;
  Engine::Ref<Engine::SceneObject> disactiveNode;
  std::vector<Engine::Ref<Engine::SceneObject>> contents;
  TabBtnEvent onActiveChange;
  std::string customArg;
  bool isActived = false;

  // True turns the toggle on (which runs OnToggleOn); false does nothing.
  void SetActive(bool active);
  // The toggle's value-change listener (joined when the tab wakes).
  void OnToggleOn(bool active);
  void HandleData(bool active);

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(TabBtn, (Engine::Component),
                       (activeNode, disactiveNode, contents, onActiveChange, customArg, SetActive,
                        OnToggleOn),
                       (), ())

private:
  Engine::Ref<Engine::UI::Toggle> _toggle;
  Engine::Connection toggleLink_;
};
PARKLINE_REFLECT_DECLARE(TabBtn);

// Shows onNode while its toggle is on and offNode while it is off (after each change).
class SettingToggle : public Engine::Component {
public:
  Engine::Ref<Engine::SceneObject> onNode;
  Engine::Ref<Engine::SceneObject> offNode;

  void Refresh();
  void OnWake() override;

  BOOST_DESCRIBE_CLASS(SettingToggle, (Engine::Component), (onNode, offNode, Refresh), (), ())

private:
  Engine::Ref<Engine::UI::Toggle> _toggle;
  Engine::Connection toggleLink_;
};
PARKLINE_REFLECT_DECLARE(SettingToggle);

// When it wakes, calls FuncName (a registered method of InvokeTarget's type taking no arguments)
// and shows Targets (or its own object when there are none) when the result equals Show, else
// hides them. Only registered methods can be named.
class ShowByFunc : public Engine::Component {
public:
  Engine::Ref<Engine::Component> InvokeTarget;
  std::string FuncName;
  bool Show = true;
  std::vector<Engine::Ref<Engine::SceneObject>> Targets;

  void OnWake() override;

  BOOST_DESCRIBE_CLASS(ShowByFunc, (Engine::Component), (InvokeTarget, FuncName, Show, Targets), (), ())
};
PARKLINE_REFLECT_DECLARE(ShowByFunc);

