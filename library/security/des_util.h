#pragma once
// DES in CBC mode with PKCS #7 padding; key and IV are the ASCII bytes of 8-character texts.
// The text forms carry Base64 text, the byte forms raw cipher text. Every failure (bad key,
// weak key, bad padding, not Base64) throws SecurityException.

#include "library/security/security_exception.h"

#include <span>
#include <string>
#include <string_view>

namespace VelPlugin::Security {

class DESUtil {
public:
  static std::string Encrypt(std::string_view text, std::string_view key, std::string_view iv);
  static std::string Decrypt(std::string_view text, std::string_view key, std::string_view iv);
  static Bytes Encrypt(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv);
  static Bytes Decrypt(std::span<const std::uint8_t> bytes, std::string_view key, std::string_view iv);

  // The same with the default key record (DESKey::DefaultKey / DefaultIV).
  static std::string DefaultEncrypt(std::string_view text);
  static std::string DefaultDecrypt(std::string_view text);
  static Bytes DefaultEncrypt(std::span<const std::uint8_t> bytes);
  static Bytes DefaultDecrypt(std::span<const std::uint8_t> bytes);
};

// Whole files: the text forms hold Base64 text, the byte forms raw cipher text. Files are
// replaced atomically; every failure throws.
class DESFileUtil {
public:
  static void WriteAllText(const std::string& path, std::string_view text, std::string_view key,
                           std::string_view iv);
  static std::string ReadAllText(const std::string& path, std::string_view key, std::string_view iv);
  static void WriteAllBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                            std::string_view key, std::string_view iv);
  static Bytes ReadAllBytes(const std::string& path, std::string_view key, std::string_view iv);

  // With the default key record.
  static void DefaultWrite(const std::string& path, std::string_view text);
  static std::string DefaultRead(const std::string& path);
  // Reads the text of path and writes its Base64 cipher text to target.
  static void DefaultEncrypt(const std::string& path, const std::string& target);
  // Reads the Base64 text of path and writes the deciphered text to target.
  static void DefaultDecrypt(const std::string& path, const std::string& target);
};

namespace Detail {

// The cipher over raw bytes: DES-CBC with PKCS #7 padding, key and IV 8 bytes each (the forms
// above first check that their texts are ASCII). Throws SecurityException.
Bytes DesCbcEncrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv);
Bytes DesCbcDecrypt(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                    std::span<const std::uint8_t> iv);

} // namespace Detail

} // namespace VelPlugin::Security
