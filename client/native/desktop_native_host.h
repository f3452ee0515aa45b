#pragma once
// The desktop stand-in for the native layer. Its answers come from settings: the defaults shipped
// as the resource "Config/NativeHost", with the file "NativeHost.json" of the persistent data
// folder merged over them when it exists (docs/client.md lists the keys). Callback answers and
// events arrive on the main thread one frame after the call, so start-up never stalls.

#include "client/native/native_answer_queue.h"
#include "client/native/native_host.h"
#include "library/json/json_node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameClient {

class DesktopNativeHost : public INativeHost {
public:
  using JObjectPtr = VelPlugin::Data::Json::JObjectPtr;

  // With the shipped defaults and the persistent settings file merged over them.
  DesktopNativeHost();
  // With these settings only (missing keys take their built-in defaults).
  explicit DesktopNativeHost(JObjectPtr settings);

  // The settings in use: defaults, then the persistent file. A file that does not hold a JSON
  // object is logged and left out.
  static JObjectPtr LoadSettings();
  // The persistent settings file.
  static std::string SettingsPath();

  const JObjectPtr& Settings() const { return settings_; }

  // What the desktop would show and schedule (it has no real ads or notifications).
  struct Notification {
    std::string title;
    std::string message;
    std::int64_t time = 0; // Unix milliseconds
    bool repeatDay = false;
  };
  // Scheduled by "localNotification", emptied by "cleanNotification".
  const std::vector<Notification>& Notifications() const { return notifications_; }
  bool BannerShown() const { return banner_; }
  // The rectangle text of the shown "native", "float" or "box" ad; "" while it is hidden.
  std::string AdRect(std::string_view kind) const;
  // Whether a video is ready, from now on ("Ads.VideoReady" at start).
  void SetVideoReady(bool ready) { videoReady_ = ready; }
  bool VideoReady() const;

  std::string GetFunc(int id) override;
  NativeValue Invoke(const std::string& method, const NativeArgs& args) override;

private:
  std::string Text(std::string_view key, std::string_view def) const;
  bool Flag(std::string_view section, std::string_view key, bool def) const;

  JObjectPtr settings_;
  std::vector<Notification> notifications_;
  std::map<std::string, std::string, std::less<>> adRects_;
  std::optional<bool> videoReady_;
  bool banner_ = false;
  std::shared_ptr<NativeAnswerQueue> answers_ = std::make_shared<NativeAnswerQueue>();
};

} // namespace GameClient
