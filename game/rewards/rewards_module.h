#pragma once
// The rewards catalogue: 12 car models, 12 parking-spot styles and 5 background skins, the selected
// item of each kind, purchase counts and prices, the locked items, the prize board's contents and
// the new-spot meter. The client's Rewards slot (Client::Ins()->Rewards), installed by
// Game::RegisterGame.
//
// Every value is read from and written to the encrypted preferences at each access (nothing
// cached; a missing or unreadable value reads as its default):
//   "nowCarIndex", "nowParkIndex", "nowSkinIndex"  selected item of each kind, 1 at first
//   "buyCarNum", "buyParkNum", "buySkinNum"        items bought or won per kind, 0 at first
//   "rewardGet"                                     the new-spot meter (float), 0 at first
//   "car1".."car12", "park1".."park12", "skin1".."skin5"  unlock flags ("True"/"False")
// Main thread only.

#include "client/core/base_module.h"
#include "game/progress/reward_type.h"
#include "game/rewards/reward_catalogue.h"

#include <functional>
#include <string>
#include <vector>

namespace GameClient {

// A prize of the key lottery.
struct RewardItemData {
  RewardType type = RewardType::Coin;
  int Count = 0;
};

// What the catalogue and its shop cell reach in the screens, which are built on top of them. The
// screens fill them at start-up (or a test does); one that is not filled does nothing.
struct RewardsHooks {
  // Opens the key lottery.
  std::function<void()> showRewardBoard;
  // Has the open shop redraw its pictures of the selected items.
  std::function<void()> refreshPersonalBoard;
};

class RewardsModule : public BaseModule {
public:
  // Boxes on the prize board.
  static constexpr int REWARD_COUNT = 9;
  // The level-complete dialog offers the coin multiplier above this many coins.
  static constexpr int DOUBLE_COIN_LIMIT = 20;

  // The whole catalogue (RewardCatalogue()), filled by Init.
  std::vector<PersonalItemData> RewardList;
  // The locked items, in catalogue order; rebuilt by RefreshList.
  std::vector<PersonalItemData> nowRewardsList;

  // Draws a whole number in [min, max); empty: the engine's default random source.
  std::function<int(int min, int max)> RandomRange;

  // The installed hooks (all empty until something installs them).
  static RewardsHooks& Hooks();

  // Fills RewardList, lists the locked items, then calls cb.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  // Saved selections (an index outside its kind's range reads as 1) and purchase counters (a
  // negative saved count reads as 0).
  int nowCarIndex() const;
  void SetNowCarIndex(int value);
  int nowParkIndex() const;
  void SetNowParkIndex(int value);
  int nowSkinIndex() const;
  void SetNowSkinIndex(int value);
  int buyCarNum() const;
  void SetBuyCarNum(int value);
  int buyParkNum() const;
  void SetBuyParkNum(int value);
  int buySkinNum() const;
  void SetBuySkinNum(int value);
  // The new-spot meter.
  float rewardGetNum() const;
  void SetRewardGetNum(float value);

  // Lists every item whose flag is not saved as true, except the first of each kind ("car1",
  // "park1", "skin1"), which is never listed.
  void RefreshList();
  // The coin price of the next item of a kind from its purchase count n: a skin 1000 + 500n up to
  // n = 4, a spot style or a car 100 + 100n up to n = 11; 0 after that and for any other kind.
  int getRewardCost(RewardType type) const;
  // Counts one more item of a skin, car or spot style bought or won; any other kind is refused
  // ("购买类型错误").
  void BuySuccessful(RewardType type);
  // Adds 0.06 to the meter (once per won level).
  void RewardGetNumAdd();
  // True once the meter has reached 1, which puts it back to 0.
  bool CheckNewParkBoardShow();
  void ResetGetNum();
  // Opens the key lottery when more than two keys are held.
  void CheckKey();
  // The prize board: coins 10, 20, 30, 50, 100, 150, 200, 300, then a car whose Count is a random
  // whole number from 0 to 11.
  std::vector<RewardItemData> GetBigReward();
};

} // namespace GameClient
