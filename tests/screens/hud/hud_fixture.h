#pragma once
// A started client over the project's assets with the screens of a level on top: the launcher's
// persistent UI root (a 540x960 scaled canvas with the root stack), the sound players, scripted
// pointer input and the boards' hooks recorded. Shared by the HUD and the dialog suites.

#include "tests/client/client_fixture.h"
#include "tests/screens/idle_menu.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "game/game.h"
#include "game/progress/game_module.h"
#include "game/rewards/rewards_module.h"
#include "library/security/encrypted_prefs.h"
#include "platform/assets/assets.h"
#include "platform/scene/world.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "screens/audio/audio_manager.h"
#include "screens/boards/boards.h"
#include "screens/launcher/mod_menu.h"
#include "screens/screens.h"
#include "tests/support/headless_input.h"
#include "tests/support/headless_scene_files.h"
#include "tests/support/headless_seams.h"
#include "tests/support/hook_recorder.h"

#include <string>

namespace ScreensTest {

class HudFixture : public ClientTest::ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    static const bool registered = [] {
      Screens::RegisterScreens();
      Engine::Shapes::RegisterTypes();
      Game::RegisterGame();
      return true;
    }();
    (void)registered;
    Game::InstallClientModules();
    headless_->Use<Engine::Testing::HeadlessSceneFiles>(Engine::Testing::ProjectAssets());
    seams_ = &headless_->Use<Engine::Testing::HeadlessSeams>(Game::GameHooks());
    input_ = &headless_->Use<Engine::Testing::HeadlessInput>();
    headless_->SetScreenSize(540, 960);
    Screens::InstallHudHooks();
    RecordBoards();
    MakeRoot();
    MakeAudio();
  }

  void TearDown() override {
    Screens::Boards::Reset();
    GameClient::GameModule::Hooks() = {};
    GameClient::RewardsModule::Hooks() = {};
    ClientFixture::TearDown();
    GameClient::Client::SetRewardsModuleFactory(nullptr);
    GameClient::Client::SetGameModuleFactory(nullptr);
  }

  // Every board hook is recorded under its name; the gift board's also covers the screen with a
  // plain page, so the stack order after a win can be read.
  void RecordBoards() {
    auto& hooks = Screens::Boards::Current();
    boards.Clear();
    boards.Record("showRewardBoard", hooks.showRewardBoard);
    boards.Record("showBigRewardBoard", hooks.showBigRewardBoard);
    boards.Record("showDoubleCoinBoard", hooks.showDoubleCoinBoard);
    boards.Record("showNewParkBoard", hooks.showNewParkBoard);
    boards.Record("showPersonalBoard", hooks.showPersonalBoard);
    boards.Record("showTRPass", hooks.showTRPass);
  }

  // The launcher's persistent UI root with the root stack, as the "Menu" scene holds it.
  void MakeRoot() {
    Engine::SceneObject& root = World().CreateObject("UIRoot");
    World().KeepAcrossLoads(root);
    root.AddComponent<Engine::UI::RectTransform>();
    auto& canvas = root.AddComponent<Engine::UI::Canvas>();
    (void)canvas;
    auto& scaler = root.AddComponent<Engine::UI::CanvasScaler>();
    scaler.uiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {540, 960};
    scaler.screenMatchMode = Engine::UI::ScreenMatchMode::Expand;
    root.AddComponent<Engine::UI::GraphicRaycaster>();
    menu = &root.AddComponent<ScreensTesting::IdleMenu>(); // the fixture starts the client
  }

  void MakeAudio() {
    Engine::SceneObject& object = World().CreateObject("AudioManager");
    World().KeepAcrossLoads(object);
    auto& audio = object.AddComponent<AudioManager>();
    audio.MusicPlayer = Engine::Ref<AudioPlayer>(&object.AddComponent<AudioPlayer>());
    audio.SfxPlayer = Engine::Ref<AudioPlayer>(&object.AddComponent<AudioPlayer>());
  }

  GameClient::GameModule& Store() { return *GameClient::Client::Ins()->Game.Get(); }
  GameClient::RewardsModule& Rewards() { return *GameClient::Client::Ins()->Rewards; }

  // Taps the centre of a UI element as a finger would (press in one frame, release in the next).
  void Tap(const Engine::Component& element) {
    Engine::UI::UISystem::Of(World()).Update();
    const auto* rect = element.GetObject().GetComponent<Engine::UI::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const auto c = rect->GetWorldCorners();
    input_->Injector().Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    Step(3);
  }

  // Whether anything was logged at exception level (a hook that threw).
  bool LoggedException() {
    for (const auto& line : Log().Lines())
      if (line.Level == Engine::LogLevel::Exception) return true;
    return false;
  }

  Engine::Testing::HookRecorder boards;
  Engine::Testing::HeadlessSeams* seams_ = nullptr;
  Engine::Testing::HeadlessInput* input_ = nullptr;
  ModMenu* menu = nullptr;
};

} // namespace ScreensTest
