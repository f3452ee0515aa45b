// A level played by touches with the client's progress store behind level play: the attempt's
// pickups reach the store, a lost or rewound attempt credits nothing, and the level-complete
// dialog credits only the winning attempt's pickups.
#include "tests/game/props_fixture.h"

#include "client/core/client.h"
#include "client/core/game_center_link.h"
#include "client/native/fake_native_host.h"
#include "client/native/native_module.h"
#include "game/progress/game_module.h"
#include "library/security/key_records.h"
#include "tests/support/headless_encrypted_prefs.h"

namespace {

using GameClient::Client;
using GameClient::GameModule;
using GameTest::CarState;
using GameTest::Vector3;

class ProgressLevelTest : public GameTest::PropsLevelTest {
protected:
  void SetUp() override {
    PropsLevelTest::SetUp();
    // The pickups go to the store, not to the fixture's counters.
    Game::Seams::Hooks& hooks = Calls().Behind();
    const Game::Seams::Hooks game = Game::GameHooks();
    hooks.getTempCoin = game.getTempCoin;
    hooks.getTempKey = game.getTempKey;
    hooks.resetTempCoin = game.resetTempCoin;
    hooks.resetTempKey = game.resetTempKey;
    // What the level-complete dialog does with the store when it opens.
    hooks.showGamePassDialog = [this] {
      GameModule& s = *store;
      coinsAtWin = s.coinGetLastGame;
      s.EnterNextLevel();
      s.RealGetCoin();
      s.RealGetKey();
      s.ResetTempCoin();
      s.ResetTempKey();
    };

    Headless().Use<Engine::Testing::HeadlessEncryptedPrefs>();
    VelPlugin::Security::SetKeyRecordLoader([](std::string_view) {
      return VelPlugin::Security::KeyRecord{"progress-level-k", "progress-levelIV"};
    });

    GameClient::NativeModule::ResetRunState();
    host_ = std::make_shared<GameClient::FakeNativeHost>();
    GameClient::NativeModule::InstallHost(host_);
    GameClient::SetGameCenterLink(nullptr);
    Client* client = Client::Create(); // RegisterGame (the fixture) installed the store
    ASSERT_NE(client, nullptr);
    client->Init(nullptr);
    const auto init = host_->LastCall("init");
    ASSERT_TRUE(init);
    host_->Answer(init->CallbackId(0), R"({"Config": {}, "LoginData": {}})");
    Step();
    ASSERT_TRUE(Client::IsInited());
    store = client->Game.Get();
    ASSERT_NE(store, nullptr);
  }

  void TearDown() override {
    PropsLevelTest::TearDown(); // the client goes with the World
    GameClient::NativeModule::InstallHost(nullptr);
    GameClient::NativeModule::ResetRunState();
    VelPlugin::Security::SetKeyRecordLoader(nullptr);
    GameClient::Client::SetGameModuleFactory(nullptr);
  }

  GameModule* store = nullptr;
  int coinsAtWin = -1;

private:
  std::shared_ptr<GameClient::FakeNativeHost> host_;
};

TEST_F(ProgressLevelTest, OnlyTheWinningAttemptsCoinIsCredited) {
  // A and B start side by side; the coin lies on A's way to the right.
  BuildLevel({{"A", {-4, 0, 0}, {-4, 0, 8}}, {"B", {4, 0, 0}, {4, 0, 8}}});
  AddProps<Game::Props::PropsCoin>("Coin", {-2, 0, 0});
  ASSERT_EQ(store->Coin(), 50);

  // A drives through the coin and stops: picked up, held apart.
  Draw("A", {{-3, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Stopped; }));
  EXPECT_EQ(store->coinGetLastGame, 2);
  // Undo drops it.
  manager->Undo();
  EXPECT_EQ(store->coinGetLastGame, 0);

  // The next attempt takes it again, then B drives into A: a lost attempt credits nothing.
  Draw("A", {{-3, 0, 0}, {-2, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  ASSERT_TRUE(StepUntil([&] { return Car("A").state == CarState::Stopped; }));
  EXPECT_EQ(store->coinGetLastGame, 2);
  Draw("B", {{2.8f, 0, 0}, {2.4f, 0, 0}}); // relaunches A: the pickup counts from 0 again
  ASSERT_TRUE(StepUntil([&] { return manager->state == Game::GameState::End; }));
  EXPECT_EQ(store->coinGetLastGame, 2);
  EXPECT_EQ(Calls().Count("showGamePassDialog"), 0);
  EXPECT_EQ(store->Coin(), 50);

  // The press after the crash resets the level; a winning attempt through the coin is credited.
  Press({0, 0, 6});
  Release();
  Draw("A", {{-3, 0, 0}, {-2, 0, 0}, {-2, 0, 2}, {-2, 0, 4}, {-2, 0, 6}, {-3, 0, 8}, {-4, 0, 8}});
  Draw("B", {{4, 0, 2}, {4, 0, 4}, {4, 0, 6}, {4, 0, 8}});
  ASSERT_TRUE(StepUntil([&] { return Calls().Count("showGamePassDialog") == 1; }));
  EXPECT_EQ(coinsAtWin, 2);
  EXPECT_EQ(store->Coin(), 52);
  EXPECT_EQ(store->Level(), 2);
  EXPECT_EQ(store->coinGetLastGame, 0);
}

} // namespace

namespace {

// The game's hook takes the tutorial's pass count from the running client's store.
TEST_F(ProgressLevelTest, PassCountReachesLevelPlayFromTheStore) {
  Game::Seams::Current().rePlayNum = Game::GameHooks().rePlayNum;
  store->SetRePlayNum(2);
  EXPECT_EQ(Game::Seams::RePlayNum(), std::optional<int>(2));
}

} // namespace
