#pragma once
// The build step behind the "ClientConfig" resource: checks the plain client configuration and
// enciphers its compact JSON text with the DES key record, giving the Base64 text the client
// deciphers with its default DES key. DES-CBC with a fixed key and IV is deterministic, so the
// same input always gives the same resource.

#include <optional>
#include <string>
#include <string_view>

namespace GameClient::ConfigCipher {

struct KeyPair {
  std::string key;
  std::string iv;
};

// The key record file: a JSON object with the texts "key" and "iv". nullopt and *error on failure.
std::optional<KeyPair> ReadKeyRecord(const std::string& path, std::string* error);

// The resource text for the plain configuration: a JSON object whose members are among
// "Version" (text), "VersionCode" (integer), "TVMode", "Log", "ShowFPS" (booleans) and
// "VelGameAppID" (text). nullopt and *error for anything else.
std::optional<std::string> Encipher(std::string_view plainJson, const KeyPair& key, std::string* error);

// Reads both files and returns the resource text (nullopt and *error on failure).
std::optional<std::string> EncipherFiles(const std::string& plainPath, const std::string& keyRecordPath,
                                         std::string* error);

} // namespace GameClient::ConfigCipher
