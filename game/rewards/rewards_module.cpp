/*
 * Keeps the player's selections, purchase counts and new-spot meter in the encrypted preferences,
 * and derives prices and the list of locked items from them. Getters read the store again at each
 * call and correct out-of-range indexes and counts on the way out, while setters write what they
 * are given. RewardList and nowRewardsList are the in-memory copies: Init fills both before it
 * runs its callback, and nowRewardsList changes afterwards only when RefreshList runs or a caller
 * edits it.
 */
#include "game/rewards/rewards_module.h"
#include "game/game.h"

#include "client/core/client.h"
#include "game/progress/game_module.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/guard.h"

#include <string_view>

namespace GameClient {

namespace {

using VelPlugin::Security::EncryptedPrefs;

// These strings are the storage keys of existing saves; renaming one makes its value read as the
// default.
constexpr std::string_view NowCarKey = "nowCarIndex";
constexpr std::string_view NowParkKey = "nowParkIndex";
constexpr std::string_view NowSkinKey = "nowSkinIndex";
constexpr std::string_view BuyCarKey = "buyCarNum";
constexpr std::string_view BuyParkKey = "buyParkNum";
constexpr std::string_view BuySkinKey = "buySkinNum";
constexpr std::string_view MeterKey = "rewardGet";

constexpr float MeterStep = 0.06f;

// The saved selections name model and decoration resources: one outside the kind's range is the
// first item.
int SavedSelection(std::string_view key, RewardType type) {
  const int index = EncryptedPrefs::GetInt(key, 1);
  // The limit depends on the kind: a saved 7 is kept for a car (1 to 12) but reads as 1 for a skin
  // (1 to 5). The stored value itself is not rewritten.
  return index >= 1 && index <= CatalogueCount(type) ? index : 1;
}

// A negative count would make a price below the first one.
int SavedCount(std::string_view key) {
  const int count = EncryptedPrefs::GetInt(key, 0);
  return count < 0 ? 0 : count;
}

// The first item of each kind is everyone's from the start.
bool IsStarterItem(const PersonalItemData& item) { return item.index == 1; }

} // namespace

RewardsHooks& RewardsModule::Hooks() {
  // One set of hooks shared by the whole program, created on the first call, so screens can fill
  // it before any module instance exists.
  static RewardsHooks hooks;
  return hooks;
}

void RewardsModule::Init(Action cb) {
  RewardList = RewardCatalogue();
  RefreshList();
  if (cb) cb();
}

int RewardsModule::nowCarIndex() const { return SavedSelection(NowCarKey, RewardType::Car); }
void RewardsModule::SetNowCarIndex(int value) { EncryptedPrefs::SetInt(NowCarKey, value); }
int RewardsModule::nowParkIndex() const { return SavedSelection(NowParkKey, RewardType::Park); }
void RewardsModule::SetNowParkIndex(int value) { EncryptedPrefs::SetInt(NowParkKey, value); }
int RewardsModule::nowSkinIndex() const { return SavedSelection(NowSkinKey, RewardType::Skin); }
void RewardsModule::SetNowSkinIndex(int value) { EncryptedPrefs::SetInt(NowSkinKey, value); }

int RewardsModule::buyCarNum() const { return SavedCount(BuyCarKey); }
void RewardsModule::SetBuyCarNum(int value) { EncryptedPrefs::SetInt(BuyCarKey, value); }
int RewardsModule::buyParkNum() const { return SavedCount(BuyParkKey); }
void RewardsModule::SetBuyParkNum(int value) { EncryptedPrefs::SetInt(BuyParkKey, value); }
int RewardsModule::buySkinNum() const { return SavedCount(BuySkinKey); }
void RewardsModule::SetBuySkinNum(int value) { EncryptedPrefs::SetInt(BuySkinKey, value); }

float RewardsModule::rewardGetNum() const { return EncryptedPrefs::GetFloat(MeterKey, 0.0f); }
void RewardsModule::SetRewardGetNum(float value) { EncryptedPrefs::SetFloat(MeterKey, value); }

void RewardsModule::RefreshList() {
  // Emptied first, since a second call would otherwise list each locked item twice.
  nowRewardsList.clear();
  for (const PersonalItemData& item : RewardCatalogue()) {
    if (IsStarterItem(item)) continue;
    // The flag's key is the lower-case name ("car2"), not the sprite path ("Car2"). A missing flag
    // counts as locked.
    if (!EncryptedPrefs::GetBool(item.name, false)) nowRewardsList.push_back(item);
  }
}

// Worked prices: the first car costs 100 (n = 0), the last step is 1200 (n = 11), and n = 12 gives
// 0. Skins run from 1000 to 3000 (n = 4). The counts come through SavedCount, so n is never
// negative here.
int RewardsModule::getRewardCost(RewardType type) const {
  switch (type) {
  case RewardType::Skin: {
    const int n = buySkinNum();
    return n <= 4 ? 1000 + 500 * n : 0;
  }
  case RewardType::Park: {
    const int n = buyParkNum();
    return n < 12 ? 100 + 100 * n : 0;
  }
  case RewardType::Car: {
    const int n = buyCarNum();
    return n <= 11 ? 100 + 100 * n : 0;
  }
  default: return 0;
  }
}

// Raises only the counter, which moves the next price up a step: a car goes from 100 to 200 after
// the first one. The unlock flag and nowRewardsList are not touched here.
void RewardsModule::BuySuccessful(RewardType type) {
  switch (type) {
  case RewardType::Skin: SetBuySkinNum(buySkinNum() + 1); break;
  case RewardType::Car: SetBuyCarNum(buyCarNum() + 1); break;
  case RewardType::Park: SetBuyParkNum(buyParkNum() + 1); break;
  default: Engine::Log::Error("购买类型错误"); break;
  }
}

void RewardsModule::RewardGetNumAdd() { SetRewardGetNum(rewardGetNum() + MeterStep); }

bool RewardsModule::CheckNewParkBoardShow() {
  // Sixteen steps of 0.06 from zero make about 0.96 and the seventeenth about 1.02, so the answer
  // is true after seventeen wins. The reset drops the excess above 1, and asking again straight
  // away gives false.
  if (rewardGetNum() < 1.0f) return false;
  SetRewardGetNum(0.0f);
  return true;
}

void RewardsModule::ResetGetNum() { SetRewardGetNum(0.0f); }

void RewardsModule::CheckKey() {
  const GameModule* store = Game::ProgressStore();
  if (!store || store->Key() <= 2) return;
  // Guarded so that an exception from the screen does not reach the caller.
  if (const auto& show = Hooks().showRewardBoard) Engine::Guard([&] { show(); });
}

std::vector<RewardItemData> RewardsModule::GetBigReward() {
  std::vector<RewardItemData> prizes;
  for (int coins : {10, 20, 30, 50, 100, 150, 200, 300}) prizes.push_back({RewardType::Coin, coins});
  const int car = RandomRange ? RandomRange(0, 12) : Engine::Random::Default().Range(0, 12);
  prizes.push_back({RewardType::Car, car});
  return prizes;
}

} // namespace GameClient
