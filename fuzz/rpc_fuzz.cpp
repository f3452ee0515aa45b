// Fuzzes the remote-call frame decoder, plain and behind the AES layer. Any exception other than an
// RPCFormatError, a decoded message that does not print back, and any memory error is a finding.

#include "library/ws/rpc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace VelPlugin::RPC;

constexpr std::string_view kKey = "0123456789abcdef";
constexpr std::string_view kIv = "fedcba9876543210";

void Decode(std::string_view frame, std::string_view key, std::string_view iv) {
  RPCMessage message;
  try {
    message = DecodeMessage(frame, key, iv);
  } catch (const RPCFormatError&) {
    return;
  }
  // What was read must be usable as the client uses it: answered, re-encoded, read back.
  if (message.Kind == MessageKind::Req || message.Kind == MessageKind::Push) {
    if (!message.Param) std::abort();
    RPCReq req;
    req.ID = message.ID;
    req.Action = message.Action;
    req.Param = message.Param;
    const std::string again = EncodeMessage(req.ToJson(), key, iv);
    const RPCMessage back = DecodeMessage(again, key, iv);
    if (back.ID != message.ID || back.Action != message.Action) std::abort();
  }
  if (message.Kind == MessageKind::Resp && !message.P) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  Decode(frame, "", "");
  Decode(frame, kKey, kIv);
  // The same bytes as the plain text behind the AES layer.
  Decode(EncodeMessage(VelPlugin::Data::Json::JObject::OptParse(frame), kKey, kIv), kKey, kIv);
  return 0;
}
