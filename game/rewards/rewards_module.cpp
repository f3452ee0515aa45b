// Placeholder bodies; the rewards engineer replaces this file.
#include "game/rewards/rewards_module.h"

namespace GameClient {

void RewardsModule::Init(Action cb) {
  if (cb) cb();
}
int RewardsModule::nowCarIndex() const { return 1; }
void RewardsModule::SetNowCarIndex(int) {}
int RewardsModule::nowParkIndex() const { return 1; }
void RewardsModule::SetNowParkIndex(int) {}
int RewardsModule::nowSkinIndex() const { return 1; }
void RewardsModule::SetNowSkinIndex(int) {}
int RewardsModule::buyCarNum() const { return 0; }
void RewardsModule::SetBuyCarNum(int) {}
int RewardsModule::buyParkNum() const { return 0; }
void RewardsModule::SetBuyParkNum(int) {}
int RewardsModule::buySkinNum() const { return 0; }
void RewardsModule::SetBuySkinNum(int) {}
float RewardsModule::rewardGetNum() const { return 0.0f; }
void RewardsModule::SetRewardGetNum(float) {}
void RewardsModule::RefreshList() {}
int RewardsModule::getRewardCost(RewardType) const { return 0; }
void RewardsModule::BuySuccessful(RewardType) {}
void RewardsModule::RewardGetNumAdd() {}
bool RewardsModule::CheckNewParkBoardShow() { return false; }
void RewardsModule::ResetGetNum() {}
void RewardsModule::CheckKey() {}
std::vector<RewardItemData> RewardsModule::GetBigReward() { return {}; }

} // namespace GameClient
