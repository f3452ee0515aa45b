// The account client and the login module: the answer table, the posted forms, time-outs, the busy
// indicator, card binding, the automatic login at start-up with its binding page, callbacks that
// outlive the client, the native login, the account page, and requests to loopback servers.
#include "client/services/login_module.h"
#include "client/services/trpass_login.h"
#include "library/net/http_manager.h"
#include "tests/client/client_fixture.h"
#include "tests/client/services/account_secrets.h"
#include "tests/support/loopback_http.h"

namespace ClientTest {
namespace {

using GameClient::LoginModule;
using GameClient::TRPassLogin;
using GameClient::TRPassPage;
using namespace VelPlugin::Data::Json;

constexpr std::string_view kNetworkKey = "GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK_1";
constexpr std::string_view kRefusedKey = "GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK";

class LoginTest : public ClientFixture {
protected:
  std::vector<std::string> events; // toasts, busy indicator, panels, in order

  void SetUp() override {
    ClientFixture::SetUp();
    Host().SetResult("getDeviceID", GameClient::NativeValue("dev-1"));
  }

  void InstallHooks() {
    GameClient::TRPassHooks hooks;
    hooks.showToast = [this](const std::string& text) { events.push_back("toast:" + text); };
    hooks.showWait = [this] { events.push_back("wait"); };
    hooks.hideWait = [this] { events.push_back("unwait"); };
    hooks.showPanel = [this](const std::string& appId, GameClient::TRPassCallback, TRPassPage page) {
      events.push_back(std::string("panel:") + (page == TRPassPage::BindCard ? "bind:" : "login:") + appId);
    };
    hooks.openUrl = [this](const std::string& url) { events.push_back("open:" + url); };
    TRPassLogin::SetHooks(std::move(hooks));
  }

  // A started client with account logging on (so the tests also check what it logs).
  GameClient::Client& Started() {
    GameClient::Client& client = StartedClient();
    client.Config->Log = true;
    InstallHooks();
    TRPassLogin::SetAppID("acc-app");
    return client;
  }

  std::shared_ptr<Engine::Net::FakeTransfer> Request(std::string_view path) const {
    return http_->Find(path);
  }
  static std::vector<std::string> Fields(const Engine::Net::FakeTransfer& t) {
    Engine::Testing::LoopbackRequest r;
    r.body = t.BodyText();
    std::vector<std::string> out;
    for (const auto& [k, v] : r.FormFields()) out.push_back(k + "=" + v);
    return out;
  }
};

TEST_F(LoginTest, AnswerTable) {
  Started();
  struct Case {
    std::string name;
    long status; // 0: transport failure
    std::string body;
    std::string toast;  // "" for none
    std::string result; // "null" or the result's text
  };
  const std::string ok = R"({"type":"tarvo","appid":"acc-app","openid":"oid","token":")" +
                         std::string(Secrets::kToken) + R"("})";
  const std::string data = R"({"username":"bob2","password":")" + std::string(Secrets::kServerPassword) +
                           R"(","open_id":"oid","token":")" + std::string(Secrets::kToken) +
                           R"(","id_card":true})";
  const std::vector<Case> cases = {
      {"transport", 0, "", std::string(kNetworkKey), "null"},
      {"http 500", 500, R"({"code":0})", std::string(kNetworkKey), "null"},
      {"no code, msg", 200, R"({"msg":"try later"})", "try later", "null"},
      {"no code, no msg", 200, R"({})", std::string(kRefusedKey), "null"},
      {"garbage", 200, "<html>", std::string(kRefusedKey), "null"},
      {"refused", 200, R"({"code":3,"msg":"wrong password"})", "wrong password", "null"},
      {"code as text", 200, R"({"code":"0","data":)" + data + "}", "", ok},
      {"success", 200, R"({"code":0,"data":)" + data + "}", "", ok},
  };
  for (const Case& c : cases) {
    events.clear();
    TRPassLogin::SetUsername("bob");
    TRPassLogin::SetPassword(std::string(Secrets::kPassword));
    int calls = 0;
    std::string result;
    TRPassLogin::Login("bob", std::string(Secrets::kPassword), [&](const JObjectPtr& r) {
      ++calls;
      result = r ? r->ToString() : "null";
    });
    auto t = Request("/ucenter/user/login_with_username");
    EXPECT_EQ(Fields(*t), (std::vector<std::string>{"username=bob", "pwd=" + std::string(Secrets::kPassword),
                                                    "appid=acc-app", "device=dev-1", "version=1000000"}));
    if (c.status == 0)
      t->Fail("Cannot connect to destination host");
    else
      t->Respond(c.status, c.body);
    Step(3);
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(events,
              c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{"toast:" + c.toast})
        << c.name;
    if (c.result != "null") {
      EXPECT_EQ(TRPassLogin::Username(), "bob2");
      EXPECT_EQ(TRPassLogin::Password(), Secrets::kServerPassword);
      EXPECT_TRUE(TRPassLogin::isBindCard);
    }
  }
  EXPECT_TRUE(
      Log().Contains(Engine::LogLevel::Info, "[TRPass] Login: AppID=acc-app Device=dev-1 Version=1000000"));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Info, "[TRPass] OnLogin: 3 wrong password"));
}

TEST_F(LoginTest, SuccessWithoutDataKeepsTheSavedAccount) {
  Started();
  TRPassLogin::SetUsername("bob");
  TRPassLogin::SetPassword(std::string(Secrets::kPassword));
  TRPassLogin::isBindCard = true;
  JObjectPtr result;
  TRPassLogin::Login("bob", std::string(Secrets::kPassword), [&](const JObjectPtr& r) { result = r; });
  Request("/ucenter/user/login_with_username")->Respond(200, R"({"code":0})");
  Step();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ToString(), R"({"type":"tarvo","appid":"acc-app","openid":"","token":""})");
  EXPECT_EQ(TRPassLogin::Username(), "bob");
  EXPECT_EQ(TRPassLogin::Password(), Secrets::kPassword);
  EXPECT_FALSE(TRPassLogin::isBindCard);
}

TEST_F(LoginTest, AnswerAfter25SecondsIsATimeOutAt20) {
  Started();
  int calls = 0;
  TRPassLogin::QuickLogin([&](const JObjectPtr& r) {
    ++calls;
    EXPECT_FALSE(r);
  });
  auto t = Request("/ucenter/user/login_with_visitor");
  EXPECT_EQ(Fields(*t), (std::vector<std::string>{"appid=acc-app", "device=dev-1", "version=1000000"}));
  clock_.Advance(19.9);
  Step();
  EXPECT_EQ(calls, 0);
  clock_.Advance(0.1);
  Step();
  EXPECT_EQ(calls, 1);
  clock_.Advance(5.0);
  t->Respond(200, R"({"code":0})");
  Step(3);
  EXPECT_EQ(calls, 1);
  // The caller hides the busy indicator of a visitor login.
  EXPECT_EQ(events, (std::vector<std::string>{"wait", "toast:" + std::string(kNetworkKey)}));
}

TEST_F(LoginTest, RegisterShowsTheBusyIndicatorAndPostsTheAccount) {
  Started();
  TRPassLogin::Register("新用户 &x", std::string(Secrets::kPassword), [](const JObjectPtr&) {});
  auto t = Request("/ucenter/user/register_with_username");
  EXPECT_EQ(Fields(*t)[0], "username=新用户 &x");
  EXPECT_EQ(events, std::vector<std::string>{"wait"});
}

TEST_F(LoginTest, CardBindingTable) {
  Started();
  TRPassLogin::Token = std::string(Secrets::kToken);
  struct Case {
    long status; // 0: transport failure
    std::string body;
    bool bound;
    std::string toast;
  };
  for (const Case& c :
       {Case{200, R"({"code":0})", true, ""},
        Case{200, R"({"code":2,"msg":"id mismatch"})", false, "id mismatch"},
        Case{200, R"({"code":2})", false, "实名认证失败"}, Case{200, "garbage", false, "实名认证失败"},
        Case{500, "", false, "HTTP error 500"}, Case{0, "", false, "Connection lost"}}) {
    events.clear();
    std::optional<bool> bound;
    TRPassLogin::BindCard(std::string(Secrets::kCardName), std::string(Secrets::kCardId),
                          [&](bool b) { bound = b; });
    auto t = Request("/ucenter/user/bind_card");
    EXPECT_EQ(Fields(*t), (std::vector<std::string>{"cardname=" + std::string(Secrets::kCardName),
                                                    "cardid=" + std::string(Secrets::kCardId),
                                                    "token=" + std::string(Secrets::kToken)}));
    if (c.status == 0)
      t->Fail("Connection lost");
    else
      t->Respond(c.status, c.body);
    Step();
    EXPECT_EQ(bound, c.bound) << c.body;
    EXPECT_EQ(TRPassLogin::isBindCard, c.bound);
    std::vector<std::string> expected{"wait", "unwait"};
    if (!c.toast.empty()) expected.push_back("toast:" + c.toast);
    EXPECT_EQ(events, expected) << c.body;
  }
}

TEST_F(LoginTest, StartUpWithoutASavedPasswordSendsNothing) {
  TRPassLogin::SetUsername("bob");
  StartedClient();
  EXPECT_TRUE(GameClient::Client::Ins()->Config->UseTarvo); // a saved user name switches the service on
  EXPECT_EQ(Request("/ucenter/"), nullptr);
  EXPECT_FALSE(GameClient::Client::Ins()->Login->LoginData);
}

TEST_F(LoginTest, AutomaticLoginHoldsTheStartUpAndOpensTheBindingPageAfterIt) {
  for (bool bound : {false, true}) {
    events.clear();
    TRPassLogin::SetUsername("bob");
    TRPassLogin::SetPassword(std::string(Secrets::kPassword));
    InstallHooks();
    GameClient::Client& client = StartClient([this] { events.push_back("launcher"); });
    AnswerInit();
    Step();
    EXPECT_FALSE(GameClient::Client::IsInited());
    auto t = Request("/ucenter/user/login_with_username");
    ASSERT_TRUE(t);
    t->Respond(200, std::string(R"({"code":0,"data":{"open_id":"o","token":"t","id_card":)") +
                        (bound ? "true" : "false") + "}}");
    Step();
    EXPECT_TRUE(GameClient::Client::IsInited());
    ASSERT_TRUE(client.Login->LoginData);
    EXPECT_EQ(client.Login->LoginData["openid"]->OptString(), "o");
    const std::vector<std::string> expected =
        bound ? std::vector<std::string>{"launcher"} : std::vector<std::string>{"launcher", "panel:bind:"};
    EXPECT_EQ(events, expected) << bound;
    client.Destroy();
    Step();
  }
}

TEST_F(LoginTest, AnAnswerAfterTheClientWentTouchesNothing) {
  TRPassLogin::SetUsername("bob");
  TRPassLogin::SetPassword(std::string(Secrets::kPassword));
  GameClient::Client& client = StartClient();
  AnswerInit();
  Step();
  auto t = Request("/ucenter/user/login_with_username");
  ASSERT_TRUE(t);
  client.Destroy();
  Step();
  ASSERT_EQ(GameClient::Client::Ins(), nullptr);
  t->Respond(200, R"({"code":0,"data":{"id_card":false}})");
  Step(2); // under the sanitizers a touch of the gone module would be reported here
  EXPECT_EQ(Log().Count(Engine::LogLevel::Exception), 0u);
}

TEST_F(LoginTest, NativeLoginCallsBackOnceEvenWithoutAnAnswerObject) {
  GameClient::Client& client = Started();
  for (const char* answer : {R"({"type":"native"})", "null"}) {
    int calls = 0;
    std::string got;
    client.Login->Login(true, [&](const JObjectPtr& r) {
      ++calls;
      got = r ? r->ToString() : "null";
    });
    auto call = Host().LastCall("login");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->TextArg(0), R"({"autoVisitor":true,"deviceid":"dev-1"})");
    Host().Answer(call->CallbackId(1), answer);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, answer);
  }
}

TEST_F(LoginTest, AccountPageAddressIsEncodedAndLoggedWithoutItsData) {
  GameClient::Client& client = Started();
  TRPassLogin::OpenID = "o&1";
  TRPassLogin::Token = std::string(Secrets::kToken);
  TRPassLogin::SetUsername("a b#");
  TRPassLogin::OpenUserCenter();
  ASSERT_EQ(events.size(), 1u);
  const std::string url = events[0].substr(5);
  EXPECT_EQ(url.rfind("http://127.0.0.1:9/web/user/my.html?data=%7B%22appid%22%3A%22acc-app%22", 0), 0u)
      << url;
  EXPECT_EQ(url.find_first_of(" #&{\""), std::string::npos) << url;
  EXPECT_TRUE(
      Log().Contains(Engine::LogLevel::Info, "[TRPass] OpenUserCenter: http://127.0.0.1:9/web/user/my.html"));

  std::string qr;
  GameClient::NativeModule::ShowQRCode = [&](const std::string& u) { qr = u; };
  client.Config->TVMode = true;
  TRPassLogin::OpenUserCenter();
  EXPECT_EQ(qr, url);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LoginTest, LoginAgainstLoopbackServersOverHttpAndHttps) {
  Started();
  Engine::Net::Http& http = Engine::Net::Http::Of(World());
  http.SetFactory(nullptr); // the real transport
  http.SetTimeSource(nullptr);
  for (bool https : {false, true}) {
    Engine::Testing::LoopbackHttpServer::Options options;
    options.https = https;
    Engine::Testing::LoopbackHttpServer server(std::move(options));
    server.Script(
        "/ucenter/user/login_with_username",
        Engine::Testing::LoopbackReply{.body = R"({"code":0,"data":{"open_id":"remote","token":"t1"}})"});
    if (https) http.SetTransportSettings({.trustedCertificatesPem = server.CertificatePem()});
    TRPassLogin::SetBaseURLs(server.BaseUrl(), server.BaseUrl());
    JObjectPtr result;
    bool done = false;
    TRPassLogin::Login("bob", std::string(Secrets::kPassword), [&](const JObjectPtr& r) {
      result = r;
      done = true;
    });
    ASSERT_TRUE(Engine::Testing::PumpUntil([&] { Step(); }, [&] { return done; }));
    ASSERT_TRUE(result) << https;
    EXPECT_EQ(result["openid"]->OptString(), "remote");
    const auto request = server.RequestsTo("/ucenter/user/login_with_username").at(0);
    EXPECT_EQ(request.Field("pwd"), Secrets::kPassword);
    EXPECT_EQ(request.Field("device"), "dev-1");
  }
}

} // namespace
} // namespace ClientTest
