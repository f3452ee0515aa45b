/*
 * Takes the game from the launcher to a playable level, then handles update reports and the back
 * key. OnStart leads to StartUp, which sets the language, loads the texts, creates the client and
 * gives it a callback; that callback picks the saved level and starts the LoadLevel routine. The
 * routine shows the HUD and ends in FinishStartUp, which releases what was held back. hudShown_
 * and pendingPanel_ link this path to the wrapped account-panel hook, while hasPatch and
 * passUpdateTime carry the update state from one report to the next.
 */
#include "screens/launcher/mod_menu.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "game/effects/effect_manager.h"
#include "game/progress/game_module.h"
#include "game/utility/dont_destroy_this.h"
#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "library/localization/localized_util.h"
#include "library/resources/uresources.h"
#include "library/security/encrypted_prefs.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "screens/audio/audio_manager.h"
#include "screens/hud/game_board.h"
#include "screens/launcher/lstring.h"
#include "screens/launcher/time_util.h"
#include "screens/screens.h"
#include "screens/widgets/back_key.h"
#include "screens/widgets/common_tip.h"

#include <string_view>

using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;

namespace {

constexpr std::string_view FallbackLevel = "Level_1";
// The toast when no level could be loaded at all (a text of the tables).
constexpr std::string_view NoLevelTextKey = "Launcher_NoLevel";
// The small "loading" line on the background and its text (set once the tables have loaded).
constexpr std::string_view LoadingHintName = "LoadingHint";
constexpr std::string_view LoadingTextKey = "Launcher_Loading";

} // namespace

namespace Screens {

// The saved text has to parse, give a defined enumerator and not be unkonwn. Failing one of these
// is treated like having no saved language, so a bad setting cannot block the start.
LanguageEnum ChooseStartLanguage(const std::optional<std::string>& saved) {
  using namespace VelPlugin::Localization;
  if (saved) {
    // Only a defined language may become a folder name and a culture.
    if (std::optional<LanguageEnum> language = ParseLanguage(*saved, true);
        language && IsDefined(*language) && *language != LanguageEnum::unkonwn)
      return *language;
  }
  return Localization::ChooseLanguage("");
}

void LoadTextTables() {
  LString::Load_TarvoText();
  LString::Load_ScriptText();
  LString::Load_UIPrefabText();
}

std::string LevelSceneName(int level) {
  // Both ends are valid: 1 gives "Level_1" and LEVEL_MAX gives its own scene, while 0 and
  // LEVEL_MAX + 1 fall back.
  if (level < 1 || level > GameClient::GameModule::LEVEL_MAX) {
    Engine::Log::Error("The saved level " + std::to_string(level) + " is outside 1 to " +
                       std::to_string(GameClient::GameModule::LEVEL_MAX) + "; \"" +
                       std::string(FallbackLevel) + "\" is loaded");
    return std::string(FallbackLevel);
  }
  return "Level_" + std::to_string(level);
}

// Takes sceneName by value because the routine suspends and the caller's string may be gone when
// it resumes. scenes and loaded are references, so they must outlive the routine; LoadLevel keeps
// loaded as a local while it awaits this.
Engine::Routine LoadLevelScene(Engine::SceneManager& scenes, std::string sceneName, std::string& loaded) {
  // Cleared before the first wait, so the failure exit leaves it empty, which is the sign
  // LoadLevel tests.
  loaded.clear();
  auto load = scenes.LoadSceneAsync(sceneName);
  if (load) co_await load;
  // The name test prevents a repeat of the same load: a failed "Level_7" gets one more try with
  // "Level_1", while a failed "Level_1" goes straight to the toast.
  if ((!load || !load->Succeeded()) && sceneName != FallbackLevel) {
    Engine::Log::Error("The level scene \"" + sceneName + "\" could not be loaded; \"" +
                       std::string(FallbackLevel) + "\" is loaded instead");
    sceneName = std::string(FallbackLevel);
    load = scenes.LoadSceneAsync(sceneName);
    if (load) co_await load;
  }
  if (!load || !load->Succeeded()) {
    Engine::Log::Error("The level scene \"" + sceneName + "\" could not be loaded: no level can be played");
    CommonTip::Show(LocalizedUtil::T(NoLevelTextKey));
    co_return;
  }
  // sceneName holds the fallback's name if that is what loaded, so the caller learns the real
  // scene and not the one it asked for.
  loaded = std::move(sceneName);
}

PARKLINE_REGISTER_COMPONENT(PersistentTemplates, "PersistentTemplates", Engine::Component) {}

void PersistentTemplates::OnWake() {
  for (const std::string& path : Templates) {
    auto templ = VelPlugin::Update::UResources::Load<Engine::ObjectTemplate>(path);
    if (!templ) {
      Engine::Log::Error("PersistentTemplates: no object template at \"" + path + "\"");
      continue;
    }
    Engine::Instantiate(templ, &GetObject().GetTransform());
  }
}

void RegisterLauncherTypes() {
  Game::RegisterKeepAliveType();
  Engine::Reflection::RegisterAll<ModMenu, ModTip, PersistentTemplates>();
}

} // namespace Screens

PARKLINE_REGISTER_COMPONENT(ModMenu, "ModMenu", VelUI::UIMod<void>) {}
PARKLINE_REGISTER_COMPONENT(ModTip, "ModTip", VelUI::UIMod<void>) {}

// ---- start-up ----

void ModMenu::OnStart() {
  // The copy constructor does not carry started_ over, so a clone runs its own start-up.
  if (started_) return;
  started_ = true;
  StartUp();
}

void ModMenu::StartUp() {
  using VelPlugin::Security::EncryptedPrefs;
  const LanguageEnum language = Screens::ChooseStartLanguage(EncryptedPrefs::GetString("lang", nullptr));
  Localization::Init(language);
  Screens::LoadTextTables();
  if (Engine::Transform* hint = BG ? BG->GetTransform().Find(LoadingHintName) : nullptr)
    if (auto* label = hint->GetObject().GetComponent<Engine::UI::Text>())
      label->SetText(LocalizedUtil::T(LoadingTextKey));

  GameClient::Client* client = GameClient::Client::Create();
  if (!client) return; // logged by Create
  if (VelPlugin::Update::UpdateManager* updater = VelPlugin::Update::UpdateManager::Ins())
    updater->Init(client->Config ? client->Config->VersionCode : 0, false);
  // Must come before client->Init, since a card-binding request made during the client's start
  // would otherwise reach the unwrapped hook.
  DeferBindCardPanel();
  // The callback may run after this launcher is gone, so it checks a Ref instead of capturing
  // this.
  const Engine::Ref<ModMenu> self(*this);
  client->Init([self] {
    if (ModMenu* menu = self.Get()) menu->OnClientStarted();
  });
}

void ModMenu::OnClientStarted() {
  GameClient::Client* client = GameClient::Client::Ins();
  const int level = client && client->Game ? client->Game->Level() : 1;
  LoadScene(Screens::LevelSceneName(level));
  // LoadScene only starts the routine, so this check does not wait for the level to finish
  // loading.
  CheckUpdateIfNeed();
}

void ModMenu::LoadScene(const std::string& sceneName) { StartRoutine(LoadLevel(sceneName)); }

Engine::Routine ModMenu::LoadLevel(std::string sceneName) {
  std::string loaded;
  co_await Screens::LoadLevelScene(GetWorld().Scenes(), std::move(sceneName), loaded);
  // Set on each run, so a later success clears an earlier failure. On failure loadedLevel_ keeps
  // the name of the last scene that did load.
  levelLoadFailed_ = loaded.empty();
  if (levelLoadFailed_) co_return; // the launcher stays, with the toast
  loadedLevel_ = loaded;

  if (FX::EffectManager* effects = FX::EffectManager::Ins())
    effects->PlayEffect("Effect_GetCoinandKey", GetObject().GetTransform().Position(), nullptr);
  co_await Engine::WaitSeconds(1.5f);

  if (BG) BG->SetActive(false);
  GameBoard::Show();
  // Raised after the HUD is shown and before FinishStartUp: from here a card-binding request goes
  // straight through, and one held earlier opens over the HUD instead of being covered by it.
  hudShown_ = true;
  FinishStartUp();
  co_await Engine::WaitEndOfFrame();
}

void ModMenu::FinishStartUp() {
  // LoadScene can run again for another level; the flag keeps that from starting the music a
  // second time.
  if (!musicStarted_) {
    musicStarted_ = true;
    if (AudioManager* audio = AudioManager::Ins()) audio->PlayRandomMusic();
  }
  if (pendingPanel_) {
    // The slot is emptied before the hook runs, so a call back into this code does not find the
    // same request still waiting.
    PanelRequest request = std::move(*pendingPanel_);
    pendingPanel_.reset();
    if (accountPanel_) accountPanel_(request.appId, std::move(request.cb), request.page);
  }
}

// The login module asks for the card-binding panel right after the client's start-up, while the
// launcher's stack is still empty: shown then, the HUD's cover would hide it for good. So that
// page waits for the HUD; every other request goes straight through.
void ModMenu::DeferBindCardPanel() {
  using GameClient::TRPassLogin;
  // Wrapping twice would store the launcher's own wrapper as the original, and RestoreAccountPanel
  // would then put that wrapper back.
  if (accountPanelWrapped_) return;
  GameClient::TRPassHooks hooks = TRPassLogin::Hooks();
  accountPanel_ = hooks.showPanel;
  accountPanelWrapped_ = true;
  const Engine::Ref<ModMenu> self(*this);
  // The wrapper owns a copy of the original hook, so it can still pass requests on after the
  // launcher and its accountPanel_ are gone.
  hooks.showPanel = [self, original = accountPanel_](const std::string& appId, GameClient::TRPassCallback cb,
                                                     GameClient::TRPassPage page) {
    ModMenu* menu = self.Get();
    if (menu && page == GameClient::TRPassPage::BindCard && !menu->hudShown_) {
      menu->pendingPanel_ = PanelRequest{appId, std::move(cb), page};
      return;
    }
    if (original) original(appId, std::move(cb), page);
  };
  TRPassLogin::SetHooks(std::move(hooks));
}

void ModMenu::RestoreAccountPanel() {
  if (!accountPanelWrapped_) return;
  accountPanelWrapped_ = false;
  // Fetched afresh so that only showPanel is put back and changes made to the other hooks since
  // then survive.
  GameClient::TRPassHooks hooks = GameClient::TRPassLogin::Hooks();
  hooks.showPanel = std::move(accountPanel_);
  GameClient::TRPassLogin::SetHooks(std::move(hooks));
}

void ModMenu::ReleaseInstance() {
  UIMod<ModMenu>::ReleaseInstance();
  RestoreAccountPanel();
  LocalizedDict::Ins().UnLoad();
}

// ---- updates ----

void ModMenu::CheckUpdateIfNeed() {
  // A check exactly 10800 seconds after the last "no update needed" is still skipped; at 10801 it
  // goes ahead. While passUpdateTime is 0 the difference is the whole Unix time, so the first
  // check passes.
  if (TimeUtil::Timestamp() - passUpdateTime <= UpdateCheckInterval) return;
  GameClient::Client* client = GameClient::Client::Ins();
  if (!client || !client->Config || !client->Native) return;
  VelPlugin::Update::UpdateManager* updater = VelPlugin::Update::UpdateManager::Ins();
  if (!updater) return;
  namespace Json = VelPlugin::Data::Json;
  Json::JObjectPtr extra = Json::JObject::New();
  extra->Set("appId", client->Config->VelGameAppID);
  extra->Set("pkgType", client->Native->GetPkgType());
  extra->Set("udid", GameClient::NativeModule::GetDeviceID());
  updater->CheckUpdate(client->Config->CheckUpdateURL(), extra, this);
}

void ModMenu::RestartIfUpdate() {
  if (hasPatch != 2) return;
  hasPatch = 0;
  GameClient::Client* client = GameClient::Client::Ins();
  if (!client) return;
  // The restart destroys the roots of the loaded scenes; the persistent ones (this launcher among
  // them) go too, or the new "Menu" would start a second launcher beside this one. The client
  // destroys itself.
  Engine::World& world = GetWorld();
  // The client's object is spared because RestartGame still has to run on it.
  for (Engine::SceneObject* root : world.Scenes().PersistentScene().RootObjects())
    if (root != &client->GetObject()) world.Destroy(*root);
  client->RestartGame();
}

void ModMenu::OnPassUpdate() {
  passUpdateTime = TimeUtil::Timestamp();
  // This report also completes a patch: 1 becomes 2 and RestartIfUpdate acts at once, while with 0
  // it returns without restarting.
  if (hasPatch == 1) hasPatch = 2;
  RestartIfUpdate();
}

void ModMenu::OnFindMainUpdate(const std::string&) {
  if (auto* updater = VelPlugin::Update::UpdateManager::Ins()) updater->GoToMainUpdate();
}

void ModMenu::OnFindPatchUpdate(const std::string& info, float size) {
  Engine::Log::Info(Engine::Format("Find patch: {0}, {1}", {info, size}));
  // Set before GotoPatchUpdate, so a report that arrives during that call already finds the patch
  // marked.
  hasPatch = 1;
  if (auto* updater = VelPlugin::Update::UpdateManager::Ins()) updater->GotoPatchUpdate();
}

void ModMenu::OnPatchDownloadProgress(const std::string&, float, int, int) {}
void ModMenu::OnPatchDownloadFail(const std::string&) {}
void ModMenu::OnPatchDownloadFinish() {}
void ModMenu::OnVerifyStart() {}
void ModMenu::OnVerifyFail() {}
void ModMenu::OnVerifySuccess() {}

void ModMenu::OnError(const std::string& error) { Engine::Log::Error("热更新出错: " + error); }

void ModMenu::OnAppPause(bool paused) {
  // Until the updater has first reported no update, passUpdateTime is 0 and coming back to the
  // foreground starts no check.
  if (!paused && passUpdateTime != 0 && GameClient::Client::IsInited()) CheckUpdateIfNeed();
}

// ---- back ----

bool ModMenu::BackLeavesGame() const {
  const VelUI::UIPage* page = TopPage();
  if (!page || page->Groups.size() != 1 || !page->Groups.front()) return false;
  // An item can be listed without an instance, so HasInstance is tested before Instance is used.
  for (const VelUI::UIItem& item : page->Groups.front()->Items)
    if (item.HasInstance() && item.Instance->GetComponent<GameBoard>()) return true;
  return false;
}

void ModMenu::OnFrame() {
  // A press that a back control takes (even one that has just closed its screen this frame) closes
  // that screen only.
  if (!Engine::Input::BackPressed() || Screens::BackPressConsumed() || !BackLeavesGame()) return;
  GameClient::Client* client = GameClient::Client::Ins();
  if (GameClient::NativeModule::RunningOnDevice() && client && client->Native)
    client->Native->Quit();
  else
    GetWorld().Quit();
}
