#pragma once
// AES (128-bit block) in CBC mode with zero padding; key and IV are the UTF-8 bytes of their
// texts (key 16, 24 or 32 bytes, IV 16). Cipher texts travel as Base64 text, also in the byte
// forms. Every failure throws SecurityException.

#include "library/security/security_exception.h"

#include <span>
#include <string>
#include <string_view>

namespace VelPlugin::Security {

class AESUtil {
public:
  // The UTF-8 bytes of the Base64 text of the cipher text of data.
  static Bytes Encrypt(std::span<const std::uint8_t> data, std::string_view key, std::string_view iv);
  // The Base64 text of the cipher text of data's bytes.
  static std::string Encrypt(std::string_view data, std::string_view key, std::string_view iv);
  // Base64-decodes data, deciphers it and drops every trailing zero byte.
  static Bytes DecryptInternal(std::string_view data, std::string_view key, std::string_view iv);
  static std::string Decrypt(std::string_view data, std::string_view key, std::string_view iv);
  // data holds Base64 text.
  static Bytes Decrypt(std::span<const std::uint8_t> data, std::string_view key, std::string_view iv);

  // The text forms with the default key record (AESKey::DefaultKey / DefaultIV).
  static std::string DefaultEncrypt(std::string_view text);
  static std::string DefaultDecrypt(std::string_view text);
};

// Whole files holding AES Base64 text. Files are replaced atomically; every failure throws.
class AESFileUtil {
public:
  static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string_view key, std::string_view iv);
  static Bytes ReadAllBytes(const std::string& path, std::string_view key, std::string_view iv);
  static void WriteAllText(const std::string& path, std::string_view text, std::string_view key,
                           std::string_view iv);
  static std::string ReadAllText(const std::string& path, std::string_view key, std::string_view iv);
};

} // namespace VelPlugin::Security
