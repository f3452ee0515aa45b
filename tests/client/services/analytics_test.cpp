// The analytics module: the game-center start at client start-up, the identity it reports, event
// parameters on their way to the native layer, and the server layer of the client configuration.
#include "client/gamecenter/vel_game_center.h"
#include "client/native/desktop_native_host.h"
#include "client/services/analytcs_module.h"
#include "platform/device/device.h"
#include "tests/client/client_fixture.h"
#include "tests/support/loopback_http.h"

#include <any>

namespace ClientTest {
namespace {

using GameClient::AnalytcsModule;
using VelPlugin::VelGameCenter::VelGameCenter;
using namespace VelPlugin::Data::Json;

class AnalyticsTest : public ClientFixture {
protected:
  std::vector<std::string> LoggedTypes() const {
    std::vector<std::string> out;
    const auto names = Engine::Files::List(data_ + "/velgame/event").value_or(std::vector<std::string>{});
    for (const auto& name : names) {
      JArrayPtr records =
          JArray::OptParse(Engine::Files::ReadAllText(data_ + "/velgame/event/" + name).value_or(""));
      for (int i = 0; i < records->Count(); ++i)
        out.push_back((*records)[i]["type"]->OptString() + ":" + (*records)[i]["uid"]->OptString() + ":" +
                      (*records)[i]["name"]->OptString());
    }
    return out;
  }
};

TEST_F(AnalyticsTest, StartUpOpensASessionAndLogsTheDeviceIn) {
  Host().SetResult("getDeviceID", GameClient::NativeValue("dev-9"));
  std::vector<std::string> atLauncher;
  StartClient([&] { atLauncher = LoggedTypes(); });
  AnswerInit();
  Step();
  // Both records exist before the later modules start (so before the launcher's callback).
  EXPECT_EQ(atLauncher, (std::vector<std::string>{"open::", "login:dev-9:none"}));
  EXPECT_EQ(VelGameCenter::CurUid(), "dev-9");
  ASSERT_TRUE(VelGameCenter::AppConfig());
  EXPECT_EQ(VelGameCenter::AppConfig()->AppID(), "parkline");
  EXPECT_EQ(VelGameCenter::AppConfig()->UDID(), "dev-9");
}

TEST_F(AnalyticsTest, IdentityIsReadFreshOnEveryUse) {
  StartedClient();
  const auto& identity = *VelGameCenter::AppConfig();
  EXPECT_EQ(identity.PkgVersion(), "1.-1"); // updating off
  AnalytcsModule::PatchVersionCode = [] { return 3; };
  EXPECT_EQ(identity.PkgVersion(), "1.3");
  AnalytcsModule::PatchVersionCode = nullptr;
  Host().SetResult("getPkgType", GameClient::NativeValue("tv"));
  EXPECT_EQ(identity.PkgType(), "tv");
  Host().SetResult("getPkgType", GameClient::NativeValue("phone"));
  EXPECT_EQ(identity.PkgType(), "phone");
  Host().SetResult("getDeviceInfo", GameClient::NativeValue(R"({"model":"m1"})"));
  EXPECT_EQ(identity.DeviceInfo()->ToString(), R"({"model":"m1"})");
}

TEST_F(AnalyticsTest, EventParametersReachTheNativeLayer) {
  GameClient::Client& client = StartedClient();
  GameClient::NativeEventParams params;
  params.emplace("flag", true);
  params.emplace("off", false);
  params.emplace("count", 7);
  params.emplace("rate", 2.5f);
  params.emplace("name", std::string("x"));
  client.Analytcs->Event("开局", "unused", &params);
  auto call = Host().LastCall("reportEvent");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->TextArg(0), "开局");
  const auto* map = call->args.at(1).Get<GameClient::NativeMap>();
  ASSERT_NE(map, nullptr);
  std::map<std::string, std::string> got;
  for (const auto& [key, value] : *map) {
    if (const auto* text = value.Get<std::string>())
      got[key] = "text:" + *text;
    else if (const auto* number = value.Get<double>())
      got[key] = "double:" + std::to_string(*number);
  }
  EXPECT_EQ(got, (std::map<std::string, std::string>{{"flag", "text:True"},
                                                     {"off", "text:False"},
                                                     {"count", "double:7.000000"},
                                                     {"rate", "double:2.500000"},
                                                     {"name", "text:x"}}));
  GameClient::StatEvent::点击分享.Trigger();
  EXPECT_EQ(Host().LastCall("reportEvent")->TextArg(0), "点击分享");
}

TEST_F(AnalyticsTest, DesktopStandInReportsTheSavedUuid) {
  GameClient::NativeModule::ResetRunState();
  GameClient::NativeModule::InstallHost(std::make_shared<GameClient::DesktopNativeHost>());
  StartClient();
  Step(3); // the stand-in answers "init" a frame later
  ASSERT_TRUE(GameClient::Client::IsInited());
  const std::string id = VelGameCenter::CurUid();
  EXPECT_TRUE(Engine::Device::IsUuid(id)) << id;
  EXPECT_EQ(id, Engine::Device::DeviceId());
  const std::string machine = Engine::Files::ReadAllText("/etc/machine-id").value_or("");
  if (!machine.empty()) {
    EXPECT_EQ(id.find(machine.substr(0, 32)), std::string::npos);
  }
}

TEST_F(AnalyticsTest, RemoteConfigurationFillsTheServerLayer) {
  VelGameCenter::InstallLink(); // before the client wakes, as the app does
  GameClient::Client& client = StartedClient();
  Step();
  auto upload = http_->Find("/api/report/upload");
  ASSERT_TRUE(upload);
  upload->Respond(200, R"({"P":{"hbTime":0,"config":{"TarvoAppID":"T-7","InterShow":9}}})");
  Step();
  EXPECT_EQ(client.Config->TarvoAppID, "T-7");
  EXPECT_EQ(client.Config->InterShow, 9);
  EXPECT_EQ(client.Config->CheckUpdateURL(), "http://127.0.0.1:9/api/update/check");
}

} // namespace
} // namespace ClientTest
