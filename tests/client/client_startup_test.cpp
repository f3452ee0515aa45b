// The client host: creation, the start-up chain over the fake native layer, IsInited timing,
// failures that stop the start-up, pause handling, restart and destruction.
#include "tests/client/client_fixture.h"

#include "client/core/client_event.h"
#include "client/core/game_module.h"
#include "client/core/rewards_module.h"
#include "client/services/ads_module.h"
#include "client/services/analytcs_module.h"
#include "client/services/iap_module.h"
#include "client/services/login_module.h"
#include "client/services/notification_module.h"
#include "client/services/word_filter_module.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <stdexcept>

namespace {

using namespace ClientTest;
using Engine::LogLevel;
using GameClient::Client;

class ClientStartup : public ClientFixture {};

// Index of the first log line containing text, or -1.
int LineOf(Engine::LogCapture& log, std::string_view text) {
  const auto lines = log.Lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].Message.find(text) != std::string::npos) return int(i);
  return -1;
}

TEST_F(ClientStartup, CreateMakesThePersistentClientWithItsConfiguration) {
  EXPECT_EQ(Client::Ins(), nullptr);
  EXPECT_FALSE(Client::IsInited());
  Client* client = Client::Create();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(Client::Ins(), client);
  EXPECT_EQ(client->GetObject().Name(), "Client");
  EXPECT_TRUE(client->GetObject().GetScene().IsPersistent());
  ASSERT_NE(client->Config, nullptr); // loaded while waking, so ready when Create returns
  EXPECT_EQ(client->Config->VelGameAppID, "parkline");
  EXPECT_TRUE(client->modList.empty());
  EXPECT_FALSE(Client::IsInited());
}

TEST_F(ClientStartup, CreateWithoutAWorldGivesNothing) {
  Engine::World::SetCurrent(nullptr);
  EXPECT_EQ(Client::Create(), nullptr);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "no current World"));
  Engine::World::SetCurrent(&World());
}

TEST_F(ClientStartup, ModulesAreCreatedInTheFixedOrder) {
  Client& client = StartClient();
  ASSERT_EQ(client.modList.size(), 10u);
  // Until the game layer installs the progress store, the Game slot holds the placeholder, a
  // component on the client's own object.
  // The same holds for the Rewards slot until the rewards catalogue is installed.
  GameClient::BaseModule* game = client.GetObject().GetComponent<GameClient::PlaceholderGameModule>();
  EXPECT_EQ(client.Rewards, nullptr);
  GameClient::BaseModule* rewards = client.modList.back();
  EXPECT_NE(dynamic_cast<GameClient::PlaceholderRewardsModule*>(rewards), nullptr);
  const std::vector<GameClient::BaseModule*> expected = {
      client.Native,       client.Event,      client.Ads, client.Analytcs, client.Login, client.IAP,
      client.Notification, client.WordFilter, game,       rewards};
  EXPECT_EQ(client.modList, expected);
  for (GameClient::BaseModule* module : expected) EXPECT_NE(module, nullptr);
}

TEST_F(ClientStartup, TheChainWaitsForTheNativeInitAnswerAndThenRunsToTheEnd) {
  std::vector<std::string> methodsAtCallback;
  bool initedInCallback = true;
  int callbacks = 0;
  StartClient([&] {
    ++callbacks;
    methodsAtCallback = Host().Methods();
    initedInCallback = Client::IsInited();
  });
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "客户端开始初始化"));
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"setCallback", "init"}));

  // Without an answer the start-up stays where it is, however long.
  Step(30);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"setCallback", "init"}));

  AnswerInit();
  EXPECT_EQ(callbacks, 0); // one frame after the answer, not inside it
  Step();
  EXPECT_EQ(callbacks, 1);
  // Everything from the ads module's callback on ran inside that delivery: the notifications were
  // cleared before the launcher's callback, the native ads were asked for only after it returned.
  // (The analytics module reports the device id as the account on its way, and the purchase
  // module's Ready asks the game center for pay results and products, naming the package type.)
  EXPECT_EQ(methodsAtCallback, (std::vector<std::string>{"setCallback", "init", "getDeviceID",
                                                         "cleanNotification", "getPkgType", "getPkgType"}));
  EXPECT_EQ(Host().Methods(),
            (std::vector<std::string>{"setCallback", "init", "getDeviceID", "cleanNotification", "getPkgType",
                                      "getPkgType", "initAds"}));
  EXPECT_FALSE(initedInCallback);
  EXPECT_TRUE(Client::IsInited());
  EXPECT_LT(LineOf(Log(), "客户端开始初始化"), LineOf(Log(), "客户端初始化结束"));

  Step(5);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(ClientStartup, TheInitAnswerFillsTheNativeLayerAndTheLoginData) {
  struct Case {
    const char* name;
    std::string answer;
    std::string nativeLayer;
    const char* loginData; // compact text, or nullptr for none
  };
  const Case cases[] = {
      {"both", R"({"Config": {"TypeName": "cn", "InterShow": 7}, "LoginData": {"uid": "u1"}})",
       R"({"TypeName":"cn","InterShow":7})", R"({"uid":"u1"})"},
      {"login data not an object", R"({"Config": {}, "LoginData": "u1"})", "{}", nullptr},
      {"config not an object", R"({"Config": [1], "LoginData": {}})", "{}", "{}"},
      {"no members", "{}", "{}", nullptr},
      {"not JSON", "<html>", "{}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Client& client = StartClient();
    AnswerInit(c.answer);
    Step();
    EXPECT_TRUE(Client::IsInited());
    EXPECT_EQ(client.Config->NativeConfig->ToString(), c.nativeLayer);
    if (c.loginData) {
      ASSERT_TRUE(client.Login->LoginData);
      EXPECT_EQ(client.Login->LoginData->ToString(), c.loginData);
    } else {
      EXPECT_FALSE(client.Login->LoginData);
    }
  }
}

TEST_F(ClientStartup, AnExceptionInTheCallbackIsLoggedAndLeavesTheClientNotStarted) {
  StartClient([] { throw std::runtime_error("launcher failed"); });
  AnswerInit();
  Step();
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "launcher failed"));
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "客户端初始化结束"));
  EXPECT_FALSE(Client::IsInited());
  // The ads module's own step after its callback still runs: the chain unwound normally.
  EXPECT_EQ(Host().CountOf("initAds"), 1);
  Step(3);
  EXPECT_FALSE(Client::IsInited());
}

TEST_F(ClientStartup, AModuleThatFailsToStartStopsTheChainThere) {
  Host().SetMethodName(10, ""); // the native layer names no method for "init"
  int callbacks = 0;
  Client& client = StartClient([&] { ++callbacks; });
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "NativeFunc init not found"));
  Step(5);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(Client::IsInited());
  EXPECT_EQ(Host().CountOf("cleanNotification"), 0); // no later module started
  EXPECT_FALSE(Log().Contains("客户端初始化结束"));
  EXPECT_EQ(client.modList.size(), 10u);
}

TEST_F(ClientStartup, ASecondInitIsRefused) {
  Client& client = StartedClient();
  const std::vector<GameClient::BaseModule*> modules = client.modList;
  int again = 0;
  client.Init([&] { ++again; });
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "already been started"));
  EXPECT_EQ(client.modList, modules);
  Step(2);
  EXPECT_EQ(again, 0);
  EXPECT_EQ(Host().CountOf("init"), 1);
}

TEST_F(ClientStartup, PauseAndResumeActOnlyOnceStarted) {
  Client& client = StartClient();
  auto info = std::make_shared<GameClient::NotificationInfo>(GameClient::NotificationInfo{"t", "m", {}});
  info->Time.AddSecond = 60;
  GameClient::NotificationTime::NowMillis = [] { return std::int64_t(1174000); };
  client.Notification->AddRepeat(info);
  client.Notification->AddRepeat(info); // the same entry once
  const int init = Host().LastCall("init")->CallbackId(0);
  Host().ClearCalls();

  World().SendAppPause(true);
  World().SendAppPause(false);
  EXPECT_TRUE(Host().Calls().empty()); // before the start-up has finished: ignored

  Host().Answer(init, "{}");
  Step();
  ASSERT_TRUE(Client::IsInited());
  Host().ClearCalls();

  World().SendAppPause(true);
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"localNotification"}));
  auto scheduled = Host().LastCall("localNotification");
  ASSERT_TRUE(scheduled);
  EXPECT_EQ(scheduled->args,
            (GameClient::NativeArgs{GameClient::NativeValue("t"), GameClient::NativeValue("m"),
                                    GameClient::NativeValue(std::int64_t(1234000)),
                                    GameClient::NativeValue(true)}));
  GameClient::NotificationTime::NowMillis = nullptr;
  World().SendAppPause(false);
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"localNotification", "cleanNotification"}));
}

TEST_F(ClientStartup, RestartDestroysTheScenesAndTheClientThenLoadsTheLauncher) {
  // The launcher creates and starts a new client when it starts.
  struct Launcher : Engine::Component {
    void OnStart() override { Client::Create()->Init(nullptr); }
  };
  int menuLoads = 0;
  headless_->RegisterScene("Menu", [&](Engine::SceneBuilder& b) {
    ++menuLoads;
    b.CreateObject("Launcher").AddComponent<Launcher>();
  });
  headless_->RegisterScene("Level_1", [](Engine::SceneBuilder& b) { b.CreateObject("Level"); });
  ASSERT_TRUE(headless_->LoadScene("Level_1"));
  Engine::Ref<Engine::SceneObject> level(World().Find("Level"));
  ASSERT_TRUE(level);

  Client& old = StartedClient();
  Engine::Ref<Client> oldRef(old);
  // A registration of the old client goes with it.
  GameClient::ClientEvent evt;
  int heard = 0;
  evt.Register([&](GameClient::ClientEvent&, const GameClient::EventArgs&) { ++heard; });

  // Restarting from inside a frame, as a screen would.
  struct Restarter : Engine::Component {
    bool go = false;
    void OnFrame() override {
      if (go && Client::Ins()) {
        go = false;
        Client::Ins()->RestartGame();
      }
    }
  };
  auto& restarter = World().CreateObject("Restarter").AddComponent<Restarter>();
  World().KeepAcrossLoads(restarter.GetObject());
  restarter.go = true;
  Step();
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(level);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(Client::Ins(), nullptr); // until the launcher starts
  Step();
  Client* fresh = Client::Ins();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(Client::IsInited());
  // The new client starts with no registrations.
  evt.Trigger();
  EXPECT_EQ(heard, 0);
}

TEST_F(ClientStartup, DestroyClearsTheInstance) {
  Client& client = StartedClient();
  client.Destroy();
  EXPECT_EQ(Client::Ins(), &client); // destruction happens at the end of the frame
  Step();
  EXPECT_EQ(Client::Ins(), nullptr);
  EXPECT_FALSE(Client::IsInited());
}

TEST_F(ClientStartup, DestroyingAnOlderClientKeepsTheNewerOne) {
  Client* first = Client::Create();
  Client* second = Client::Create();
  ASSERT_NE(first, second);
  EXPECT_EQ(Client::Ins(), second);
  first->Destroy();
  Step();
  EXPECT_EQ(Client::Ins(), second);
}

} // namespace
