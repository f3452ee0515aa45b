#include "client/services/trpass_login.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "library/localization/localized_util.h"
#include "library/net/http_manager.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/log.h"
#include "platform/net/http.h"

#include <memory>

namespace GameClient {

using namespace VelPlugin::Data::Json;
using VelPlugin::Http::HttpManager;
using VelPlugin::Http::WWW;
using VelPlugin::Http::WWWForm;

using VelPlugin::Security::EncryptedPrefs;

namespace {

TRPassHooks& HookStore() {
  static TRPassHooks hooks;
  return hooks;
}

std::string& ServiceBase() {
  static std::string url;
  return url;
}

std::string& WebBase() {
  static std::string url;
  return url;
}

bool LogOn() {
  const Client* client = Client::Ins();
  return client && client->Config && client->Config->Log;
}

void LogLine(const std::string& line) {
  if (LogOn()) Engine::Log::Info("[TRPass] " + line);
}

void Toast(const std::string& text) {
  if (const auto& show = HookStore().showToast)
    show(text);
  else
    Engine::Log::Info("Toast: " + text);
}

void ShowWait() {
  if (const auto& show = HookStore().showWait) show();
}

void HideWait() {
  if (const auto& hide = HookStore().hideWait) hide();
}

// The handling shared by login, visitor login and registration; cb runs exactly once.
void RequestCallback(const std::string& error, const WWW& www, const TRPassCallback& cb) {
  JObjectPtr result;
  if (!error.empty()) {
    LogLine("RequestCallback: " + error);
    Toast(LocalizedUtil::T("GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK_1"));
  } else {
    JObjectPtr answer = JObject::OptParse(www ? www->Text() : std::string());
    const int code = answer["code"]->OptInt(-1);
    JTokenPtr msg = answer["msg"];
    LogLine("OnLogin: " + std::to_string(code) + " " + msg->OptString());
    if (code != 0) {
      Toast(msg->IsValid() ? msg->OptString() : LocalizedUtil::T("GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK"));
    } else {
      JObjectPtr data = answer["data"]->OptObject();
      if (JTokenPtr name = data["username"]; name->IsValid()) TRPassLogin::SetUsername(name->OptString());
      if (JTokenPtr pwd = data["password"]; pwd->IsValid()) TRPassLogin::SetPassword(pwd->OptString());
      TRPassLogin::OpenID = data["open_id"]->OptString();
      TRPassLogin::Token = data["token"]->OptString();
      TRPassLogin::isBindCard = data["id_card"]->OptBool(false);
      result = JObject::New();
      result->Set("type", JString::New(TRPassLogin::TRPASS_NAME));
      result->Set("appid", JString::New(TRPassLogin::AppID));
      result->Set("openid", JString::New(TRPassLogin::OpenID));
      result->Set("token", JString::New(TRPassLogin::Token));
    }
  }
  if (cb) cb(result);
}

void PostLogin(const std::string& path, const WWWForm& form, TRPassCallback cb) {
  HttpManager::SimplePost(
      TRPassLogin::ServiceURL() + path, form,
      [cb = std::move(cb)](const std::string& error, const WWW& www) { RequestCallback(error, www, cb); });
}

WWWForm AccountForm(const std::string* username, const std::string* password) {
  WWWForm form;
  if (username) form.AddField("username", *username);
  if (password) form.AddField("pwd", *password);
  form.AddField("appid", TRPassLogin::AppID);
  form.AddField("device", NativeModule::GetDeviceID());
  form.AddField("version", std::string(TRPassLogin::TRPASS_VERSION));
  return form;
}

std::string RequestLine(std::string_view operation, const std::string* username) {
  std::string line = std::string(operation) + ": AppID=" + TRPassLogin::AppID +
                     " Device=" + NativeModule::GetDeviceID() +
                     " Version=" + std::string(TRPassLogin::TRPASS_VERSION);
  if (username) line += " Username=" + *username;
  return line;
}

} // namespace

std::string TRPassLogin::Username() { return EncryptedPrefs::GetString(TRPASS_USERNAME, ""); }
void TRPassLogin::SetUsername(const std::string& value) { EncryptedPrefs::SetString(TRPASS_USERNAME, value); }
std::string TRPassLogin::Password() { return EncryptedPrefs::GetString(TRPASS_PASSWORD, ""); }
void TRPassLogin::SetPassword(const std::string& value) { EncryptedPrefs::SetString(TRPASS_PASSWORD, value); }
bool TRPassLogin::UserAgree() { return EncryptedPrefs::GetBool(TRPASS_USERAGREE, false); }
void TRPassLogin::SetUserAgree(bool value) { EncryptedPrefs::SetBool(TRPASS_USERAGREE, value); }

void TRPassLogin::AutoLogin(TRPassCallback cb) {
  const std::string username = Username();
  const std::string password = Password();
  if (username.empty() || password.empty()) {
    if (cb) cb(nullptr);
    return;
  }
  Login(username, password, std::move(cb));
}

void TRPassLogin::Login(const std::string& username, const std::string& password, TRPassCallback cb) {
  LogLine(RequestLine("Login", &username));
  PostLogin("/ucenter/user/login_with_username", AccountForm(&username, &password), std::move(cb));
}

void TRPassLogin::QuickLogin(TRPassCallback cb) {
  LogLine(RequestLine("QuickLogin", nullptr));
  ShowWait();
  PostLogin("/ucenter/user/login_with_visitor", AccountForm(nullptr, nullptr), std::move(cb));
}

void TRPassLogin::Register(const std::string& username, const std::string& password, TRPassCallback cb) {
  LogLine(RequestLine("Register", &username));
  ShowWait();
  PostLogin("/ucenter/user/register_with_username", AccountForm(&username, &password), std::move(cb));
}

void TRPassLogin::BindCard(const std::string& cardName, const std::string& cardID,
                           std::function<void(bool)> cb) {
  WWWForm form;
  form.AddField("cardname", cardName);
  form.AddField("cardid", cardID);
  form.AddField("token", Token);
  LogLine("BindCard: sent");
  ShowWait();
  HttpManager::SimplePost(ServiceURL() + "/ucenter/user/bind_card", form,
                          [cb = std::move(cb)](const std::string& error, const WWW& www) {
                            HideWait();
                            isBindCard = false;
                            if (error.empty()) {
                              JObjectPtr answer = JObject::OptParse(www ? www->Text() : std::string());
                              const int code = answer["code"]->OptInt(-1);
                              JTokenPtr msg = answer["msg"];
                              LogLine("BindCard: " + std::to_string(code) + " " + msg->OptString());
                              isBindCard = code == 0;
                              if (!isBindCard)
                                Toast(msg->IsValid() ? msg->OptString() : std::string("实名认证失败"));
                            } else {
                              LogLine("BindCard Error: " + error);
                              Toast(error);
                            }
                            if (cb) cb(isBindCard);
                          });
}

void TRPassLogin::OpenUserCenter() {
  JObjectPtr data = JObject::New();
  data->Set("appid", JString::New(AppID));
  data->Set("device", JString::New(NativeModule::GetDeviceID()));
  data->Set("openid", JString::New(OpenID));
  data->Set("token", JString::New(Token));
  data->Set("username", JString::New(Username()));
  data->Set("redirect", 0);
  const std::string page = WebURL() + "/user/my.html";
  // Encoded: user names with "&", "#", "+" or spaces would otherwise break the address.
  const std::string url = page + "?data=" + Engine::Net::PercentEncode(data->ToString());
  LogLine("OpenUserCenter: " + page);
  const Client* client = Client::Ins();
  if (client && client->Config && client->Config->TVMode) {
    if (NativeModule::ShowQRCode) NativeModule::ShowQRCode(url);
  } else if (const auto& open = HookStore().openUrl) {
    open(url);
  }
}

std::string TRPassLogin::FindPassword() { return ServiceURL() + "/ucenter/user/reset_password.html"; }
std::string TRPassLogin::UserAgreement() { return ServiceURL() + "/ucenter/user/license.html"; }

void TRPassLogin::SetHooks(TRPassHooks hooks) { HookStore() = std::move(hooks); }
const TRPassHooks& TRPassLogin::Hooks() { return HookStore(); }

void TRPassLogin::SetBaseURLs(std::string service, std::string web) {
  ServiceBase() = std::move(service);
  WebBase() = std::move(web);
}

std::string TRPassLogin::ServiceURL() {
  return ServiceBase().empty() ? std::string(DEFAULT_SERVICE_URL) : ServiceBase();
}
std::string TRPassLogin::WebURL() { return WebBase().empty() ? std::string(DEFAULT_WEB_URL) : WebBase(); }

void TRPassLogin::ResetRunState() {
  AppID.clear();
  OpenID.clear();
  Token.clear();
  isBindCard = false;
}

} // namespace GameClient
