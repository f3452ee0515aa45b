#pragma once
// The framework's demo screens, used as test scenes: MsgTest (a plain component hearing every
// hook and logging it), ActivePanelDialog (typed show arguments), UIStackTest (a stack with the
// demo's five templates and its button actions) and UIPoolTest (a pool with its three buttons).
// Templates live in tests/ui/data/UI.

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/framework/ui_behaviour.h"
#include "ui/framework/ui_stack.h"

#include <any>
#include <string>

namespace VelUI::Demo {

// The text of a show argument, as the demo logs it.
inline std::string ArgText(const std::any& a) {
  if (const int* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (const double* d = std::any_cast<double>(&a)) {
    std::string s = std::to_string(*d);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  if (const std::string* s = std::any_cast<std::string>(&a)) return *s;
  if (const auto* o = std::any_cast<Engine::Ref<Engine::SceneObject>>(&a)) return *o ? (*o)->Name() : "null";
  if (const auto* s = std::any_cast<Engine::Ref<UIStack>>(&a)) return *s ? (*s)->Name() : "null";
  return a.has_value() ? "?" : "null";
}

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

  static UITemplate Load(const char* path) { return Engine::Assets::Load<Engine::ObjectTemplate>(path); }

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
