#pragma once
// Test-only key records, installed as the key record loader for the lifetime of a fixture.
// The expected cipher texts in these tests were produced with the openssl command-line tool
// from these keys (the commands stand beside each table).

#include "library/security/key_records.h"

#include <map>
#include <string>

namespace SecurityTest {

inline const std::string kAesKey = "0123456789abcdef";
inline const std::string kAesIv = "fedcba9876543210";
inline const std::string kDesKey = "12345678";
inline const std::string kDesIv = "abcdefgh";

class TestKeys {
public:
  TestKeys() {
    VelPlugin::Security::SetKeyRecordLoader(
        [this](std::string_view name) -> std::optional<VelPlugin::Security::KeyRecord> {
          auto it = records.find(std::string(name));
          if (it == records.end()) return std::nullopt;
          return it->second;
        });
  }
  ~TestKeys() { VelPlugin::Security::SetKeyRecordLoader({}); }
  TestKeys(const TestKeys&) = delete;
  TestKeys& operator=(const TestKeys&) = delete;

  std::map<std::string, VelPlugin::Security::KeyRecord> records = {
      {"AESKey", {kAesKey, kAesIv}},
      {"DESKey", {kDesKey, kDesIv}},
  };
};

inline std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

} // namespace SecurityTest
