// The client configuration: defaults, the resource settings, layer precedence, recomputation,
// change notices and the game-center link.
#include "tests/client/client_fixture.h"

#include "client/core/client_config.h"
#include "library/json/json.h"
#include "library/security/des_util.h"

#include <fstream>

namespace {

using namespace ClientTest;
using GameClient::ClientConfig;
using VelPlugin::Data::Json::JObject;
using VelPlugin::Data::Json::JObjectPtr;

// Bad text is recorded as a non-fatal failure and an empty object comes back, so the calling test
// runs on without a null pointer, but is still marked failed.
JObjectPtr Json(std::string_view text) {
  JObjectPtr object = JObject::Parse(text);
  EXPECT_TRUE(object) << text;
  return object ? object : JObject::New();
}

TEST(ClientConfigDefaults, BeforeAnyLayerSaysOtherwise) {
  ClientConfig config;
  EXPECT_TRUE(config.SupportFeedback);
  EXPECT_TRUE(config.SupportUserCenter);
  EXPECT_TRUE(config.SupportShare);
  EXPECT_FALSE(config.SupportIAP);
  EXPECT_FALSE(config.UseTarvo);
  EXPECT_EQ(config.BigRewardShow, 5);
  EXPECT_EQ(config.InterShow, 3);
  EXPECT_EQ(config.TypeName, "test");
  // AdHideTime holds a pointer to a JSON array, so its default is null rather than an empty array.
  EXPECT_FALSE(config.AdHideTime);
  // A recomputation over empty layers changes nothing.
  config.Update();
  EXPECT_TRUE(config.SupportFeedback);
  EXPECT_EQ(config.TypeName, "test");
  EXPECT_EQ(config.BigRewardShow, 5);
}

// The input mixes value kinds on purpose: the text "true" turns Log on, while the number 1 leaves
// ShowFPS off. SupportIAP is in the same object to show that Set passes over a setting that
// belongs to the layers.
TEST(ClientConfigSet, ReadsTheSixResourceSettings) {
  ClientConfig config;
  config.Set(Json(R"({"Version": "2.1", "VersionCode": 21, "TVMode": true, "Log": "true",
                      "ShowFPS": 1, "VelGameAppID": "app", "SupportIAP": true})"));
  EXPECT_EQ(config.Version, "2.1");
  EXPECT_EQ(config.VersionCode, 21);
  EXPECT_TRUE(config.TVMode);
  EXPECT_TRUE(config.Log);      // a "true" text counts
  EXPECT_FALSE(config.ShowFPS); // a number is not a bool
  EXPECT_EQ(config.VelGameAppID, "app");
  EXPECT_FALSE(config.SupportIAP); // layer settings do not come from the resource
  // The whole text is compared, so key order counts too. Version and VersionCode are read by Set
  // but not written out here, and Log comes out as a real bool although it was read from text.
  EXPECT_EQ(config.ToJson()->ToString(),
            R"({"TVMode":true,"Log":true,"ShowFPS":false,"VelGameAppID":"app"})");

  // An object without the keys is valid input: missing texts read as "" and a missing number as 0.
  ClientConfig empty;
  empty.Set(JObject::New());
  EXPECT_EQ(empty.Version, "");
  EXPECT_EQ(empty.VersionCode, 0);
}

TEST(ClientConfigLayers, TheFirstLayerWithAValueWins) {
  struct Case {
    const char* name;
    const char* third;
    const char* server;
    const char* native;
    const char* expected; // TypeName afterwards
  };
  // Precedence is third, then server, then native. A JSON null counts as no value, so the search
  // goes on to the next layer; when no layer has a value, TypeName stays at its default, "test".
  const Case cases[] = {
      {"third over server and native", R"({"TypeName": "third"})", R"({"TypeName": "server"})",
       R"({"TypeName": "native"})", "third"},
      {"server over native", "{}", R"({"TypeName": "server"})", R"({"TypeName": "native"})", "server"},
      {"native alone", "{}", "{}", R"({"TypeName": "native"})", "native"},
      {"null in third falls through to server", R"({"TypeName": null})", R"({"TypeName": "server"})",
       R"({"TypeName": "native"})", "server"},
      {"null in third and server falls through to native", R"({"TypeName": null})", R"({"TypeName": null})",
       R"({"TypeName": "native"})", "native"},
      {"no layer: unchanged", "{}", "{}", "{}", "test"},
      {"null everywhere: unchanged", R"({"TypeName": null})", "{}", R"({"TypeName": null})", "test"},
      {"a number as text", "{}", R"({"TypeName": 5})", "{}", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh configuration for each case, because layers keep what was merged into them and a
    // setting keeps its last value.
    ClientConfig config;
    // The native layer last, so the order does not follow which layer changed last.
    config.UpdateThirdConfig(Json(c.third));
    config.UpdateServerConfig(Json(c.server));
    config.UpdateNativeConfig(Json(c.native));
    EXPECT_EQ(config.TypeName, c.expected);
  }
}

// The indexer tells a null from an absent key: "a" held as null by the native layer gives a null
// node, a key in no layer gives a none node. Once the server layer holds an array under "a", that
// value wins over the native null.
TEST(ClientConfigLayers, TheIndexerFallsBackToTheNativeLayersMember) {
  ClientConfig config;
  config.UpdateNativeConfig(Json(R"({"a": null})"));
  EXPECT_TRUE(config["a"]->IsNull());
  EXPECT_TRUE(config["missing"]->IsNone());
  config.UpdateServerConfig(Json(R"({"a": [1]})"));
  EXPECT_TRUE(config["a"]->IsArray());
}

TEST(ClientConfigLayers, ValuesOfTheWrongKindLeaveTheSettingUnchanged) {
  struct Case {
    const char* name;
    const char* layer;
    bool supportPay;
    int interShow;
  };
  // A case that expects false or 3 expects the default to survive. Conversion is uneven: the text
  // "7" becomes the number 7 and the text "true" a bool, but the number 1 is refused as a bool.
  const Case cases[] = {
      {"proper kinds", R"({"SupportPay": true, "InterShow": 9})", true, 9},
      {"bool texts are accepted", R"({"SupportPay": "true"})", true, 3},
      {"a bool sent as a number", R"({"SupportPay": 1})", false, 3},
      {"a number sent as text", R"({"InterShow": "7"})", false, 7},
      {"an object for a number", R"({"InterShow": {}})", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientConfig config;
    config.UpdateNativeConfig(Json(c.layer));
    EXPECT_EQ(config.SupportPay, c.supportPay);
    EXPECT_EQ(config.InterShow, c.interShow);
  }
}

TEST(ClientConfigLayers, AKeyNoLayerHoldsKeepsItsLastValue) {
  ClientConfig config;
  config.UpdateNativeConfig(Json(R"({"SupportMoreGame": true, "BigRewardShow": 8, "share_url": "u"})"));
  EXPECT_TRUE(config.SupportMoreGame);
  // This layer holds only SupportMoreGame, so just that setting is overridden. The recomputation
  // finds BigRewardShow and share_url in the native layer as before, which leaves 8 and "u" in
  // place.
  config.UpdateThirdConfig(Json(R"({"SupportMoreGame": false})"));
  EXPECT_FALSE(config.SupportMoreGame);
  EXPECT_EQ(config.BigRewardShow, 8);
  EXPECT_EQ(config.ShareURL, "u");
}

TEST(ClientConfigLayers, LayersGrowByMerging) {
  ClientConfig config;
  config.UpdateNativeConfig(Json(R"({"IAPPrice": {"a": "$1"}, "TarvoAppID": "t1"})"));
  // The merge goes into nested objects: IAPPrice gains "b" and keeps "a", where a plain
  // replacement would drop "a". TarvoAppID is absent from this update and stays.
  config.UpdateNativeConfig(Json(R"({"IAPPrice": {"b": "$2"}})"));
  EXPECT_EQ(config.NativeConfig->ToString(), R"({"IAPPrice":{"a":"$1","b":"$2"},"TarvoAppID":"t1"})");
  EXPECT_EQ(config.TarvoAppID, "t1");
}

TEST(ClientConfigLayers, AdHideTimeIsTheArrayOrNothing) {
  ClientConfig config;
  config.UpdateServerConfig(Json(R"({"AdHideTime": [[1, 5], [9, 18]]})"));
  ASSERT_TRUE(config.AdHideTime);
  EXPECT_EQ(config.AdHideTime->ToString(), "[[1,5],[9,18]]");
  // The text in the third layer hides the server's array, and as it is no array the setting
  // becomes null. This differs from the bool and number settings, which keep their last value when
  // the kind is wrong.
  config.UpdateThirdConfig(Json(R"({"AdHideTime": "never"})"));
  EXPECT_FALSE(config.AdHideTime);
}

TEST(ClientConfigLayers, EveryUpdateNotifiesAndANullUpdateMergesNothing) {
  ClientConfig config;
  int changes = 0;
  auto connection = config.OnChange.Connect([&] { ++changes; });
  config.UpdateNativeConfig(Json(R"({"UseTarvo": true})"));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(config.UseTarvo);
  // Written past the layers, so it shows whether a recomputation ran: the native layer still says
  // true, and the next recomputation brings that back.
  config.UseTarvo = false; // set elsewhere (the login module)
  config.UpdateServerConfig(nullptr);
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(config.UseTarvo); // nothing was recomputed
  // An empty object merges nothing either, but unlike null it does trigger the recomputation.
  config.UpdateThirdConfig(JObject::New());
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(config.UseTarvo); // recomputed from the native layer
  connection.Disconnect();
  config.UpdateThirdConfig(JObject::New());
  EXPECT_EQ(changes, 3);
}

// A link whose addresses and signal are public, so a test can change an address between two reads,
// emit an announcement itself and count the connected listeners.
class FakeLink : public GameClient::IGameCenterLink {
public:
  std::string check = "https://gc.example/api/update/check";
  std::string feedback = "https://gc.example/feedback?uid=";
  Engine::Signal<const JObjectPtr&> announce;
  std::string CheckUpdateURL() const override { return check; }
  std::string FeedBackURL() const override { return feedback; }
  Engine::Signal<const JObjectPtr&>& OnConfigInited() override { return announce; }
};

TEST(ClientConfigGameCenter, AnnouncementsFillTheServerLayerUntilTheConfigurationGoes) {
  auto link = std::make_shared<FakeLink>();
  GameClient::SetGameCenterLink(link);
  {
    // The inner scope ends the configuration's life while the link is still there. Set connects it
    // to the signal, and its destruction must take the listener count back to 0, or the later Emit
    // would call into a destroyed object.
    ClientConfig config;
    config.Set(JObject::New());
    EXPECT_EQ(link->announce.Count(), 1u);
    link->announce.Emit(Json(R"({"InterShow": 4})"));
    EXPECT_EQ(config.InterShow, 4);
    EXPECT_EQ(config.ServerConfig->ToString(), R"({"InterShow":4})");
  }
  EXPECT_EQ(link->announce.Count(), 0u);
  link->announce.Emit(Json(R"({"InterShow": 5})")); // nothing left to reach
  // The link is shared by the whole process, so each test that installs one puts the null link
  // back; the next test relies on that when it expects an empty address.
  GameClient::SetGameCenterLink(nullptr);
}

TEST(ClientConfigGameCenter, AddressesAreReadWhenAskedFor) {
  ClientConfig config;
  EXPECT_EQ(config.CheckUpdateURL(), ""); // the null link
  auto link = std::make_shared<FakeLink>();
  GameClient::SetGameCenterLink(link);
  EXPECT_EQ(config.CheckUpdateURL(), link->check);
  // Changed after the link was installed: FeedbackURL must return the new text, so an address may
  // not be copied when the link is set.
  link->feedback = "https://gc.example/feedback?appId=a&udid=d&uid=u2";
  EXPECT_EQ(config.FeedbackURL(), link->feedback);
  GameClient::SetGameCenterLink(nullptr);
}

class ClientConfigResource : public ClientFixture {
protected:
  // An asset root holding only the key records and, when given, a "ClientConfig" resource.
  void UseResource(const std::optional<std::string>& text) {
    const auto root = temp_ / "assets";
    std::filesystem::create_directories(root / "Security");
    // The key records are needed to decipher the resource. Overwriting is allowed because one test
    // calls this several times on the same directory.
    std::filesystem::copy_file(ProjectAssets() + "/Security/DESKey.json", root / "Security/DESKey.json",
                               std::filesystem::copy_options::overwrite_existing);
    // Removed first, so that a case without text really has no resource instead of the one left by
    // the case before.
    std::filesystem::remove(root / "ClientConfig.bytes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    if (text) std::ofstream(root / "ClientConfig.bytes", std::ios::binary) << *text;
    Engine::Assets::ClearCache(); // the same root again: the cache would stay
    Storage().SetAssetsRoot(root);
  }
};

TEST_F(ClientConfigResource, TheCommittedResourceDecodesToThePlainConfiguration) {
  auto config = ClientConfig::Load();
  std::ifstream plainFile(ProjectAssets() + "/Config/ClientConfig.json");
  std::string plainText((std::istreambuf_iterator<char>(plainFile)), {});
  JObjectPtr plain = Json(plainText);
  EXPECT_EQ(config->Version, plain["Version"]->OptString(""));
  // The fallbacks -1 and true differ from what the configuration holds for an absent key (0 and
  // false). A key missing from both files therefore fails the comparison instead of matching by
  // accident.
  EXPECT_EQ(config->VersionCode, plain["VersionCode"]->OptInt(-1));
  EXPECT_EQ(config->TVMode, plain["TVMode"]->OptBool(true));
  EXPECT_EQ(config->Log, plain["Log"]->OptBool(true));
  EXPECT_EQ(config->ShowFPS, plain["ShowFPS"]->OptBool(true));
  EXPECT_EQ(config->VelGameAppID, plain["VelGameAppID"]->OptString(""));
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(ClientConfigResource, AnUnreadableResourceIsLoggedAndKeepsTheDefaults) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    const char* error;
  };
  // Properly enciphered, but an array: deciphering succeeds and loading fails only at the later
  // step that wants a JSON object.
  const std::string notAnObject = VelPlugin::Security::DESUtil::DefaultEncrypt("[1, 2]");
  const Case cases[] = {
      {"missing", std::nullopt, "is missing"},
      {"not enciphered", R"({"TVMode": true})", "cannot be deciphered"},
      {"not an object", notAnObject, "holds no JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseResource(c.text);
    // Clears the previous case's lines, so the error found below comes from this load.
    Log().Clear();
    auto config = ClientConfig::Load();
    EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, c.error));
    EXPECT_FALSE(config->TVMode);
    EXPECT_EQ(config->Version, "");
    EXPECT_EQ(config->VelGameAppID, "");
    // The layers still work.
    config->UpdateNativeConfig(Json(R"({"TypeName": "x"})"));
    EXPECT_EQ(config->TypeName, "x");
  }
}

TEST_F(ClientConfigResource, AResourceWithALineBreakAtTheEndStillReads) {
  // The line break is added after enciphering, so it stands outside the enciphered text, as when
  // an editor ends a file with a new line. Reading back true and 3, neither of them a default,
  // proves the content was deciphered.
  UseResource(VelPlugin::Security::DESUtil::DefaultEncrypt(R"({"TVMode": true, "VersionCode": 3})") + "\n");
  auto config = ClientConfig::Load();
  EXPECT_TRUE(config->TVMode);
  EXPECT_EQ(config->VersionCode, 3);
}

} // namespace
