#pragma once
// The analytics module (the name is spelled so): starts the game-center client with the app's
// identity, reports the device as the current account, and forwards named analytics events to the
// native layer. Main thread only.

#include "client/core/base_module.h"
#include "client/gamecenter/vel_game_center.h"
#include "client/native/native_module.h"

#include <functional>
#include <string>

namespace GameClient {

class AnalytcsModule : public BaseModule {
public:
  // The game-center client's identity questions, answered from the configuration and the native
  // bridge on every read.
  class VelGameConfig : public VelPlugin::VelGameCenter::VelGameConfig {
  public:
    std::string AppID() const override;
    std::string UDID() const override;
    std::string PkgType() const override;
    // VersionCode "." PatchVersionCode (12 and 3 give "12.3"; with updating off "12.-1").
    std::string PkgVersion() const override;
    VelPlugin::VelGameCenter::JObjectPtr DeviceInfo() const override;
  };

  // The patch updater's patch version; -1 (updating off) until the updater installs itself.
  static inline std::function<int()> PatchVersionCode;

  // Tracking request, game-center start, the device id as the account ("none"), then cb.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}
  void OnStart() {}
  void OnEnd() {}
  void SetValid();
  void SetAccount(const std::string& id, const std::string& name);
  // Text and numbers go as they are, a bool as "True" or "False"; label is not used.
  void Event(const std::string& id, const std::string& label, const NativeEventParams* param);
};

// A predefined analytics event.
class StatEvent {
public:
  explicit StatEvent(std::string id) : _id(std::move(id)) {}
  const std::string& Id() const { return _id; }
  // Client::Ins()->Analytcs->Event(_id, "", param); nothing without a client.
  void Trigger(const NativeEventParams* param = nullptr) const;

  static const StatEvent 开局;
  static const StatEvent 复活;
  static const StatEvent 点击成就;
  static const StatEvent 进入新手引导;
  static const StatEvent 通过新手引导;
  static const StatEvent 跳过新手引导;
  static const StatEvent 点击分享;
  static const StatEvent 点击排行榜;

private:
  std::string _id;
};

} // namespace GameClient
