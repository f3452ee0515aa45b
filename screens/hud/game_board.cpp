/*
 * Shows the progress store's numbers over a level and turns button clicks into calls on the level
 * manager, the ads, the audio players and the boards. OnWake binds and wires everything, then
 * fills the labels once; later updates arrive through EventOnRefreshCoinKey. The HUD keeps no
 * counts of its own: each refresh reads the store again, and the sound state is read back from the
 * encrypted preferences. OnUIClose removes the listeners that point at this object.
 */
#include "screens/hud/game_board.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/rewards/rewards_module.h"
#include "library/security/encrypted_prefs.h"
#include "platform/reflection/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "screens/audio/audio_manager.h"
#include "screens/boards/boards.h"
#include "screens/launcher/mod_menu.h"
#include "ui/framework/auto_bind.h"
#include "ui/framework/ui_grey.h"

#include <string>

using GameClient::Client;
using GameClient::GameModule;
using VelPlugin::Security::EncryptedPrefs;

namespace {

// Changing either string makes settings already saved read as their defaults.
constexpr const char* NoSoundKey = "isNoSound";
constexpr const char* ShowFacebookKey = "SettingDialog.showFacebook";
// The drawer's local heights and the time it takes to slide.
constexpr float DrawerClosedY = -500.0f;
constexpr float DrawerOpenY = -50.0f;
constexpr float DrawerSeconds = 0.5f;

// Switches the whole object, so anything below the image in the scene goes with it.
void SetShown(const Engine::Ref<Engine::UI::Image>& image, bool shown) {
  if (Engine::UI::Image* i = image.Get()) i->GetObject().SetActive(shown);
}

void SetShown(const Engine::Ref<Engine::UI::Button>& button, bool shown) {
  if (Engine::UI::Button* b = button.Get()) b->GetObject().SetActive(shown);
}

// Adds a click listener and returns its handle (0 without a button).
std::uint64_t OnClick(const Engine::Ref<Engine::UI::Button>& button, std::function<void()> fn) {
  Engine::UI::Button* b = button.Get();
  return b ? b->OnClick().Add(std::move(fn)) : 0;
}

// Clears the handle even when the button is gone, so a second call has nothing left to remove.
void RemoveClick(const Engine::Ref<Engine::UI::Button>& button, std::uint64_t& handle) {
  if (Engine::UI::Button* b = button.Get(); b && handle) b->OnClick().Remove(handle);
  handle = 0;
}

} // namespace

void GameBoard::Show() {
  if (ModMenu* menu = ModMenu::Ins()) menu->Cover({"UI/GameBoard"});
}

// Click handles and listening_ are left at their defaults: the listeners belong to the original,
// and a copy adds its own in OnWake. moreButton must be copied because BindInOrder does not fill
// it.
GameBoard::GameBoard(const GameBoard& other)
    : VelUI::UIBehaviour(other), isOthersOpen(other.isOthersOpen), moreButton(other.moreButton) {}

std::unique_ptr<Engine::Component> GameBoard::Clone() const {
  return std::unique_ptr<Engine::Component>(new GameBoard(*this));
}

// The other references are empty in a copy, so moreButton is the only one to remap.
void GameBoard::RemapReferences(const Engine::CloneMap& map) { map.Remap(moreButton); }

bool GameBoard::isNoSound() { return EncryptedPrefs::GetBool(NoSoundKey, false); }
void GameBoard::SetIsNoSound(bool value) { EncryptedPrefs::SetBool(NoSoundKey, value); }
bool GameBoard::showFacebook() { return EncryptedPrefs::GetBool(ShowFacebookKey, true); }
void GameBoard::SetShowFacebook(bool value) { EncryptedPrefs::SetBool(ShowFacebookKey, value); }

void GameBoard::OnWake() {
  const auto* tool = GetComponent<VelUI::ComponentAutoBindTool>();
  VelUI::ComponentAutoBindTool::BindInOrder(
      tool, imgKey1, imgKey2, imgKey3, txtLevel, imgCoinbg, imgCoinIcon, txtCoinCount, imgFrame2, imgFrame1,
      btnSetting1, imgHaveSound, imgNoSound, btnSetting2, btnSetting, btnPersonality, btnTips, btnUndo);

  if (GameModule* store = Game::ProgressStore()) store->RefreshVariableObj();
  ShowSoundIcons();

  Client* client = Client::Ins();
  // Without a client or its config this button is hidden.
  const bool moreGame = client && client->Config && client->Config->SupportMoreGame;
  SetShown(moreButton, moreGame);
  // Stays when the HUD closes, as the About button's does.
  OnClick(moreButton, [] {
    if (Client* c = Client::Ins(); c && c->Native) c->Native->MoreGame();
  });

  // The default is the reverse of moreGame's: without a client or config the button is shown.
  const bool feedback = !client || !client->Config || client->Config->SupportFeedback;
  SetShown(btnSetting2, feedback);
  if (Engine::UI::Button* about = btnSetting2.Get()) VelUI::UIGrey::SetBtnDisableGrey(*about, showFacebook());

  undoClick_ = OnClick(btnUndo, [this] { OnUndoBtnClick(); });
  settingClick_ = OnClick(btnSetting, [this] { BtnOthers(); });
  tipsClick_ = OnClick(btnTips, [this] { ActivateTips(); });
  soundClick_ = OnClick(btnSetting1, [this] { OnSettingSoundBtnClick(); });
  // Captures nothing, unlike the handlers around it, so it may outlast the HUD and its handle is
  // not kept. Without a config the app id passed on is an empty string.
  OnClick(btnSetting2, [] {
    Client* c = Client::Ins();
    Screens::Boards::ShowTRPass(c && c->Config ? c->Config->TarvoAppID : std::string(), nullptr, "About");
  });
  personalClick_ = OnClick(btnPersonality, [this] { OnPersonalBtnClick(); });

  // The event only reports later changes, so the labels need this first fill.
  RefreshCoinAndKeyCount();
  GameModule::EventOnRefreshCoinKey.Register({this, &GameBoard::RefreshCoinAndKeyCount});
  listening_ = true;
}

// The form the event calls; both arguments are ignored because the store is read afresh.
void GameBoard::RefreshCoinAndKeyCount(GameClient::ClientEvent&, const GameClient::EventArgs&) {
  RefreshCoinAndKeyCount();
}

void GameBoard::RefreshCoinAndKeyCount() {
  GameModule* store = Game::ProgressStore();
  // Without a store the labels and icons keep what they last showed.
  if (!store) return;
  // With 120 coins held and 15 picked up in this attempt the label reads 135.
  if (Engine::UI::Text* coins = txtCoinCount.Get())
    coins->SetText(std::to_string(store->Coin() + store->coinGetLastGame));
  const int keys = store->Key() + store->keyGetLastGame;
  // If LEVEL_MAX were 100, level 3 with a RePlayNum of 2 would read "Level:203".
  if (Engine::UI::Text* level = txtLevel.Get())
    level->SetText("Level:" + std::to_string(store->Level() + store->RePlayNum() * GameModule::LEVEL_MAX));
  // 0: none, 1 and 2: that many, anything else (more, or a negative total) all three.
  const int shown = (keys >= 0 && keys <= 2) ? keys : 3;
  // All three icons are set on every refresh, so a fall from 3 keys to 1 hides the second and
  // third.
  SetShown(imgKey1, shown >= 1);
  SetShown(imgKey2, shown >= 2);
  SetShown(imgKey3, shown >= 3);
}

void GameBoard::ShowSoundIcons() {
  const bool off = isNoSound();
  SetShown(imgHaveSound, !off);
  SetShown(imgNoSound, off);
}

void GameBoard::OnUndoBtnClick() {
  if (Game::GameManager* manager = Game::GameManager::Ins()) manager->Undo();
}

void GameBoard::ActivateTips() {
  Game::GameManager* manager = Game::GameManager::Ins();
  // Checked before the video, so none is started while a hint is already showing.
  if (!manager || manager->isShowTips) return;
  // The video may finish after the level was replaced: the hint goes to whichever level manager
  // is loaded then, or nowhere.
  GameModule::Ads_ShowVideo(
      [] {
        if (Game::GameManager* now = Game::GameManager::Ins()) now->ActivateTips();
      },
      "", nullptr);
}

void GameBoard::OnSettingSoundBtnClick() {
  const bool off = !isNoSound();
  // Saved before ShowSoundIcons, which reads the setting back to choose the icon.
  SetIsNoSound(off);
  // Turning sound on goes to full volume, not to an earlier level: music at 0.4 that is muted and
  // unmuted comes back at 1. SetVol also saves each volume; the voice player is left as it is.
  const float volume = off ? 0.0f : 1.0f;
  if (AudioManager* audio = AudioManager::Ins()) {
    if (AudioPlayer* music = audio->MusicPlayer.Get()) music->SetVol(volume);
    if (AudioPlayer* sfx = audio->SfxPlayer.Get()) sfx->SetVol(volume);
  }
  ShowSoundIcons();
}

void GameBoard::BtnOthers() {
  Engine::UI::Image* frame = imgFrame1.Get();
  // Returns before the flag flips, so isOthersOpen changes only when there is a drawer to move.
  if (!frame) return;
  Engine::Transform& t = frame->GetTransform();
  // A click while the drawer moves turns it round from where it is.
  Engine::Tween::KillAll(t);
  // Starts from the current position and takes the full half second whatever distance is left.
  Engine::Tween::LocalMove(t, {0.0f, isOthersOpen ? DrawerClosedY : DrawerOpenY, 0.0f}, DrawerSeconds);
  // Flips as the slide starts, not when it ends: a click while the drawer passes -275 on its way
  // up already finds it open and sends it back to -500.
  isOthersOpen = !isOthersOpen;
}

void GameBoard::OnPersonalBtnClick() { Screens::Boards::ShowPersonalBoard(); }

// Reflection registers this method by name so that template data can call it; a rename has to be
// made there too. The key check opens the lottery through the hook that InstallHudHooks fills.
void GameBoard::CheckKey() {
  if (GameClient::RewardsModule* rewards = Game::RewardsCatalogue()) rewards->CheckKey();
}

void GameBoard::OnUIClose() {
  VelUI::UIBehaviour::OnUIClose();
  // These five handlers capture this, so they must be off the buttons before the object goes away.
  RemoveClick(btnUndo, undoClick_);
  RemoveClick(btnSetting, settingClick_);
  RemoveClick(btnTips, tipsClick_);
  RemoveClick(btnSetting1, soundClick_);
  RemoveClick(btnPersonality, personalClick_);
  // Names the same object and method as the Register call in OnWake.
  if (listening_) GameModule::EventOnRefreshCoinKey.Remove({this, &GameBoard::RefreshCoinAndKeyCount});
  listening_ = false;
}

void GameBoard::OnDestroy() {
  // After a normal close listening_ is already false and this does nothing.
  if (listening_) GameModule::EventOnRefreshCoinKey.Remove({this, &GameBoard::RefreshCoinAndKeyCount});
  listening_ = false;
}

PARKLINE_REGISTER_COMPONENT(GameBoard, "GameBoard", VelUI::UIBehaviour) {}
