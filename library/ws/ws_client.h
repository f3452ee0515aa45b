#pragma once
// The WebSocket remote-call client: one persistent component keeping one connection to a game
// server ("ws://" or "wss://", the latter with certificate and host verification), exchanging the
// messages of library/ws/rpc.h over it.
//
//   WsClient* ws = WsClient::Create();
//   ws->URL = "wss://game.example/rpc";  ws->AutoReconnect = true;  ws->AutoPing = true;
//   ws->Router.Register("Room.Enter", [](const RPCReq& req) { req.RetSuccess(...); });
//   ws->Connect();
//   ws->Req("Room.List", params, [](const RPCResp& resp) { ... });
//
// Threads: the transport's events arrive on its I/O thread and only append to a lock-guarded
// queue, tagged with their connection; once per frame (the World's EarlyFrame stage, while the
// component is enabled) the queue is drained on the main thread, where everything else happens.
// Actions of a connection that is no longer current are ignored (its pending requests still fail).
//
// Timers (real seconds from the time source): a ping every PING_INTERVAL with AutoPing; a
// connection that has received a frame and then nothing for PING_TIMEOUT is closed; a request
// unanswered for REQ_TIMEOUT fails with ERR_TIMEOUT; with AutoReconnect a closed connection is
// tried again after RECON_INTERVAL, or RECON_INTERVAL2 once RECON_TRY attempts failed in a row.
//
// WriteLog (off by default) logs actions, errors and connection changes, never the parameters or
// results of calls (they may carry tokens).

#include "library/ws/rpc.h"
#include "platform/core/signal.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Net {
class WebSocketConnection;
}

namespace VelPlugin::RPC {

class WsClient : public Engine::Component {
public:
  static constexpr std::string_view ERR_OFFLINE = "与服务器的连接已断开";
  static constexpr std::string_view ERR_TIMEOUT = "请求超时";
  static constexpr double PING_INTERVAL = 1.0;
  static constexpr double PING_TIMEOUT = 30.0;
  static constexpr double REQ_TIMEOUT = 30.0;
  static constexpr double RECON_INTERVAL = 1.0;
  static constexpr int RECON_TRY = 30;
  static constexpr double RECON_INTERVAL2 = 30.0;
  // Largest incoming frame, in bytes; a larger one ends the connection.
  static constexpr std::size_t MAX_FRAME_BYTES = 1u << 20;

  // ---- settings, given by the object that holds it ----
  std::string URL;
  std::string EncryptKey;
  std::string EncryptIV;
  bool AutoReconnect = false;
  bool AutoPing = false;
  bool WriteLog = false;

  RPCRouter Router;
  Engine::Signal<> OnConnected;
  Engine::Signal<> OnClosed;
  Engine::Signal<const std::optional<std::string>&> OnServerKill;
  // Last measured round trip, milliseconds.
  std::int64_t Ping = 0;

  // A new object "WsClient" of the current World with a client on it; nullptr (logged) without one.
  static WsClient* Create();

  void Connect();
  void Close();
  bool IsConnected() const;

  // Queued: at most one queued request is outstanding; pushes flow until the next request.
  void Req(const std::string& action, Json::JObjectPtr param, OnRPCResp cb);
  void Push(const std::string& action, Json::JObjectPtr param);
  // Sent at once, bypassing the queue.
  void ReqNow(const std::string& action, Json::JObjectPtr param, OnRPCResp cb);
  void PushNow(const std::string& action, Json::JObjectPtr param);

  // Real seconds since start-up: the World's clock unless a source is set (tests).
  using TimeSource = std::function<double()>;
  void SetTimeSource(TimeSource source) { timeSource_ = std::move(source); }
  double Now() const;

  // Introspection for tests and tools.
  std::size_t QueuedCount() const { return reqQueue.size(); }
  std::size_t PendingCount() const { return sendingReq.size(); }
  int ConnectionTries() const { return connTry; }
  // When the next delayed connect is due (real seconds), if one is.
  std::optional<double> ReconnectDue() const { return reconnectAt_; }

  // One frame's work (what the frame stage calls): the queued actions, then the timers.
  void Step();

  // The transport's side, any thread: what it queues.
  enum class ActionKind : std::uint8_t { Open, Message, Close };
  struct Action {
    std::uint64_t conn = 0;
    ActionKind kind = ActionKind::Message;
    std::string text;
  };
  struct Inbox {
    std::mutex mutex;
    std::vector<Action> actions;
  };
  // For benchmarks and tests that feed frames without a server: queues as the transport would.
  void InjectForTest(ActionKind kind, std::string text = {});

  void OnWake() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  struct Pending {
    RPCReq req;
    std::uint64_t conn = 0;
  };

  RPCReq MakeReq(const std::string& action, Json::JObjectPtr param, OnRPCResp cb);
  void Send(RPCReq req);
  void SendText(std::string text);
  void CheckToSend();
  void Complete(int id, std::optional<std::string> error, Json::JTokenPtr ret, Json::JObjectPtr extra,
                bool netErr);
  void Receive(const std::string& frame);
  void HandleClose(std::uint64_t conn);
  void HandleOpen();
  void Answer(std::uint64_t conn, const RPCResp& resp);
  void Log(std::string_view text, bool error = false) const;

  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::vector<Action> draining_; // the main thread's side of the swap (keeps its capacity)
  std::deque<RPCReq> reqQueue;
  std::map<int, Pending> sendingReq;
  std::deque<std::pair<double, int>> sendOrder_; // (StartTime, ID) of requests, in sending order
  std::shared_ptr<Engine::Net::WebSocketConnection> socket;
  std::uint64_t socketId_ = 0;     // id of `socket` (0: none)
  std::uint64_t lastConnId_ = 0;   // id of the newest connection made
  std::uint64_t closedConnId_ = 0; // newest connection whose close was handled
  int nowReqID = 0;
  int connTry = 0;
  double lastPing = 0.0;
  std::optional<double> lastRecv;
  std::optional<double> reconnectAt_;
  bool checking_ = false;
  bool recheck_ = false;
  TimeSource timeSource_;
  Engine::World::StageId stage_ = 0;
};

} // namespace VelPlugin::RPC
