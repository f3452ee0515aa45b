#pragma once
// The real "Menu" scene in a headless World with the project's assets, the fake native layer and
// the hand-answered HTTP transport of the client suites, and every type the scene and the levels
// name registered.

#include "client/core/client.h"
#include "game/game.h"
#include "library/localization/localized_dict.h"
#include "library/security/encrypted_prefs.h"
#include "platform/device/device.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/ui/ui.h"
#include "screens/launcher/mod_menu.h"
#include "screens/launcher/time_util.h"
#include "screens/screens.h"
#include "tests/client/client_fixture.h"
#include "tests/support/headless_scene_files.h"

#include <algorithm>
#include <string>
#include <vector>

namespace LauncherTest {

inline void RegisterEverything() {
  static const bool done = [] {
    Game::RegisterGame();
    Engine::Shapes::RegisterTypes();
    Screens::RegisterScreens();
    return true;
  }();
  (void)done;
}

class LauncherFixture : public ClientTest::ClientFixture {
protected:
  void SetUp() override {
    RegisterEverything();
    ClientFixture::SetUp();
    headless_->Use<Engine::Testing::HeadlessSceneFiles>(Engine::Testing::ProjectAssets());
    Engine::Device::SetLanguageOverride(Engine::DeviceLanguage::English);
    ModMenu::passUpdateTime = 0;
    TimeUtil::Clock = nullptr;
    LocalizedDict::Ins().UnLoad();
    loads_ = World().Scenes().AddLoadedListener(
        [this](Engine::Scene scene, Engine::LoadSceneMode) { loaded.push_back(scene.Name()); });
  }
  void TearDown() override {
    World().Scenes().RemoveLoadedListener(loads_);
    ClientFixture::TearDown();
    Engine::Device::SetLanguageOverride(std::nullopt);
    ModMenu::passUpdateTime = 0;
    TimeUtil::Clock = nullptr;
    LocalizedDict::Ins().UnLoad();
  }

  void SaveLevel(int level) { VelPlugin::Security::EncryptedPrefs::SetInt("Level", level); }

  // Opens "Menu" and steps one frame: the launcher has started, the client waits for "init".
  ModMenu& OpenMenu() {
    EXPECT_TRUE(headless_->LoadScene("Menu"));
    Step();
    ModMenu* menu = ModMenu::Ins();
    EXPECT_NE(menu, nullptr);
    return *menu;
  }
  // Opens "Menu", answers "init" and steps until the level scene has loaded.
  ModMenu& StartToLevel() {
    ModMenu& menu = OpenMenu();
    AnswerInit();
    EXPECT_TRUE(headless_->StepUntil([&] { return !menu.LoadedLevel().empty() || menu.LevelLoadFailed(); }));
    return menu;
  }
  // The index of the first log line containing text, or -1.
  long LineOf(const std::string& text) const {
    const auto lines = headless_->Log().Lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Message.find(text) != std::string::npos) return long(i);
    return -1;
  }
  bool Logged(Engine::LogLevel level, const std::string& text) const {
    for (const auto& line : headless_->Log().Lines())
      if (line.Level == level && line.Message.find(text) != std::string::npos) return true;
    return false;
  }
  int Count(const std::string& scene) const { return int(std::count(loaded.begin(), loaded.end(), scene)); }

  std::vector<std::string> loaded; // scene names, in load order

private:
  Engine::SceneManager::ListenerId loads_ = 0;
};

} // namespace LauncherTest
