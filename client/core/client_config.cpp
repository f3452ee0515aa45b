/*
 * Fills the settings in two stages. Load reads, deciphers and parses the build resource and hands
 * the result to Set, which also subscribes to the server's configuration. After that, each layer
 * update goes through MergeLayer, which merges it into its layer, recomputes the fields through
 * operator[] and then tells the OnChange subscribers.
 */
#include "client/core/client_config.h"

#include "client/core/game_center_link.h"
#include "library/resources/uresources.h"
#include "library/security/des_util.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"

#include <exception>

namespace GameClient {

using namespace VelPlugin::Data::Json;

namespace {
constexpr std::string_view ResourceName = "ClientConfig";

// The result is a view into text and must not outlive it. For a space, "ab" and a newline, first
// is 1 and last is 2, so substr(1, 2) gives "ab".
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text has no character to keep, and passing npos on to substr would throw.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The resource's settings, or null (logged) when they cannot be read.
JObjectPtr ReadResource() {
  auto asset = VelPlugin::Update::UResources::Load<Engine::TextAsset>(ResourceName);
  if (!asset) {
    Engine::Log::Error("ClientConfig: the resource \"ClientConfig\" is missing; the defaults are used");
    return nullptr;
  }
  std::string plain;
  try {
    // Whitespace around the text, such as a final newline in the asset, must not reach the cipher
    // as part of its input.
    plain = VelPlugin::Security::DESUtil::DefaultDecrypt(Trimmed(asset->Text()));
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("ClientConfig: the resource \"ClientConfig\" cannot be deciphered (") +
                       e.what() + "); the defaults are used");
    return nullptr;
  }
  JObjectPtr data = JObject::OptParse(plain, nullptr);
  if (!data)
    Engine::Log::Error(
        "ClientConfig: the resource \"ClientConfig\" holds no JSON object; the defaults are used");
  return data;
}
} // namespace

ClientConfig::ClientConfig()
    : NativeConfig(JObject::New()), ServerConfig(JObject::New()), ThirdConfig(JObject::New()) {}

std::unique_ptr<ClientConfig> ClientConfig::Load() {
  auto config = std::make_unique<ClientConfig>();
  JObjectPtr data = ReadResource();
  // Set runs even when the resource could not be read, because it also makes the subscription; an
  // empty object gives each resource field its default.
  config->Set(data ? data : JObject::New());
  return config;
}

void ClientConfig::Set(JObjectPtr data) {
  if (!data) data = JObject::New();
  Version = data["Version"]->OptString(JText("")).value_or("");
  VersionCode = data["VersionCode"]->OptInt(0);
  TVMode = data["TVMode"]->OptBool(false);
  Log = data["Log"]->OptBool(false);
  ShowFPS = data["ShowFPS"]->OptBool(false);
  VelGameAppID = data["VelGameAppID"]->OptString(JText("")).value_or("");
  configInited_ = GameCenterLink()->OnConfigInited().Connect(
      [this](const JObjectPtr& config) { UpdateServerConfig(config); });
}

JTokenPtr ClientConfig::operator[](std::string_view name) const {
  // With InterShow null in ThirdConfig, 5 in ServerConfig and 2 in NativeConfig, the null is
  // passed over and 5 is returned. The layers are public pointers, so each is checked before use.
  for (const JObjectPtr* layer : {&ThirdConfig, &ServerConfig}) {
    if (!*layer) continue;
    JTokenPtr value = (**layer)[name];
    if (value->IsValid()) return value;
  }
  if (NativeConfig) return (*NativeConfig)[name];
  return JNone::New(name);
}

void ClientConfig::MergeLayer(JObjectPtr& layer, const JObjectPtr& config) {
  // A null config skips the merge and the recomputation, but OnChange is still raised below.
  if (config) {
    if (!layer) layer = JObject::New();
    layer->Merge(config);
    // Recomputed before the signal, so subscribers read the new values.
    Update();
  }
  if (OnChange.HasSubscribers()) OnChange.Emit();
}

void ClientConfig::UpdateNativeConfig(const JObjectPtr& config) { MergeLayer(NativeConfig, config); }
void ClientConfig::UpdateServerConfig(const JObjectPtr& config) { MergeLayer(ServerConfig, config); }
void ClientConfig::UpdateThirdConfig(const JObjectPtr& config) { MergeLayer(ThirdConfig, config); }

// Every field is looked up again whichever layer changed, since a higher layer may hide the new
// value. InterShow starts at 3; a server value of 5 makes it 5, and a later native value of 2
// leaves it at 5. A field set directly from outside is overwritten here once a layer holds its
// key.
void ClientConfig::Update() {
  // Each default is the current value, so a key that no layer holds leaves its setting as it is.
  auto text = [this](std::string_view key, std::string& field) {
    field = (*this)[key]->OptString(JText(field)).value_or(field);
  };
  auto flag = [this](std::string_view key, bool& field) { field = (*this)[key]->OptBool(field); };
  auto number = [this](std::string_view key, int& field) { field = (*this)[key]->OptInt(field); };

  text("TypeName", TypeName);
  flag("CanAutoLogin", CanAutoLogin);
  flag("SupportPay", SupportPay);
  flag("SupportQuit", SupportQuit);
  flag("SupportReview", SupportReview);
  flag("UseTarvo", UseTarvo);
  text("TarvoAppID", TarvoAppID);
  flag("IsCorvane", IsCorvane);
  flag("IsConnectSNS", IsConnectSNS);
  flag("SupportIAP", SupportIAP);
  flag("SupportFeedback", SupportFeedback);
  flag("SupportUserCenter", SupportUserCenter);
  flag("SupportCDKey", SupportCDKey);
  flag("SupportQRCode", SupportQRCode);
  flag("SupportShare", SupportShare);
  flag("SupportLeaderboard", SupportLeaderboard);
  flag("SupportSNS", SupportSNS);
  flag("SupportMoreGame", SupportMoreGame);
  flag("SupportScan", SupportScan);
  text("share_url", ShareURL);
  number("BigRewardShow", BigRewardShow);
  number("InterShow", InterShow);
  JTokenPtr hide = (*this)["AdHideTime"];
  // Unlike the fields above, this one does not fall back to its current value: a missing value or
  // one of another kind makes it null.
  AdHideTime = hide->IsArray() ? hide->AsArray() : nullptr;
}

std::string ClientConfig::CheckUpdateURL() const { return GameCenterLink()->CheckUpdateURL(); }

std::string ClientConfig::FeedbackURL() const { return GameCenterLink()->FeedBackURL(); }

// Version and VersionCode are left out, so passing this object to Set would turn them into "" and
// 0.
JObjectPtr ClientConfig::ToJson() const {
  JObjectPtr json = JObject::New();
  json->Set("TVMode", TVMode);
  json->Set("Log", Log);
  json->Set("ShowFPS", ShowFPS);
  json->Set("VelGameAppID", VelGameAppID);
  return json;
}

} // namespace GameClient
