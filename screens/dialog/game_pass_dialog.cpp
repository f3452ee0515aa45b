/*
 * Settles a won level and leads on to the next one. OnUIShow updates the store and the meter's
 * count at once, so the animation that follows only displays results. PlayWinSequence starts
 * LoadScene when the main icon arrives, and LoadScene, after the load, takes the dialog off the
 * stack and picks the board. tempCoin carries the attempt's coins across that gap, because the
 * store's own count is reset before the animation begins.
 */
#include "screens/dialog/game_pass_dialog.h"

#include "client/core/client.h"
#include "game/car/car_base.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/progress/game_module.h"
#include "game/rewards/rewards_module.h"
#include "game/seams/seams.h"
#include "library/localization/localized_util.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/audio/audio_manager.h"
#include "screens/boards/boards.h"
#include "screens/launcher/mod_menu.h"
#include "screens/widgets/common_tip.h"
#include "ui/framework/auto_bind.h"

#include <string>

using GameClient::Client;
using GameClient::GameModule;
using GameClient::RewardsModule;

namespace {

constexpr const char* WinEffect = "Effect_GameWin";

// The effect gets the spot's transform as well as its position; an unbound spot plays nothing.
void PlayEffectAt(const Engine::Ref<Engine::UI::RectTransform>& pot) {
  if (Engine::UI::RectTransform* rect = pot.Get()) {
    Engine::Transform& t = rect->GetTransform();
    Game::Seams::PlayEffect(WinEffect, t.Position(), &t);
  }
}

} // namespace

void GamePassDialog::Show() {
  if (ModMenu* menu = ModMenu::Ins()) menu->Overlay({"UI/AlphaBG", "UI/GamePassDialog"});
}

// The bound references stay empty in a copy, since OnWake binds them from the copy's own tool.
GamePassDialog::GamePassDialog(const GamePassDialog& other)
    : VelUI::UIBehaviour(other), tempCoin(other.tempCoin) {}

std::unique_ptr<Engine::Component> GamePassDialog::Clone() const {
  return std::unique_ptr<Engine::Component>(new GamePassDialog(*this));
}

std::string GamePassDialog::MeterText(float percent) { return Engine::FormatGeneral(percent) + "%"; }

void GamePassDialog::OnWake() {
  const auto* tool = GetComponent<VelUI::ComponentAutoBindTool>();
  VelUI::ComponentAutoBindTool::BindInOrder(tool, transEffPot1, transEffPot2, imgWinFlag, imgWinTXT,
                                            imgWinIcon, imgMainIcon, imgCarIcon, imgCarIconback, txtNum);

  // Only forklifts are stopped here; other car types and empty entries are passed over.
  if (Game::GameManager* manager = Game::GameManager::Ins())
    for (const auto& ref : manager->carBases)
      if (Game::Car::CarBase* car = ref.Get(); car && car->carType == Game::Car::CarType::Forklift)
        car->StopMove();
  if (AudioManager* audio = AudioManager::Ins())
    if (AudioPlayer* sfx = audio->SfxPlayer.Get()) sfx->Play("Audio/PassSuccess");
  GameModule::Ads_ShowBannerAds();
}

void GamePassDialog::OnUIShow(const VelUI::ShowArgs& args) {
  VelUI::UIBehaviour::OnUIShow(args);
  GameModule* store = Game::ProgressStore();
  RewardsModule* rewards = Game::RewardsCatalogue();
  // Comes before everything else so that LoadScene, about three seconds later, reads the new level
  // from store->Level().
  if (store) store->EnterNextLevel();

  // Read before RewardGetNumAdd, so the meter has a starting point: going from 0.25 to 0.5, it
  // opens at "25%", slides to 0.5 and then reads "50%".
  const float before = rewards ? rewards->rewardGetNum() : 0.0f;
  if (Engine::UI::Image* meter = imgCarIconback.Get()) meter->SetFillAmount(before);
  if (Engine::UI::Text* text = txtNum.Get()) text->SetText(MeterText(before * 100.0f));
  if (rewards) rewards->RewardGetNumAdd();

  if (store) {
    store->RealGetCoin();
    store->RealGetKey();
    // Has to be copied before ResetTempCoin. The reset itself matters to the HUD, which shows
    // Coin() plus coinGetLastGame: credited coins left there would be counted twice.
    tempCoin = store->coinGetLastGame;
    store->ResetTempCoin();
    store->ResetTempKey();
  }

  const float after = rewards ? rewards->rewardGetNum() : 0.0f;
  // Only the text is capped: 1.2 gives a fill target of 1.2 and "100%", while 0.5 gives 0.5 and
  // "50%". Without a catalogue both are 0.
  PlayWinSequence(after, after > 1.0f ? 100.0f : after * 100.0f);
}

// Every step whose image is missing is replaced by a pause of the same 0.8 s, so the later steps
// keep their times.
void GamePassDialog::PlayWinSequence(float fillTo, float percentTo) {
  Engine::Sequence sequence = Engine::Sequence::Create(GetWorld());
  // Tied to the dialog: its callbacks never run once the dialog is gone.
  sequence.SetTarget(*this);
  sequence.AppendCallback([this] { PlayEffectAt(transEffPot1); });
  sequence.AppendInterval(0.5f);
  sequence.AppendCallback([this] { PlayEffectAt(transEffPot2); });
  if (Engine::UI::Image* flag = imgWinFlag.Get())
    sequence.Append(
        Engine::Tween::LocalMoveY(flag->GetTransform(), 750.0f, 0.8f).SetEase(Engine::Ease::OutBack));
  else
    sequence.AppendInterval(0.8f);
  // The routine runs beside the sequence: its 1 s wait overlaps the 0.8 s meter step, so loading
  // starts 0.2 s after the meter has filled.
  auto arrived = [this] { StartRoutine(LoadScene()); };
  // Both branches must start LoadScene, because that routine is what closes the dialog.
  if (Engine::UI::Image* icon = imgMainIcon.Get())
    sequence.Append(Engine::Tween::LocalMoveX(icon->GetTransform(), 0.0f, 0.8f)
                        .SetEase(Engine::Ease::OutBack)
                        .OnComplete(arrived));
  else
    sequence.AppendInterval(0.8f).AppendCallback(arrived);
  if (Engine::UI::Image* meter = imgCarIconback.Get()) {
    // The tween's lambdas hold a Ref instead of the raw pointer, so an image destroyed in
    // mid-tween is skipped, not touched.
    Engine::Ref<Engine::UI::Image> ref(meter);
    sequence.Append(Engine::Tween::To([ref] { return ref ? ref->FillAmount() : 0.0f; },
                                      [ref](float v) {
                                        if (ref) ref->SetFillAmount(v);
                                      },
                                      fillTo, 0.8f)
                        .SetTarget(*meter));
  } else {
    sequence.AppendInterval(0.8f);
  }
  // Until this point the text still shows the percentage from before the win, even while the meter
  // moves.
  sequence.AppendCallback([this, percentTo] {
    if (Engine::UI::Text* text = txtNum.Get()) text->SetText(MeterText(percentTo));
  });
}

Engine::Routine GamePassDialog::LoadScene() {
  co_await Engine::WaitSeconds(1.0f);
  GameModule* store = Game::ProgressStore();
  // A next level that cannot be played falls back to the first one (the saved level stays, so the
  // next win moves on past the broken one), or leaves the HUD with a toast.
  std::string loaded;
  co_await Screens::LoadLevelScene(GetWorld().Scenes(), Screens::LevelSceneName(store ? store->Level() : 1),
                                   loaded);

  // Looked up again after the suspension instead of reusing the pointer from before the load.
  store = Game::ProgressStore();
  if (store) store->RefreshVariableObj();
  RewardsModule* rewards = Game::RewardsCatalogue();
  const bool meterFull = rewards && rewards->CheckNewParkBoardShow();
  const int coins = tempCoin;
  ModMenu* menu = ModMenu::Ins();
  // Many coins win over a full meter: with both, the coin multiplier opens and the new-spot board
  // does not. The comparison is strict, so coins equal to DOUBLE_COIN_LIMIT do not count as many.
  if (meterFull || coins > RewardsModule::DOUBLE_COIN_LIMIT) {
    if (menu) menu->Back(true);
    // The dialog is gone by now (destroyed at the end of this frame): only locals from here on.
    if (coins > RewardsModule::DOUBLE_COIN_LIMIT)
      Screens::Boards::ShowDoubleCoinBoard(coins);
    else
      Screens::Boards::ShowNewParkBoard();
  } else {
    const int keys = store ? store->Key() : 0;
    if (menu) menu->Back(true);
    // Three keys open the lottery, two do not; it is considered only when neither coins nor meter
    // claimed the board.
    if (keys > 2) Screens::Boards::ShowRewardBoard();
  }
}

void GamePassDialog::OnUIClose() {
  VelUI::UIBehaviour::OnUIClose();
  GameModule* store = Game::ProgressStore();
  if (store) store->CheckGift();
  // Makes a listening HUD rewrite its coins, keys and level label, which changed while the dialog
  // was up.
  GameModule::EventOnRefreshCoinKey.Trigger();
  Client* client = Client::Ins();
  // An exact match, not a threshold: with InterShow at 3, a playerTimes of 3 asks for the
  // interstitial and 4 does not.
  if (store && client && client->Config && store->playerTimes == client->Config->InterShow)
    GameModule::ShowInter("", nullptr, nullptr);
  // Pairs with the Ads_ShowBannerAds call in OnWake.
  GameModule::Ads_HideBannerAds();
}

PARKLINE_REGISTER_COMPONENT(GamePassDialog, "GamePassDialog", VelUI::UIBehaviour) {}
