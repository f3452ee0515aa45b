#pragma once
// The key records: small project data resources, each a key text and an IV text, loaded by
// name on every call that needs them (nothing is cached). Key values never live in code.

#include "library/security/security_exception.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace VelPlugin::Security {

struct KeyRecord {
  std::string key;
  std::string iv;
};

using KeyRecordLoader = std::function<std::optional<KeyRecord>(std::string_view name)>;

// Replaces how records are found by name; an empty loader restores the default, which reads
// <assets root>/Security/<name>.json, a JSON object with the texts "key" and "iv".
void SetKeyRecordLoader(KeyRecordLoader loader);
// The record of that name through the current loader; nullopt when there is none.
std::optional<KeyRecord> LoadKeyRecord(std::string_view name);
// The record of that name, or SecurityException when it cannot be loaded.
KeyRecord RequireKeyRecord(std::string_view name);
// The default loader. Logs an error (never the values) when the file is missing or malformed.
std::optional<KeyRecord> LoadKeyRecordFromAssets(std::string_view name);

// For loaders: whether name can name a record (not empty, "." or "..", and no "/", backslash or
// NUL byte), logging an error when it cannot; and a record's JSON text, read by the system's JSON
// reader (comments and single-quoted strings allowed), as its two texts, logging an error naming
// where (never the content) when it is no such object.
bool IsRecordName(std::string_view name);
std::optional<KeyRecord> ParseKeyRecord(std::string_view json, std::string_view where);

// The key and IV of the AES cipher (key 16, 24 or 32 UTF-8 bytes, IV 16).
class AESKey {
public:
  static constexpr std::string_view DEFAULT_NAME = "AESKey";
  // The record named keyName; throws SecurityException when it cannot be loaded.
  static std::string Key(std::string_view keyName);
  static std::string IV(std::string_view keyName);
  static std::string DefaultKey() { return Key(DEFAULT_NAME); }
  static std::string DefaultIV() { return IV(DEFAULT_NAME); }
};

// The key and IV of the DES cipher (8 ASCII characters each).
class DESKey {
public:
  static constexpr std::string_view DEFAULT_NAME = "DESKey";
  static std::string Key(std::string_view keyName);
  static std::string IV(std::string_view keyName);
  static std::string DefaultKey() { return Key(DEFAULT_NAME); }
  static std::string DefaultIV() { return IV(DEFAULT_NAME); }
};

} // namespace VelPlugin::Security
