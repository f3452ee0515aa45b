#pragma once
// The launcher: the root page stack of the game (ModMenu::Ins()) and the controller of start-up,
// on the persistent root UI object of the scene "Menu". ModTip is the tip layer, a second small
// stack on which toasts and flying coins are placed.
//
// Start-up (once, when the launcher's object starts): the language (saved "lang", else the
// package's or the device's, kept when zh, zht or en, else en), the three text tables, the client,
// the updater (switched off) and the client's start; once the client has started, the saved level
// loads, the launcher waits 1.5 s of game time, hides its background and covers the screen with
// the HUD; then the music starts and a card-binding panel asked for meanwhile opens.
//
// A level that cannot be loaded (no such scene, or one that fails to build) is logged and
// "Level_1" loads instead; when that fails too the launcher stays, with a toast, and
// LevelLoadFailed() is true. Main thread only.

#include "client/services/trpass_login.h"
#include "library/localization/language_enum.h"
#include "library/update/update_manager.h"
#include "platform/reflection/reflect.h"
#include "platform/routines/routine.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "ui/framework/ui_mod.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ModMenu : public VelUI::UIMod<ModMenu>, public VelPlugin::Update::IUpdateListener {
public:
  // Seconds that must pass after the updater last said "no update needed" before it is asked again.
  static constexpr std::int64_t UpdateCheckInterval = 10800;

  // Unix seconds of the updater's last "no update needed"; 0 until the first. Kept across restarts.
  static inline std::int64_t passUpdateTime = 0;
  // 0: no patch; 1: a patch is being fetched; 2: the patch is in place, the game must restart.
  int hasPatch = 0;
  // The launcher's background: shown during start-up, hidden once the HUD is shown.
  Engine::Ref<Engine::SceneObject> BG;

  // Asks the updater, unless it said "no update needed" no more than UpdateCheckInterval ago.
  void CheckUpdateIfNeed();
  // With a patch in place (hasPatch 2): restarts the game and sets hasPatch to 0.
  void RestartIfUpdate();
  // Loads sceneName in place of the loaded scenes (this object survives), plays the launcher's
  // effect, waits 1.5 s of game time, hides BG and shows the HUD.
  void LoadScene(const std::string& sceneName);

  // ---- the updater's reports ----
  void OnPassUpdate() override;
  void OnFindMainUpdate(const std::string& info) override;
  void OnFindPatchUpdate(const std::string& info, float size) override;
  void OnPatchDownloadProgress(const std::string& patchName, float currentProgress, int currentPatch,
                               int totalPatch) override;
  void OnPatchDownloadFail(const std::string& error) override;
  void OnPatchDownloadFinish() override;
  void OnVerifyStart() override;
  void OnVerifyFail() override;
  void OnVerifySuccess() override;
  void OnError(const std::string& error) override;

  // ---- where start-up stands (the app and tests read these) ----
  // The HUD has been shown by the level-loading routine.
  bool IsHudShown() const { return hudShown_; }
  // Neither the asked level nor "Level_1" could be loaded: the player is left on the launcher.
  bool LevelLoadFailed() const { return levelLoadFailed_; }
  // The level scene last loaded by the routine ("" before the first).
  const std::string& LoadedLevel() const { return loadedLevel_; }
  // Whether back pressed now leaves the game: the top page holds the HUD alone (nothing laid over
  // it, no board covering it).
  bool BackLeavesGame() const;

  void OnStart() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ModMenu>(*this); }

  ModMenu() = default;
  ModMenu(const ModMenu& other) : UIMod<ModMenu>(other), hasPatch(other.hasPatch), BG(other.BG) {}

  BOOST_DESCRIBE_CLASS(ModMenu, (), (hasPatch, BG), (), ())

protected:
  // Releases the stack's instance, then empties the text table.
  void ReleaseInstance() override;

private:
  void StartUp();
  void OnClientStarted();
  Engine::Routine LoadLevel(std::string sceneName);
  // After the HUD: the music, then a card-binding panel asked for while the HUD was not there.
  void FinishStartUp();
  void DeferBindCardPanel();
  void RestoreAccountPanel();

  bool started_ = false;
  bool hudShown_ = false;
  bool levelLoadFailed_ = false;
  bool musicStarted_ = false;
  std::string loadedLevel_;
  // The account panel's hook as it was before the launcher put its own in front.
  std::function<void(const std::string&, GameClient::TRPassCallback, GameClient::TRPassPage)> accountPanel_;
  bool accountPanelWrapped_ = false;
  struct PanelRequest {
    std::string appId;
    GameClient::TRPassCallback cb;
    GameClient::TRPassPage page;
  };
  std::optional<PanelRequest> pendingPanel_;
};
PARKLINE_REFLECT_DECLARE(ModMenu);

class ModTip : public VelUI::UIMod<ModTip> {
public:
  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<ModTip>(*this); }
  ModTip() = default;
  ModTip(const ModTip& other) = default;

  BOOST_DESCRIBE_CLASS(ModTip, (), (), (), ())
};
PARKLINE_REFLECT_DECLARE(ModTip);

namespace Screens {

// The launcher's language: the saved text when it names a defined language other than unkonwn
// (name in any letter case, or value), else the package's or the device's language when it is zh,
// zht or en, else en.
VelPlugin::Localization::LanguageEnum ChooseStartLanguage(const std::optional<std::string>& saved);

// The text tables in their load order: "TarvoText", "ScriptText", "UIPrefabText" (a key in a later
// table replaces the earlier text).
void LoadTextTables();

// "Level_<level>"; a level outside 1 to the last level is logged and gives "Level_1".
std::string LevelSceneName(int level);

// Loads the level scene sceneName in place of the loaded scenes (persistent objects stay). One that
// cannot be loaded (no such scene, or one that fails to build) is logged and "Level_1" loads
// instead; when that fails too it is logged and a toast tells the player. loaded receives the scene
// that loaded, "" when none did. The player is never left waiting on a level that cannot be played.
Engine::Routine LoadLevelScene(Engine::SceneManager& scenes, std::string sceneName, std::string& loaded);

// Places copies of object templates under its object when it wakes (the launcher's persistent
// objects: the audio manager, the busy indicator, the fader). A path that loads nothing is logged
// and skipped.
class PersistentTemplates : public Engine::Component {
public:
  std::vector<std::string> Templates;

  void OnWake() override;
  std::unique_ptr<Engine::Component> Clone() const override {
    return std::make_unique<PersistentTemplates>(*this);
  }

  BOOST_DESCRIBE_CLASS(PersistentTemplates, (), (Templates), (), ())
};
PARKLINE_REFLECT_DECLARE(PersistentTemplates);

} // namespace Screens
