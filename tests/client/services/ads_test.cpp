// The ads module: hide windows by weekday and hour, ad rectangles, the native calls, the house-ad
// request answers, the house-ad display and claim, and the picture cache against a loopback server.
#include "client/services/ads_module.h"
#include "client/services/tarvo_ads.h"
#include "library/resources/res_manager.h"
#include "platform/core/culture.h"
#include "platform/net/http.h"
#include "platform/storage/files.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/client/client_fixture.h"
#include "tests/support/loopback_services.h"

namespace ClientTest {
namespace {

using GameClient::AdShowTime;
using GameClient::AdsModule;
using GameClient::TarvoAdInfo;
using GameClient::TarvoAds;
using namespace VelPlugin::Data::Json;

// Fills in only the fields a hide window needs. tm_wday counts from 0 for Sunday, so At(2, 10) is
// a Tuesday at 10:00. The result must not go through mktime, which would work out the weekday anew
// from the empty date.
std::tm At(int weekday, int hour, int minute = 0) {
  std::tm t{};
  t.tm_wday = weekday;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

TEST(AdHideTime, WindowsByWeekdayAndHour) {
  struct Case {
    // Written as [[first day, last day], [from hour, to hour]]. The window says when ads are
    // hidden, so shown is true outside it.
    std::string window;
    int weekday, hour, minute;
    bool shown;
  };
  // The first hour is inside and the last is not: with [9,18] an ad is hidden at 9:00 and 17:59
  // but shown at 8:59 and 18:00. Both days are inside. A first day after the last wraps over the
  // weekend, so [5,1] covers days 5, 6, 0 and 1, while [3,3] is a single day. [0,24] covers the
  // whole day up to 23:59.
  const std::vector<Case> cases = {
      {"[[1,5],[9,18]]", 1, 8, 59, true},   {"[[1,5],[9,18]]", 1, 9, 0, false},
      {"[[1,5],[9,18]]", 5, 17, 59, false}, {"[[1,5],[9,18]]", 5, 18, 0, true},
      {"[[1,5],[9,18]]", 6, 12, 0, true},   {"[[1,5],[9,18]]", 0, 12, 0, true},
      {"[[5,1],[0,24]]", 5, 0, 0, false},   {"[[5,1],[0,24]]", 6, 23, 59, false},
      {"[[5,1],[0,24]]", 0, 12, 0, false},  {"[[5,1],[0,24]]", 1, 12, 0, false},
      {"[[5,1],[0,24]]", 2, 12, 0, true},   {"[[3,3],[0,24]]", 3, 12, 0, false},
      {"[[3,3],[0,24]]", 4, 12, 0, true},   {"[[0,2],[0,24]]", 0, 1, 0, false},
      {"[[0,2],[0,24]]", 2, 1, 0, false},   {"[[0,2],[0,24]]", 3, 1, 0, true},
      {"[[0,2],[0,24]]", 6, 1, 0, true},
  };
  for (const Case& c : cases) {
    auto window = AdShowTime::Create(JToken::Parse(c.window));
    ASSERT_TRUE(window) << c.window;
    EXPECT_EQ(window->IsShow(At(c.weekday, c.hour, c.minute)), c.shown)
        << c.window << " day " << c.weekday << " " << c.hour << ":" << c.minute;
  }
  AdShowTime wrap = *AdShowTime::Create(JToken::Parse("[[5,1],[0,24]]"));
  // The wrapped range gives four days, each once: the closing day 1, then 5 and 6, then 0 after
  // the turn of the week.
  wrap.GetWeekDays(5, 1);
  EXPECT_EQ(wrap.weekDays, (std::vector<int>{1, 5, 6, 0}));
}

// The hooks write into one list, events, so a test can check the order of toasts, busy indicator,
// dialog and QR codes against each other. The dialog hook keeps its reward callback in
// dialogReward, and the test plays the user by calling it.
class AdsTest : public ClientFixture {
protected:
  std::vector<std::string> events;

  void SetUp() override {
    ClientFixture::SetUp();
    // Comes back as udid=dev-7 in the request forms checked below.
    Host().SetResult("getDeviceID", GameClient::NativeValue("dev-7"));
    // A loopback address: a request that got past the fake transport would not leave this machine.
    TarvoAds::SetBaseURL("http://127.0.0.1:9");
  }
  void TearDown() override {
    // The hooks, the clock function and the base address are static and outlive the fixture. The
    // hooks also capture this, so they must be gone before the fixture is.
    AdsModule::Hooks() = {};
    AdShowTime::LocalNow = nullptr;
    TarvoAds::SetBaseURL("");
    ClientFixture::TearDown();
  }
  void InstallHooks(bool dialog = true) {
    GameClient::AdsHooks hooks;
    hooks.showToast = [this](const std::string& t) { events.push_back("toast:" + t); };
    hooks.showWait = [this] { events.push_back("wait"); };
    hooks.hideWait = [this] { events.push_back("unwait"); };
    // With dialog false the hook stays empty, which is how a test plays a client that has no
    // dialog installed.
    if (dialog)
      hooks.showTarvoAdDialog = [this](std::function<void(bool)> onReward) {
        events.push_back("dialog");
        dialogReward = std::move(onReward);
      };
    // Returns a small real texture, so a picture load that succeeds ends with a QR code texture
    // that is not null.
    hooks.encodeQRCode = [this](const std::string& text, Engine::Color, Engine::Color) {
      events.push_back("qr:" + text);
      return std::make_shared<Engine::Texture2D>(2, 2);
    };
    AdsModule::Hooks() = std::move(hooks);
  }
  // A started TV client whose house-ad client exists (its first fetch answered with answer).
  AdsModule& TvAds(const std::string& answer = R"({"code":0,"msg":"none"})") {
    GameClient::Client& client = StartedClient();
    // The mode and the app id are set before Ready, which starts the first fetch. A client started
    // without them has no house-ad client.
    client.Config->TVMode = true;
    client.Config->TarvoAppID = "tv-app";
    client.Ads->Ready();
    // The default answer is a refusal, so TvAds() without an argument leaves no record loaded, and
    // a later ShowTarvoAd has to fetch one first.
    if (auto t = http_->Find("/api/Adv/get_adv")) t->Respond(200, answer);
    Step();
    return *client.Ads;
  }
  // Decodes the form body into "name=value" texts in the order sent, so comparing them checks the
  // order of the fields as well.
  static std::vector<std::string> Fields(const Engine::Net::FakeTransfer& t) {
    Engine::Testing::LoopbackRequest r;
    r.body = t.BodyText();
    std::vector<std::string> out;
    for (const auto& [k, v] : r.FormFields()) out.push_back(k + "=" + v);
    return out;
  }
  std::function<void(bool)> dialogReward;
};

const std::string kRecord =
    R"({"id":7,"type":2,"url":"https://example.org/app","img":"https://example.org/p.png"})";

TEST_F(AdsTest, HideWindowFromTheConfiguration) {
  AdsModule& ads = TvAds();
  GameClient::ClientConfig& config = *GameClient::Client::Ins()->Config;
  AdShowTime::LocalNow = [] { return At(2, 10); }; // Tuesday 10:00
  config.AdHideTime = nullptr;
  // TvAds() was refused an ad, so this also shows that being ready does not depend on a loaded
  // record.
  EXPECT_TRUE(ads.IsTarvoAdReady()); // no window: never hidden
  config.AdHideTime = JArray::Parse("[[1,5],[9,18]]");
  EXPECT_FALSE(ads.IsTarvoAdReady());
  // Hour 18 is the first one outside [9,18].
  AdShowTime::LocalNow = [] { return At(2, 18); };
  EXPECT_TRUE(ads.IsTarvoAdReady());
  // Malformed windows hide nothing and say why.
  for (const char* bad : {"[[1,5]]", "[[1,7],[9,18]]", "[[1,5],[9,25]]", "[[1,5],[9.5,18]]",
                          "[[\"1\",5],[9,18]]", "[1,5]", "[[1,5,6],[9,18]]"}) {
    // Back to Tuesday 10:00, a time a wrongly accepted window would hide: [[1,7],[9,18]] would
    // cover it if day 7 were let through. With the time left at 18:00 that row would pass for the
    // wrong reason.
    AdShowTime::LocalNow = [] { return At(2, 10); };
    config.AdHideTime = JArray::Parse(bad);
    // Cleared for each row, so the warning has to come from this window and not from the one
    // before.
    Log().Clear();
    EXPECT_TRUE(ads.IsTarvoAdReady()) << bad;
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Warning, "[AdModule]:AdHideTime")) << bad;
  }
}

TEST_F(AdsTest, WithoutHouseAdClientNothingIsReadyAndNothingCrashes) {
  GameClient::Client& client = StartedClient();
  AdsModule& ads = *client.Ads;
  EXPECT_FALSE(ads.TarvoAds);
  EXPECT_FALSE(ads.IsTarvoAdReady());
  EXPECT_FALSE(ads.TarvoAdInfo());
  InstallHooks();
  int rewards = 0;
  // Without a house-ad client the request is dropped whole: no dialog, no toast, and the callback
  // is not run even with false. This differs from a client that exists but has no dialog, where
  // the callback gets false.
  ads.ShowTarvoAd([&](bool) { ++rewards; });
  ads.CloseTarvoAd();
  Step(2);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(http_->Find("/api/Adv/"));
}

TEST_F(AdsTest, NativeCalls) {
  GameClient::Client& client = StartedClient();
  AdsModule& ads = *client.Ads;
  Host().ClearCalls();
  // A null rectangle is logged as an error and stops before the native layer, which is why the
  // call list is still empty after all three.
  ads.ShowNative(nullptr);
  ads.ShowFloat(nullptr);
  ads.ShowBox(nullptr);
  EXPECT_TRUE(Host().Calls().empty());
  for (const char* kind : {"ShowNative", "ShowFloat", "ShowBox"})
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, std::string("[AdModule]:") + kind + " Rect is NULL"));
  ads.UpdateAdsConfig();
  EXPECT_EQ(Host().LastCall("updateAdsConfig")->TextArg(0), R"({"IsRemoveAds":false})");
  Host().SetResult("isVideoAdsReady", GameClient::NativeValue(true));
  EXPECT_TRUE(ads.IsVideoReady());
  ads.ShowBanner();
  ads.HideBanner();
  ads.ShowInter("", nullptr, nullptr);
  // The exact list also shows that each of these calls crosses once and that nothing else is
  // called in between.
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"updateAdsConfig", "isVideoAdsReady", "showBannerAds",
                                                        "hideBannerAds", "showInterAds"}));
}

TEST_F(AdsTest, CornerRectanglesInTheInvariantCulture) {
  headless_->SetScreenSize(1000, 800);
  Engine::SceneObject& root = World().CreateObject("Canvas");
  root.AddComponent<Engine::UI::Canvas>();
  // Builds a child of the canvas from its anchors alone. With a size delta of zero the rectangle
  // fills the span between its anchors exactly, so the expected shares can be read off them.
  auto rect = [&](const std::string& name, Engine::Vector2 min,
                  Engine::Vector2 max) -> Engine::UI::RectTransform& {
    Engine::SceneObject& o = World().CreateObject(name, &root.GetTransform());
    auto& rt = o.AddComponent<Engine::UI::RectTransform>();
    rt.SetAnchorMin(min);
    rt.SetAnchorMax(max);
    rt.SetSizeDelta({0, 0});
    return rt;
  };
  auto& full = rect("Full", {0, 0}, {1, 1});
  auto& middle = rect("Middle", {0.25f, 0.25f}, {0.75f, 0.75f});
  auto& corner = rect("TopLeft", {0.0f, 0.9f}, {0.1f, 1.0f});
  // Gives the canvas a frame before the rectangles are read.
  Step();
  // French writes a decimal comma, so a number formatted in the current culture would come out as
  // "0,25" and fail. The scope lasts to the end of the test and so covers ShowBox too.
  Engine::Culture::Scope french(*Engine::CultureInfo::Find("fr-FR"));
  EXPECT_EQ(AdsModule::GetCornerInfo(full, nullptr), "0|0|1|1");
  EXPECT_EQ(AdsModule::GetCornerInfo(middle, nullptr), "0.25|0.25|0.5|0.5");
  // The text is x|y|width|height as shares of the screen, with y counted from the top. This
  // rectangle spans 0.9 to 1.0 from the bottom, so its y is 1 - 1.0 = 0 and its height 0.1.
  EXPECT_EQ(AdsModule::GetCornerInfo(corner, nullptr), "0|0|0.1|0.1");

  GameClient::Client& client = StartedClient();
  client.Ads->ShowBox(&middle);
  EXPECT_EQ(Host().LastCall("showBoxAds")->TextArg(1), "0.25|0.25|0.5|0.5");
}

TEST_F(AdsTest, RequestAnswerTable) {
  AdsModule& ads = TvAds();
  struct Case {
    std::string name;
    long status; // 0: transport failure
    std::string body;
    bool ok;
    std::string error; // "" when ok; "*" for an exception's message (any text)
  };
  // Transport and HTTP failures pass on their own message, a body that is not a JSON object gives
  // one fixed text, and a refusal gives the server's msg. Where a needed field is missing only
  // some text is required. The successful row must stay last, because the checks after the loop
  // read the record it leaves behind.
  const std::vector<Case> cases = {
      {"transport", 0, "", false, "Cannot connect"},
      {"http 500", 500, "{}", false, "HTTP error 500"},
      {"garbage", 200, "<html>", false, "返回值为空"},
      {"array", 200, "[1]", false, "返回值为空"},
      {"refused", 200, R"({"code":0,"msg":"no ad today"})", false, "no ad today"},
      {"no code", 200, R"({"msg":"x"})", false, "*"},
      {"refused without msg", 200, R"({"code":2})", false, "*"},
      {"no data", 200, R"({"code":1})", false, "*"},
      {"record without id", 200, R"({"code":1,"data":{"type":1,"url":"u","img":"i"}})", false, "*"},
      {"record", 200, R"({"code":1,"msg":"ok","data":)" + kRecord + "}", true, ""},
  };
  for (const Case& c : cases) {
    int calls = 0;
    bool ok = false;
    std::string error;
    std::shared_ptr<TarvoAdInfo> info;
    ads.TarvoAds->GetAd([&](bool o, std::shared_ptr<TarvoAdInfo> i, const std::string& e) {
      ++calls;
      ok = o;
      info = i;
      error = e;
    });
    auto t = http_->Last();
    EXPECT_EQ(Fields(*t), (std::vector<std::string>{"app_id=tv-app", "udid=dev-7"}));
    if (c.status == 0)
      t->Fail("Cannot connect");
    else
      t->Respond(c.status, c.body);
    Step(2);
    // Two frames have passed, so a second run of the callback would be seen here.
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(ok, c.ok) << c.name;
    // A record is handed over exactly when the request succeeded; a caller may rely on ok alone.
    EXPECT_EQ(bool(info), c.ok) << c.name;
    if (c.error == "*")
      EXPECT_FALSE(error.empty()) << c.name;
    else
      EXPECT_EQ(error, c.error) << c.name;
  }
  // A record fetched through GetAd also becomes the module's current one. Its JSON carries
  // "rewarded", which the server did not send and which starts as false.
  ASSERT_TRUE(ads.TarvoAdInfo());
  EXPECT_EQ(
      ads.TarvoAdInfo()->ToJson()->ToString(),
      R"({"id":7,"type":2,"url":"https://example.org/app","img":"https://example.org/p.png","rewarded":false})");
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "[AdModule]:/api/Adv/get_adv Cannot connect"));
}

TEST_F(AdsTest, RequestsTimeOutAfter20Seconds) {
  AdsModule& ads = TvAds();
  InstallHooks();
  int rewards = 0;
  // No record is loaded, so this starts a fetch, which the test leaves unanswered.
  ads.ShowTarvoAd([&](bool granted) {
    ++rewards;
    EXPECT_FALSE(granted);
  });
  // Just short of the limit nothing may happen; the 0.1 s added below makes it 20 s. The busy
  // indicator then goes before the toast appears, and the caller is told false.
  clock_.Advance(19.9);
  Step();
  EXPECT_EQ(rewards, 0);
  clock_.Advance(0.1);
  Step();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"wait", "unwait", "toast:TimeOut"}));
}

TEST_F(AdsTest, ShowingAHouseAd) {
  AdsModule& ads = TvAds(R"({"code":1,"data":)" + kRecord + "}");
  InstallHooks();
  ASSERT_TRUE(ads.TarvoAdInfo());
  // Includes the fetch made by TvAds, so an unchanged count means that showing the ad asked for
  // nothing.
  const std::size_t requests = http_->Transfers().size();

  // Loaded and unclaimed: the dialog at once, no request.
  std::vector<bool> rewards;
  ads.ShowTarvoAd([&](bool granted) { rewards.push_back(granted); });
  EXPECT_EQ(events, std::vector<std::string>{"dialog"});
  EXPECT_EQ(http_->Transfers().size(), requests);
  dialogReward(true);
  dialogReward(false); // a second answer is not passed on
  EXPECT_EQ(rewards, std::vector<bool>{true});

  // Claimed: a new record first, behind the busy indicator.
  ads.TarvoAdInfo()->IsRewarded = true;
  events.clear();
  rewards.clear();
  ads.ShowTarvoAd([&](bool granted) { rewards.push_back(granted); });
  EXPECT_EQ(events, std::vector<std::string>{"wait"});
  http_->Last()->Respond(200, R"({"code":1,"data":{"id":8,"type":1,"url":"u","img":""}})");
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"wait", "unwait", "dialog"}));
  // The new record replaces the claimed one, and the dialog opens only after that.
  EXPECT_EQ(ads.TarvoAdInfo()->ID, 8);

  // A failed fetch: toast and no reward.
  ads.TarvoAdInfo()->IsRewarded = true;
  events.clear();
  ads.ShowTarvoAd([&](bool granted) { rewards.push_back(granted); });
  http_->Last()->Respond(200, R"({"code":3,"msg":"busy"})");
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"wait", "unwait", "toast:busy"}));
  // The dialog for record 8 was left unanswered, so the single false comes from the failed fetch.
  EXPECT_EQ(rewards, std::vector<bool>{false});

  // Closing the dialog fetches the next one.
  const std::size_t before = http_->Transfers().size();
  ads.CloseTarvoAd();
  // The request is sent inside CloseTarvoAd, without waiting for a frame.
  EXPECT_EQ(http_->Transfers().size(), before + 1);
}

TEST_F(AdsTest, EveryRewardCallbackRunsOnce) {
  AdsModule& ads = TvAds(R"({"code":1,"data":)" + kRecord + "}");
  // No dialog installed yet: no reward rather than a caller left waiting.
  InstallHooks(false);
  std::vector<bool> rewards;
  // A record is loaded, so the missing dialog is the only thing in the way. The caller hears false
  // before ShowTarvoAd returns.
  ads.ShowTarvoAd([&](bool granted) { rewards.push_back(granted); });
  EXPECT_EQ(rewards, std::vector<bool>{false});

  // A callback that throws is logged and not run again with false.
  InstallHooks();
  int calls = 0;
  ads.ShowTarvoAd([&](bool) {
    ++calls;
    throw std::runtime_error("reward failed");
  });
  // The exception must not come out of this call. The callback counts as used even though it
  // threw, so the second answer below is dropped.
  dialogReward(true);
  dialogReward(false);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Exception, "reward failed"));

  // A fetch callback that throws runs once too.
  calls = 0;
  // A throw here must not be taken for a failed request, which would run the same callback again
  // with an error.
  ads.TarvoAds->GetAd([&](bool, std::shared_ptr<TarvoAdInfo>, const std::string&) {
    ++calls;
    throw std::runtime_error("caller failed");
  });
  http_->Last()->Respond(200, R"({"code":1,"data":)" + kRecord + "}");
  Step(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsTest, ClaimAnswers) {
  TvAds(R"({"code":1,"data":)" + kRecord + "}");
  InstallHooks();
  struct Case {
    std::string body;
    bool reward;
    bool rewarded; // IsRewarded afterwards
    bool toast;
  };
  // With code 1 the ad counts as claimed whatever the reward says: false is passed on quietly, and
  // a missing reward gives false and a toast. A refusal such as code 4 leaves it unclaimed, so it
  // can be claimed later.
  for (const Case& c : {Case{R"({"code":1,"data":{"reward":true}})", true, true, false},
                        Case{R"({"code":1,"data":{"reward":false}})", false, true, false},
                        Case{R"({"code":1,"data":{}})", false, true, true},
                        Case{R"({"code":4,"msg":"already claimed"})", false, false, true}}) {
    // A new record for each row, because IsRewarded stays set once a claim has gone through.
    auto info = std::make_shared<TarvoAdInfo>(JObject::Parse(kRecord));
    events.clear();
    std::vector<bool> got;
    info->GetReward([&](bool r) { got.push_back(r); });
    auto t = http_->Last();
    // The claim sends the fields of a fetch plus the record's id as adv_id.
    EXPECT_EQ(Fields(*t), (std::vector<std::string>{"app_id=tv-app", "udid=dev-7", "adv_id=7"}));
    t->Respond(200, c.body);
    Step();
    EXPECT_EQ(got, std::vector<bool>{c.reward}) << c.body;
    EXPECT_EQ(info->IsRewarded, c.rewarded) << c.body;
    EXPECT_EQ(events.size(), c.toast ? 1u : 0u) << c.body;
  }
  // The list is emptied for each row, so what is left is the toast of the last one, which shows
  // the server's msg.
  EXPECT_EQ(events, std::vector<std::string>{"toast:already claimed"});
}

// Runs the ads code over real connections to a server in the test. When an answer arrives depends
// on the system, so these tests pump frames until a condition holds and do not count them.
// Timeouts still follow the test's clock.
class AdsLoopback : public AdsTest {
protected:
  void SetUp() override {
    AdsTest::SetUp();
    Engine::Net::Http::Of(World()).SetFactory(nullptr); // the real transport; the test's clock stays
    // The server is a member, so it already exists when SetUp asks for its address and is still
    // there during TearDown.
    TarvoAds::SetBaseURL(server.BaseUrl());
  }
  // Steps the client until done holds. The result says whether it did, so callers assert it before
  // they read what the condition stands for.
  bool Pump(const std::function<bool()>& done) {
    return Engine::Testing::PumpUntil([&] { Step(); }, done);
  }
  // Unlike TvAds this does not call Ready, so a test can set up the server or the house-ad client
  // before any fetch.
  AdsModule& Started() {
    GameClient::Client& client = StartedClient();
    client.Config->TVMode = true;
    client.Config->TarvoAppID = "tv-app";
    InstallHooks();
    return *client.Ads;
  }
  // The picture address is put into the JSON as it is, so it must not need escaping.
  std::string Record(int id, const std::string& img) {
    return R"({"id":)" + std::to_string(id) + R"(,"type":1,"url":"https://example.org/get","img":")" + img +
           R"("})";
  }
  Engine::Testing::HouseAdServer server;
};

TEST_F(AdsLoopback, FetchPictureCacheAndClaim) {
  const std::string img = server.PictureUrl("/pics/a.png");
  server.SetAd(Record(12, img));
  server.SetPicture("/pics/a.png", Engine::Testing::MakePng(4, 3));
  AdsModule& ads = Started();
  // Starts the first fetch, so the ad and its picture were set on the server beforehand.
  ads.Ready();
  ASSERT_TRUE(Pump([&] { return ads.TarvoAdInfo() != nullptr; }));
  auto info = ads.TarvoAdInfo();
  EXPECT_EQ(server.Fetches()[0].FormFields(),
            (Engine::Testing::HeaderList{{"app_id", "tv-app"}, {"udid", "dev-7"}}));

  bool loaded = false;
  info->LoadADTextureAysnc([&] { loaded = true; });
  ASSERT_TRUE(Pump([&] { return loaded; }));
  ASSERT_TRUE(info->ADTexture);
  EXPECT_EQ(info->ADTexture->Width(), 4);
  EXPECT_EQ(info->ADTexture->GetPixel32(1, 1), Engine::Color32(0xff, 0, 0, 0xff));
  EXPECT_TRUE(info->QRCodeTexture);
  // The QR code holds the address of the advertised page, not that of the picture.
  EXPECT_EQ(events, std::vector<std::string>{"qr:https://example.org/get"});
  // Cached as "{ID}_{hash}", so ad 1 with hash 23 and ad 12 with hash 3 can never meet.
  const std::string cache =
      data_ + "/ADImages/12_" + std::to_string(VelPlugin::Update::ResManager::UrlHash(img));
  // texturePath ends after "12_"; the hash of the picture's address is appended to give the file
  // name.
  EXPECT_EQ(info->texturePath + std::to_string(VelPlugin::Update::ResManager::UrlHash(img)), cache);
  EXPECT_TRUE(Engine::Files::IsFile(cache));

  // The next record with the same picture loads from the cache, without a download.
  const std::size_t pictures = server.Http().RequestsTo("/pics/a.png").size();
  // A new object with the same id and address holds no texture yet, so the one it ends up with can
  // only come from the cached file.
  auto again = std::make_shared<TarvoAdInfo>(JObject::Parse(Record(12, img)));
  bool second = false;
  again->LoadADTextureAysnc([&] { second = true; });
  // Checked without pumping: a cached picture is loaded and reported before the call returns, so
  // callers must be ready for the callback at once.
  EXPECT_TRUE(second);
  EXPECT_TRUE(again->ADTexture);
  EXPECT_EQ(server.Http().RequestsTo("/pics/a.png").size(), pictures);

  // The claim.
  server.SetReward(true);
  // Optional, so that no answer yet can be told from an answer of false.
  std::optional<bool> reward;
  info->GetReward([&](bool r) { reward = r; });
  ASSERT_TRUE(Pump([&] { return reward.has_value(); }));
  EXPECT_TRUE(*reward);
  EXPECT_TRUE(info->IsRewarded);
  EXPECT_EQ(server.Claims()[0].Field("adv_id"), "12");
}

TEST_F(AdsLoopback, BadPicturesAreRefused) {
  struct Case {
    std::string name;
    std::string img; // path on the server, or a whole address
    Engine::Testing::LoopbackReply reply;
    std::string error;
  };
  // The first row sends just a header that states 100000 by 100000 pixels, so the refusal has to
  // come from the stated size. The second pairs a tiny real picture with 9 << 20 = 9437184 bytes
  // of filler, so there it is the length of the reply that counts. The last uses an address that
  // is not a web one.
  const std::vector<Case> cases = {
      {"huge stated size",
       "/huge.png",
       {.body = Engine::Testing::MakePngHeader(100000, 100000)},
       "Picture too large"},
      {"huge body",
       "/big.png",
       {.body = Engine::Testing::MakePng(1, 1), .fillBytes = 9u << 20},
       "Reply too large"},
      {"garbage", "/junk.png", {.body = "not a picture"}, "Not a PNG or JPEG picture"},
      {"missing", "/gone.png", {.status = 404}, "HTTP error 404"},
      {"local file", "file:///etc/hostname", {}, "Unsupported address"},
  };
  Started();
  int id = 100;
  for (const Case& c : cases) {
    // Tests for a leading slash: such rows name a path on the server and get a scripted reply,
    // while the file address goes into the record unchanged.
    const bool web = c.img.rfind("/", 0) == 0;
    if (web) server.Http().Script(c.img, c.reply);
    // Each row gets its own id, 101 to 105, and the id is part of the cache name, so no row can
    // find a picture of another.
    auto info =
        std::make_shared<TarvoAdInfo>(JObject::Parse(Record(++id, web ? server.PictureUrl(c.img) : c.img)));
    bool done = false;
    Log().Clear();
    // The callback runs after a failure too. It carries no result, so a caller has to look at
    // ADTexture to learn how the load went.
    info->LoadADTextureAysnc([&] { done = true; });
    ASSERT_TRUE(Pump([&] { return done; })) << c.name;
    EXPECT_FALSE(info->ADTexture) << c.name;
    // No QR code is made for an ad whose picture failed.
    EXPECT_FALSE(info->QRCodeTexture) << c.name;
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "Download Texture Fail! Error:" + c.error)) << c.name;
  }
  EXPECT_FALSE(Engine::Files::IsFile(data_ + "/ADImages")) << "nothing cached";
}

TEST_F(AdsLoopback, HangAndGarbage) {
  AdsModule& ads = Started();
  // Created directly, without Ready, so no first fetch is under way and the hanging reply meets
  // the request made below.
  ads.TarvoAds = std::make_unique<TarvoAds>();
  server.SetFetchReply({.hang = true});
  std::optional<std::string> error;
  ads.TarvoAds->GetAd([&](bool, std::shared_ptr<TarvoAdInfo>, const std::string& e) { error = e; });
  // Frames alone do not end the request; only the clock does.
  Step(5);
  EXPECT_FALSE(error);
  // Moves the test's clock past the limit, so the timeout is reached without 20 real seconds of
  // waiting.
  clock_.Advance(20.0);
  ASSERT_TRUE(Pump([&] { return error.has_value(); }));
  EXPECT_EQ(*error, "TimeOut");

  // The reply arrives whole but is not JSON. The escape \x02 ends at the g, which is no hex digit;
  // a following letter from a to f would become part of it.
  server.SetFetchReply({.body = "\x01\x02garbage"});
  // Emptied first, or the pump below would stop at once on the error of the previous request.
  error.reset();
  ads.TarvoAds->GetAd([&](bool, std::shared_ptr<TarvoAdInfo>, const std::string& e) { error = e; });
  ASSERT_TRUE(Pump([&] { return error.has_value(); }));
  EXPECT_EQ(*error, "返回值为空");
}

} // namespace
} // namespace ClientTest
