#pragma once
// The client's bridge to the native layer (native_host.h). Functions are known to the game by name
// and integer id; the host names the method behind each id, asked on every call. Calls that take
// a callback pass the id WrapCallback gives (-1 without one), and the host answers through the
// callback proxy; answers run one frame later on the main thread, named events at once.
//
// A table name without an id, or an id the host names no method for, throws NativeException
// ("NativeFunc <name> not found in dict" / "NativeFunc <name> not found") to the caller; so does
// any call while no host is installed. Main thread only.

#include "client/core/base_module.h"
#include "client/native/native_delegate.h"
#include "client/native/native_host.h"
#include "library/json/json_node.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace GameClient {

class NativeException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Parameters of ReportEvent: text or numbers (any integer or floating kind).
using NativeEventParams = std::map<std::string, std::any, std::less<>>;

class NativeModule : public BaseModule {
public:
  using JObjectPtr = VelPlugin::Data::Json::JObjectPtr;

  // The proxy the host calls back through; forwards to the running client's bridge.
  class AndroidDelegate : public INativeCallback {
  public:
    void onCallback(int id, const std::string& content) override;
    void onEvent(const std::string& evt, const std::string& content) override;
  };

  // Function name -> id.
  static const std::map<std::string, int, std::less<>>& funcIdMap();

  // ---- the host ----
  // Installs the native layer (the app: the desktop stand-in; tests: the fake). Replacing it
  // forgets the cached instance.
  static void InstallHost(std::shared_ptr<INativeHost> host);
  // The native instance calls go to; the installed host, kept once found. Throws NativeException
  // when none is installed.
  static INativeHost& GetJavaIns();
  // The method name for a table name (asked on every call).
  static std::string getFunc(std::string_view name);
  // Forgets what the bridge keeps for the run: the host instance, the device id and the callback
  // ids (tests and tools).
  static void ResetRunState();
  // Whether the installed host is the device's own native layer (false without a host).
  static bool RunningOnDevice();

  // Shows an address as a QR code on TV builds (the screens install the dialog); until one is
  // installed the address is logged and nothing is shown.
  static inline std::function<void(const std::string& url)> ShowQRCode;

  // ---- module ----
  // Creates the delegate, listens to "Config.Update", hands the host the proxy and calls "init";
  // cb runs in the init answer's callback, one frame after the answer arrives.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  NativeDelegate* Delegate() const { return nativeDelegate.get(); }
  void RegisterEvent(std::string_view evt, NativeEventListener listener);
  void RemoveEvent(std::string_view evt, const NativeEventListener& listener);
  void OnEvent(std::string_view evt, const std::string& content);

  // ---- device ----
  // The saved "UDID", else the native id without blanks, else (empty or all zeros) the system's
  // device id; saved as "UDID" and kept for the run.
  static std::string GetDeviceID();
  std::string GetChannelName();
  std::string GetPkgType();
  // The native device information; an empty object when it is not a JSON object.
  JObjectPtr GetDeviceInfo();

  // ---- functions ----
  // Text values go as texts, numbers as doubles; an empty value (or nullptr) is skipped with a
  // warning, and so is a value of any other kind.
  void ReportEvent(const std::string& actionId, const NativeEventParams& parameters = {});
  void Login(const JObjectPtr& ext, NativeCallback cb);
  void Logout();
  void Order(const JObjectPtr& info, NativeCallback cb);
  void OpenUserCenter();
  void Quit();
  // TV builds show the address as a QR code and make no native call.
  void OpenNativeView(const std::string& url);
  void Review();
  void MoreGame();
  void InitAds();
  bool IsVideoAdsReady(const std::string& placement);
  void ShowVideoAds(const std::string& placement, NativeCallback start, NativeCallback finish);
  void ShowInterAds(const std::string& placement, NativeCallback start, NativeCallback finish);
  void ShowBannerAds(const std::string& placement);
  void HideBannerAds();
  void ShowNativeAds(const std::string& placement, const std::string& info);
  void HideNativeAds();
  void ShowFloatAds(const std::string& placement, const std::string& info);
  void HideFloatAds();
  void InitLeaderboard();
  void ShowLeaderboard(const std::string& id = {});
  void ReportLeaderboard(const std::string& id, const std::string& score);
  void Share(const std::string& text, const std::string& imagePath = {}, const std::string& url = {});
  void Vibrator(std::int32_t duration, std::int32_t amplitude);
  void ConnectSNS(const std::string& snsName, NativeCallback cb);
  // time: Unix milliseconds.
  void LocalNotification(const std::string& title, const std::string& message, std::int64_t time,
                         bool isRepeatDay);
  void CleanNotification();
  void UpdatePrice(const JObjectPtr& info);
  void Home();
  void ShowBoxAds(const std::string& placement, const std::string& info);
  void HideBoxAds();
  void CameraScan(NativeCallback cb);
  void SavePhoto(NativeCallback cb, const std::string& fileName, const std::vector<std::uint8_t>& image);
  void CheckCloudArchive(const std::string& fileName, NativeCallback cb);
  void UploadCloudArchive(const std::string& fileName, NativeCallback cb);
  void DownloadCloudArchive(const std::string& fileName, NativeCallback cb);
  void UpdateAdsConfig(const JObjectPtr& info);
  // No native call: cb (when given) gets {"Status": true} at once.
  void RequestTracking(NativeCallback cb);

private:
  // Calls the function by table name with the arguments.
  static NativeValue Call(std::string_view name, const NativeArgs& args = {});
  // The callback's id (-1 for none); needs the delegate (Init).
  int Wrap(NativeCallback cb);

  std::unique_ptr<NativeDelegate> nativeDelegate;
  std::shared_ptr<AndroidDelegate> proxy_;
};

} // namespace GameClient
