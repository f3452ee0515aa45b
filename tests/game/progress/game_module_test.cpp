// The progress store as the client's Game module: the slot's factory, the saved values and their
// defaults, the rules for coins, keys, levels and gifts, the attempt's pickups, the refresh event,
// the persistent car pool, the decorations and the ad helpers.
#include "tests/client/client_fixture.h"

#include "client/core/client_config.h"
#include "client/core/client_event.h"
#include "client/core/game_module.h"
#include "game/game.h"
#include "game/progress/game_module.h"
#include "game/seams/seams.h"
#include "library/security/key_records.h"
#include "library/security/md5_util.h"
#include "platform/assets/object_template.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "tests/support/headless_seams.h"

#include <climits>
#include <functional>
#include <stdexcept>

namespace {

using namespace ClientTest;
using Engine::LogLevel;
using GameClient::Client;
using GameClient::GameModule;
using GameClient::RewardType;
using VelPlugin::Security::EncryptedPrefs;

// Replaces the record of one name and passes other names on to the asset loader, so the tests do
// not depend on the shipped record for the saved values.
std::optional<VelPlugin::Security::KeyRecord> TestKeys(std::string_view name) {
  if (name == "AESKey") return VelPlugin::Security::KeyRecord{"progress-test-k1", "progress-test-iv"};
  return VelPlugin::Security::LoadKeyRecordFromAssets(name);
}

// A started client whose Game slot holds the progress store, with the test's AES key.
class GameModuleTest : public ClientFixture {
protected:
  // The base fixture comes first because headless_ must exist before the seams are installed on
  // it. No client is started here, so a test can still replace the module factory before its first
  // call to Store or StartedClient.
  void SetUp() override {
    ClientFixture::SetUp();
    VelPlugin::Security::SetKeyRecordLoader(TestKeys);
    Game::InstallClientModules();
    headless_->Use<Engine::Testing::HeadlessSeams>(Game::GameHooks()); // level play reaches the store
  }

  // The connection goes first because its handler captures this fixture while the event belongs to
  // the class and outlives it. The factory, key loader, hooks and ad flag are static too: left in
  // place they would reach the next test, and the hooks may hold references to locals of a test
  // that has ended.
  void TearDown() override {
    connection_.Disconnect();
    store_ = nullptr;
    ClientFixture::TearDown();
    Client::SetGameModuleFactory(nullptr);
    VelPlugin::Security::SetKeyRecordLoader(nullptr);
    GameModule::Hooks() = {};
    GameModule::IsNoADS = false;
  }

  // Starts the client (init answered) and counts the refresh events from then on.
  GameModule& Store() {
    // Later calls return the same store and do not connect again, so one change is not counted
    // twice. The connection is made after start-up, which keeps events raised while the client
    // starts out of the count.
    if (!store_) {
      Client& client = StartedClient();
      store_ = client.Game.Get();
      EXPECT_NE(store_, nullptr);
      connection_ = GameModule::EventOnRefreshCoinKey.Connect(
          [this](GameClient::ClientEvent&, const GameClient::EventArgs& args) {
            ++refreshes;
            // The event carries no values: a listener has to read the new counts from the store.
            EXPECT_TRUE(args.empty());
          });
    }
    return *store_;
  }

  // The plain store's entry of an encrypted key.
  static std::string Hashed(std::string_view key) { return VelPlugin::Security::MD5Util::GetMD5(key); }

  // Runs on over the whole test; a test that counts events sets it to zero before the action.
  int refreshes = 0;

private:
  GameModule* store_ = nullptr;
  GameClient::EventConnection connection_;
};

// ---- the Game slot ----

TEST_F(GameModuleTest, TheInstalledStoreFillsTheGameSlotAndMakesThePersistentCarPool) {
  Client& client = StartedClient();
  GameModule* store = client.Game.Get();
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(client.modList.size(), 10u);
  // The position in the list is checked as well as the presence. The cast gives the address of the
  // base part, which is what the list holds.
  EXPECT_EQ(client.modList[8], static_cast<GameClient::BaseModule*>(store));
  EXPECT_EQ(client.GetObject().GetComponent<GameModule>(), store);
  EXPECT_EQ(client.GetObject().GetComponent<GameClient::PlaceholderGameModule>(), nullptr);

  Engine::SceneObject* poolObject = World().Find("CarPool");
  ASSERT_NE(poolObject, nullptr);
  // Persistence is what lets the pool outlive the single-mode load below.
  EXPECT_TRUE(poolObject->GetScene().IsPersistent());
  ASSERT_TRUE(store->carPool);
  EXPECT_EQ(&store->carPool->GetObject(), poolObject);

  // A single-mode load keeps the pool and the store's reference to it.
  headless_->RegisterScene("Level_1", [](Engine::SceneBuilder&) {});
  // The loaded scene is built empty, so a CarPool found afterwards is the old object and not one
  // the scene brought along. The Step gives pending destruction a frame to show.
  ASSERT_TRUE(headless_->LoadScene("Level_1"));
  Step();
  ASSERT_TRUE(store->carPool);
  EXPECT_EQ(World().Find("CarPool"), poolObject);
}

TEST_F(GameModuleTest, WithoutAFactoryOrWithAFailingOneTheSlotHoldsThePlaceholder) {
  struct Case {
    const char* name;
    Client::GameModuleFactory factory;
    bool logsException;
  };
  // The throwing lambda spells out its return type because it has no return statement; deduction
  // would give void, which does not fit the factory's signature.
  const Case cases[] = {
      {"no factory", nullptr, false},
      {"a factory that throws",
       [](Client&) -> GameClient::BaseModule& { throw std::runtime_error("no store"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a client that has not started yet, so the fixture is rebuilt inside the
    // test. The factory is set after SetUp, which would otherwise overwrite it with the real one.
    TearDown();
    SetUp();
    Client::SetGameModuleFactory(c.factory);
    Client& client = StartedClient(); // the start-up still runs to its end
    // Game is empty although the slot is filled: the placeholder is a module in the list but not a
    // GameModule, so level code has to test Game before it uses it.
    EXPECT_FALSE(client.Game);
    ASSERT_EQ(client.modList.size(), 10u);
    EXPECT_EQ(client.modList[8], client.GetObject().GetComponent<GameClient::PlaceholderGameModule>());
    // The pool is made by the store, so without a store there is none.
    EXPECT_EQ(World().Find("CarPool"), nullptr);
    EXPECT_EQ(Log().Contains(LogLevel::Exception, "no store"), c.logsException);
  }
}

TEST_F(GameModuleTest, ALaterClientGetsTheStoreAgain) {
  Client& first = StartedClient();
  // The frame after Destroy lets the client go; the second start needs Ins to be null first.
  first.Destroy();
  Step();
  ASSERT_EQ(Client::Ins(), nullptr);
  // Drops what the first start recorded, so its calls cannot be taken for those of the second.
  Host().ClearCalls();
  Client& second = StartedClient();
  // The factory stays installed after use; the first client does not consume it.
  EXPECT_TRUE(second.Game);
}

// ---- saved values ----

TEST_F(GameModuleTest, AFreshInstallHasTheDefaults) {
  GameModule& store = Store();
  // The defaults are not all zero: coins start at 50, levels count from 1, and there is a starting
  // skin but no starting spot style.
  EXPECT_EQ(store.Coin(), 50);
  EXPECT_EQ(store.Key(), 0);
  EXPECT_EQ(store.Level(), 1);
  EXPECT_EQ(store.RePlayNum(), 0);
  EXPECT_EQ(store.variableSkinPath(), "Skin1");
  EXPECT_EQ(store.variableEndPath(), "");
  EXPECT_EQ(store.playerTimes, 0);
  EXPECT_EQ(store.coinGetLastGame, 0);
  EXPECT_EQ(store.keyGetLastGame, 0);
}

TEST_F(GameModuleTest, SavedValuesAreEncipheredAndReadBackFromTheSavedFile) {
  GameModule& store = Store();
  store.SetCoin(1234);
  store.SetKey(2);
  store.SetLevel(17);
  store.SetRePlayNum(3);
  store.SetVariableSkinPath("Skin4");
  store.SetVariableEndPath("Park7");
  // The values must be written out before ReopenPrefs, which goes back to the saved file.
  ASSERT_TRUE(prefs_->Save());

  // Neither the keys nor the values are in the clear.
  for (const char* key : {"Coin", "Key", "Level", "RePlayNum", "variableSkinPath", "variableEndPath"}) {
    SCOPED_TRACE(key);
    // The clear name must be absent and the entry must sit under the MD5 of the name, so the key
    // is hidden as well as the value.
    EXPECT_FALSE(prefs_->Has(key));
    ASSERT_TRUE(prefs_->Has(Hashed(key)));
  }
  EXPECT_NE(prefs_->Get(Hashed("Coin")), "1234");
  EXPECT_NE(prefs_->Get(Hashed("variableSkinPath")), "Skin4");

  // A new store object on the saved file reads them all back.
  Storage().ReopenPrefs();
  // The same GameModule object answers after the prefs were replaced beneath it.
  EXPECT_EQ(store.Coin(), 1234);
  EXPECT_EQ(store.Key(), 2);
  EXPECT_EQ(store.Level(), 17);
  EXPECT_EQ(store.RePlayNum(), 3);
  EXPECT_EQ(store.variableSkinPath(), "Skin4");
  EXPECT_EQ(store.variableEndPath(), "Park7");
}

TEST_F(GameModuleTest, AnUnreadableSavedNumberReadsAsItsDefault) {
  // The damage is written straight into the prefs, behind the store. The fallback can show only
  // because the getters go back to the prefs instead of answering from a cached number.
  GameModule& store = Store();
  struct Key {
    const char* key;
    std::function<int()> read;
    int fallback;
  };
  const Key keys[] = {
      {"Coin", [&] { return store.Coin(); }, 50},
      {"Key", [&] { return store.Key(); }, 0},
      {"Level", [&] { return store.Level(); }, 1},
      {"RePlayNum", [&] { return store.RePlayNum(); }, 0},
  };
  struct Damage {
    const char* name;
    std::function<void(const char* key)> apply;
  };
  // The raw text in the first case is itself a valid number, so a getter that accepted plain text
  // would return 12. The number past the int range, 99999999999, must give the default too,
  // neither cut to the maximum nor wrapped.
  const Damage damages[] = {
      {"not enciphered", [&](const char* key) { prefs_->Set(Hashed(key), "12"); }},
      {"enciphered with another key",
       [&](const char* key) {
         // The other key is in force only while the value is written. The test's loader is put
         // back before the read, so the getter meets text it cannot decipher properly.
         VelPlugin::Security::SetKeyRecordLoader([](std::string_view) {
           return VelPlugin::Security::KeyRecord{"another-key-0001", "another-iv-00001"};
         });
         EncryptedPrefs::SetInt(key, 12);
         VelPlugin::Security::SetKeyRecordLoader(TestKeys);
       }},
      {"not a number", [&](const char* key) { EncryptedPrefs::SetString(key, "twelve"); }},
      {"past the int range", [&](const char* key) { EncryptedPrefs::SetString(key, "99999999999"); }},
      {"empty", [&](const char* key) { EncryptedPrefs::SetString(key, ""); }},
  };
  // Four keys with five kinds of damage give twenty reads. Each damage overwrites the entry of the
  // one before, so no clean-up is needed between them.
  for (const Key& k : keys)
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(k.key) + ", " + d.name);
      d.apply(k.key);
      EXPECT_EQ(k.read(), k.fallback);
    }
}

TEST_F(GameModuleTest, SavedDecorationNamesCountOnlyWhenTheyNameCatalogueItems) {
  GameModule& store = Store();
  struct Case {
    const char* saved;
    const char* skin; // what variableSkinPath reads
    const char* end;  // what variableEndPath reads
  };
  // The accepted names are Skin1 to Skin5 and Park1 to Park12, matched exactly: a leading zero, a
  // sign, another letter case or a path in front makes a name unknown. Each string goes to both
  // setters, so a valid park name must still read as the default skin, and the other way round.
  const Case cases[] = {
      {"Skin1", "Skin1", ""},      {"Skin5", "Skin5", ""},        {"Skin6", "Skin1", ""},
      {"Skin0", "Skin1", ""},      {"Skin01", "Skin1", ""},       {"skin2", "Skin1", ""},
      {"Park1", "Skin1", "Park1"}, {"Park12", "Skin1", "Park12"}, {"Park13", "Skin1", ""},
      {"Park+3", "Skin1", ""},     {"Car3", "Skin1", ""},         {"../../Skin2", "Skin1", ""},
      {"", "Skin1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    // An unknown name does not keep the earlier choice: after Skin5, saving Skin6 reads as Skin1.
    store.SetVariableSkinPath(c.saved);
    store.SetVariableEndPath(c.saved);
    EXPECT_EQ(store.variableSkinPath(), c.skin);
    EXPECT_EQ(store.variableEndPath(), c.end);
  }
}

// ---- coins and keys ----

TEST_F(GameModuleTest, CoinsAreAddedAndSpentByTheRules) {
  GameModule& store = Store();
  struct Case {
    const char* name;
    int start;
    // The void operations use the comma operator to run the call and then yield true, which lets
    // them share the table with those that answer.
    std::function<bool(GameModule&)> act; // the operation's answer (true for the void ones)
    bool answer;
    int coins;
    const char* error; // logged, or nullptr
  };
  // An addition that would overflow stops at the maximum: INT_MAX - 3 plus 10 gives INT_MAX.
  // Spending 41 of 40 is an ordinary refusal and logs nothing, while a negative count is a
  // caller's mistake and logs an error. Spending zero succeeds even with no coins.
  const Case cases[] = {
      {"add", 50, [](GameModule& s) { return s.AddCoin(30), true; }, true, 80, nullptr},
      {"add the default two", 50, [](GameModule& s) { return s.AddCoin(), true; }, true, 52, nullptr},
      {"add a negative count", 50, [](GameModule& s) { return s.AddCoin(-5), true; }, true, 50,
       "增加金币数量有误"},
      {"add past the int maximum", INT_MAX - 3, [](GameModule& s) { return s.AddCoin(10), true; }, true,
       INT_MAX, nullptr},
      {"spend all", 40, [](GameModule& s) { return s.UseCoin(40); }, true, 0, nullptr},
      {"spend some", 40, [](GameModule& s) { return s.UseCoin(15); }, true, 25, nullptr},
      {"spend more than held", 40, [](GameModule& s) { return s.UseCoin(41); }, false, 40, nullptr},
      {"spend a negative count", 40, [](GameModule& s) { return s.UseCoin(-10); }, false, 40,
       "使用金币数量有误"},
      {"spend nothing", 0, [](GameModule& s) { return s.UseCoin(0); }, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetCoin(c.start);
    // Cleared after the start value is set, so only the operation under test can account for a
    // logged error.
    Log().Clear();
    EXPECT_EQ(c.act(store), c.answer);
    EXPECT_EQ(store.Coin(), c.coins);
    if (c.error)
      EXPECT_TRUE(Log().Contains(LogLevel::Error, c.error));
    else
      EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
  }
}

TEST_F(GameModuleTest, KeysAreCappedAtTheLimitAndSpentByTheRules) {
  GameModule& store = Store();
  struct Case {
    const char* name;
    int start;
    std::function<bool(GameModule&)> act;
    bool answer;
    int keys;
    // Expected only when the limit cut something off: setting exactly 3 is silent, while adding
    // one to 3 logs it.
    bool full; // "钥匙已满" logged
    const char* error;
  };
  // The limit is 3. Adding INT_MAX to one held key would overflow a plain int sum, and the result
  // must still be 3.
  const Case cases[] = {
      {"set above the limit", 0, [](GameModule& s) { return s.SetKey(5), true; }, true, 3, true, nullptr},
      {"set to the limit", 0, [](GameModule& s) { return s.SetKey(3), true; }, true, 3, false, nullptr},
      {"add one", 1, [](GameModule& s) { return s.AddKey(), true; }, true, 2, false, nullptr},
      {"add one when full", 3, [](GameModule& s) { return s.AddKey(), true; }, true, 3, true, nullptr},
      {"add many", 1, [](GameModule& s) { return s.AddKey(INT_MAX), true; }, true, 3, true, nullptr},
      {"add a negative count", 2, [](GameModule& s) { return s.AddKey(-1), true; }, true, 2, false,
       "增加钥匙数量有误"},
      {"use one", 1, [](GameModule& s) { return s.UseKey(); }, true, 0, false, nullptr},
      {"use one of none", 0, [](GameModule& s) { return s.UseKey(); }, false, 0, false, nullptr},
      {"use all", 3, [](GameModule& s) { return s.UseKey(3); }, true, 0, false, nullptr},
      {"use more than held", 2, [](GameModule& s) { return s.UseKey(3); }, false, 2, false, nullptr},
      {"use a negative count", 1, [](GameModule& s) { return s.UseKey(-2); }, false, 1, false,
       "使用钥匙数量有误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetKey(c.start);
    // Setting the start value may log as well, so the log is emptied between the set-up and the
    // operation.
    Log().Clear();
    EXPECT_EQ(c.act(store), c.answer);
    EXPECT_EQ(store.Key(), c.keys);
    EXPECT_EQ(Log().Contains(LogLevel::Info, "钥匙已满"), c.full);
    if (c.error)
      EXPECT_TRUE(Log().Contains(LogLevel::Error, c.error));
    else
      EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
  }
}

TEST_F(GameModuleTest, EveryChangeOfCoinsKeysOrPickupsRaisesTheRefreshEventOnce) {
  GameModule& store = Store();
  struct Case {
    const char* name;
    std::function<void(GameModule&)> act;
    int events;
  };
  // The cases run in order on one store and build on each other. Coins go 50, 7, 10, 9, and
  // crediting one pickup makes 11; keys go 1, 2, 1, then 2 after the credit. Using a key and the
  // refusals depend on these amounts, so a case that is moved or added must keep them valid. One
  // event per action also means that an operation built on another must not raise a second one.
  const Case cases[] = {
      {"set coins", [](GameModule& s) { s.SetCoin(7); }, 1},
      {"add coins", [](GameModule& s) { s.AddCoin(3); }, 1},
      {"spend coins", [](GameModule& s) { s.UseCoin(1); }, 1},
      {"set keys", [](GameModule& s) { s.SetKey(1); }, 1},
      {"add a key", [](GameModule& s) { s.AddKey(); }, 1},
      {"use a key", [](GameModule& s) { s.UseKey(); }, 1},
      {"pick up a coin", [](GameModule& s) { s.GetTempCoin(); }, 1},
      {"pick up a key", [](GameModule& s) { s.GetTempKey(); }, 1},
      {"credit the coins", [](GameModule& s) { s.RealGetCoin(); }, 1},
      {"credit the keys", [](GameModule& s) { s.RealGetKey(); }, 1},
      {"drop the coins", [](GameModule& s) { s.ResetTempCoin(); }, 1},
      {"drop the keys", [](GameModule& s) { s.ResetTempKey(); }, 1},
      // Refused changes change nothing and raise nothing.
      {"add negative coins", [](GameModule& s) { s.AddCoin(-1); }, 0},
      {"spend more than held", [](GameModule& s) { s.UseCoin(INT_MAX); }, 0},
      {"add negative keys", [](GameModule& s) { s.AddKey(-1); }, 0},
      {"use more keys than held", [](GameModule& s) { s.UseKey(9); }, 0},
      // Levels are no coins or keys.
      {"next level", [](GameModule& s) { s.EnterNextLevel(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is taken per case, because the handler stays connected for the whole table.
    refreshes = 0;
    c.act(store);
    EXPECT_EQ(refreshes, c.events);
  }
}

// ---- the attempt's pickups ----

TEST_F(GameModuleTest, PickupsAreHeldApartUntilCreditedAndThenDropped) {
  std::vector<std::string> sounds;
  Game::Seams::Current().playSfx = [&](std::string_view clip) { sounds.emplace_back(clip); };
  GameModule& store = Store();
  // Two held keys are chosen so that the two picked up later go over the limit.
  store.SetKey(2);

  store.GetTempCoin();
  store.GetTempCoin();
  store.GetTempKey();
  store.GetTempKey();
  // A coin pickup counts 2 and a key pickup 1, so two of each give 4 and 2.
  EXPECT_EQ(store.coinGetLastGame, 4);
  EXPECT_EQ(store.keyGetLastGame, 2);
  // Two entries for four pickups: the key pickups play nothing through this hook.
  EXPECT_EQ(sounds, (std::vector<std::string>{"Audio/EatCoin", "Audio/EatCoin"}));
  // Nothing is saved until the level is won.
  EXPECT_EQ(store.Coin(), 50);
  EXPECT_EQ(store.Key(), 2);

  // The win credits them; two held keys and two picked up make the limit.
  Log().Clear();
  store.RealGetCoin();
  store.RealGetKey();
  // 50 held plus 4 picked up make 54. The keys would come to 4 and are cut to 3, which is why the
  // message about the limit appears.
  EXPECT_EQ(store.Coin(), 54);
  EXPECT_EQ(store.Key(), 3);
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "钥匙已满"));
  // Since crediting does not clear the counters, a second credit would add the same pickups again.
  // The caller has to reset them after crediting, as the next two calls do.
  EXPECT_EQ(store.coinGetLastGame, 4); // crediting leaves the counters
  EXPECT_EQ(store.keyGetLastGame, 2);

  store.ResetTempCoin();
  store.ResetTempKey();
  EXPECT_EQ(store.coinGetLastGame, 0);
  EXPECT_EQ(store.keyGetLastGame, 0);
  EXPECT_EQ(store.Coin(), 54);
}

TEST_F(GameModuleTest, CreditedCoinsStopAtTheIntMaximum) {
  GameModule& store = Store();
  store.SetCoin(INT_MAX - 1);
  // The counter is set directly, as reaching this total through pickups would take too long. The
  // credit starts one below the maximum and adds 10, so it must stop at INT_MAX.
  store.coinGetLastGame = 10;
  store.RealGetCoin();
  EXPECT_EQ(store.Coin(), INT_MAX);
  store.coinGetLastGame = INT_MAX - 1;
  // The counter itself is held as well: INT_MAX - 1 plus the 2 of a coin would pass the maximum by
  // one.
  store.GetTempCoin();
  EXPECT_EQ(store.coinGetLastGame, INT_MAX);
}

TEST_F(GameModuleTest, LevelPlayReachesTheStoreUnlessAHookIsInstalled) {
  GameModule& store = Store();
  // Runs through the hooks that SetUp installed, which find the store of the running client.
  Game::Seams::GetTempCoin();
  Game::Seams::GetTempKey();
  EXPECT_EQ(store.coinGetLastGame, 2);
  EXPECT_EQ(store.keyGetLastGame, 1);
  Game::Seams::ResetTempCoin();
  Game::Seams::ResetTempKey();
  EXPECT_EQ(store.coinGetLastGame, 0);
  EXPECT_EQ(store.keyGetLastGame, 0);

  // An installed hook takes the call instead.
  int hooked = 0;
  // Replaces this one hook. The store's counter staying at zero shows that the call is taken over,
  // not passed to both.
  Game::Seams::Current().getTempCoin = [&] { ++hooked; };
  Game::Seams::GetTempCoin();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(store.coinGetLastGame, 0);
}

TEST_F(GameModuleTest, LevelPlayWithoutAClientOrAStoreCountsNothing) {
  // No client at all.
  Game::Seams::GetTempCoin();
  // No client has been started in this test yet, so the hooks have to cope with having none to
  // ask.
  Game::Seams::ResetTempKey();
  // A client whose slot holds the placeholder.
  Client::SetGameModuleFactory(nullptr);
  Client& client = StartedClient();
  Game::Seams::GetTempCoin();
  Game::Seams::GetTempKey();
  // Confirms that the placeholder case was really met: there is a client, but it has no store to
  // count in.
  EXPECT_FALSE(client.Game);
  EXPECT_EQ(Log().Count(LogLevel::Exception), 0u);
}

// ---- the car pool ----

TEST_F(GameModuleTest, ACarsOldModelGoesToTheCarPool) {
  GameModule& store = Store();
  ASSERT_TRUE(store.carPool);
  std::string error;
  const std::shared_ptr<const Engine::ObjectTemplate> model =
      Engine::ObjectTemplate::Parse(R"({"objects": [{"name": "Car1R"}]})", "Prefabs/Cars/Car1R", &error);
  ASSERT_TRUE(model) << error;

  // A model the pool handed out is put back for the next car.
  Engine::SceneObject* pooled = store.carPool->Spawn(model);
  ASSERT_NE(pooled, nullptr);
  Game::Seams::DespawnCarModel(*pooled);
  EXPECT_FALSE(pooled->ActiveSelf());
  EXPECT_FALSE(store.carPool->IsSpawned(*pooled));
  // Getting the same object again proves it was kept for reuse, not merely switched off.
  EXPECT_EQ(store.carPool->Spawn(model), pooled);

  // One the pool never handed out (a car's first model) is destroyed, as the pool does.
  Engine::SceneObject& loose = World().CreateObject("Car2B");
  // Keeps a way to ask whether the object still lives after the frame that removes it.
  const Engine::Ref<Engine::SceneObject> looseRef(loose);
  Game::Seams::DespawnCarModel(loose);
  Step();
  EXPECT_FALSE(looseRef);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "没有找到回收实例对应的列表"));
}

// ---- levels and gifts ----

TEST_F(GameModuleTest, TheNextLevelWrapsAfterTheLastAndCountsAPass) {
  GameModule& store = Store();
  struct Case {
    int level;
    int passes;
    int nextLevel;
    int nextPasses;
  };
  // The pass count rises only when the level wraps: 199 goes on to 200 with no pass, while
  // LEVEL_MAX returns to 1 and turns 4 passes into 5. A level beyond the last also wraps to 1 and
  // counts one pass, instead of moving on to 251.
  const Case cases[] = {
      {1, 0, 2, 0},   {199, 0, 200, 0}, {GameModule::LEVEL_MAX, 0, 1, 1}, {GameModule::LEVEL_MAX, 4, 1, 5},
      {250, 0, 1, 1}, // a saved level past the last one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    store.SetLevel(c.level);
    store.SetRePlayNum(c.passes);
    store.EnterNextLevel();
    EXPECT_EQ(store.Level(), c.nextLevel);
    EXPECT_EQ(store.RePlayNum(), c.nextPasses);
  }
}

TEST_F(GameModuleTest, TheGiftBoardOpensEveryIntervalPlusOneFinishedLevels) {
  GameModule& store = Store();
  std::vector<int> openedAt;
  int finished = 0;
  // finished is captured by reference and is also the loop variable below, so each opening records
  // which level had just been finished. That is why it is declared outside the loop.
  GameModule::Hooks().showBigRewardBoard = [&] { openedAt.push_back(finished); };
  for (const int interval : {0, 2, 5}) {
    SCOPED_TRACE(interval);
    // Changed on the running client, so CheckGift has to read the interval when it is called and
    // not keep the value from start-up.
    Client::Ins()->Config->BigRewardShow = interval;
    openedAt.clear();
    store.playerTimes = 0;
    // With an interval of 2, nine calls open the board after levels 3, 6 and 9; with 0 it opens
    // after each of the three.
    for (finished = 1; finished <= 3 * (interval + 1); ++finished) store.CheckGift();
    EXPECT_EQ(openedAt, (std::vector<int>{interval + 1, 2 * (interval + 1), 3 * (interval + 1)}));
    // The last call of the loop opens the board, and opening starts the count again from zero.
    EXPECT_EQ(store.playerTimes, 0);
  }
}

// ---- decorations ----

class DecorationTest : public GameModuleTest {
protected:
  // A spot named name under parent, with the style renderer on its first child.
  Engine::SpriteRenderer& AddSpot(Engine::SceneObject& parent, const std::string& name) {
    // The renderer goes on the first child and the second has none, so a spot whose children were
    // created in the other order would not match what the store looks for.
    Engine::SceneObject& spot = World().CreateObject(name, &parent.GetTransform());
    Engine::SceneObject& style = World().CreateObject("Style", &spot.GetTransform());
    World().CreateObject("Pad", &spot.GetTransform());
    return style.AddComponent<Engine::SpriteRenderer>();
  }

  // The texture is a blank 4 by 4; the tests recognise a sprite by its name, so only the name has
  // to be right.
  std::shared_ptr<Engine::Sprite> SpriteNamed(std::string_view name) {
    auto texture = std::make_shared<Engine::Texture2D>(4, 4);
    auto sprite = Engine::Sprite::Create(texture, Engine::Rect(0, 0, 4, 4));
    sprite->SetName(std::string(name));
    return sprite;
  }

  void InstallAtlas() {
    // Notes each request as atlas/name, which lets a test check how often and for what the atlas
    // was asked. The hook captures the fixture and is removed when TearDown resets the hooks.
    GameModule::Hooks().atlasSprite = [this](std::string_view atlas, std::string_view name) {
      atlasAsks.emplace_back(std::string(atlas) + "/" + std::string(name));
      return SpriteNamed(name);
    };
  }
  void InstallSkinQuad() {
    // Records which object was to receive the skin and ignores the texture, so the tests need no
    // skin images.
    GameModule::Hooks().setSkinTexture = [this](Engine::SceneObject& bg, std::shared_ptr<Engine::Texture2D>) {
      skinsOn.push_back(&bg);
    };
  }

  std::vector<std::string> atlasAsks;
  std::vector<Engine::SceneObject*> skinsOn;
};

TEST_F(DecorationTest, AMissingDecorationObjectIsLoggedOrSkippedByKind) {
  GameModule& store = Store();
  InstallAtlas();
  InstallSkinQuad();
  struct Case {
    RewardType type;
    const char* path;
    const char* error; // nullptr: nothing logged
  };
  // No decoration object has been set on this store. For a skin or a car that is an error, for a
  // spot style it passes silently. The last two types are no decorations at all and are refused
  // whatever the path says.
  const Case cases[] = {
      {RewardType::Skin, "Skin2", "无法检索到皮肤节点"}, {RewardType::Park, "Park2", nullptr},
      {RewardType::Car, "Car2", "无法检索到汽车节点"},   {RewardType::Coin, "Skin2", "装饰物类型错误"},
      {RewardType::Line, "Skin2", "装饰物类型错误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Log().Clear();
    store.ChangeVariable(c.type, c.path);
    if (c.error)
      EXPECT_TRUE(Log().Contains(LogLevel::Error, c.error));
    else
      EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
  }
  // Nothing was applied or saved.
  EXPECT_TRUE(skinsOn.empty());
  // Stays empty for the park case as well, so the missing object is noticed before a sprite is
  // fetched.
  EXPECT_TRUE(atlasAsks.empty());
  EXPECT_EQ(store.variableSkinPath(), "Skin1");
  EXPECT_EQ(store.variableEndPath(), "");
}

TEST_F(DecorationTest, ASkinGoesOnTheBackgroundAndIsSaved) {
  GameModule& store = Store();
  InstallSkinQuad();
  Engine::SceneObject& bg = World().CreateObject("Background");
  // Set directly, which spares the test the search by tag that RefreshVariableObj does.
  store.SetVariableBG(&bg);
  store.ChangeVariable(RewardType::Skin, "Skin3");
  EXPECT_EQ(skinsOn, (std::vector<Engine::SceneObject*>{&bg}));
  EXPECT_EQ(store.variableSkinPath(), "Skin3");

  // A name outside the catalogue is refused and leaves the saved skin.
  store.ChangeVariable(RewardType::Skin, "../Skin4");
  // The refused name appears in the log, and the unchanged count below shows that the background
  // was not touched a second time.
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "../Skin4"));
  EXPECT_EQ(skinsOn.size(), 1u);
  EXPECT_EQ(store.variableSkinPath(), "Skin3");
}

TEST_F(DecorationTest, ASpotStyleShowsOnEveryColouredSpotAmongTheActiveOnes) {
  GameModule& store = Store();
  InstallAtlas();
  Engine::SceneObject& ends = World().CreateObject("Ends");
  Engine::SpriteRenderer& red = AddSpot(ends, "RedEnd");
  Engine::SceneObject& group = World().CreateObject("Group", &ends.GetTransform());
  // The name must stay spelled like this, since the store matches it as it stands. The group in
  // between shows that the search goes below the direct children.
  Engine::SpriteRenderer& blue = AddSpot(group, "BuleEnd"); // deeper down
  Engine::SpriteRenderer& green = AddSpot(ends, "GreenEnd");
  // The renderer sits on the style child, so its parent is the spot itself; the whole spot is
  // switched off, not just its picture.
  green.GetObject().GetTransform().Parent()->GetObject().SetActive(false); // an inactive spot
  Engine::SpriteRenderer& other = AddSpot(ends, "PinkEnd");                // not a spot colour
  World().CreateObject("YellowEnd", &ends.GetTransform());                 // no children
  store.SetVariableEnd(&ends);

  store.ChangeVariable(RewardType::Park, "Park5");
  // A single request serves both coloured spots: the sprite is fetched once and shared.
  EXPECT_EQ(atlasAsks, (std::vector<std::string>{"UI/Park5"}));
  ASSERT_TRUE(red.GetSprite());
  EXPECT_EQ(red.GetSprite()->Name(), "Park5");
  ASSERT_TRUE(blue.GetSprite());
  EXPECT_EQ(blue.GetSprite()->Name(), "Park5");
  EXPECT_FALSE(green.GetSprite());
  EXPECT_FALSE(other.GetSprite());
  EXPECT_EQ(store.variableEndPath(), "Park5");
  // The spot without children is covered here: it has no first child to carry the style, and it
  // must be passed over without an error.
  EXPECT_EQ(Log().Count(LogLevel::Error), 0u);

  // A name outside the catalogue changes nothing.
  store.ChangeVariable(RewardType::Park, "Park99");
  // The style already shown stays in place, and so does the saved choice.
  EXPECT_EQ(red.GetSprite()->Name(), "Park5");
  EXPECT_EQ(store.variableEndPath(), "Park5");
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "Park99"));
}

TEST_F(DecorationTest, RefreshFindsTheTaggedObjectsAndAppliesTheSavedChoices) {
  GameModule& store = Store();
  InstallAtlas();
  InstallSkinQuad();
  Engine::SceneObject& bg = World().CreateObject("Background");
  bg.SetTag("VariableBG");
  Engine::SceneObject& ends = World().CreateObject("Ends");
  ends.SetTag("VariableEnd");
  Engine::SpriteRenderer& red = AddSpot(ends, "RedEnd");
  Engine::SceneObject& cars = World().CreateObject("Cars");
  cars.SetTag("VariableCar");

  // Nothing saved: the default skin, no spot style.
  store.RefreshVariableObj();
  EXPECT_EQ(store.VariableBG(), &bg);
  EXPECT_EQ(store.VariableEnd(), &ends);
  EXPECT_EQ(store.VariableCar(), &cars);
  // The background gets the default skin even though none was saved, whereas a missing spot style
  // asks the atlas for nothing.
  EXPECT_EQ(skinsOn.size(), 1u);
  EXPECT_EQ(store.variableSkinPath(), "Skin1");
  EXPECT_TRUE(atlasAsks.empty());
  EXPECT_FALSE(red.GetSprite());

  // Saved choices are applied again (as after the next level has loaded).
  store.SetVariableEndPath("Park9");
  store.SetVariableSkinPath("Skin2");
  store.RefreshVariableObj();
  ASSERT_TRUE(red.GetSprite());
  EXPECT_EQ(red.GetSprite()->Name(), "Park9");
  // Two in total, one from each refresh, so saving the skin path did not apply it by itself.
  EXPECT_EQ(skinsOn.size(), 2u);
  EXPECT_EQ(store.variableSkinPath(), "Skin2");
  EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
}

// ---- ads ----

TEST_F(GameModuleTest, ARewardedVideoRewardsOnlyAReportedSuccess) {
  struct Case {
    const char* name;
    bool ready;
    const char* reply; // the finish answer, or nullptr when no video is shown
    bool rewarded;
    const char* toast; // nullptr: none
  };
  // Only a JSON boolean true counts as success. The text "true", a missing field and a reply that
  // is no JSON end like a reported failure: no reward, and the failure toast.
  const Case cases[] = {
      {"not ready", false, nullptr, false, "UI_GAMEMODULE_ADSSHOW_NOREADY"},
      {"success", true, R"({"Status": true})", true, nullptr},
      {"failure", true, R"({"Status": false})", false, "UI_GAMEMODULE_ADSSHOW_FAIL"},
      {"no status", true, R"({})", false, "UI_GAMEMODULE_ADSSHOW_FAIL"},
      {"status as text", true, R"({"Status": "true"})", false, "UI_GAMEMODULE_ADSSHOW_FAIL"},
      {"no JSON", true, "done", false, "UI_GAMEMODULE_ADSSHOW_FAIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding the fixture gives each case a host without earlier calls, so LastCall cannot find
    // the video of the case before. TearDown also clears the hooks, which is why showTip is
    // installed after SetUp.
    TearDown();
    SetUp();
    std::vector<std::string> toasts;
    GameModule::Hooks().showTip = [&](const std::string& text) { toasts.push_back(text); };
    Store();
    // Must be set before the request, since Ads_ShowVideo asks for readiness before it decides
    // whether to show anything.
    Host().SetResult("isVideoAdsReady", c.ready);
    int started = 0;
    int rewarded = 0;
    GameModule::Ads_ShowVideo([&] { ++rewarded; }, "shop", [&] { ++started; });

    ASSERT_TRUE(Host().LastCall("isVideoAdsReady"));
    EXPECT_EQ(Host().LastCall("isVideoAdsReady")->TextArg(0), ""); // asked for the default placement
    const auto shown = Host().LastCall("showVideoAds");
    // The show call must be missing exactly when the video is not ready; the rest of the block
    // needs its callback ids.
    ASSERT_EQ(shown.has_value(), c.reply != nullptr);
    if (shown) {
      EXPECT_EQ(shown->TextArg(0), "shop");
      // Argument 1 holds the id of the start callback and argument 2 that of the finish callback.
      // Both are answered before the frame, so one Step runs the two together.
      Host().Answer(shown->CallbackId(1), "{}");
      Host().Answer(shown->CallbackId(2), c.reply);
      EXPECT_EQ(rewarded, 0); // answers run a frame later
      Step();
      EXPECT_EQ(started, 1);
    }
    // In the case that is not ready no answer is ever given, so this also shows that asking alone
    // earns nothing.
    EXPECT_EQ(rewarded, c.rewarded ? 1 : 0);
    // Without text tables the toast shows the key itself.
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
  }
}

TEST_F(GameModuleTest, InterstitialCallbacksRunWhateverTheReply) {
  Store();
  int started = 0;
  int finished = 0;
  GameModule::ShowInter(
      "level", [&] { ++started; }, [&] { ++finished; });
  const auto shown = Host().LastCall("showInterAds");
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->TextArg(0), "level");
  Host().Answer(shown->CallbackId(1), "null");
  // The finish reply reports a failure, and the finish callback must run all the same: unlike the
  // rewarded video, nothing depends on the status here.
  Host().Answer(shown->CallbackId(2), R"({"Status": false})");
  Step();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);

  // Without callbacks the replies are taken and dropped.
  GameModule::ShowInter("", nullptr, nullptr);
  const auto bare = Host().LastCall("showInterAds");
  // The host still receives a callback id when both callbacks are null, so the reply has to be
  // handled without calling into an empty function.
  Host().Answer(bare->CallbackId(2), "{}");
  Step();
  EXPECT_EQ(Log().Count(LogLevel::Exception), 0u);
}

TEST_F(GameModuleTest, TheBannerShowsUnlessAdsAreOffAndHidesOnRequest) {
  // Before there is a client nothing is asked.
  GameModule::Ads_ShowBannerAds();
  // Called with no client running; the sum of the three counts below must therefore be zero.
  GameModule::Ads_HideBannerAds();
  GameModule::Ads_ShowVideo(nullptr);
  EXPECT_EQ(Host().CountOf("showBannerAds") + Host().CountOf("hideBannerAds") +
                Host().CountOf("isVideoAdsReady"),
            0);

  Store();
  GameModule::Ads_ShowBannerAds();
  ASSERT_EQ(Host().CountOf("showBannerAds"), 1);
  EXPECT_EQ(Host().LastCall("showBannerAds")->TextArg(0), "");
  GameModule::Ads_HideBannerAds();
  EXPECT_EQ(Host().CountOf("hideBannerAds"), 1);

  // The flag is static and stays set until TearDown clears it. It holds back new banners, so the
  // count of shown ones remains 1, but hiding still reaches the host, which lets a banner that is
  // already on screen be removed.
  GameModule::IsNoADS = true;
  GameModule::Ads_ShowBannerAds();
  EXPECT_EQ(Host().CountOf("showBannerAds"), 1);
  GameModule::Ads_HideBannerAds();
  EXPECT_EQ(Host().CountOf("hideBannerAds"), 2);
}

} // namespace
