/*
 * Chooses between the account service and the native login, and keeps the result of the automatic
 * login. Init settles the choice in config->UseTarvo, which Login and OpenUserCenter read later,
 * so it has to run first. Logout goes to the native layer in both cases.
 */
#include "client/services/login_module.h"

#include "client/core/client.h"
#include "client/core/defines.h"
#include "client/native/native_module.h"
#include "platform/core/log.h"

namespace GameClient {

using VelPlugin::Data::Json::JObject;
using VelPlugin::Data::Json::JObjectPtr;

namespace {
ClientConfig* Config() {
  Client* client = Client::Ins();
  return client ? client->Config.get() : nullptr;
}
NativeModule* Native() {
  Client* client = Client::Ins();
  return client ? client->Native : nullptr;
}
} // namespace

void LoginModule::Init(Action cb) {
  if (NativeModule* native = Native())
    native->RegisterEvent(Defines::LogoutEvent, [this](const JObjectPtr&) { DoLogout(); });
  ClientConfig* config = Config();
  // Only ever switches the service on: a configured true stays, and a saved user name turns false
  // into true.
  if (config && !config->UseTarvo) config->UseTarvo = !TRPassLogin::Username().empty();
  if (!config || !config->UseTarvo) {
    if (cb) cb();
    return;
  }
  TRPassLogin::SetAppID(config->TarvoAppID);
  std::weak_ptr<int> alive = alive_;
  TRPassLogin::AutoLogin([this, alive, cb = std::move(cb)](const JObjectPtr& result) {
    if (alive.expired()) return; // the client went while the answer was on its way
    // Stored before cb, so whatever cb starts can already read it.
    LoginData = result;
    if (cb) cb();
    // Checked again because cb may have ended the module. A null result means no login, hence no
    // binding page.
    if (alive.expired() || !result || TRPassLogin::isBindCard) return;
    // Read anew: the pointer taken at the start of Init may no longer be valid when the answer
    // comes.
    const ClientConfig* now = Config();
    if (const auto& show = TRPassLogin::Hooks().showPanel)
      show(now ? now->TarvoAppID : std::string(), nullptr, TRPassPage::BindCard);
  });
}

void LoginModule::Login(bool isAuto, TRPassCallback cb) {
  const ClientConfig* config = Config();
  if (config && config->UseTarvo) {
    if (const auto& show = TRPassLogin::Hooks().showPanel) {
      show(config->TarvoAppID, std::move(cb), TRPassPage::Login);
    } else {
      Engine::Log::Warning("LoginModule.Login: no account panel is installed");
      // Answered with null, so the caller is not left waiting for a panel that cannot open.
      if (cb) cb(nullptr);
    }
    return;
  }
  NativeModule* native = Native();
  if (!native) {
    if (cb) cb(nullptr);
    return;
  }
  JObjectPtr ext = JObject::New();
  ext->Set("autoVisitor", isAuto);
  ext->Set("deviceid", VelPlugin::Data::Json::JString::New(NativeModule::GetDeviceID()));
  // The answer (null when the native login failed) goes to cb either way, so the caller never waits.
  native->Login(ext, [cb = std::move(cb)](const JObjectPtr& answer) {
    if (cb) cb(answer);
  });
}

void LoginModule::Logout() {
  if (NativeModule* native = Native()) native->Logout();
}

void LoginModule::OpenUserCenter() {
  const ClientConfig* config = Config();
  if (config && config->UseTarvo) {
    // Set again, so the user center opens with the app id now in the configuration.
    TRPassLogin::SetAppID(config->TarvoAppID);
    TRPassLogin::OpenUserCenter();
  } else if (NativeModule* native = Native()) {
    native->OpenUserCenter();
  }
}

} // namespace GameClient
