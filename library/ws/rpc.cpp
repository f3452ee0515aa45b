#include "library/ws/rpc.h"

#include "library/security/aes_util.h"

#include <cmath>
#include <limits>

namespace VelPlugin::RPC {

using Json::JObject;
using Json::JObjectPtr;
using Json::JTokenPtr;

void RPCReq::Ret(std::optional<std::string> error, JTokenPtr ret) const {
  if (!OnResp) return;
  RPCResp resp;
  resp.Req = *this;
  resp.Error = std::move(error);
  resp.Ret = std::move(ret);
  OnResp(resp);
}

JObjectPtr RPCReq::ToJson() const {
  JObjectPtr obj = JObject::New();
  obj->Set("T", Json::JString::New(NeedResp() ? "Req" : "Push"));
  obj->Set("ID", Json::JInt::New(ID));
  obj->Set("A", Json::JString::New(Action));
  if (Param) obj->Set("P", Param);
  return obj;
}

JObjectPtr RPCResp::ToJson() const {
  JObjectPtr obj = JObject::New();
  obj->Set("T", Json::JString::New("Resp"));
  obj->Set("ID", Json::JInt::New(Req.ID));
  if (Error) obj->Set("E", Json::JString::New(*Error));
  if (Ret && !Ret->IsNone()) obj->Set("P", Ret);
  if (Extra) obj->Set("EX", Extra);
  return obj;
}

std::optional<std::pair<std::string_view, std::string_view>> SplitAction(std::string_view action) {
  const std::size_t dot = action.find('.');
  if (dot == std::string_view::npos || action.find('.', dot + 1) != std::string_view::npos)
    return std::nullopt;
  return std::pair{action.substr(0, dot), action.substr(dot + 1)};
}

void RPCRouter::Register(const std::string& module, const std::string& method, OnRPCReq cb) {
  auto it = rpcMap.find(module);
  if (it == rpcMap.end()) it = rpcMap.emplace(module, MethodMap{}).first;
  it->second.insert_or_assign(method, std::move(cb));
}

void RPCRouter::Register(std::string_view action, OnRPCReq cb) {
  const auto parts = SplitAction(action);
  if (!parts) throw RPCActionError();
  Register(std::string(parts->first), std::string(parts->second), std::move(cb));
}

void RPCRouter::Remove(std::string_view module) {
  if (auto it = rpcMap.find(module); it != rpcMap.end()) rpcMap.erase(it);
}

void RPCRouter::Remove(std::string_view module, std::string_view method) {
  auto it = rpcMap.find(module);
  if (it == rpcMap.end()) return;
  if (auto m = it->second.find(method); m != it->second.end()) it->second.erase(m);
}

const OnRPCReq* RPCRouter::Get(std::string_view action) const {
  const auto parts = SplitAction(action);
  if (!parts) return nullptr;
  auto it = rpcMap.find(parts->first);
  if (it == rpcMap.end()) return nullptr;
  auto m = it->second.find(parts->second);
  return m == it->second.end() ? nullptr : &m->second;
}

namespace {

// A JSON number with an integral value inside the 32-bit range.
std::optional<std::int32_t> IntegerOf(const JTokenPtr& token) {
  if (!token->IsNumber()) return std::nullopt;
  const std::optional<double> value = token->GetDouble();
  if (!value || !std::isfinite(*value) || std::floor(*value) != *value) return std::nullopt;
  if (*value < double(std::numeric_limits<std::int32_t>::min()) ||
      *value > double(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return std::int32_t(*value);
}

std::string TextOf(const JTokenPtr& token) {
  const Json::JText text = token->GetString();
  return text.value_or(std::string());
}

} // namespace

RPCMessage DecodeMessage(std::string_view frame, std::string_view key, std::string_view iv) {
  std::string deciphered;
  if (!key.empty() && !iv.empty()) {
    try {
      deciphered = Security::AESUtil::Decrypt(frame, key, iv);
    } catch (const std::exception& e) {
      throw RPCFormatError(std::string("cannot decipher: ") + e.what());
    }
    frame = deciphered;
  }
  JObjectPtr obj;
  try {
    obj = JObject::Parse(frame);
  } catch (const std::exception& e) {
    throw RPCFormatError(e.what());
  }
  if (!obj) throw RPCFormatError("not a JSON object");
  const JTokenPtr type = obj["T"];
  if (!type->IsString()) throw RPCFormatError("\"T\" is not a text");
  const std::string t = TextOf(type);
  RPCMessage message;
  if (t == "Ping" || t == "Pong") {
    message.Kind = t == "Ping" ? MessageKind::Ping : MessageKind::Pong;
    message.P = obj["P"];
  } else if (t == "Req" || t == "Push") {
    message.Kind = t == "Req" ? MessageKind::Req : MessageKind::Push;
    const auto id = IntegerOf(obj["ID"]);
    if (!id) throw RPCFormatError("\"ID\" is not an integer");
    const JTokenPtr action = obj["A"];
    if (!action->IsString()) throw RPCFormatError("\"A\" is not a text");
    message.ID = *id;
    message.Action = TextOf(action);
    const JTokenPtr p = obj["P"];
    message.Param = p->IsObject() ? p->AsObject() : JObject::New();
  } else if (t == "Resp") {
    message.Kind = MessageKind::Resp;
    const auto id = IntegerOf(obj["ID"]);
    if (!id) throw RPCFormatError("\"ID\" is not an integer");
    message.ID = *id;
    if (const JTokenPtr e = obj["E"]; e->IsString()) message.Error = TextOf(e);
    message.P = obj["P"];
    if (const JTokenPtr ex = obj["EX"]; ex->IsObject()) message.Extra = ex->AsObject();
  } else if (t == "Kill") {
    message.Kind = MessageKind::Kill;
    if (const JTokenPtr r = obj["R"]; r->IsString()) message.Reason = TextOf(r);
  }
  return message;
}

std::string EncodeMessage(const JObjectPtr& message, std::string_view key, std::string_view iv) {
  std::string text = message->ToString();
  if (!key.empty() && !iv.empty()) return Security::AESUtil::Encrypt(text, key, iv);
  return text;
}

} // namespace VelPlugin::RPC
