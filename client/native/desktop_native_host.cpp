#include "client/native/desktop_native_host.h"

#include "client/core/defines.h"
#include "client/native/native_module.h"
#include "platform/assets/assets.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

namespace GameClient {

using namespace VelPlugin::Data::Json;

namespace {
constexpr std::string_view DefaultsResource = "Config/NativeHost";

int IdArg(const NativeArgs& args, std::size_t index) {
  if (index < args.size())
    if (const std::int32_t* id = args[index].Get<std::int32_t>()) return *id;
  return -1;
}

std::string TextArg(const NativeArgs& args, std::size_t index) {
  return index < args.size() ? args[index].Text() : std::string();
}
} // namespace

DesktopNativeHost::DesktopNativeHost() : DesktopNativeHost(LoadSettings()) {}

DesktopNativeHost::DesktopNativeHost(JObjectPtr settings) : settings_(settings ? settings : JObject::New()) {}

std::string DesktopNativeHost::SettingsPath() {
  return Engine::Storage::PersistentDataPath() + "/NativeHost.json";
}

JObjectPtr DesktopNativeHost::LoadSettings() {
  JObjectPtr settings = JObject::New();
  if (auto defaults = Engine::Assets::Load<Engine::TextAsset>(DefaultsResource)) {
    if (JObjectPtr parsed = JObject::OptParse(defaults->Text(), nullptr))
      settings = parsed;
    else
      Engine::Log::Error("DesktopNativeHost: the resource \"Config/NativeHost\" holds no JSON object");
  } else {
    Engine::Log::Warning(
        "DesktopNativeHost: the resource \"Config/NativeHost\" is missing; built-in answers");
  }
  const std::string path = SettingsPath();
  if (Engine::Files::IsFile(path)) {
    auto text = Engine::Files::ReadAllText(path);
    JObjectPtr own = text ? JObject::OptParse(*text, nullptr) : nullptr;
    if (own)
      settings->Merge(own);
    else
      Engine::Log::Error("DesktopNativeHost: " + path + " holds no JSON object; left out");
  }
  return settings;
}

std::string DesktopNativeHost::Text(std::string_view key, std::string_view def) const {
  return settings_[key]->OptString(JText(std::string(def))).value_or(std::string(def));
}

bool DesktopNativeHost::Flag(std::string_view section, std::string_view key, bool def) const {
  return settings_->Get(std::string(section) + "." + std::string(key))->OptBool(def);
}

std::string DesktopNativeHost::AdRect(std::string_view kind) const {
  auto it = adRects_.find(kind);
  return it == adRects_.end() ? std::string() : it->second;
}

bool DesktopNativeHost::VideoReady() const { return videoReady_.value_or(Flag("Ads", "VideoReady", true)); }

std::string DesktopNativeHost::GetFunc(int id) {
  for (const auto& [name, funcId] : NativeModule::funcIdMap())
    if (funcId == id) return name;
  return {};
}

NativeValue DesktopNativeHost::Invoke(const std::string& method, const NativeArgs& args) {
  if (method == "setCallback") {
    if (!args.empty())
      if (auto* proxy = args[0].Get<std::shared_ptr<INativeCallback>>()) answers_->SetProxy(*proxy);
    return {};
  }
  if (method == "init") {
    JTokenPtr init = settings_["Init"];
    answers_->PostCallback(IdArg(args, 0), init->IsObject() ? init->ToString() : std::string("{}"));
    return {};
  }
  if (method == "getPkgType") return NativeValue(Text("PkgType", "desktop"));
  if (method == "getChannelName") return NativeValue(Text("ChannelName", "desktop"));
  if (method == "getDeviceID") return NativeValue(Text("DeviceID", ""));
  if (method == "getDeviceInfo") {
    JTokenPtr info = settings_["DeviceInfo"];
    return NativeValue(info->IsObject() ? info->ToString() : std::string("{}"));
  }
  if (method == "login") {
    JTokenPtr login = settings_["Login"];
    answers_->PostCallback(IdArg(args, 1), login->IsObject() ? login->ToString() : std::string("null"));
    return {};
  }
  if (method == "logout") {
    answers_->PostEvent(std::string(Defines::LogoutEvent), "{}");
    return {};
  }
  if (method == "order") {
    // A paid order answers with an object (the order itself), an unpaid one with null.
    const bool paid = Flag("Pay", "Paid", true);
    JObjectPtr order = JObject::OptParse(TextArg(args, 0));
    answers_->PostCallback(IdArg(args, 1), paid ? order->ToString() : std::string("null"));
    return {};
  }
  if (method == "isVideoAdsReady") return NativeValue(VideoReady());
  if (method == "showVideoAds") {
    JObjectPtr finish = JObject::New();
    finish->Set("Status", Flag("Ads", "VideoStatus", true));
    answers_->PostCallback(IdArg(args, 1), "{}");
    answers_->PostCallback(IdArg(args, 2), finish->ToString());
    return {};
  }
  if (method == "showBannerAds" || method == "hideBannerAds") {
    banner_ = method == "showBannerAds";
    return {};
  }
  for (const std::string_view kind : {"Native", "Float", "Box"}) {
    const std::string name(kind);
    std::string key = name;
    key[0] = char(key[0] - 'A' + 'a');
    if (method == "show" + name + "Ads") {
      adRects_[key] = TextArg(args, 1);
      return {};
    }
    if (method == "hide" + name + "Ads") {
      adRects_.erase(key);
      return {};
    }
  }
  if (method == "localNotification") {
    Notification n{TextArg(args, 0), TextArg(args, 1), 0, false};
    if (args.size() > 2)
      if (const std::int64_t* time = args[2].Get<std::int64_t>()) n.time = *time;
    if (args.size() > 3) n.repeatDay = args[3].Flag(false);
    notifications_.push_back(std::move(n));
    return {};
  }
  if (method == "cleanNotification") {
    notifications_.clear();
    return {};
  }
  if (method == "showInterAds") {
    if (Flag("Ads", "InterShown", true)) {
      answers_->PostCallback(IdArg(args, 1), "{}");
      answers_->PostCallback(IdArg(args, 2), "{}");
    }
    return {};
  }
  if (method == "updatePrice") {
    // Answers with the configured price text of every asked store id that has one.
    JObjectPtr asked = JObject::OptParse(TextArg(args, 0));
    JTokenPtr prices = settings_["Prices"];
    JObjectPtr known = JObject::New();
    if (prices->IsObject())
      for (const std::string& storeId : asked->Keys()) {
        JTokenPtr price = prices[storeId];
        if (price->IsValid()) known->Set(storeId, price->Copy());
      }
    answers_->PostEvent(std::string(Defines::IAPUpdateEvent), known->ToString());
    return {};
  }
  if (method == "quit") {
    if (Engine::World* world = Engine::World::Current()) world->Quit();
    return {};
  }
  if (method == "openWebView") {
    Engine::Log::Info("DesktopNativeHost: web view of " + TextArg(args, 0));
    return {};
  }
  // Services the desktop does not have answer null, so no caller waits for ever.
  if (method == "connectSNS" || method == "checkCloudArchive" || method == "uploadCloudArchive" ||
      method == "downloadCloudArchive") {
    answers_->PostCallback(IdArg(args, 1), "null");
    return {};
  }
  if (method == "cameraScan" || method == "savePhoto") {
    answers_->PostCallback(IdArg(args, 0), "null");
    return {};
  }
  return {};
}

} // namespace GameClient
