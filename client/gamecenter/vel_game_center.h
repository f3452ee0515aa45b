#pragma once
// The game-center client: reports the player's sessions and logins to the game-center service and
// keeps the service's remote configuration. A session id with its start and last-alive times lives
// in velgame/session; records are appended to numbered log files (velgame/event/N, N = Unix
// seconds, at most about 50 records each) and uploaded oldest first, at most 50 per request,
// raw-deflated, while the network is reachable; heartbeats go at the interval the service gives.
// Every file is replaced whole and atomically (temp file, rename), so a crash leaves the old
// content or the new, never a torn file.
//
// Almost all state is static and lives for the run (it survives a client restart); a persistent
// component "VelGameCenter" does the per-frame work and the pause, quit and destroy handling.
// Every service request times out after 30 s with the network error "TimeOut". Nothing here logs
// a request body or a reply. Main thread only.

#include "library/json/json_node.h"
#include "platform/core/signal.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Preferences;
}

namespace VelPlugin::VelGameCenter {

using JObjectPtr = Data::Json::JObjectPtr;
using JArrayPtr = Data::Json::JArrayPtr;
using JTokenPtr = Data::Json::JTokenPtr;

// The app's identity, read on every use.
class VelGameConfig {
public:
  virtual ~VelGameConfig() = default;
  virtual std::string AppID() const = 0;
  virtual std::string UDID() const = 0;
  virtual std::string PkgType() const = 0;
  virtual std::string PkgVersion() const = 0;
  virtual JObjectPtr DeviceInfo() const = 0;
};

// (network error, service error, result): a transport failure (or "TimeOut") gives only the first;
// an unreadable reply or an "E" member only the second; otherwise the reply's "P" (a missing-member
// node when it has none).
using ApiCallback =
    std::function<void(const std::optional<std::string>& netError,
                       const std::optional<std::string>& serviceError, const JTokenPtr& result)>;

// What the client reads from its surroundings; tests replace these.
struct GameCenterEnvironment {
  std::function<std::int64_t()> unixMillis;    // default: the system clock
  std::function<std::string()> root;           // default: the persistent data folder
  std::function<bool()> reachable;             // default: always reachable (desktop)
  std::function<std::string()> newGuid;        // default: 16 random bytes as 32 lowercase hex digits
  std::function<Engine::Preferences&()> prefs; // default: the plain preferences store
  std::string baseUrl;                         // default: the service's address
};

class VelGameCenter : public Engine::Component {
public:
  static constexpr std::string_view PATH_VELGAME = "velgame";
  static constexpr std::string_view PATH_VELGAME_EVENT = "velgame/event";
  static constexpr std::string_view PATH_VELGAME_EVENT_PENDING = "velgame/event/pending";
  static constexpr std::string_view PATH_CONFIG = "velgame/config";
  static constexpr std::string_view PATH_PARAM = "velgame/param";
  static constexpr std::string_view PATH_SESSION = "velgame/session";
  static constexpr std::string_view PREF_SE_LOG = "Vel_SESSION_LOG";
  static constexpr std::string_view PREF_SE_NOW = "Vel_SESSION_NOW";
  static constexpr std::string_view PREF_SE_ALIVE = "Vel_ALIVE";
  static constexpr std::string_view PREF_HB_INTERVAL = "Vel_HB_INTERVAL";
  static constexpr std::string_view PREF_CONFIG = "Vel_CONFIG";
  static constexpr int SESSION_INTERVAL = 30;
  static constexpr int LOG_BATCH_LIMIT = 50;
  static constexpr int LOG_SEND_INTERVAL = 5;
  // Sound limit: a request that never ends would otherwise hold the upload queue for the run.
  static constexpr double REQUEST_TIMEOUT = 30.0;
  static constexpr std::size_t MAX_REPLY_BYTES = 1u << 20;
  static constexpr std::string_view DEFAULT_BASE_URL = "https://gamecenter.parkline.example";

  // Raised with Config after every start and every upload reply that carries a result.
  static Engine::Signal<const JObjectPtr&>& OnConfigInited();
  // The remote configuration (an empty object until one is read or received).
  static JObjectPtr& Config();
  // null until the first Init.
  static const std::shared_ptr<VelGameConfig>& AppConfig();
  // The current account id; empty until SetAccount.
  static const std::string& CurUid();
  // The base address in use (scheme and host, no trailing slash).
  static std::string BASE_URL();

  // Starts or resumes the client: the saved state on the first start of the run, the session
  // rules (more than 30 s since the last alive time closes the session at that time), the
  // persistent component, then OnConfigInited.
  static void Init(std::shared_ptr<VelGameConfig> config);
  // Records a login; the same id again does nothing, another id closes the session first.
  static void SetAccount(const std::string& uid, const std::string& name);
  static void SetValid() {}
  static void AddLog(const JObjectPtr& log);
  // Posts {"P": p} raw-deflated to BASE_URL + "/api/" + a in lower case with "." -> "/".
  static void RequestAPI(const std::string& a, const JTokenPtr& p, ApiCallback cb);
  static std::string CheckUpdateURL();
  // The feedback page with the app id, device id and account id, each percent-encoded.
  static std::string FeedBackURL();
  static void CheckFeedbackRedPoint(const std::string& uid, std::function<void(bool)> cb);

  // Lets the client configuration reach this client (its addresses and OnConfigInited). The app
  // (and tests) call it before the client is created.
  static void InstallLink();
  // Replaces the surroundings; empty members take their defaults.
  static void SetEnvironment(GameCenterEnvironment environment);
  // Forgets all run state (tests): the next Init reads the saved values again.
  static void ResetRunState();

  // ---- component ----
  float heartbeatTimer = 0.0f;
  float checkSendLogTimer = 100.0f;
  std::int64_t lastSendLog = 0;
  float setAliveTimer = 100.0f;

  void OnFrame() override;
  void OnAppPause(bool paused) override;
  void OnAppQuit() override;
  void OnDestroy() override;

private:
  enum class SendResult { NotStarted, Started, Refused };
  static SendResult SendLogs();
  static void WriteAlive();
};

} // namespace VelPlugin::VelGameCenter
