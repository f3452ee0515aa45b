#pragma once
// The client's typed settings. Six come from the enciphered build resource "ClientConfig" and
// stay as loaded; the rest are looked up key by key in three JSON layers (the native
// "Config.Update" event's, the game-center server's, the native layer's, in that order: the first
// that holds a value other than JSON null wins) and are recomputed whenever a layer changes.
// A key that no layer holds leaves its setting unchanged. Main thread only.

#include "platform/core/signal.h"
#include "library/json/json_node.h"

#include <memory>
#include <string>
#include <string_view>

namespace GameClient {

// Settings filled from a build resource.
class IBuildConfig {
public:
  virtual ~IBuildConfig() = default;
  virtual void Set(VelPlugin::Data::Json::JObjectPtr data) = 0;
};

class ClientConfig : public IBuildConfig, public VelPlugin::Data::Json::IToJson {
public:
  using JObjectPtr = VelPlugin::Data::Json::JObjectPtr;
  using JArrayPtr = VelPlugin::Data::Json::JArrayPtr;
  using JTokenPtr = VelPlugin::Data::Json::JTokenPtr;

  ClientConfig();
  ClientConfig(const ClientConfig&) = delete;
  ClientConfig& operator=(const ClientConfig&) = delete;

  // ---- from the resource ----
  std::string Version;
  int VersionCode = 0;
  bool TVMode = false;
  bool Log = false;
  bool ShowFPS = false;
  std::string VelGameAppID;

  // ---- from the layers ----
  bool SupportIAP = false;
  bool SupportFeedback = true;
  bool SupportUserCenter = true;
  bool SupportCDKey = false;
  bool SupportQRCode = false;
  bool SupportShare = true;
  bool SupportLeaderboard = false;
  bool SupportSNS = false;
  bool SupportMoreGame = false;
  bool SupportScan = false;
  // The game-center client's addresses, as they are when read (the feedback page carries the
  // current app, device and account ids).
  std::string CheckUpdateURL() const;
  std::string FeedbackURL() const;
  std::string ShareURL; // "share_url"
  std::string TypeName = "test";
  bool CanAutoLogin = false;
  bool SupportPay = false;
  bool SupportQuit = false;
  bool SupportReview = false;
  bool UseTarvo = false; // also set by the login module
  std::string TarvoAppID;
  bool IsCorvane = false;
  bool IsConnectSNS = false;
  int BigRewardShow = 5;
  int InterShow = 3;
  JArrayPtr AdHideTime; // the "AdHideTime" value when it is an array, otherwise null

  // Raised after every layer update (also one that brought nothing).
  Engine::Signal<> OnChange;

  JObjectPtr NativeConfig; // layer 3: the native layer
  JObjectPtr ServerConfig; // layer 2: the game-center server
  JObjectPtr ThirdConfig;  // layer 1: the native "Config.Update" event

  // A new instance filled from the "ClientConfig" resource (deciphered with the default DES key).
  // A missing, undecipherable or unparsable resource is logged as an error and leaves the
  // built-in defaults.
  static std::unique_ptr<ClientConfig> Load();

  // Reads the six resource settings from data (each with its default when absent or of another
  // kind) and subscribes to the game-center client's configuration announcements; the
  // subscription ends with this instance.
  void Set(JObjectPtr data) override;

  // The member name of the first layer that holds it with a value other than JSON null, in the
  // order third, server; otherwise the native layer's member (a missing-member node when absent).
  JTokenPtr operator[](std::string_view name) const;

  // Merge config into the layer and recompute (nothing when config is null); then OnChange.
  void UpdateNativeConfig(const JObjectPtr& config);
  void UpdateServerConfig(const JObjectPtr& config);
  void UpdateThirdConfig(const JObjectPtr& config);

  // Recomputes the layer settings.
  void Update();

  // {"TVMode", "Log", "ShowFPS", "VelGameAppID"}.
  JObjectPtr ToJson() const override;

private:
  void MergeLayer(JObjectPtr& layer, const JObjectPtr& config);

  Engine::Connection configInited_;
};

} // namespace GameClient
