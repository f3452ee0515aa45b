#pragma once
// The rewards catalogue: 12 car models, 12 parking-spot styles and 5 background skins, the selected
// item of each kind, purchase counts and prices, the locked items, the prize board's contents and
// the new-spot meter. The client's Rewards slot (Client::Ins()->Rewards).

#include "client/core/base_module.h"
#include "game/progress/reward_type.h"

#include <string>
#include <vector>

namespace GameClient {

struct PersonalItemData {
  PersonalItemData(int index, RewardType type, std::string path, std::string name)
      : index(index), type(type), path(std::move(path)), name(std::move(name)) {}
  int index;
  RewardType type;
  std::string path;
  std::string name;
};

struct RewardItemData {
  RewardType type = RewardType::Coin;
  int Count = 0;
};

class RewardsModule : public BaseModule {
public:
  static constexpr int REWARD_COUNT = 9;
  static constexpr int DOUBLE_COIN_LIMIT = 20;

  std::vector<PersonalItemData> RewardList;
  std::vector<PersonalItemData> nowRewardsList;

  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  // Saved selections and counters.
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

  void RefreshList();
  int getRewardCost(RewardType type) const;
  void BuySuccessful(RewardType type);
  void RewardGetNumAdd();
  bool CheckNewParkBoardShow();
  void ResetGetNum();
  // Opens the key lottery when more than two keys are held.
  void CheckKey();
  std::vector<RewardItemData> GetBigReward();
};

} // namespace GameClient
