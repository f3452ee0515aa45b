#pragma once
// The framework's demo screens, shared by the window demo (apps/demo) and the page-stack tests:
// MsgTest (a plain component hearing every hook and logging it), ActivePanelDialog (typed show
// arguments), UIStackTest (a stack with the demo's five templates, drawing its five buttons with
// the debug overlay) and UIPoolTest (a pool with its three buttons). The templates are read from
// "UI/TopPanel", "UI/MainBoard", "UI/Black", "UI/Dialog" and "UI/OtherBoard" under the asset root.

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "ui/framework/ui_behaviour.h"
#include "ui/framework/ui_stack.h"

#include <any>
#include <array>
#include <string>
#include <string_view>

namespace VelUI::Demo {

// Registers MsgTest and ActivePanelDialog by name (templates name them) and the dialog's typed
// show operation. Call once, after the screen framework's own registration.
void RegisterDemoScreens();

// The text of a show argument, as the demo logs it.
std::string ArgText(const std::any& a);

class MsgTest : public Engine::Component, public IUIStackBehaviour, public IUIPoolBehaviour {
public:
  // The canvas order the screen had when it was shown (the stack sorts before OnUIShow).
  int orderAtShow = -1;

  void OnUISpawned() override { Engine::Log::Info(Name() + " OnUISpawned"); }
  void OnUIClose() override { Engine::Log::Info(Name() + " OnUIClose"); }
  void OnUIPause(bool cover) override {
    Engine::Log::Info(Name() + " OnUIPause " + (cover ? "True" : "False"));
  }
  void OnUIShow(const ShowArgs& args) override {
    std::string text;
    for (const auto& a : args) text += ArgText(a);
    if (auto* canvas = GetComponent<Engine::UI::Canvas>()) orderAtShow = canvas->SortingOrder();
    Engine::Log::Info(Name() + " OnUIShow : " + text);
  }
  void OnUIResume(bool fromCover) override {
    Engine::Log::Info(Name() + " OnUIResume" + (fromCover ? "True" : "False"));
  }
  void OnUIDespawn() override { Engine::Log::Info(Name() + " OnUIDespawn"); }
  BOOST_DESCRIBE_CLASS(MsgTest, (Engine::Component), (), (), ())
};
PARKLINE_REFLECT_DECLARE(MsgTest);

class UIStackTest;

class ActivePanelDialog : public UIBehaviour {
public:
  static inline Engine::Ref<UIStackTest> sceneStack; // "the scene's UIStackTest"
  static std::shared_ptr<UIGroup> Show(int score, std::string playerName,
                                       Engine::Ref<Engine::SceneObject> go);

  void OnWake() override {
    if (Engine::Transform* child = GetTransform().GetChild(0))
      if (auto* text = child->GetObject().GetComponent<Engine::UI::Text>())
        text->SetText("id:" + std::to_string(Engine::Random::Default().Range(0, 100)));
  }
  void OnUIShow(const ShowArgs& args) override {
    Engine::Log::Info("对话款出现了,得分是" + (args.empty() ? std::string() : ArgText(args[0])));
  }
  void OnUIShowArgs(int score, std::string playerName, std::any go) {
    Engine::Log::Warning(" 活动对话框显示了 参数是 " + std::to_string(score) + playerName + ArgText(go));
  }
  void OnUIPause(bool cover) override { Engine::Log::Info(cover ? "活动界面被覆盖了" : "活动界面被叠加了"); }
  BOOST_DESCRIBE_CLASS(ActivePanelDialog, (UIBehaviour), (), (), ())
};
PARKLINE_REFLECT_DECLARE(ActivePanelDialog);

class UIStackTest : public UIStack {
public:
  UITemplate TopPanel = Load("UI/TopPanel"), MainBoard = Load("UI/MainBoard"), Black = Load("UI/Black"),
             Dialog = Load("UI/Dialog"), OtherBoard = Load("UI/OtherBoard");
  std::shared_ptr<UIGroup> MainBoardGroup;

  static UITemplate Load(const char* path);

  // "主界面"
  void MainButton() {
    MainBoardGroup = Cover({TopPanel, MainBoard}, false,
                           {std::string("this is args"), 12, 45.0, Engine::Ref<UIStack>(*this)});
  }
  // "叠加对话框并传参"
  void DialogButton() { ActivePanelDialog::Show(123, "args", Engine::Ref<Engine::SceneObject>(GetObject())); }
  // "覆盖新界面"
  void OtherButton() { Cover({TopPanel, OtherBoard}); }
  // "回到上一层界面"
  void BackButton() { Back(true); }
  // "回到主界面"
  void MainAgainButton() { BackTo(MainBoardGroup, true); }

  // The buttons in drawing order, and where they go on a screen of that size (top-left pixels,
  // as the debug overlay measures): two columns along the bottom of a portrait screen, one
  // column at the right of a landscape one.
  static constexpr std::array<std::string_view, 5> ButtonLabels{"主界面", "叠加对话框并传参", "覆盖新界面",
                                                                "回到上一层界面", "回到主界面"};
  static std::array<Engine::Rect, 5> ButtonRects(int screenWidth, int screenHeight);
  // Runs the action of the button at that index (what a click does).
  void Press(int index);

  // Draws the buttons (the debug overlay asks for them every frame).
  void OnFrame() override;
};

inline std::shared_ptr<UIGroup> ActivePanelDialog::Show(int score, std::string playerName,
                                                        Engine::Ref<Engine::SceneObject> go) {
  UIStackTest* stack = sceneStack.Get();
  if (!stack) return nullptr;
  return stack->Overlay({stack->Black, stack->Dialog}, {score, std::move(playerName), go});
}

class UIPoolTest : public UIPool {
public:
  UITemplate templ = UIStackTest::Load("UI/MainBoard");
  Engine::Ref<Engine::SceneObject> last;
  void InsButton() { last = Engine::Ref<Engine::SceneObject>(Spawn(templ)); }
  void DespawnButton() {
    if (last) Despawn(*last, false);
  }
  void DestroyButton() {
    if (last) Despawn(*last, true);
  }
};

} // namespace VelUI::Demo
