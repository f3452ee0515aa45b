#pragma once
// Base64 with the standard alphabet and "=" padding, written without line breaks.

#include "library/security/security_exception.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace VelPlugin::Security {

class Base64 {
public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  static std::string Encode(std::string_view text); // of the text's bytes
  // The decoded bytes; nullopt unless the text is whole Base64 (length a multiple of four once
  // ASCII white space is skipped, "=" only as the last one or two characters).
  static std::optional<Bytes> Decode(std::string_view text);
};

} // namespace VelPlugin::Security
