// The native bridge over the fake native layer: callback ids, answers one frame later and at most
// once, named events, the device-id rule, the function table and how arguments cross.
#include "tests/client/client_fixture.h"

#include "client/core/defines.h"
#include "client/native/native_back_press.h"
#include "library/json/json.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/input/input_injector.h"

#include <stdexcept>

namespace {

using namespace ClientTest;
using GameClient::Client;
using GameClient::NativeArgs;
using GameClient::NativeModule;
using GameClient::NativeValue;
using VelPlugin::Data::Json::JObject;
using VelPlugin::Data::Json::JObjectPtr;

// Both accessors go through Client::Ins() on every call, so a test starts a client before using
// them. The device-id and function-table tests start none, because they use only static functions
// of NativeModule.
class NativeBridge : public ClientFixture {
protected:
  NativeModule& Native() { return *Client::Ins()->Native; }
  GameClient::NativeDelegate& Delegate() { return *Native().Delegate(); }
};

TEST(NativeCallbackIds, TheFirstIsOneAndAnEmptyCallbackUsesNone) {
  // The id counter is shared by all delegates and outlives them, so the ids expected below hold
  // only after this reset, whichever tests ran before.
  GameClient::NativeDelegate::ResetCallbackIds();
  GameClient::NativeDelegate callbacks;
  // An empty callback gets -1 and leaves the counter alone: the four calls on this delegate return
  // -1, 1, -1, 2.
  EXPECT_EQ(callbacks.WrapCallback(nullptr), -1);
  EXPECT_EQ(callbacks.WrapCallback([](const JObjectPtr&) {}), 1);
  EXPECT_EQ(callbacks.WrapCallback(nullptr), -1);
  EXPECT_EQ(callbacks.WrapCallback([](const JObjectPtr&) {}), 2);
  // A new delegate (a restarted client) goes on counting: an old answer can never reach it.
  GameClient::NativeDelegate next;
  EXPECT_EQ(next.WrapCallback([](const JObjectPtr&) {}), 3);
  // Only the two real callbacks are stored here. The one with id 3 went into the list of the other
  // delegate: the counter is shared, the lists are not.
  EXPECT_EQ(callbacks.cbList.size(), 2u);
  GameClient::NativeDelegate::ResetCallbackIds();
}

TEST_F(NativeBridge, AnAnswerIsDeliveredOneFrameLaterAndOnlyOnce) {
  StartedClient();
  std::vector<std::string> answers;
  const int id = Delegate().WrapCallback(
      [&](const JObjectPtr& answer) { answers.push_back(answer ? answer->ToString() : "null"); });
  // Answer takes the callback out of cbList at once but leaves running it to the next frame. The
  // second answer therefore finds no entry for the id and is dropped.
  Host().Answer(id, R"({"Status": true})");
  Host().Answer(id, R"({"Status": false})"); // a second answer for the same id
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(Delegate().cbList.empty()); // taken at once
  Step();
  // The text was parsed and written out again, which is why the blank after the colon is gone. The
  // value true shows that the first answer won.
  EXPECT_EQ(answers, (std::vector<std::string>{R"({"Status":true})"}));
  // More frames, to show that the second answer was dropped and not merely late.
  Step(3);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(NativeBridge, AnswerTextsThatAreNotObjectsArriveAsNull) {
  StartedClient();
  // An empty text, a JSON null, an array, a bare boolean and broken JSON: the callback still runs
  // for each, so a caller waiting for an answer gets one, but it must cope with null.
  for (const char* text : {"", "null", "[1, 2]", "true", "{broken"}) {
    SCOPED_TRACE(text);
    bool called = false;
    // Starts as a real object, so the null check below can pass only if the callback stored a
    // null.
    JObjectPtr got = JObject::New();
    const int id = Delegate().WrapCallback([&](const JObjectPtr& answer) {
      called = true;
      got = answer;
    });
    Host().Answer(id, text);
    Step();
    EXPECT_TRUE(called);
    EXPECT_FALSE(got);
  }
}

TEST_F(NativeBridge, AnswersForUnknownIdsAreIgnored) {
  StartedClient();
  int calls = 0;
  const int id = Delegate().WrapCallback([&](const JObjectPtr&) { ++calls; });
  // Neither id has an entry: id + 100 was not handed out here, and -1 is what WrapCallback returns
  // for an empty callback.
  Host().Answer(id + 100, "{}");
  Host().Answer(-1, "{}");
  Step(2);
  EXPECT_EQ(calls, 0);
  // The registered callback stays in the list, still waiting for its own answer.
  EXPECT_EQ(Delegate().cbList.size(), 1u);
}

TEST_F(NativeBridge, AnAnswerArrivingWhileTheClientGoesIsNotDelivered) {
  Client& client = StartedClient();
  // The two callbacks add different amounts, so a wrong total tells which one ran: 1 for the
  // waiting one, 10 for the answered one, 11 for both.
  int calls = 0;
  const int waiting = Delegate().WrapCallback([&](const JObjectPtr&) { ++calls; });
  const int answered = Delegate().WrapCallback([&](const JObjectPtr&) { calls += 10; });
  Host().Answer(answered, "{}"); // its delivery is under way
  // Destroy comes between an answer and the frame that would deliver it. The first callback has
  // already left the list by then, the other is still in it, and neither may run.
  client.Destroy();
  Host().Answer(waiting, "{}"); // the client is being destroyed
  Step(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(NativeBridge, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  StartedClient();
  const int id =
      Delegate().WrapCallback([](const JObjectPtr&) { throw std::runtime_error("callback failed"); });
  Host().Answer(id, "{}");
  // That Step returns is part of the check: an exception leaving the frame would end the test
  // here.
  Step();
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Exception, "callback failed"));
}

TEST_F(NativeBridge, NamedEventsReachTheirListenersAtOnceInOrder) {
  StartedClient();
  std::vector<std::string> trace;
  // Kept in a variable because RemoveEvent further down has to be given the same listener that was
  // registered.
  GameClient::NativeEventListener first = [&](const JObjectPtr& data) {
    trace.push_back("first " + (data ? data->ToString() : std::string("null")));
  };
  GameClient::NativeEventListener second = [&](const JObjectPtr&) { trace.push_back("second"); };
  Native().RegisterEvent("IAP.Result", first);
  Native().RegisterEvent("IAP.Result", second);
  // There is no Step in this test: listeners run inside RaiseEvent, unlike callback answers, which
  // wait for a frame.
  Host().RaiseEvent("IAP.Result", R"({"ok": 1})");
  EXPECT_EQ(trace, (std::vector<std::string>{R"(first {"ok":1})", "second"}));
  Host().RaiseEvent("IAP.Result", "not json");
  // Index 2 is the first entry of this second event, after the two of the event before. Text that
  // cannot be parsed reaches the listeners as null, so a listener has to check its data.
  EXPECT_EQ(trace.at(2), "first null");
  Native().RemoveEvent("IAP.Result", first);
  trace.clear();
  Host().RaiseEvent("IAP.Result", "{}");
  EXPECT_EQ(trace, (std::vector<std::string>{"second"}));
  Host().RaiseEvent("Unheard.Event", "{}"); // no listener: ignored
}

TEST_F(NativeBridge, AThrowingEventListenerIsLoggedAndTheOthersStillRun) {
  StartedClient();
  int calls = 0;
  // The throwing listener is registered first, so the count of 1 below shows that the event went
  // on past it.
  Native().RegisterEvent("User.Logout", [](const JObjectPtr&) { throw std::runtime_error("logout failed"); });
  Native().RegisterEvent("User.Logout", [&](const JObjectPtr&) { ++calls; });
  Host().RaiseEvent("User.Logout", "{}");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Exception, "logout failed"));
}

TEST_F(NativeBridge, ConfigUpdateEventsFillTheThirdLayer) {
  Client& client = StartedClient();
  // The update takes effect inside RaiseEvent: the typed fields and ThirdConfig are both read back
  // without a Step.
  Host().RaiseEvent("Config.Update", R"({"SupportMoreGame": true, "TypeName": "tv"})");
  EXPECT_TRUE(client.Config->SupportMoreGame);
  EXPECT_EQ(client.Config->TypeName, "tv");
  EXPECT_EQ(client.Config->ThirdConfig->ToString(), R"({"SupportMoreGame":true,"TypeName":"tv"})");
  Host().RaiseEvent("Config.Update", "garbage"); // a null update: nothing merged
  EXPECT_EQ(client.Config->ThirdConfig->ToString(), R"({"SupportMoreGame":true,"TypeName":"tv"})");
}

TEST_F(NativeBridge, TheDeviceIdRule) {
  struct Case {
    const char* name;
    const char* saved;                 // encrypted "UDID" before the call ("" for none)
    std::optional<std::string> native; // what getDeviceID returns (nullopt: null)
    const char* expected;              // "*" for the system's device id
  };
  // The rows follow the order of choice: a saved id, then the native one, then the system's.
  // Blanks are removed before the native id is judged: " ab cd  ef " becomes "abcdef", and an id
  // of nothing but blanks counts as none.
  const Case cases[] = {
      {"saved id wins", "saved-id", std::string("native-id"), "saved-id"},
      {"native id", "", std::string("native-id"), "native-id"},
      {"blanks removed", "", std::string(" ab cd  ef "), "abcdef"},
      {"all zeros", "", std::string("00000000-0000-0000-0000-000000000000"), "*"},
      {"all zeros with blanks", "", std::string("00000000-0000-0000-0000-00000000000 0"), "*"},
      {"empty", "", std::string(""), "*"},
      {"only blanks", "", std::string("   "), "*"},
      {"null", "", std::nullopt, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GetDeviceID keeps its answer, so the run state and the prefs are both cleared; otherwise the
    // id of the previous row would win over the one under test.
    NativeModule::ResetRunState();
    prefs_->DeleteAll();
    // Rows without a saved id write nothing, so the setting is absent and not stored as an empty
    // text.
    if (*c.saved) VelPlugin::Security::EncryptedPrefs::SetString(GameClient::Defines::SettingUDID, c.saved);
    Host().SetResult("getDeviceID", c.native ? NativeValue(*c.native) : NativeValue());
    Host().ClearCalls();
    const std::string expected = std::string(c.expected) == "*" ? Engine::Device::DeviceId() : c.expected;
    EXPECT_EQ(NativeModule::GetDeviceID(), expected);
    // Whichever source supplied the id, it is written back encrypted, without blanks, and so
    // becomes the saved id that wins from then on.
    EXPECT_EQ(VelPlugin::Security::EncryptedPrefs::GetString(GameClient::Defines::SettingUDID), expected);
    // Kept: later calls neither ask the native layer nor change.
    Host().SetResult("getDeviceID", NativeValue("changed"));
    // Counted after the first call, so the comparison covers the second call alone, whether or not
    // the first one had to ask.
    const int asked = Host().CountOf("getDeviceID");
    EXPECT_EQ(NativeModule::GetDeviceID(), expected);
    EXPECT_EQ(Host().CountOf("getDeviceID"), asked);
  }
}

TEST_F(NativeBridge, TheFunctionTableFailsClearly) {
  // getFunc is checked at three levels: a name the table lacks, a name whose entry is empty, and
  // no host at all. The first two differ in their message, which says "in dict" only for a missing
  // name.
  EXPECT_EQ(NativeModule::getFunc("init"), "init");
  try {
    NativeModule::getFunc("noSuchFunction");
    // Reached only if nothing was thrown; without it a missing exception would let the test pass.
    FAIL() << "no exception";
  } catch (const GameClient::NativeException& e) {
    EXPECT_STREQ(e.what(), "NativeFunc noSuchFunction not found in dict");
  }
  // Slot 25 belongs to "hideBannerAds", as the lookup below shows. The name stays known but has no
  // method to call.
  Host().SetMethodName(25, "");
  try {
    NativeModule::getFunc("hideBannerAds");
    FAIL() << "no exception";
  } catch (const GameClient::NativeException& e) {
    EXPECT_STREQ(e.what(), "NativeFunc hideBannerAds not found");
  }
  // Comes last because it takes the host away. Even "init", which was found above, now throws.
  NativeModule::InstallHost(nullptr);
  EXPECT_THROW(NativeModule::getFunc("init"), GameClient::NativeException);
}

TEST_F(NativeBridge, CallsGoToTheMethodTheHostNames) {
  StartedClient();
  // Renamed after the client has started, so the call below shows that a later change of the
  // host's name still takes effect.
  Host().SetMethodName(24, "a_b_c"); // the native layer's own name for "showBannerAds"
  Host().ClearCalls();
  Native().ShowBannerAds("home");
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"a_b_c"}));
}

TEST_F(NativeBridge, ArgumentsCrossAsTheirNativeKinds) {
  StartedClient();
  using Bytes = std::vector<std::uint8_t>;
  // Does nothing but is not empty, so it is given a real callback id where nullptr gives -1.
  auto noop = [](const JObjectPtr&) {};
  JObjectPtr info = JObject::Parse(R"({"id": 3, "name": "pack"})");
  struct Case {
    const char* method;
    std::function<void(NativeModule&)> call;
    // The arguments; an int32 of -2 stands for "a fresh callback id".
    NativeArgs args;
  };
  // WrapCallback returns -1 or a positive id, so -2 cannot be mistaken for either.
  const NativeValue anyId(std::int32_t(-2));
  const Case cases[] = {
      {"login", [&](NativeModule& n) { n.Login(nullptr, noop); }, {NativeValue("{}"), anyId}},
      {"login",
       [&](NativeModule& n) { n.Login(info, nullptr); },
       {NativeValue(R"({"id":3,"name":"pack"})"), NativeValue(-1)}},
      {"order",
       [&](NativeModule& n) { n.Order(info, noop); },
       {NativeValue(R"({"id":3,"name":"pack"})"), anyId}},
      {"showVideoAds",
       [&](NativeModule& n) { n.ShowVideoAds("", noop, noop); },
       {NativeValue(""), anyId, anyId}},
      {"showInterAds",
       [&](NativeModule& n) { n.ShowInterAds("p", nullptr, noop); },
       {NativeValue("p"), NativeValue(-1), anyId}},
      {"isVideoAdsReady", [&](NativeModule& n) { n.IsVideoAdsReady("p"); }, {NativeValue("p")}},
      {"showNativeAds",
       [&](NativeModule& n) { n.ShowNativeAds("p", "0|0|1|1"); },
       {NativeValue("p"), NativeValue("0|0|1|1")}},
      {"vibrator",
       [&](NativeModule& n) { n.Vibrator(200, 128); },
       {NativeValue(std::int32_t(200)), NativeValue(std::int32_t(128))}},
      {"localNotification",
       [&](NativeModule& n) { n.LocalNotification("t", "m", 1700000000123LL, true); },
       {NativeValue("t"), NativeValue("m"), NativeValue(std::int64_t(1700000000123LL)), NativeValue(true)}},
      {"savePhoto",
       [&](NativeModule& n) {
         // The callback id goes first here; in the other rows that have callbacks it comes after
         // the texts.
         n.SavePhoto(noop, "shot.png", Bytes{1, 2, 3});
       },
       {anyId, NativeValue("shot.png"), NativeValue(Bytes{1, 2, 3})}},
      {"checkCloudArchive",
       [&](NativeModule& n) { n.CheckCloudArchive("save", noop); },
       {NativeValue("save"), anyId}},
      {"share",
       [&](NativeModule& n) { n.Share("hi"); },
       {NativeValue("hi"), NativeValue(""), NativeValue("")}},
      {"updatePrice",
       [&](NativeModule& n) { n.UpdatePrice(JObject::Parse(R"({"sku": 0})")); },
       {NativeValue(R"({"sku":0})")}},
      {"updateAdsConfig",
       [&](NativeModule& n) { n.UpdateAdsConfig(JObject::Parse(R"({"IsRemoveAds": false})")); },
       {NativeValue(R"({"IsRemoveAds":false})")}},
      {"cleanNotification", [&](NativeModule& n) { n.CleanNotification(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Host().ClearCalls();
    c.call(Native());
    // Asserted, not just expected, because the lines below index the first call and its arguments.
    // It also shows that one call of the module makes exactly one native call.
    ASSERT_EQ(Host().Methods(), (std::vector<std::string>{c.method}));
    const NativeArgs& got = Host().Calls()[0].args;
    ASSERT_EQ(got.size(), c.args.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (c.args[i] == anyId) {
        ASSERT_TRUE(got[i].Is<std::int32_t>());
        // Rules out -1, the id of an empty callback.
        EXPECT_GT(*got[i].Get<std::int32_t>(), 0);
        // The id must also be registered with the delegate, otherwise an answer to it would reach
        // nobody.
        EXPECT_TRUE(Delegate().cbList.count(*got[i].Get<std::int32_t>()));
      } else {
        EXPECT_TRUE(got[i] == c.args[i]) << "argument " << i;
      }
    }
  }
}

TEST_F(NativeBridge, ResultsComeBackTyped) {
  StartedClient();
  Host().SetResult("isVideoAdsReady", NativeValue(true));
  Host().SetResult("getPkgType", NativeValue("tv"));
  Host().SetResult("getDeviceInfo", NativeValue(R"({"model": "x1"})"));
  EXPECT_TRUE(Native().IsVideoAdsReady(""));
  EXPECT_EQ(Native().GetPkgType(), "tv");
  EXPECT_EQ(Native().GetDeviceInfo()->ToString(), R"({"model":"x1"})");
  Host().SetResult("getDeviceInfo", NativeValue("not json"));
  // Unlike an answer or event, a device info that cannot be parsed comes back as an empty object,
  // so a caller can read from it without a null check.
  EXPECT_EQ(Native().GetDeviceInfo()->ToString(), "{}");
  Host().SetResult("isVideoAdsReady", NativeValue("yes")); // not a boolean
  // A result of the wrong kind is not converted: the text "yes" counts as false.
  EXPECT_FALSE(Native().IsVideoAdsReady(""));
}

TEST_F(NativeBridge, EventReportsCarryTextsAndNumbersAsDoubles) {
  StartedClient();
  GameClient::NativeEventParams params;
  params["level"] = 7;
  params["ratio"] = 0.5f;
  // The cast comes before the shift, since a plain int has no bit 40. The result, 1099511627776,
  // is a power of two and exact as a double.
  params["big"] = std::uint64_t(1) << 40;
  params["name"] = std::string("Level_7");
  params["label"] = "cstr";
  params["none"] = std::any();
  params["flag"] = true; // neither text nor number
  Native().ReportEvent("开局", params);
  auto call = Host().LastCall("reportEvent");
  ASSERT_TRUE(call);
  ASSERT_EQ(call->args.size(), 2u);
  EXPECT_EQ(call->TextArg(0), "开局");
  const GameClient::NativeMap* map = call->args[1].Get<GameClient::NativeMap>();
  ASSERT_NE(map, nullptr);
  // Five of the seven parameters cross: the int, float and 64-bit values as doubles, both kinds of
  // text as texts. The empty value and the boolean are left out, each with a warning that names
  // its key.
  const GameClient::NativeMap expected = {
      {"big", NativeValue(1099511627776.0)}, {"label", NativeValue("cstr")}, {"level", NativeValue(7.0)},
      {"name", NativeValue("Level_7")},      {"ratio", NativeValue(0.5)},
  };
  EXPECT_TRUE(*map == expected);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Warning, "\"none\""));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Warning, "\"flag\""));

  Native().ReportEvent("复活");
  call = Host().LastCall("reportEvent");
  ASSERT_TRUE(call);
  // Without parameters the second argument is still passed, as an empty map.
  EXPECT_TRUE(call->args.at(1) == NativeValue(GameClient::NativeMap{}));
}

TEST_F(NativeBridge, TrackingAnswersAtOnceWithoutANativeCall) {
  StartedClient();
  Host().ClearCalls();
  std::string got;
  // The answer comes before RequestTracking returns, so it can be read without a Step.
  Native().RequestTracking([&](const JObjectPtr& answer) { got = answer->ToString(); });
  EXPECT_EQ(got, R"({"Status":true})");
  EXPECT_TRUE(Host().Calls().empty());
  // An empty callback is accepted; returning from the call is the whole check.
  Native().RequestTracking(nullptr);
}

TEST_F(NativeBridge, WebViewsOnTvBuildsBecomeQrCodes) {
  Client& client = StartedClient();
  std::vector<std::string> shown;
  // A static hook takes the place of the QR code window. It is in place from the start, so the
  // first half can show that it is not used while TVMode is off.
  NativeModule::ShowQRCode = [&](const std::string& url) { shown.push_back(url); };
  Host().ClearCalls();
  Native().OpenNativeView("https://example.com/a");
  EXPECT_EQ(Host().Methods(), (std::vector<std::string>{"openWebView"}));
  EXPECT_TRUE(shown.empty());
  // Changed on the running client: the mode is read at each call, not once at start.
  client.Config->TVMode = true;
  Host().ClearCalls();
  Native().OpenNativeView("https://example.com/b");
  EXPECT_TRUE(Host().Calls().empty());
  EXPECT_EQ(shown, (std::vector<std::string>{"https://example.com/b"}));
}

TEST_F(NativeBridge, TheBackKeyQuitsOnTheDeviceOnly) {
  StartedClient();
  Engine::InputInjector keys;
  Engine::InputSystem input(World(), keys);
  // One component serves both passes, so whether the client runs on a device has to be looked up
  // when the key arrives.
  World().CreateObject("Back").AddComponent<GameClient::NativeBackPress>();
  for (bool device : {false, true}) {
    SCOPED_TRACE(device ? "device" : "desktop");
    Host().SetRunsOnDevice(device);
    Host().ClearCalls();
    keys.KeyTap(Engine::KeyCode::Escape);
    // Gives the tap several frames. The count must still be 1 on a device, so one tap quits once
    // and not once per frame.
    Step(3);
    EXPECT_EQ(Host().CountOf("quit"), device ? 1 : 0);
  }
}

} // namespace
