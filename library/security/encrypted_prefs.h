#pragma once
// The encrypted preferences: typed values kept in the plain preferences store under the MD5
// hex digest of the key, as the AES Base64 text (the "AESKey" record) of the value's text.
// Numbers are written and read in the en-US form, so a value reads back whatever culture is
// current. Writes go to the store's memory; the store saves on its own schedule.
// Nothing here throws: a value that cannot be deciphered reads as the default and is logged,
// a value that cannot be enciphered is not stored (false) and is logged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {
class Preferences;
}

namespace VelPlugin::Security {

class EncryptedPrefs {
public:
  // The stored text under key; opt when absent or empty.
  static std::string GetString(std::string_view key, std::string_view opt = {});
  // Without a default: nullopt when absent or empty.
  static std::optional<std::string> GetString(std::string_view key, std::nullptr_t);
  static bool SetString(std::string_view key, std::string_view value);

  // The stored text parsed; opt when absent, empty or not a number of that kind.
  static int GetInt(std::string_view key, int opt);
  static std::int64_t GetLong(std::string_view key, std::int64_t opt);
  static float GetFloat(std::string_view key, float opt);
  static double GetDouble(std::string_view key, double opt);
  // "True" or "False" in any letter case, white space (Unicode's) and NULs around allowed;
  // anything else → opt.
  static bool GetBool(std::string_view key, bool opt);

  static bool SetInt(std::string_view key, int value);
  static bool SetLong(std::string_view key, std::int64_t value);
  static bool SetFloat(std::string_view key, float value);
  static bool SetDouble(std::string_view key, double value);
  static bool SetBool(std::string_view key, bool value);

  // The store used; nullptr (the start) means Engine::Preferences::Default(). The store must
  // outlive its use here.
  static void SetStore(Engine::Preferences* store);
};

} // namespace VelPlugin::Security
