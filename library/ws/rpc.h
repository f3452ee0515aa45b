#pragma once
// The remote-call messages and the handler table of incoming requests.
//
// Wire format: one WebSocket text frame per message, holding the compact JSON text of one object
// (or, when a key and an IV are both set, the AES text form of that JSON text). "T" names the kind:
//   "Req"  {"ID": int, "A": "Module.Method", "P": object (left out when none)} — answered by "Resp"
//   "Push" the same, never answered
//   "Resp" {"ID": int, "E": text (on error only), "P": any (left out when none), "EX": object}
//   "Ping" {"P": the sender's milliseconds since its start}, answered by "Pong" with the same "P"
//   "Kill" {"R": reason (may be absent)}: the server orders a disconnect

#include "library/json/json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace VelPlugin::RPC {

namespace Json = VelPlugin::Data::Json;

class RPCReq;
class RPCResp;

// Handler of an incoming request or push; answers through req.Ret... (a copy may answer later).
using OnRPCReq = std::function<void(const RPCReq& req)>;
// Callback of a response (or of a local error: offline, time-out).
using OnRPCResp = std::function<void(const RPCResp& resp)>;

class RPCReq {
public:
  int ID = 0;
  std::string Action;     // "Module.Method"
  Json::JObjectPtr Param; // never null once sent or received (empty object)
  OnRPCResp OnResp;       // set for a request, empty for a push
  double StartTime = 0.0; // real seconds when it was sent

  bool NeedResp() const { return static_cast<bool>(OnResp); }

  // Calls OnResp (when set) with a response of this request: error none = success.
  void Ret(std::optional<std::string> error, Json::JTokenPtr ret) const;
  void RetSuccess(Json::JTokenPtr ret) const { Ret(std::nullopt, std::move(ret)); }
  void RetError(std::string error, Json::JTokenPtr ret = nullptr) const {
    Ret(std::move(error), std::move(ret));
  }

  // {"T": "Req" or "Push", "ID", "A", "P" (when there is one)}.
  Json::JObjectPtr ToJson() const;
};

class RPCResp {
public:
  RPCReq Req;
  std::optional<std::string> Error; // none on success
  Json::JTokenPtr Ret;              // may be null or a JNone
  Json::JObjectPtr Extra;           // may be null
  bool IsNetErr = false;            // made locally: lost connection or time-out

  bool Success() const { return !Error.has_value(); }
  // {"T": "Resp", "ID", "E" (on error), "P" (when valid or null), "EX" (when set)}.
  Json::JObjectPtr ToJson() const;
};

// Thrown by RPCRouter::Register for an action that is not "Module.Method".
class RPCActionError : public std::invalid_argument {
public:
  RPCActionError() : std::invalid_argument("RPC action should be Module.Method") {}
};

// module -> method -> handler. Handlers are registered by hand (no attribute scanning): a member
// function table for an object, or one function at a time.
class RPCRouter {
public:
  using MethodMap = std::map<std::string, OnRPCReq, std::less<>>;

  // Sets or replaces the handler.
  void Register(const std::string& module, const std::string& method, OnRPCReq cb);
  // action = "Module.Method" (exactly one "."), else RPCActionError.
  void Register(std::string_view action, OnRPCReq cb);
  // Every listed member function of obj under module, by the given names. obj must outlive the
  // registration (Remove it first when it goes).
  template <class T>
  void Register(const std::string& module, T& obj,
                std::initializer_list<std::pair<const char*, void (T::*)(const RPCReq&)>> methods) {
    for (const auto& entry : methods) {
      void (T::*member)(const RPCReq&) = entry.second;
      Register(module, entry.first, [&obj, member](const RPCReq& req) { (obj.*member)(req); });
    }
  }
  void Remove(std::string_view module);
  void Remove(std::string_view module, std::string_view method);
  void RemoveAll() { rpcMap.clear(); }
  // The handler of "Module.Method"; nullptr when not registered or not of that shape.
  const OnRPCReq* Get(std::string_view action) const;

  std::map<std::string, MethodMap, std::less<>> rpcMap;
};

// Splits "Module.Method" into its two parts; nullopt unless there is exactly one ".".
std::optional<std::pair<std::string_view, std::string_view>> SplitAction(std::string_view action);

// ---- decoding and encoding frames ----

enum class MessageKind : std::uint8_t { Ping, Pong, Req, Push, Resp, Kill, Other };

// One decoded frame. Only the members of its kind are filled.
struct RPCMessage {
  MessageKind Kind = MessageKind::Other;
  std::int32_t ID = 0;
  std::string Action;
  Json::JObjectPtr Param;            // Req, Push: the "P" object (empty when absent)
  Json::JTokenPtr P;                 // Resp: "P" unchanged (a JNone when absent); Ping, Pong: "P"
  std::optional<std::string> Error;  // Resp: "E" when it is a text
  Json::JObjectPtr Extra;            // Resp: "EX" when it is an object
  std::optional<std::string> Reason; // Kill: "R" when it is a text
};

// Why a frame was refused (undecipherable, not a JSON object, wrong member types).
class RPCFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Deciphers (when key and iv are both non-empty) and parses one frame. Throws RPCFormatError.
RPCMessage DecodeMessage(std::string_view frame, std::string_view key, std::string_view iv);
// The frame text of a message object: compact JSON, enciphered when key and iv are both set.
std::string EncodeMessage(const Json::JObjectPtr& message, std::string_view key, std::string_view iv);

} // namespace VelPlugin::RPC
