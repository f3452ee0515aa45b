/*
 * Starts the game-center client and passes analytics events to the native bridge. Init hands the
 * game center a config object whose answers are looked up when asked, so it holds no pointer to
 * the client or the bridge. Events go from StatEvent::Trigger through the module's Event, which
 * adjusts the parameter values, to ReportEvent; with no client or bridge they are dropped.
 */
#include "client/services/analytcs_module.h"

#include "client/core/client.h"

#include <any>
#include <memory>

namespace GameClient {

namespace GC = VelPlugin::VelGameCenter;

namespace {
NativeModule* Native() {
  Client* client = Client::Ins();
  return client ? client->Native : nullptr;
}
} // namespace

std::string AnalytcsModule::VelGameConfig::AppID() const {
  Client* client = Client::Ins();
  return client && client->Config ? client->Config->VelGameAppID : std::string();
}

std::string AnalytcsModule::VelGameConfig::UDID() const { return NativeModule::GetDeviceID(); }

std::string AnalytcsModule::VelGameConfig::PkgType() const {
  NativeModule* native = Native();
  return native ? native->GetPkgType() : std::string();
}

std::string AnalytcsModule::VelGameConfig::PkgVersion() const {
  Client* client = Client::Ins();
  // Each half has its own fallback: with neither a configuration nor an updater the result is
  // "0.-1".
  const int versionCode = client && client->Config ? client->Config->VersionCode : 0;
  const int patch = PatchVersionCode ? PatchVersionCode() : -1;
  return std::to_string(versionCode) + "." + std::to_string(patch);
}

GC::JObjectPtr AnalytcsModule::VelGameConfig::DeviceInfo() const {
  NativeModule* native = Native();
  return native ? native->GetDeviceInfo() : VelPlugin::Data::Json::JObject::New();
}

void AnalytcsModule::Init(Action cb) {
  // The answer is ignored, and start-up goes on without waiting for it.
  if (NativeModule* native = Native()) native->RequestTracking([](const NativeModule::JObjectPtr&) {});
  GC::VelGameCenter::Init(std::make_shared<VelGameConfig>());
  GC::VelGameCenter::SetAccount(NativeModule::GetDeviceID(), "none");
  if (cb) cb();
}

void AnalytcsModule::SetValid() { GC::VelGameCenter::SetValid(); }

void AnalytcsModule::SetAccount(const std::string& id, const std::string& name) {
  GC::VelGameCenter::SetAccount(id, name);
}

void AnalytcsModule::Event(const std::string& id, const std::string&, const NativeEventParams* param) {
  NativeModule* native = Native();
  if (!native) return;
  // A copy, because the caller's map is const and some values change type.
  NativeEventParams parameters;
  if (param)
    for (const auto& [key, value] : *param) {
      // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it
      // matches the exact type only. A C string is therefore tested apart from std::string and
      // copied into one; a null C string becomes empty text, since building a std::string from
      // null is undefined.
      if (const bool* flag = std::any_cast<bool>(&value))
        parameters.emplace(key, std::string(*flag ? "True" : "False"));
      else if (const char* const* text = std::any_cast<const char*>(&value))
        parameters.emplace(key, *text ? std::string(*text) : std::string());
      else
        parameters.emplace(key, value); // text and numbers; the bridge skips other kinds (logged)
    }
  native->ReportEvent(id, parameters);
}

// Built during static initialisation, so static initialisers in other source files must not rely
// on them.
const StatEvent StatEvent::开局("开局");
const StatEvent StatEvent::复活("复活");
const StatEvent StatEvent::点击成就("点击成就");
const StatEvent StatEvent::进入新手引导("进入新手引导");
const StatEvent StatEvent::通过新手引导("通过新手引导");
const StatEvent StatEvent::跳过新手引导("跳过新手引导");
const StatEvent StatEvent::点击分享("点击分享");
const StatEvent StatEvent::点击排行榜("点击排行榜");

void StatEvent::Trigger(const NativeEventParams* param) const {
  Client* client = Client::Ins();
  if (client && client->Analytcs) client->Analytcs->Event(_id, std::string(), param);
}

} // namespace GameClient
