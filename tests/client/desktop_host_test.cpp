// The desktop stand-in for the native layer: settings, answers one frame later, and a whole
// start-up on it.
#include "tests/client/client_fixture.h"

#include "client/native/desktop_native_host.h"
#include "client/services/ads_module.h"
#include "client/services/login_module.h"
#include "library/json/json.h"

#include <fstream>

namespace {

using namespace ClientTest;
using GameClient::Client;
using GameClient::DesktopNativeHost;
using GameClient::NativeModule;
using VelPlugin::Data::Json::JObject;
using VelPlugin::Data::Json::JObjectPtr;

// Each test installs its host before StartClient, because the start-up sends its init request to
// the installed host. Everything after that is driven by frames, so a test must step to see an
// answer.
class DesktopHost : public ClientFixture {
protected:
  std::shared_ptr<DesktopNativeHost> Install(std::shared_ptr<DesktopNativeHost> host) {
    NativeModule::InstallHost(host);
    return host;
  }
  // Hands the parsed text straight to the host, so neither a settings file nor LoadSettings takes
  // part. A key the text leaves out falls back to what the host assumes by itself.
  std::shared_ptr<DesktopNativeHost> Install(std::string_view settings) {
    return Install(std::make_shared<DesktopNativeHost>(JObject::Parse(settings)));
  }
  void WriteSettingsFile(const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement.
    // LoadSettings can therefore read the whole text right afterwards.
    std::ofstream(DesktopNativeHost::SettingsPath()) << text;
  }
  // Needs a started client, since both pointers are dereferenced unchecked.
  NativeModule& Native() { return *Client::Ins()->Native; }
};

TEST_F(DesktopHost, TheGameStartsOnTheShippedDefaults) {
  Install(std::make_shared<DesktopNativeHost>());
  int callbacks = 0;
  StartClient([&] { ++callbacks; });
  EXPECT_FALSE(Client::IsInited());
  // The stand-in answers "init" in the next frame; the bridge hands it over one frame after that.
  EXPECT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
  // The start callback must run once, not once per frame stepped.
  EXPECT_EQ(callbacks, 1);
  Client& client = *Client::Ins();
  EXPECT_FALSE(client.Config->SupportIAP);
  EXPECT_TRUE(client.Config->SupportFeedback);
  EXPECT_TRUE(client.Login->LoginData);
  EXPECT_EQ(Native().GetPkgType(), "desktop");
  EXPECT_FALSE(Log().Contains(Engine::LogLevel::Error, ""));
  EXPECT_FALSE(Log().Contains(Engine::LogLevel::Exception, ""));
}

TEST_F(DesktopHost, ThePersistentSettingsFileIsMergedOverTheDefaults) {
  WriteSettingsFile(
      R"({"PkgType": "steam", "Init": {"Config": {"SupportIAP": true}}, "Ads": {"VideoReady": false}})");
  JObjectPtr settings = DesktopNativeHost::LoadSettings();
  EXPECT_EQ(settings["PkgType"]->OptString(""), "steam");
  EXPECT_EQ(settings["ChannelName"]->OptString(""), "desktop"); // kept from the defaults
  // Each fallback here is the opposite of the expected value, so a key lost in the merge fails the
  // test. SupportFeedback is a sibling of the overridden SupportIAP and VideoStatus one of
  // VideoReady, which shows that nested objects are merged key by key, not replaced whole.
  EXPECT_TRUE(settings->Get("Init.Config.SupportIAP")->OptBool(false));
  EXPECT_TRUE(settings->Get("Init.Config.SupportFeedback")->OptBool(false));
  EXPECT_FALSE(settings->Get("Ads.VideoReady")->OptBool(true));
  EXPECT_TRUE(settings->Get("Ads.VideoStatus")->OptBool(false));
}

TEST_F(DesktopHost, ABrokenSettingsFileIsLoggedAndLeftOut) {
  // The text ends after the colon, so it cannot be parsed. LoadSettings still returns usable
  // settings, which then hold the defaults alone.
  WriteSettingsFile("{\"PkgType\": ");
  JObjectPtr settings = DesktopNativeHost::LoadSettings();
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "NativeHost.json holds no JSON object"));
  EXPECT_EQ(settings["PkgType"]->OptString(""), "desktop");
}

TEST_F(DesktopHost, VideoAdsAnswerAsConfigured) {
  struct Case {
    const char* name;
    const char* settings;
    bool ready;
    const char* finish;
  };
  // The last case has no VideoStatus and still finishes with true, so a missing key counts as
  // watched. It also shows that ShowVideoAds answers even when no video is ready.
  const Case cases[] = {
      {"watched", R"({"Ads": {"VideoReady": true, "VideoStatus": true}})", true, R"({"Status":true})"},
      {"skipped", R"({"Ads": {"VideoReady": true, "VideoStatus": false}})", true, R"({"Status":false})"},
      {"not ready", R"({"Ads": {"VideoReady": false}})", false, R"({"Status":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp for this test and will call TearDown after it, so
    // closing and reopening here keeps the pairs balanced and gives each case a new client.
    TearDown();
    SetUp();
    Install(c.settings);
    StartClient();
    ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
    EXPECT_EQ(Native().IsVideoAdsReady(""), c.ready);
    std::vector<std::string> trace;
    Native().ShowVideoAds(
        "", [&](const JObjectPtr&) { trace.push_back("start"); },
        [&](const JObjectPtr& answer) { trace.push_back(answer ? answer->ToString() : "null"); });
    headless_->Step();
    EXPECT_TRUE(trace.empty()); // answered in this frame, delivered in the next
    headless_->Step();
    // Both callbacks arrive in the same frame, start before finish.
    EXPECT_EQ(trace, (std::vector<std::string>{"start", c.finish}));
  }
}

TEST_F(DesktopHost, PaymentsAnswerWithTheOrderOrNull) {
  for (bool paid : {true, false}) {
    SCOPED_TRACE(paid ? "paid" : "not paid");
    TearDown();
    SetUp();
    Install(paid ? R"({"Pay": {"Paid": true}})" : R"({"Pay": {"Paid": false}})");
    StartClient();
    ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
    // The unpaid answer is a null pointer, which is also what got starts as. The flag tells a
    // delivered null from no answer at all.
    bool answered = false;
    JObjectPtr got;
    Native().Order(JObject::Parse(R"({"id": 5, "count": 1})"), [&](const JObjectPtr& answer) {
      answered = true;
      got = answer;
    });
    headless_->Step(2);
    ASSERT_TRUE(answered);
    if (paid) {
      ASSERT_TRUE(got);
      EXPECT_EQ(got->ToString(), R"({"id":5,"count":1})");
    } else {
      EXPECT_FALSE(got);
    }
  }
}

TEST_F(DesktopHost, PricesComeBackThroughTheUpdateEvent) {
  Install(R"({"Prices": {"coins_100": "$0.99", "coins_500": "$3.99"}})");
  StartClient();
  ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
  std::string got;
  Native().RegisterEvent("IAP.Update",
                         [&](const JObjectPtr& data) { got = data ? data->ToString() : "null"; });
  // The keys choose the prices and the zeros are not used. coins_100 was not asked for and unknown
  // has no price, so the event carries coins_500 only.
  Native().UpdatePrice(JObject::Parse(R"({"coins_500": 0, "unknown": 0})"));
  EXPECT_EQ(got, "");
  // One frame is enough here, while the callbacks of the ad and payment calls take two.
  headless_->Step();
  EXPECT_EQ(got, R"({"coins_500":"$3.99"})");
}

TEST_F(DesktopHost, ServicesItDoesNotHaveAnswerNull) {
  Install("{}");
  StartClient();
  ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
  int answers = 0;
  // The check inside would pass unnoticed if the callback never ran, so the calls are counted as
  // well.
  auto expectNull = [&](const JObjectPtr& answer) {
    EXPECT_FALSE(answer);
    ++answers;
  };
  Native().ConnectSNS("x", expectNull);
  Native().CameraScan(expectNull);
  Native().SavePhoto(expectNull, "a.png", {1});
  Native().DownloadCloudArchive("save", expectNull);
  headless_->Step(2);
  EXPECT_EQ(answers, 4);
}

TEST_F(DesktopHost, QuitAsksTheAppToEnd) {
  Install("{}");
  StartClient();
  ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
  EXPECT_FALSE(World().QuitRequested());
  // Quit takes effect within the call, without a frame in between.
  Native().Quit();
  EXPECT_TRUE(World().QuitRequested());
}

} // namespace

namespace {

TEST_F(DesktopHost, AnswersTheAdPaymentAndNotificationCalls) {
  // The host is kept because the test changes it and reads its records while the client runs.
  auto host = Install(R"({"Ads": {"VideoReady": true, "VideoStatus": false}, "Pay": {"Paid": false}})");
  StartClient();
  ASSERT_TRUE(headless_->StepUntil([] { return Client::IsInited(); }, 2));
  Client& client = *Client::Ins();

  // The video: ready as set, switchable at run time; its finish answer arrives later.
  EXPECT_TRUE(client.Ads->IsVideoReady());
  host->SetVideoReady(false);
  EXPECT_FALSE(client.Ads->IsVideoReady());
  std::optional<std::string> finish;
  // A null start callback is accepted. The optional keeps "no answer yet" apart from an answer of
  // null, which is stored as text.
  client.Ads->ShowVideo("", nullptr, [&](const JObjectPtr& r) { finish = r ? r->ToString() : "null"; });
  Step();
  EXPECT_FALSE(finish);
  Step();
  EXPECT_EQ(finish, R"({"Status":false})");

  client.Ads->ShowBanner();
  EXPECT_TRUE(host->BannerShown());
  client.Ads->HideBanner();
  EXPECT_FALSE(host->BannerShown());

  // Payment outcome from the settings: not paid answers null.
  std::optional<std::string> paid;
  Native().Order(JObject::Parse(R"({"id":1})"), [&](const JObjectPtr& r) { paid = r ? r->ToString() : "null"; });
  Step(2);
  EXPECT_EQ(paid, "null");

  Native().LocalNotification("t", "m", 1234, true);
  // The host records a notification during the call, so no step is needed before reading it.
  ASSERT_EQ(host->Notifications().size(), 1u);
  EXPECT_EQ(host->Notifications()[0].time, 1234);
  EXPECT_TRUE(host->Notifications()[0].repeatDay);
  Native().CleanNotification();
  EXPECT_TRUE(host->Notifications().empty());

  Native().ShowBoxAds("", "0|0|1|1");
  // The rectangle text is stored unchanged under the ad kind, and hiding the ad clears it.
  EXPECT_EQ(host->AdRect("box"), "0|0|1|1");
  Native().HideBoxAds();
  EXPECT_EQ(host->AdRect("box"), "");
}

} // namespace
