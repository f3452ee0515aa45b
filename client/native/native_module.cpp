/*
 * Turns the game's requests into calls on the installed native host and brings the host's answers
 * back to the running client. A request goes through Call, which finds the function's id in a
 * fixed table, asks the host for the method behind that id and invokes it. Callbacks cross as
 * integer ids made by Wrap, and the proxy hands their answers to the delegate of whichever client
 * is running then. The host and the device id are shared by the whole process, while delegate and
 * proxy belong to one module. A host must be installed before Init, and Init must precede requests
 * that carry a callback.
 */
#include "client/native/native_module.h"

#include "client/core/client.h"
#include "client/core/defines.h"
#include "client/services/login_module.h"
#include "library/security/encrypted_prefs.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

namespace GameClient {

using namespace VelPlugin::Data::Json;

namespace {

// Kept outside the module because the static methods use it without one, and so that it outlasts a
// single client.
struct RunState {
  std::shared_ptr<INativeHost> installed;
  std::shared_ptr<INativeHost> ins; // the instance found by the bootstrap
  // Empty means not looked up yet.
  std::string deviceID;
};

// Built on first use, so a host can be installed even while other static objects are still being
// set up.
RunState& State() {
  static RunState state;
  return state;
}

// Returns a shared pointer so that a caller can keep the host alive across a replacement. A
// failure caches nothing, so calls work as soon as a host is installed.
std::shared_ptr<INativeHost> Host() {
  RunState& state = State();
  if (!state.ins) {
    if (!state.installed) throw NativeException("NativeModule: no native host is installed");
    state.ins = state.installed;
  }
  return state.ins;
}

std::string JsonText(const JObjectPtr& json) { return json ? json->ToString() : std::string("{}"); }

// Matches the exact type without conversions: a long is not an int here, so every accepted kind
// has to be listed by its callers. An empty value matches no kind used here.
template <class T> bool HoldsType(const std::any& value) { return value.type() == typeid(T); }

// A string literal stored in std::any arrives as const char*, hence the third case.
std::optional<std::string> TextOf(const std::any& value) {
  if (HoldsType<std::string>(value)) return std::any_cast<const std::string&>(value);
  if (HoldsType<std::string_view>(value)) return std::string(std::any_cast<std::string_view>(value));
  if (HoldsType<const char*>(value)) {
    const char* text = std::any_cast<const char*>(value);
    if (text) return std::string(text);
  }
  return std::nullopt;
}

// Tries the listed kinds from left to right and keeps the first match; an int 7 gives 7.0, and a
// kind outside the list gives nothing.
template <class... T> std::optional<double> NumberAs(const std::any& value) {
  std::optional<double> out;
  // The pointer only carries the type to the lambda; it is null and is not read.
  auto take = [&](auto* kind) {
    using K = std::remove_pointer_t<decltype(kind)>;
    if (!out && HoldsType<K>(value)) out = static_cast<double>(std::any_cast<K>(value));
  };
  (take(static_cast<T*>(nullptr)), ...);
  return out;
}

// bool and plain char are not listed, so they do not count as numbers. A double holds whole
// numbers exactly only up to 2^53: 9007199254740993 becomes 9007199254740992.
std::optional<double> NumberOf(const std::any& value) {
  return NumberAs<signed char, unsigned char, short, unsigned short, int, unsigned int, long, unsigned long,
                  long long, unsigned long long, float, double, long double>(value);
}

bool IsNullValue(const std::any& value) {
  if (!value.has_value() || HoldsType<std::nullptr_t>(value)) return true;
  return HoldsType<const char*>(value) && std::any_cast<const char*>(value) == nullptr;
}

} // namespace

// ---- the proxy ----

void NativeModule::AndroidDelegate::onCallback(int id, const std::string& content) {
  // The proxy keeps no pointer to its module. It looks the client up when the answer arrives, so a
  // host that still holds an old proxy cannot reach a destroyed module through it.
  Client* client = Client::Ins();
  if (client && client->Native && client->Native->Delegate())
    client->Native->Delegate()->OnCallback(id, content);
}

void NativeModule::AndroidDelegate::onEvent(const std::string& evt, const std::string& content) {
  Client* client = Client::Ins();
  if (client && client->Native && client->Native->Delegate())
    client->Native->Delegate()->OnEvent(evt, content);
}

// ---- the host ----

const std::map<std::string, int, std::less<>>& NativeModule::funcIdMap() {
  // The ids are the agreement with the host, so changing one here alone would call another
  // function or none. 7 to 9, 14 and 40 are not assigned. The transparent comparison lets getFunc
  // search with a string_view without building a string.
  static const std::map<std::string, int, std::less<>> table = {
      {"ins", 0},
      {"setCallback", 1},
      {"reportEvent", 2},
      {"getChannelName", 3},
      {"getPkgType", 4},
      {"getDeviceID", 5},
      {"getDeviceInfo", 6},
      {"init", 10},
      {"login", 11},
      {"logout", 12},
      {"order", 13},
      {"openUserCenter", 15},
      {"quit", 16},
      {"openWebView", 17},
      {"review", 18},
      {"moreGame", 19},
      {"initAds", 20},
      {"isVideoAdsReady", 21},
      {"showVideoAds", 22},
      {"showInterAds", 23},
      {"showBannerAds", 24},
      {"hideBannerAds", 25},
      {"showNativeAds", 26},
      {"hideNativeAds", 27},
      {"showFloatAds", 28},
      {"hideFloatAds", 29},
      {"initLeaderboard", 30},
      {"showLeaderboard", 31},
      {"reportLeaderboard", 32},
      {"share", 33},
      {"vibrator", 34},
      {"connectSNS", 35},
      {"localNotification", 36},
      {"cleanNotification", 37},
      {"updatePrice", 38},
      {"home", 39},
      {"showBoxAds", 41},
      {"hideBoxAds", 42},
      {"cameraScan", 43},
      {"savePhoto", 44},
      {"checkCloudArchive", 45},
      {"uploadCloudArchive", 46},
      {"downloadCloudArchive", 47},
      {"updateAdsConfig", 48},
  };
  return table;
}

// A null host uninstalls the current one, and the next call then throws. The device id and
// callback ids stay as they are; ResetRunState clears those.
void NativeModule::InstallHost(std::shared_ptr<INativeHost> host) {
  RunState& state = State();
  state.installed = std::move(host);
  state.ins = nullptr;
}

// The reference owns nothing; it may dangle once InstallHost replaces the host.
INativeHost& NativeModule::GetJavaIns() { return *Host(); }

// The table is checked before the host is needed, so an unknown name is reported as such even with
// no host installed.
std::string NativeModule::getFunc(std::string_view name) {
  const auto& table = funcIdMap();
  auto found = table.find(name);
  if (found == table.end()) throw NativeException("NativeFunc " + std::string(name) + " not found in dict");
  std::string method = Host()->GetFunc(found->second);
  if (method.empty()) throw NativeException("NativeFunc " + std::string(name) + " not found");
  return method;
}

// The installed host stays and is picked up again by the next call. Only the copy of the device id
// in memory goes; the saved preference remains and is read again.
void NativeModule::ResetRunState() {
  RunState& state = State();
  state.ins = nullptr;
  state.deviceID.clear();
  NativeDelegate::ResetCallbackIds();
}

// Reads the state directly instead of through Host(), so asking neither throws nor caches an
// instance.
bool NativeModule::RunningOnDevice() {
  const RunState& state = State();
  const auto& host = state.ins ? state.ins : state.installed;
  return host && host->RunsOnDevice();
}

// Call("quit"), for example, finds id 16, gets the host's method name for 16 and invokes that.
// When the lookup throws, the host's Invoke is not reached.
NativeValue NativeModule::Call(std::string_view name, const NativeArgs& args) {
  std::shared_ptr<INativeHost> host = Host(); // kept for the call, even if it is replaced meanwhile
  const std::string method = getFunc(name);
  return host->Invoke(method, args);
}

int NativeModule::Wrap(NativeCallback cb) {
  // Tested before the delegate, so a request without a callback also works before Init.
  if (!cb) return -1;
  if (!nativeDelegate) throw NativeException("NativeModule: a callback was passed before Init");
  return nativeDelegate->WrapCallback(std::move(cb));
}

// ---- module ----

void NativeModule::Init(Action cb) {
  // A second Init starts with a fresh delegate: listeners and waiting callbacks of the earlier one
  // are dropped.
  nativeDelegate = std::make_unique<NativeDelegate>();
  // Registered before the host gets the proxy, so the listener is in place for the first event.
  // The client is looked up per event, and data is passed on even when it is null.
  nativeDelegate->RegisterEvent(Defines::ConfigUpdateEvent, [](const JObjectPtr& data) {
    Client* client = Client::Ins();
    if (client && client->Config) client->Config->UpdateThirdConfig(data);
  });
  proxy_ = std::make_shared<AndroidDelegate>();
  // Must come before "init", whose answer travels through this proxy. Shared ownership lets the
  // proxy outlive the module if the host keeps it.
  Call("setCallback", {NativeValue(std::static_pointer_cast<INativeCallback>(proxy_))});
  const int id = Wrap([cb = std::move(cb)](const JObjectPtr& answer) {
    // An answer that was not a JSON object is treated as an empty one, so the reads below need no
    // null check on it.
    const JObjectPtr data = answer ? answer : JObject::New();
    if (Client* client = Client::Ins()) {
      const JTokenPtr config = data["Config"];
      if (client->Config)
        client->Config->UpdateNativeConfig(config->IsObject() ? config->AsObject() : JObject::New());
      const JTokenPtr login = data["LoginData"];
      // Unlike Config, login data that is not an object is stored as null, which also clears data
      // left from before.
      if (client->Login) client->Login->LoginData = login->IsObject() ? login->AsObject() : nullptr;
    }
    // Runs for unusable answers too, so the caller's start-up continues with empty settings
    // instead of waiting forever.
    if (cb) cb();
  });
  Call("init", {NativeValue(id)});
}

void NativeModule::RegisterEvent(std::string_view evt, NativeEventListener listener) {
  // Before Init the listener is dropped silently, so callers have to register after it.
  if (nativeDelegate) nativeDelegate->RegisterEvent(evt, std::move(listener));
}

void NativeModule::RemoveEvent(std::string_view evt, const NativeEventListener& listener) {
  if (nativeDelegate) nativeDelegate->RemoveEvent(evt, listener);
}

// Lets game code raise an event as if the host had sent it; before Init nothing happens.
void NativeModule::OnEvent(std::string_view evt, const std::string& content) {
  if (nativeDelegate) nativeDelegate->OnEvent(evt, content);
}

// ---- device ----

std::string NativeModule::GetDeviceID() {
  // A reference into the run state, so the assignment at the end fills the cache for later calls.
  std::string& deviceID = State().deviceID;
  if (deviceID.empty()) {
    // The saved id wins over the native one, which keeps it unchanged between runs even if the
    // host later reports another.
    std::string saved = VelPlugin::Security::EncryptedPrefs::GetString(Defines::SettingUDID);
    if (saved.empty()) {
      std::string native = Call("getDeviceID").Text();
      // Removes spaces anywhere, not only at the ends: "ab 12" becomes "ab12". It comes before the
      // test below so that a text of spaces alone counts as empty.
      native.erase(std::remove(native.begin(), native.end(), ' '), native.end());
      if (native.empty() || native == "00000000-0000-0000-0000-000000000000")
        native = Engine::Device::DeviceId();
      VelPlugin::Security::EncryptedPrefs::SetString(Defines::SettingUDID, native);
      saved = std::move(native);
    }
    deviceID = std::move(saved);
  }
  return deviceID;
}

// Asked anew on each call; an answer that is not text gives "".
std::string NativeModule::GetChannelName() { return Call("getChannelName").Text(); }

std::string NativeModule::GetPkgType() { return Call("getPkgType").Text(); }

JObjectPtr NativeModule::GetDeviceInfo() { return JObject::OptParse(Call("getDeviceInfo").Text()); }

// ---- functions ----

void NativeModule::ReportEvent(const std::string& actionId, const NativeEventParams& parameters) {
  NativeMap map;
  map.reserve(parameters.size());
  // The source is a sorted map, so parameters reach the host in key order, not in the order the
  // caller wrote them.
  for (const auto& [key, value] : parameters) {
    // Comes first so that a null const char* gets the "no value" warning rather than the one about
    // its kind.
    if (IsNullValue(value)) {
      Engine::Log::Warning("NativeModule.ReportEvent: parameter \"" + key + "\" of \"" + actionId +
                           "\" has no value; left out");
      continue;
    }
    if (auto text = TextOf(value)) {
      map.push_back({key, NativeValue(std::move(*text))});
    } else if (auto number = NumberOf(value)) {
      // Integers lose their kind here: an int 3 reaches the host as the double 3.0.
      map.push_back({key, NativeValue(*number)});
    } else {
      Engine::Log::Warning("NativeModule.ReportEvent: parameter \"" + key + "\" of \"" + actionId +
                           "\" is neither text nor a number; left out");
    }
  }
  // The event is sent even when every parameter was left out, then with an empty map.
  Call("reportEvent", {NativeValue(actionId), NativeValue(std::move(map))});
}

// Wrap runs while the arguments are built, so the callback is already stored when the host is
// called and even an immediate answer finds it.
void NativeModule::Login(const JObjectPtr& ext, NativeCallback cb) {
  Call("login", {NativeValue(JsonText(ext)), NativeValue(Wrap(std::move(cb)))});
}

void NativeModule::Logout() { Call("logout"); }

void NativeModule::Order(const JObjectPtr& info, NativeCallback cb) {
  Call("order", {NativeValue(JsonText(info)), NativeValue(Wrap(std::move(cb)))});
}

void NativeModule::OpenUserCenter() { Call("openUserCenter"); }

void NativeModule::Quit() { Call("quit"); }

void NativeModule::OpenNativeView(const std::string& url) {
  Client* client = Client::Ins();
  // Without a running client or its config the mode is unknown, and the address goes to the native
  // view.
  if (client && client->Config && client->Config->TVMode) {
    if (ShowQRCode)
      ShowQRCode(url);
    else
      Engine::Log::Warning("NativeModule.OpenNativeView: no QR code dialog is installed for " + url);
    return;
  }
  Call("openWebView", {NativeValue(url)});
}

void NativeModule::Review() { Call("review"); }

void NativeModule::MoreGame() { Call("moreGame"); }

void NativeModule::InitAds() { Call("initAds"); }

// Only a real boolean counts: an integer 1 from the host reads as false.
bool NativeModule::IsVideoAdsReady(const std::string& placement) {
  return Call("isVideoAdsReady", {NativeValue(placement)}).Flag(false);
}

// Each callback gets its own id and is answered separately. With only finish given, the host
// receives -1 for start and a real id for finish.
void NativeModule::ShowVideoAds(const std::string& placement, NativeCallback start, NativeCallback finish) {
  const int startId = Wrap(std::move(start));
  const int finishId = Wrap(std::move(finish));
  Call("showVideoAds", {NativeValue(placement), NativeValue(startId), NativeValue(finishId)});
}

void NativeModule::ShowInterAds(const std::string& placement, NativeCallback start, NativeCallback finish) {
  const int startId = Wrap(std::move(start));
  const int finishId = Wrap(std::move(finish));
  Call("showInterAds", {NativeValue(placement), NativeValue(startId), NativeValue(finishId)});
}

void NativeModule::ShowBannerAds(const std::string& placement) {
  Call("showBannerAds", {NativeValue(placement)});
}

void NativeModule::HideBannerAds() { Call("hideBannerAds"); }

void NativeModule::ShowNativeAds(const std::string& placement, const std::string& info) {
  Call("showNativeAds", {NativeValue(placement), NativeValue(info)});
}

void NativeModule::HideNativeAds() { Call("hideNativeAds"); }

void NativeModule::ShowFloatAds(const std::string& placement, const std::string& info) {
  Call("showFloatAds", {NativeValue(placement), NativeValue(info)});
}

void NativeModule::HideFloatAds() { Call("hideFloatAds"); }

void NativeModule::InitLeaderboard() { Call("initLeaderboard"); }

void NativeModule::ShowLeaderboard(const std::string& id) { Call("showLeaderboard", {NativeValue(id)}); }

// The score crosses as text, so the host receives it exactly as the caller formatted it.
void NativeModule::ReportLeaderboard(const std::string& id, const std::string& score) {
  Call("reportLeaderboard", {NativeValue(id), NativeValue(score)});
}

// Omitted arguments go as empty texts, so the host receives three arguments every time.
void NativeModule::Share(const std::string& text, const std::string& imagePath, const std::string& url) {
  Call("share", {NativeValue(text), NativeValue(imagePath), NativeValue(url)});
}

void NativeModule::Vibrator(std::int32_t duration, std::int32_t amplitude) {
  Call("vibrator", {NativeValue(duration), NativeValue(amplitude)});
}

void NativeModule::ConnectSNS(const std::string& snsName, NativeCallback cb) {
  Call("connectSNS", {NativeValue(snsName), NativeValue(Wrap(std::move(cb)))});
}

// The time needs the 64-bit kind: a millisecond value such as 1700000000000 is far beyond the
// 32-bit limit of 2147483647.
void NativeModule::LocalNotification(const std::string& title, const std::string& message, std::int64_t time,
                                     bool isRepeatDay) {
  Call("localNotification",
       {NativeValue(title), NativeValue(message), NativeValue(time), NativeValue(isRepeatDay)});
}

void NativeModule::CleanNotification() { Call("cleanNotification"); }

void NativeModule::UpdatePrice(const JObjectPtr& info) { Call("updatePrice", {NativeValue(JsonText(info))}); }

void NativeModule::Home() { Call("home"); }

void NativeModule::ShowBoxAds(const std::string& placement, const std::string& info) {
  Call("showBoxAds", {NativeValue(placement), NativeValue(info)});
}

void NativeModule::HideBoxAds() { Call("hideBoxAds"); }

void NativeModule::CameraScan(NativeCallback cb) { Call("cameraScan", {NativeValue(Wrap(std::move(cb)))}); }

// Here the callback id is the first argument, not the last as in the neighbouring calls. The image
// bytes are copied into the argument list.
void NativeModule::SavePhoto(NativeCallback cb, const std::string& fileName,
                             const std::vector<std::uint8_t>& image) {
  const int id = Wrap(std::move(cb));
  Call("savePhoto", {NativeValue(id), NativeValue(fileName), NativeValue(image)});
}

void NativeModule::CheckCloudArchive(const std::string& fileName, NativeCallback cb) {
  Call("checkCloudArchive", {NativeValue(fileName), NativeValue(Wrap(std::move(cb)))});
}

// Only the name and the callback id are passed; the file itself is not read here.
void NativeModule::UploadCloudArchive(const std::string& fileName, NativeCallback cb) {
  Call("uploadCloudArchive", {NativeValue(fileName), NativeValue(Wrap(std::move(cb)))});
}

void NativeModule::DownloadCloudArchive(const std::string& fileName, NativeCallback cb) {
  Call("downloadCloudArchive", {NativeValue(fileName), NativeValue(Wrap(std::move(cb)))});
}

void NativeModule::UpdateAdsConfig(const JObjectPtr& info) {
  Call("updateAdsConfig", {NativeValue(JsonText(info))});
}

// cb runs inside this call, not a frame later, so the caller's state must be ready beforehand.
// Neither a host nor Init is needed.
void NativeModule::RequestTracking(NativeCallback cb) {
  if (!cb) return;
  JObjectPtr answer = JObject::New();
  answer->Set("Status", true);
  cb(answer);
}

} // namespace GameClient
