#pragma once
// The player's progress store, a module of the client on the client's object
// (Client::Ins()->Game, installed by Game::RegisterGame):
// - coins, keys, the current level and the completed passes, read from and written to the
//   encrypted preferences at each access (nothing cached; a missing or unreadable value reads as
//   its default);
// - the coins and keys picked up in the running attempt, held apart until the level is won;
// - the count of finished levels for the gift board;
// - the persistent car pool "CarPool";
// - the chosen background skin and parking-spot style, applied to the level's decoration objects;
// - static helpers for rewarded videos, interstitials and the banner.
// Every change of coins, keys or the attempt's pickups raises EventOnRefreshCoinKey with no
// arguments. Main thread only.

#include "client/core/base_module.h"
#include "client/core/client_event.h"
#include "game/pool/pool.h"
#include "library/json/json_node.h"
#include "game/progress/reward_type.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {
class Sprite;
class Texture2D;
} // namespace Engine

namespace GameClient {

// What the store reaches in the screens and the UI toolkit, which are built on top of it. Start-up
// code (or a test) installs them; one that is not installed does nothing.
struct GameModuleHooks {
  // A toast with a user-visible text.
  std::function<void(const std::string& text)> showTip;
  // Opens the gift board.
  std::function<void()> showBigRewardBoard;
  // Gives the code-built quad on the background decoration its skin texture (nullptr when the
  // picture could not be loaded).
  std::function<void(Engine::SceneObject& variableBG, std::shared_ptr<Engine::Texture2D> texture)>
      setSkinTexture;
  // A sprite of a shared atlas by name (nullptr when the atlas has none of that name).
  std::function<std::shared_ptr<Engine::Sprite>(std::string_view atlas, std::string_view name)> atlasSprite;
};

class GameModule : public Engine::Component, public BaseModule {
public:
  // Most keys held.
  static constexpr int KEY_LIMIT = 3;
  // Number of levels.
  static constexpr int LEVEL_MAX = 200;

  // Raised with no arguments on every change of coins, keys or the attempt's pickups.
  static inline ClientEvent EventOnRefreshCoinKey;

  // Levels finished since the gift board last opened (not saved).
  int playerTimes = 0;
  // Coins picked up in the running attempt.
  int coinGetLastGame = 0;
  // Keys picked up in the running attempt.
  int keyGetLastGame = 0;
  // The persistent car pool, made by Init.
  Engine::Ref<BrimUtility::Pool> carPool;
  // The level's decoration objects (tags "VariableBG", "VariableCar", "VariableEnd").
  Engine::Ref<Engine::SceneObject> variableBG;
  Engine::Ref<Engine::SceneObject> variableCar;
  Engine::Ref<Engine::SceneObject> variableEnd;
  // When set, Ads_ShowBannerAds does nothing.
  static inline bool IsNoADS = false;

  // The installed hooks (all empty until something installs them).
  static GameModuleHooks& Hooks();

  // ---- module ----
  // Makes the object "CarPool" with a pool on it, kept across scene loads, then calls cb.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  // ---- decoration objects ----
  Engine::SceneObject* VariableBG() const { return variableBG.Get(); }
  void SetVariableBG(Engine::SceneObject* object) { variableBG = Engine::Ref<Engine::SceneObject>(object); }
  Engine::SceneObject* VariableCar() const { return variableCar.Get(); }
  void SetVariableCar(Engine::SceneObject* object) { variableCar = Engine::Ref<Engine::SceneObject>(object); }
  Engine::SceneObject* VariableEnd() const { return variableEnd.Get(); }
  void SetVariableEnd(Engine::SceneObject* object) { variableEnd = Engine::Ref<Engine::SceneObject>(object); }

  // ---- saved values ----
  // "Coin", 50 at first. Writing raises the event.
  int Coin() const;
  void SetCoin(int value);
  // "Key", 0 at first. Writing caps at KEY_LIMIT ("钥匙已满" logged) and raises the event.
  int Key() const;
  void SetKey(int value);
  // "Level", 1 at first.
  int Level() const;
  void SetLevel(int value);
  // "RePlayNum": completed passes through all levels, 0 at first.
  int RePlayNum() const;
  void SetRePlayNum(int value);
  // "variableSkinPath": the chosen background skin, "Skin1" at first and whenever the saved name
  // is no skin of the catalogue.
  std::string variableSkinPath() const;
  void SetVariableSkinPath(std::string_view path);
  // "variableEndPath": the chosen spot style; empty when none is saved or the saved name is no
  // spot style of the catalogue.
  std::string variableEndPath() const;
  void SetVariableEndPath(std::string_view path);

  // ---- coins and keys ----
  // A negative count is refused ("增加金币数量有误"); the sum stops at the int maximum.
  void AddCoin(int num);
  void AddCoin() { AddCoin(2); }
  // False for a negative count or when fewer than num coins are held.
  bool UseCoin(int num);
  // A negative count is refused ("增加钥匙数量有误"); capped at KEY_LIMIT.
  void AddKey(int num);
  void AddKey() { AddKey(1); }
  bool UseKey();
  // False for a negative count or when fewer than num keys are held.
  bool UseKey(int num);

  // ---- the attempt's pickups ----
  // +2 coins, raises the event and plays "Audio/EatCoin".
  void GetTempCoin();
  // +1 key, raises the event.
  void GetTempKey();
  void ResetTempCoin();
  void ResetTempKey();
  // Adds the attempt's coins (keys) to the saved ones; the attempt's counters stay as they are.
  void RealGetCoin();
  void RealGetKey();

  // ---- levels and gifts ----
  // Level + 1; past LEVEL_MAX one more pass and level 1 again.
  void EnterNextLevel();
  // Counts a finished level; past the configuration's BigRewardShow the gift board opens and the
  // count starts again.
  void CheckGift();

  // ---- decorations ----
  // Applies a catalogue item to the level's decoration objects: a background skin (saved as
  // variableSkinPath) or a spot style (saved as variableEndPath). A name that is no item of that
  // kind in the catalogue is refused (logged).
  void ChangeVariable(RewardType type, std::string_view Path);
  // Finds the level's decoration objects by tag and applies the saved spot style (when there is
  // one) and skin.
  void RefreshVariableObj();

  // ---- ads (through the client's ads module) ----
  // A rewarded video: finishCb runs only when the video reports success ("Status" true); a video
  // that is not ready or that fails shows its toast.
  static void Ads_ShowVideo(Action finishCb, const std::string& placement = {}, Action startCb = nullptr);
  static void ShowInter(const std::string& placement, Action startCb, Action finishCb);
  static void Ads_ShowBannerAds();
  static void Ads_HideBannerAds();

  // ---- purchases ----
  // The goods the purchase module hands on (IAPModule::EventOnPayResult). No item of this game is
  // sold, so they are logged for the record.
  void OnPayResult(const VelPlugin::Data::Json::JArrayPtr& goods);

private:
  EventConnection payResults_;
};

} // namespace GameClient
