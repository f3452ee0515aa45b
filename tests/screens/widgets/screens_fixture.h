#pragma once
// A headless World for the screens' own tests: the project's assets, the toolkit, the screen
// framework and the screens' types registered, the two stacks of the launcher (ModMenu at sorting
// order 0, the tip layer ModTip at 1000) on a 1080 x 1920 screen, scripted input, a recording
// audio backend and the plain preferences in the headless world's folder.

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "screens/audio/audio_manager.h"
#include "screens/launcher/mod_menu.h"
#include "screens/screens.h"
#include "screens/widgets/common_tip.h"
#include "tests/screens/idle_menu.h"
#include "tests/support/headless_input.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace Screens::Testing {

class ScreensTest : public ::testing::Test {
public:
  ScreensTest() {
    static const bool registered = [] {
      Screens::RegisterScreens();
      return true;
    }();
    (void)registered;
    storage = &h.Use<Engine::Testing::HeadlessStorage>(Engine::Testing::ProjectAssets());
    storage->Prefs();
    storage->PointAtPrefs([](Engine::Preferences* store) { Screens::SetAudioPrefsStore(store); });
    input = &h.Use<Engine::Testing::HeadlessInput>().Injector();
    Engine::Audio::SetBackend(audio);
    Engine::UI::EventSystem::Of(W()); // pointer events from the first frame on
  }
  ~ScreensTest() override { Engine::Audio::SetBackend(nullptr); }

  Engine::World& W() { return h.GetWorld(); }

  // The launcher's two stacks, made on first use.
  ModMenu& Menu() {
    if (!ModMenu::Ins()) MakeStack<ScreensTesting::IdleMenu>("ModMenu", 0);
    return *ModMenu::Ins();
  }
  ModTip& Tip() {
    if (!ModTip::Ins()) MakeStack<ModTip>("ModTip", 1000);
    return *ModTip::Ins();
  }

  // An instance of the object template at path (a root of the active scene).
  Engine::SceneObject& Place(std::string_view path) {
    auto templ = Engine::Assets::Load<Engine::ObjectTemplate>(path);
    EXPECT_NE(templ, nullptr) << path;
    Engine::SceneObject* made = templ ? Engine::Instantiate(templ) : nullptr;
    if (!made) throw std::runtime_error("no template " + std::string(path));
    return *made;
  }

  // The centre of an object's rectangle in screen pixels (overlay canvases).
  static Engine::Vector2 Centre(const Engine::SceneObject& object) {
    const auto* rt = object.GetComponent<Engine::UI::RectTransform>();
    const auto c = rt->GetWorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  // Taps the object and steps until the tap has been seen.
  void Tap(const Engine::SceneObject& object) {
    input->Tap(Centre(object));
    h.Step(3);
  }

  // The first object of that name under root (depth first), or null.
  static Engine::SceneObject* Find(Engine::SceneObject& root, std::string_view name) {
    if (root.Name() == name) return &root;
    for (Engine::Transform* child : root.GetTransform().Children())
      if (Engine::SceneObject* found = Find(child->GetObject(), name)) return found;
    return nullptr;
  }

  Engine::Testing::HeadlessWorld h;
  Engine::Testing::HeadlessStorage* storage = nullptr;
  Engine::InputInjector* input = nullptr;
  std::shared_ptr<Engine::NullAudioBackend> audio = std::make_shared<Engine::NullAudioBackend>();

private:
  template <class T> void MakeStack(const std::string& name, int order) {
    Engine::SceneObject& o = W().CreateObject(name);
    auto& canvas = o.AddComponent<Engine::UI::Canvas>();
    canvas.SetSortingOrder(order);
    auto& scaler = o.AddComponent<Engine::UI::CanvasScaler>();
    scaler.uiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {540, 960};
    scaler.matchWidthOrHeight = 0.5f;
    o.AddComponent<Engine::UI::GraphicRaycaster>();
    o.AddComponent<T>();
  }
};

} // namespace Screens::Testing
