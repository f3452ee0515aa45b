#include "library/security/base64.h"

#include <nettle/base64.h>

namespace VelPlugin::Security {

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

std::string Base64::Encode(std::string_view text) {
  return Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::optional<Bytes> Base64::Decode(std::string_view text) {
  // Nettle's decoder is lenient about where padding and white space may stand; the text is
  // checked here first so that only whole Base64 is accepted.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c)) compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  for (std::size_t i = 0; i + padding < compact.size(); ++i) {
    if (!IsAlphabet(compact[i])) return std::nullopt;
  }
  Bytes out(BASE64_DECODE_LENGTH(compact.size()));
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  std::size_t length = out.size();
  if (!base64_decode_update(&ctx, &length, out.data(), compact.size(), compact.data()) ||
      !base64_decode_final(&ctx)) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

} // namespace VelPlugin::Security
