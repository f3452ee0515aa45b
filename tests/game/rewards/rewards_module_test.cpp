// The rewards catalogue as the client's Rewards module: the slot's factory, the catalogue table,
// the saved selections and counters, the locked list, the prices, the new-spot meter, the key
// lottery check and the prize board.
#include "tests/client/client_fixture.h"

#include "client/core/rewards_module.h"
#include "game/game.h"
#include "game/progress/game_module.h"
#include "game/rewards/reward_catalogue.h"
#include "game/rewards/rewards_module.h"
#include "game/seams/seams.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/random.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ClientTest;
using Engine::LogLevel;
using GameClient::Client;
using GameClient::PersonalItemData;
using GameClient::RewardItemData;
using GameClient::RewardsModule;
using GameClient::RewardType;
using VelPlugin::Security::EncryptedPrefs;

// A started client whose Game and Rewards slots hold the game's modules.
class RewardsModuleTest : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The factories have to be in place before the first call of Started(), which is what starts
    // the client. A test can still swap them at the top of its body.
    Game::InstallClientModules();
  }

  void TearDown() override {
    ClientFixture::TearDown();
    Client::SetGameModuleFactory(nullptr);
    Client::SetRewardsModuleFactory(nullptr);
    // Factories, hooks and seams are static and outlive the test. The hooks set below capture
    // locals of a test body by reference, so one left behind would point at a dead stack frame in
    // the next test.
    RewardsModule::Hooks() = {};
    Game::Seams::Reset();
  }

  // Starts the client on the first call and hands out the same one afterwards. Rewards() and
  // Store() both come through here, so whatever the start depends on must be set before any of the
  // three is called.
  Client& Started() {
    if (!client_) client_ = &StartedClient();
    return *client_;
  }
  RewardsModule& Rewards() {
    RewardsModule* rewards = Started().Rewards;
    EXPECT_NE(rewards, nullptr);
    return *rewards;
  }
  GameClient::GameModule& Store() { return *Started().Game.Get(); }

  // Keeps the order of the list, so the first and last names can be checked as well as membership.
  static std::vector<std::string> Names(const std::vector<PersonalItemData>& items) {
    std::vector<std::string> names;
    for (const PersonalItemData& item : items) names.push_back(item.name);
    return names;
  }

private:
  Client* client_ = nullptr;
};

// ---- the Rewards slot ----

TEST_F(RewardsModuleTest, TheGamesFactoryPutsTheCatalogueInTheRewardsSlot) {
  Client& client = Started();
  ASSERT_NE(client.Rewards, nullptr);
  // Stops the test here if the list is shorter, since the next lines index entry 9, the last of
  // the ten.
  ASSERT_EQ(client.modList.size(), 10u);
  EXPECT_EQ(client.modList[9], static_cast<GameClient::BaseModule*>(client.Rewards));
  // A null cast shows that the slot does not hold the placeholder.
  EXPECT_EQ(dynamic_cast<GameClient::PlaceholderRewardsModule*>(client.modList[9]), nullptr);
  // Init has run: the whole catalogue is listed.
  EXPECT_EQ(client.Rewards->RewardList.size(), 29u);
}

TEST_F(RewardsModuleTest, RegisteringTheGameInstallsBothSlots) {
  // Takes back what SetUp installed, so the slots can only be filled by RegisterGame. The client
  // is started after that.
  Client::SetGameModuleFactory(nullptr);
  Client::SetRewardsModuleFactory(nullptr);
  Game::RegisterGame();
  Client& client = Started();
  EXPECT_NE(client.Game.Get(), nullptr);
  ASSERT_NE(client.Rewards, nullptr);
  EXPECT_EQ(client.modList[9], static_cast<GameClient::BaseModule*>(client.Rewards));
}

// ---- the catalogue ----

TEST(RewardCatalogue, HoldsTwelveCarsTwelveSpotStylesAndFiveSkinsInOrder) {
  const std::vector<PersonalItemData>& items = GameClient::RewardCatalogue();
  // 12 + 12 + 5 = 29. The loop below indexes up to 28, so a shorter table has to end the test
  // here.
  ASSERT_EQ(items.size(), 29u);
  struct Kind {
    RewardType type;
    const char* path;
    const char* name;
    int count;
  };
  const Kind kinds[] = {{RewardType::Car, "Car", "car", 12},
                        {RewardType::Park, "Park", "park", 12},
                        {RewardType::Skin, "Skin", "skin", 5}};
  // Runs on through the whole table while i starts again at 1 for each kind: Park1 is entry 12,
  // Skin1 entry 24 and Skin5 entry 28.
  std::size_t at = 0;
  for (const Kind& kind : kinds) {
    EXPECT_EQ(GameClient::CatalogueCount(kind.type), kind.count);
    for (int i = 1; i <= kind.count; ++i, ++at) {
      const PersonalItemData& item = items[at];
      SCOPED_TRACE(item.path);
      EXPECT_EQ(item.index, i);
      EXPECT_EQ(item.type, kind.type);
      EXPECT_EQ(item.path, kind.path + std::to_string(i));
      EXPECT_EQ(item.name, kind.name + std::to_string(i));
      // Compares addresses: both lookups, by number and by path, must return the table's own entry
      // and not an equal copy.
      EXPECT_EQ(GameClient::FindCatalogueItem(kind.type, i), &item);
      EXPECT_EQ(GameClient::FindCatalogueItem(kind.type, item.path), &item);
    }
  }
  EXPECT_EQ(GameClient::CatalogueCount(RewardType::Coin), 0);
  EXPECT_EQ(GameClient::CatalogueCount(RewardType::Line), 0);
}

TEST(RewardCatalogue, FindsNothingOutsideAKindsItems) {
  struct Case {
    RewardType type;
    const char* path;
  };
  // Among these are a number past the last skin, a path that belongs to another kind, a
  // zero-padded number, a name in place of a path (lower case), and a real path asked for under a
  // kind without items.
  const Case byPath[] = {{RewardType::Skin, "Skin6"},  {RewardType::Skin, "Park1"},
                         {RewardType::Park, "Park01"}, {RewardType::Car, "car1"},
                         {RewardType::Coin, "Car1"},   {RewardType::Park, ""}};
  for (const Case& c : byPath) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GameClient::FindCatalogueItem(c.type, std::string_view(c.path)), nullptr);
  }
  // Item numbers start at 1, so 0 lies before the first item; 13 and 6 are one past the last car
  // and the last skin.
  EXPECT_EQ(GameClient::FindCatalogueItem(RewardType::Car, 0), nullptr);
  EXPECT_EQ(GameClient::FindCatalogueItem(RewardType::Car, 13), nullptr);
  EXPECT_EQ(GameClient::FindCatalogueItem(RewardType::Skin, 6), nullptr);
  EXPECT_EQ(GameClient::FindCatalogueItem(RewardType::Line, 1), nullptr);
}

// ---- saved values ----

TEST_F(RewardsModuleTest, AFreshInstallListsTwentySixLockedItemsAndPricesTheFirstPurchases) {
  RewardsModule& rewards = Rewards();
  // 29 items less the first of each kind. The size is asserted because front() and back() below
  // need a list that isn't empty.
  ASSERT_EQ(rewards.nowRewardsList.size(), 26u);
  const std::vector<std::string> names = Names(rewards.nowRewardsList);
  for (const char* starter : {"car1", "park1", "skin1"})
    EXPECT_EQ(std::find(names.begin(), names.end(), starter), names.end()) << starter;
  EXPECT_EQ(names.front(), "car2");
  EXPECT_EQ(names.back(), "skin5");

  EXPECT_EQ(rewards.getRewardCost(RewardType::Car), 100);
  EXPECT_EQ(rewards.getRewardCost(RewardType::Park), 100);
  EXPECT_EQ(rewards.getRewardCost(RewardType::Skin), 1000);
  // With nothing saved a selection reads as 1, the first item, and not as 0.
  EXPECT_EQ(rewards.nowCarIndex(), 1);
  EXPECT_EQ(rewards.nowParkIndex(), 1);
  EXPECT_EQ(rewards.nowSkinIndex(), 1);
  EXPECT_EQ(rewards.rewardGetNum(), 0.0f);
}

TEST_F(RewardsModuleTest, SelectionsAndCountersAreSavedUnderTheirKeys) {
  RewardsModule& rewards = Rewards();
  // The three selections differ from each other, as do the three counters, so a value saved under
  // the wrong key shows up. 12 and 5 are the highest valid numbers of their kinds.
  rewards.SetNowCarIndex(7);
  rewards.SetNowParkIndex(12);
  rewards.SetNowSkinIndex(5);
  rewards.SetBuyCarNum(3);
  rewards.SetBuyParkNum(4);
  rewards.SetBuySkinNum(2);
  rewards.SetRewardGetNum(0.5f);
  // Read straight from the preferences, past the getters. The fallback 0 equals none of the
  // expected values, so a key that was never written fails.
  EXPECT_EQ(EncryptedPrefs::GetInt("nowCarIndex", 0), 7);
  EXPECT_EQ(EncryptedPrefs::GetInt("nowParkIndex", 0), 12);
  EXPECT_EQ(EncryptedPrefs::GetInt("nowSkinIndex", 0), 5);
  EXPECT_EQ(EncryptedPrefs::GetInt("buyCarNum", 0), 3);
  EXPECT_EQ(EncryptedPrefs::GetInt("buyParkNum", 0), 4);
  EXPECT_EQ(EncryptedPrefs::GetInt("buySkinNum", 0), 2);
  EXPECT_EQ(EncryptedPrefs::GetFloat("rewardGet", 0), 0.5f);
  EXPECT_EQ(rewards.nowCarIndex(), 7);
  EXPECT_EQ(rewards.nowParkIndex(), 12);
  EXPECT_EQ(rewards.nowSkinIndex(), 5);
  EXPECT_EQ(rewards.buyCarNum(), 3);
  EXPECT_EQ(rewards.buyParkNum(), 4);
  EXPECT_EQ(rewards.buySkinNum(), 2);
  EXPECT_EQ(rewards.rewardGetNum(), 0.5f);
}

// Saved values come from a file the player can edit; a selection feeds model paths and a counter
// the prices.
TEST_F(RewardsModuleTest, SavedValuesOutsideTheirRangeReadAsTheDefaults) {
  RewardsModule& rewards = Rewards();
  struct Case {
    const char* key;
    int saved;
    // A pointer to the getter lets one table cover selections and counters alike.
    int (RewardsModule::*read)() const;
    int reads;
  };
  // A selection must lie between 1 and its kind's item count, otherwise it reads as 1: car 12
  // stays, car 13 becomes 1. A counter has only a lower bound: -3 reads as 0, while 40 stays
  // although there are only 12 spots.
  const Case cases[] = {
      {"nowCarIndex", 13, &RewardsModule::nowCarIndex, 1},
      {"nowCarIndex", 0, &RewardsModule::nowCarIndex, 1},
      {"nowCarIndex", 12, &RewardsModule::nowCarIndex, 12},
      {"nowParkIndex", -4, &RewardsModule::nowParkIndex, 1},
      {"nowSkinIndex", 6, &RewardsModule::nowSkinIndex, 1},
      {"nowSkinIndex", 5, &RewardsModule::nowSkinIndex, 5},
      {"buyCarNum", -3, &RewardsModule::buyCarNum, 0},
      {"buySkinNum", -1, &RewardsModule::buySkinNum, 0},
      {"buyParkNum", 40, &RewardsModule::buyParkNum, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
    // Written past the setters, so the getter itself has to apply the range.
    EncryptedPrefs::SetInt(c.key, c.saved);
    EXPECT_EQ((rewards.*c.read)(), c.reads);
  }
  // Text that is no number counts as zero purchases, which gives the first skin price.
  EncryptedPrefs::SetString("buySkinNum", "lots");
  EXPECT_EQ(rewards.getRewardCost(RewardType::Skin), 1000);
}

// ---- the locked list ----

TEST_F(RewardsModuleTest, TheLockedListFollowsTheSavedFlagsButNeverHoldsTheFirstItems) {
  RewardsModule& rewards = Rewards();
  // The flag's key is the item's name, and true takes the item off the locked list.
  EncryptedPrefs::SetBool("car3", true);
  EncryptedPrefs::SetBool("park12", true);
  EncryptedPrefs::SetBool("skin4", false);
  EncryptedPrefs::SetBool("car1", false); // a first item stays off the list even when saved locked
  // Text that is no truth value leaves the item locked.
  EncryptedPrefs::SetString("skin2", "maybe");
  rewards.RefreshList();
  const std::vector<std::string> names = Names(rewards.nowRewardsList);
  // 29 less the three first items, car3 and park12. The flag saved for car1 changes nothing.
  EXPECT_EQ(names.size(), 24u);
  for (const char* gone : {"car1", "car3", "park1", "park12", "skin1"})
    EXPECT_EQ(std::find(names.begin(), names.end(), gone), names.end()) << gone;
  for (const char* kept : {"car2", "skin2", "skin4"})
    EXPECT_NE(std::find(names.begin(), names.end(), kept), names.end()) << kept;

  // Rebuilt, not appended to.
  rewards.RefreshList();
  // A refresh that appended would give 48.
  EXPECT_EQ(rewards.nowRewardsList.size(), 24u);
}

// ---- prices and purchases ----

TEST_F(RewardsModuleTest, PricesFollowEachKindsTable) {
  RewardsModule& rewards = Rewards();
  struct Case {
    RewardType type;
    int bought;
    int price;
  };
  // Skins cost 1000 + 500 per skin bought, so 3000 after four; cars and spots cost 100 + 100 per
  // purchase, so 1200 after eleven. Once the count reaches the number of items the price is 0, as
  // it is for the kinds without items.
  const Case cases[] = {
      {RewardType::Skin, 0, 1000}, {RewardType::Skin, 1, 1500},  {RewardType::Skin, 4, 3000},
      {RewardType::Skin, 5, 0},    {RewardType::Skin, 9, 0},     {RewardType::Park, 0, 100},
      {RewardType::Park, 5, 600},  {RewardType::Park, 11, 1200}, {RewardType::Park, 12, 0},
      {RewardType::Car, 0, 100},   {RewardType::Car, 11, 1200},  {RewardType::Car, 12, 0},
      {RewardType::Car, 30, 0},    {RewardType::Coin, 0, 0},     {RewardType::Line, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " after " + std::to_string(c.bought));
    // All three counters get the same count, so only the kind asked for decides the price: at 5 a
    // skin costs 0 but a spot 600.
    rewards.SetBuySkinNum(c.bought);
    rewards.SetBuyParkNum(c.bought);
    rewards.SetBuyCarNum(c.bought);
    EXPECT_EQ(rewards.getRewardCost(c.type), c.price);
  }
}

TEST_F(RewardsModuleTest, TwelveCarPurchasesRaiseThePriceUntilItIsZero) {
  RewardsModule& rewards = Rewards();
  for (int n = 0; n < 12; ++n) {
    // The price is read before the purchase is counted: 100 at n = 0, 1200 at n = 11.
    EXPECT_EQ(rewards.getRewardCost(RewardType::Car), 100 + 100 * n);
    rewards.BuySuccessful(RewardType::Car);
  }
  EXPECT_EQ(rewards.buyCarNum(), 12);
  EXPECT_EQ(rewards.getRewardCost(RewardType::Car), 0);
  // The other kinds keep their own counts.
  EXPECT_EQ(rewards.getRewardCost(RewardType::Park), 100);
  EXPECT_EQ(rewards.getRewardCost(RewardType::Skin), 1000);
}

TEST_F(RewardsModuleTest, APurchaseOfAKindWithoutItemsIsRefused) {
  RewardsModule& rewards = Rewards();
  // One spot and one skin are counted first, so the checks at the end can tell a refused purchase
  // from one that changes or clears another kind's counter.
  rewards.BuySuccessful(RewardType::Park);
  rewards.BuySuccessful(RewardType::Skin);
  for (RewardType type : {RewardType::Coin, RewardType::Line}) {
    // Without this the second kind could pass on the message logged for the first.
    Log().Clear();
    rewards.BuySuccessful(type);
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "购买类型错误"));
  }
  EXPECT_EQ(rewards.buyCarNum(), 0);
  EXPECT_EQ(rewards.buyParkNum(), 1);
  EXPECT_EQ(rewards.buySkinNum(), 1);
}

// ---- the new-spot meter ----

// The meter is saved as text and read back at each addition.
TEST_F(RewardsModuleTest, TheMeterReachesOneAtTheSeventeenthAdditionOnce) {
  RewardsModule& rewards = Rewards();
  // Each addition is worth 0.06: sixteen make 0.96, still below one, and the seventeenth makes
  // about 1.02. Asking after each addition also shows that a "no" leaves the meter as it is.
  for (int i = 1; i <= 16; ++i) {
    rewards.RewardGetNumAdd();
    EXPECT_FALSE(rewards.CheckNewParkBoardShow()) << "addition " << i;
  }
  EXPECT_NEAR(rewards.rewardGetNum(), 0.96f, 1e-5f);
  rewards.RewardGetNumAdd();
  // A "yes" also empties the meter, so the same filling can't be reported twice; the second call
  // below returns false.
  EXPECT_TRUE(rewards.CheckNewParkBoardShow());
  EXPECT_EQ(rewards.rewardGetNum(), 0.0f);
  EXPECT_FALSE(rewards.CheckNewParkBoardShow());

  // Raises the meter from 0 first, so that the reset has something to clear.
  rewards.RewardGetNumAdd();
  rewards.ResetGetNum();
  EXPECT_EQ(rewards.rewardGetNum(), 0.0f);
}

// ---- the key lottery ----

TEST_F(RewardsModuleTest, TheKeyLotteryOpensOnlyAboveTwoKeys) {
  RewardsModule& rewards = Rewards();
  int shown = 0;
  RewardsModule::Hooks().showRewardBoard = [&] { ++shown; };
  struct Case {
    int keys;
    int shows;
  };
  // 2 and 3 are the two sides of the limit.
  for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 1}}) {
    SCOPED_TRACE(c.keys);
    shown = 0;
    Store().SetKey(c.keys);
    rewards.CheckKey();
    EXPECT_EQ(shown, c.shows);
  }
  // Without a board to open nothing happens.
  RewardsModule::Hooks() = {};
  // The store still holds 3 keys from the last case, so the check gets as far as opening the board
  // and must cope with an empty hook.
  rewards.CheckKey();
}

TEST_F(RewardsModuleTest, WithoutAProgressStoreTheKeyLotteryStaysShut) {
  // Has to come before Rewards(), which starts the client.
  Client::SetGameModuleFactory(nullptr);
  int shown = 0;
  RewardsModule::Hooks().showRewardBoard = [&] { ++shown; };
  // Three keys open the lottery when there is a store, so a board that stays shut here is down to
  // the missing store.
  EncryptedPrefs::SetInt("Key", 3);
  Rewards().CheckKey();
  EXPECT_EQ(shown, 0);
}

// ---- the prize board ----

TEST_F(RewardsModuleTest, ThePrizeBoardHoldsEightCoinPrizesThenACarDrawnFromZeroToEleven) {
  RewardsModule& rewards = Rewards();
  std::vector<std::pair<int, int>> asked;
  // Both ends of the range and a value between them. The loop below walks the same list, so drawn
  // is the number the source hands out for that board.
  std::vector<int> script{0, 11, 5};
  std::size_t next = 0;
  // Replaces the random source and records the bounds of each call. The check at the end expects
  // exactly three calls, one per board.
  rewards.RandomRange = [&](int min, int max) {
    asked.emplace_back(min, max);
    return script[next++];
  };
  for (int drawn : script) {
    const std::vector<RewardItemData> prizes = rewards.GetBigReward();
    ASSERT_EQ(prizes.size(), 9u);
    const int coins[] = {10, 20, 30, 50, 100, 150, 200, 300};
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(prizes[i].type, RewardType::Coin);
      EXPECT_EQ(prizes[i].Count, coins[i]);
    }
    EXPECT_EQ(prizes[8].type, RewardType::Car);
    // For a coin prize Count is the amount; for the car it is the drawn number itself, from 0, not
    // moved to the catalogue's numbering from 1.
    EXPECT_EQ(prizes[8].Count, drawn);
  }
  // Whole numbers from 0 to 11: the upper end of the range is excluded.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>(3, {0, 12})));
}

TEST_F(RewardsModuleTest, WithoutAnInjectedSourceTheCarIsDrawnFromTheEnginesRandomSource) {
  RewardsModule& rewards = Rewards();
  Engine::Random seeded(7);
  // Makes the seeded source the current one until the test ends, so each run draws the same
  // numbers. Declared after the source, it is destroyed before it.
  Engine::Random::Scope scope(seeded);
  std::vector<bool> seen(12, false);
  // With 400 even draws over 12 numbers the chance of missing a given one is (11/12)^400, below
  // one in 10^14.
  for (int i = 0; i < 400; ++i) {
    const int car = rewards.GetBigReward().back().Count;
    // The bounds are asserted because the number indexes seen.
    ASSERT_GE(car, 0);
    ASSERT_LE(car, 11);
    seen[car] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 12);
}

} // namespace
