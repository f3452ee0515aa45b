#pragma once
// MD5 digests as 32 lowercase hexadecimal digits, two per byte in byte order.

#include "library/security/security_exception.h"

#include <span>
#include <string>
#include <string_view>

namespace VelPlugin::Security {

class MD5Util {
public:
  static std::string GetMD5(std::string_view text); // of the text's UTF-8 bytes
  static std::string GetMD5(std::span<const std::uint8_t> bytes);
  // Digest of a file's contents, read in pieces. Throws SecurityException when it cannot be read.
  static std::string GetMD5ForFile(const std::string& filePath);
  // Ordinal equality ignoring letter case (digests written in either case; other texts by the
  // simple upper case of their letters, text_rules.h).
  static bool EqualIgnoreCase(std::string_view thiz, std::string_view other);
};

} // namespace VelPlugin::Security
