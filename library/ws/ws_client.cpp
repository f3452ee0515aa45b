/*
 * Keeps one WebSocket connection and carries calls in both directions over it. Transport events
 * land in inbox_ tagged with a connection id; Step drains them into HandleOpen, Receive and
 * HandleClose, then runs the timers. Outgoing calls reach Send directly or from reqQueue through
 * CheckToSend, and requests wait in sendingReq until Complete removes them and runs their
 * callback. Complete then calls CheckToSend again, so an answer, a time-out or a lost connection
 * releases the next queued call.
 */
#include "library/ws/ws_client.h"

#include "platform/core/log.h"
#include "platform/net/websocket.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"

#include <cmath>
#include <limits>

namespace VelPlugin::RPC {

using Json::JObject;
using Json::JObjectPtr;
using Json::JTokenPtr;

WsClient* WsClient::Create() {
  Engine::World* world = Engine::World::Current();
  if (!world) {
    Engine::Log::Error("[WS] there is no current World");
    return nullptr;
  }
  Engine::SceneObject& object = world->CreateObject("WsClient");
  return &object.AddComponent<WsClient>();
}

void WsClient::OnWake() {
  GetWorld().KeepAcrossLoads(GetObject());
  // The stage holds a Ref instead of this, so a call made after the component has gone finds null
  // and does nothing.
  stage_ = GetWorld().AddFrameStage(Engine::FrameStage::EarlyFrame,
                                    [self = Engine::Ref<WsClient>(*this)](Engine::World&) {
                                      // The per-frame step runs only while the component is enabled and
                                      // active.
                                      if (WsClient* client = self.Get())
                                        if (client->IsActiveAndEnabled()) client->Step();
                                    });
}

void WsClient::OnDisable() {
  reconnectAt_.reset();
  connTry = 0;
  Close();
}

void WsClient::OnDestroy() {
  Close();
  if (stage_) GetWorld().RemoveFrameStage(stage_);
  stage_ = 0;
}

double WsClient::Now() const {
  if (timeSource_) return timeSource_();
  return GetWorld().GetClock().UnscaledTimeAsDouble();
}

void WsClient::Log(std::string_view text, bool error) const {
  if (error)
    Engine::Log::Error(text);
  else
    Engine::Log::Info(text);
}

bool WsClient::IsConnected() const { return socket && socket->IsOpen(); }

// Does nothing while a socket exists, even one still opening. A URL that is empty or does not
// parse disables the component before an attempt is counted.
void WsClient::Connect() {
  if (socket) return;
  reconnectAt_.reset();
  if (URL.empty() || !Engine::Net::ParseWebSocketUrl(URL)) {
    Engine::Log::Error("[WS] URL错误:" + URL);
    SetEnabled(false);
    return;
  }
  ++connTry;
  if (!Enabled()) SetEnabled(true);
  auto& sockets = Engine::Net::WebSockets::Of(GetWorld());
  if (sockets.Settings().maxMessageBytes != MAX_FRAME_BYTES) {
    // Copied, changed in one field and set back, so the other socket settings keep their values.
    Engine::Net::WebSocketSettings settings = sockets.Settings();
    settings.maxMessageBytes = MAX_FRAME_BYTES;
    sockets.SetSettings(std::move(settings));
  }
  socket = sockets.Create(URL);
  // Ids only grow and are not reused, so an action left over from an earlier connection can be
  // told from one of the current socket.
  socketId_ = ++lastConnId_;
  const std::uint64_t id = socketId_;
  // The events only queue; they hold the inbox, never the component.
  auto push = [inbox = inbox_, id](ActionKind kind, std::string text) {
    std::lock_guard lock(inbox->mutex);
    inbox->actions.push_back(Action{id, kind, std::move(text)});
  };
  // Subscribed before Open, so that no early event is missed.
  socket->Subscribe({
      .onOpen = [push] { push(ActionKind::Open, {}); },
      .onMessage = [push](std::string text) { push(ActionKind::Message, std::move(text)); },
      .onClose = [push] { push(ActionKind::Close, {}); },
  });
  socket->Open();
}

// Pending requests do not fail in here: the queued Close action makes a later Step run
// HandleClose, which fails them and emits OnClosed. Unsubscribing first keeps the transport from
// reporting the same close again.
void WsClient::Close() {
  if (!socket) return;
  socket->Unsubscribe();
  socket->Close();
  socket.reset();
  const std::uint64_t id = socketId_;
  socketId_ = 0;
  std::lock_guard lock(inbox_->mutex);
  inbox_->actions.push_back(Action{id, ActionKind::Close, {}});
}

// Without a connection the action carries id 0, which Step and HandleClose ignore.
void WsClient::InjectForTest(ActionKind kind, std::string text) {
  std::lock_guard lock(inbox_->mutex);
  inbox_->actions.push_back(Action{socketId_, kind, std::move(text)});
}

// ---------------------------------------------------------------- sending

RPCReq WsClient::MakeReq(const std::string& action, JObjectPtr param, OnRPCResp cb) {
  RPCReq req;
  // Pushes use up numbers too; the first ID given out is 1.
  req.ID = ++nowReqID;
  req.Action = action;
  req.Param = param ? std::move(param) : JObject::New();
  req.OnResp = std::move(cb);
  return req;
}

void WsClient::Req(const std::string& action, JObjectPtr param, OnRPCResp cb) {
  reqQueue.push_back(MakeReq(action, std::move(param), std::move(cb)));
  CheckToSend();
}

void WsClient::Push(const std::string& action, JObjectPtr param) {
  reqQueue.push_back(MakeReq(action, std::move(param), {}));
  CheckToSend();
}

void WsClient::ReqNow(const std::string& action, JObjectPtr param, OnRPCResp cb) {
  Send(MakeReq(action, std::move(param), std::move(cb)));
}

void WsClient::PushNow(const std::string& action, JObjectPtr param) {
  Send(MakeReq(action, std::move(param), {}));
}

void WsClient::SendText(std::string text) {
  if (IsConnected()) socket->Send(std::move(text)); // dropped while closed
}

// Records a request in sendingReq before sending, because Complete finds it there by ID. When the
// connection is not open, a request fails at once with ERR_OFFLINE, a push is dropped, and Connect
// is tried; neither is kept for the new connection.
void WsClient::Send(RPCReq req) {
  const bool needResp = req.NeedResp();
  const int id = req.ID;
  if (needResp) {
    req.StartTime = Now();
    sendOrder_.emplace_back(req.StartTime, id);
    sendingReq[id] = Pending{req, socketId_};
  }
  if (IsConnected()) {
    if (WriteLog && !needResp) Log("[WS] >> " + req.Action);
    SendText(EncodeMessage(req.ToJson(), EncryptKey, EncryptIV));
    return;
  }
  if (needResp) Complete(id, std::string(ERR_OFFLINE), nullptr, nullptr, true);
  Connect();
}

void WsClient::CheckToSend() {
  // Iterative and not re-entrant: a completion inside Send (offline) that asks again only marks
  // the loop to go round once more, so a long queue never deepens the stack.
  if (checking_) {
    recheck_ = true;
    return;
  }
  checking_ = true;
  do {
    recheck_ = false;
    // Requests made with ReqNow sit in sendingReq as well, so they also hold back the queue until
    // they are completed.
    while (sendingReq.empty() && !reqQueue.empty()) {
      RPCReq next = std::move(reqQueue.front());
      reqQueue.pop_front();
      const bool needResp = next.NeedResp();
      Send(std::move(next));
      if (needResp) break;
    }
  } while (recheck_);
  checking_ = false;
}

// The single way out of sendingReq. An unknown ID is ignored, so callers may pass IDs that an
// earlier callback has already caused to be completed.
void WsClient::Complete(int id, std::optional<std::string> error, JTokenPtr ret, JObjectPtr extra,
                        bool netErr) {
  auto it = sendingReq.find(id);
  if (it == sendingReq.end()) return;
  // Taken out of the map before the callback runs, since the callback may send new requests or
  // close the connection and must not find this one still pending.
  RPCReq req = std::move(it->second.req);
  sendingReq.erase(it);
  if (req.OnResp) {
    if (WriteLog) Log("[WS] >> " + req.Action + " -> E:" + error.value_or(""), error.has_value());
    RPCResp resp;
    resp.Req = req;
    resp.Error = std::move(error);
    resp.Ret = ret ? std::move(ret) : Json::JTokenPtr(Json::JNone::New());
    resp.Extra = std::move(extra);
    resp.IsNetErr = netErr;
    try {
      req.OnResp(resp);
    } catch (const std::exception& e) {
      Engine::Log::Error("RPC回调发生异常");
      Engine::Log::Exception(e);
    } catch (...) {
      Engine::Log::Error("RPC回调发生异常");
    }
  }
  CheckToSend();
}

// ---------------------------------------------------------------- the frame

void WsClient::Step() {
  {
    // The lock covers only the swap. Handlers run without it, because Close locks the same
    // non-recursive mutex; what they queue is handled in the next Step.
    std::lock_guard lock(inbox_->mutex);
    draining_.swap(inbox_->actions); // both keep their capacity: no allocation in a steady state
  }
  for (std::size_t i = 0; i < draining_.size(); ++i) {
    Action& action = draining_[i];
    Engine::Guard([&] {
      switch (action.kind) {
      case ActionKind::Open:
        if (action.conn == socketId_ && socket) HandleOpen();
        break;
      case ActionKind::Message:
        if (action.conn == socketId_ && socket) Receive(action.text);
        break;
      // Not filtered by the current id like the other two: requests sent on an older connection
      // still have to fail.
      case ActionKind::Close: HandleClose(action.conn); break;
      }
    });
  }
  draining_.clear();

  const double now = Now();
  if (IsConnected()) {
    // lastRecv is empty until the first frame arrives, so a silent new connection is not timed out
    // here.
    if (lastRecv && now - *lastRecv >= PING_TIMEOUT) {
      Engine::Log::Error("[WS] 心跳超时，连接断开");
      Close();
      return;
    }
    if (AutoPing && now - lastPing >= PING_INTERVAL) {
      JObjectPtr ping = JObject::New();
      ping->Set("T", Json::JString::New("Ping"));
      // Sent as whole milliseconds: at 12.5 s "P" is 12500, and if its Pong is handled at 12.75 s,
      // Receive sets Ping to 12750 - 12500 = 250.
      ping->Set("P", Json::JLong::New(std::int64_t(now * 1000.0)));
      SendText(EncodeMessage(ping, EncryptKey, EncryptIV));
      lastPing = now;
    }
    // Oldest first: only the front can be due, so a frame with many calls in flight stays cheap.
    while (!sendOrder_.empty()) {
      const auto [sentAt, id] = sendOrder_.front();
      auto it = sendingReq.find(id);
      // Both times are copies of one value, so the exact comparison of doubles holds.
      if (it == sendingReq.end() || it->second.req.StartTime != sentAt) {
        sendOrder_.pop_front(); // answered or failed already
        continue;
      }
      // A request sent at 10.0 s stops the loop until 40.0 s; those behind it were sent no
      // earlier.
      if (now - sentAt < REQ_TIMEOUT) break;
      sendOrder_.pop_front();
      Complete(id, std::string(ERR_TIMEOUT), nullptr, nullptr, true);
    }
  }
  if (reconnectAt_ && now >= *reconnectAt_) {
    reconnectAt_.reset();
    Connect();
  }
}

void WsClient::HandleOpen() {
  if (WriteLog) Log("[WS] 已连接到服务器");
  connTry = 0;
  OnConnected.Emit();
}

void WsClient::HandleClose(std::uint64_t conn) {
  // Once connection 3 has been handled closedConnId_ is 3, so a second Close for 3 stops here.
  if (conn == 0 || conn <= closedConnId_) return; // handled already (transport event and Close both)
  if (conn != lastConnId_) {
    // A newer connection exists: only this one's own requests are failed.
    std::vector<int> mine;
    for (const auto& [id, pending] : sendingReq)
      if (pending.conn == conn) mine.push_back(id);
    for (int id : mine) Complete(id, std::string(ERR_OFFLINE), nullptr, nullptr, true);
    return;
  }
  closedConnId_ = conn;
  if (WriteLog) Log(lastRecv ? "[WS] 连接已断开" : "[WS] 连接失败");
  lastPing = 0.0;
  lastRecv.reset();
  // True only when the transport reported the close; Close has already cleared the socket and its
  // id.
  if (socketId_ == conn) {
    if (socket) socket->Unsubscribe();
    socket.reset();
    socketId_ = 0;
  }
  // IDs are collected first because Complete erases from sendingReq, and callbacks may add to it.
  std::vector<int> ids;
  for (const auto& [id, pending] : sendingReq) ids.push_back(id);
  for (int id : ids) Complete(id, std::string(ERR_OFFLINE), nullptr, nullptr, true);
  OnClosed.Emit();
  // A callback above may already have connected again, hence the socket test. connTry counts
  // attempts since the last open: failures 1 to 29 wait 1 s, from the 30th on 30 s.
  if (Enabled() && AutoReconnect && !socket)
    reconnectAt_ = Now() + (connTry < RECON_TRY ? RECON_INTERVAL : RECON_INTERVAL2);
}

void WsClient::Answer(std::uint64_t conn, const RPCResp& resp) {
  if (WriteLog)
    Log("[WS] << " + resp.Req.Action + " -> E:" + resp.Error.value_or(""), resp.Error.has_value());
  // An answer for a connection that has gone is dropped (never sent on a newer one).
  if (conn != socketId_) return;
  SendText(EncodeMessage(resp.ToJson(), EncryptKey, EncryptIV));
}

void WsClient::Receive(const std::string& frame) {
  // Set before decoding, so a malformed frame also counts as a sign of life for PING_TIMEOUT.
  lastRecv = Now();
  RPCMessage message;
  try {
    message = DecodeMessage(frame, EncryptKey, EncryptIV);
  } catch (const std::exception& e) {
    // The frame's content is not logged: it may carry call parameters.
    Engine::Log::Error("[WS] 收到数据格式异常：(" + std::to_string(frame.size()) + " bytes) " + e.what());
    return;
  }
  switch (message.Kind) {
  case MessageKind::Ping: {
    JObjectPtr pong = JObject::New();
    pong->Set("T", Json::JString::New("Pong"));
    pong->Set("P", message.P);
    SendText(EncodeMessage(pong, EncryptKey, EncryptIV));
    break;
  }
  case MessageKind::Pong: {
    const std::int64_t sent = message.P->OptLong(0);
    Ping = std::int64_t(Now() * 1000.0) - sent;
    break;
  }
  case MessageKind::Req:
  case MessageKind::Push: {
    RPCReq req;
    req.ID = message.ID;
    req.Action = message.Action;
    req.Param = message.Param;
    req.StartTime = Now();
    const bool isReq = message.Kind == MessageKind::Req;
    if (isReq)
      req.OnResp = [self = Engine::Ref<WsClient>(*this), conn = socketId_](const RPCResp& resp) {
        if (WsClient* client = self.Get()) client->Answer(conn, resp);
      };
    else if (WriteLog)
      Log("[WS] << " + req.Action);
    const OnRPCReq* handler = Router.Get(req.Action);
    if (!handler) {
      // For a push OnResp is empty, so this sends nothing.
      req.RetError("RPC请求不支持");
      break;
    }
    const OnRPCReq call = *handler; // a handler may re-register itself while it runs
    try {
      call(req);
    } catch (const std::exception& e) {
      Engine::Log::Error("RPC处理发生异常");
      Engine::Log::Exception(e);
      // Answered at once, so the peer does not wait for its time-out.
      req.RetError("RPC处理发生异常");
    } catch (...) {
      Engine::Log::Error("RPC处理发生异常");
      req.RetError("RPC处理发生异常");
    }
    break;
  }
  case MessageKind::Resp:
    // An answer that arrives after its request timed out ends here, as Complete has already erased
    // the ID.
    if (!sendingReq.contains(message.ID)) {
      Engine::Log::Error("收到未知请求ID " + std::to_string(message.ID) + " 的回复");
      break;
    }
    Complete(message.ID, message.Error, message.P, message.Extra, false);
    break;
  case MessageKind::Kill:
    if (WriteLog) Log("服务器要求断开连接：" + message.Reason.value_or(""));
    // Emitted before Close, while the socket is still there. HandleClose reads AutoReconnect in a
    // later Step, so a subscriber can clear it here to stay disconnected.
    OnServerKill.Emit(message.Reason);
    Close();
    break;
  case MessageKind::Other: break;
  }
}

} // namespace VelPlugin::RPC
