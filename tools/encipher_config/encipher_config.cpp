/*
 * Turns a plain client configuration and a key record into the enciphered resource text.
 * EncipherFiles reads both files and passes their contents to Encipher, which parses the JSON,
 * checks its members and enciphers the text written back from the parsed object, not the bytes of
 * the file. Failures travel as nullopt or false, and the reason goes to *error only when the
 * caller gave a pointer; a std::exception from parsing or enciphering is turned into the same
 * form.
 */
#include "tools/encipher_config/encipher_config.h"

#include "library/json/json.h"
#include "library/security/des_util.h"

#include <cstdint>
#include <exception>
#include <fstream>
#include <sstream>

namespace GameClient::ConfigCipher {

using namespace VelPlugin::Data::Json;

namespace {

std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on text, not on in, so it gets past this test and is returned as an
  // empty string for the JSON parser to judge.
  if (in.bad()) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return text.str();
}

// The result is false in every case, so a check can store its message and leave in one return
// statement.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool IsWholeNumber(const JTokenPtr& value) {
  if (!value->IsNumber()) return false;
  const auto plain = value->AsValue();
  // The stored kind decides, not the value: a number held as a double is refused even when it has
  // no fraction.
  return std::holds_alternative<std::int32_t>(plain) || std::holds_alternative<std::int64_t>(plain);
}

// Looks only at the members that are present, so an object without settings passes. The first bad
// member ends the check, and its message is the one reported.
bool CheckMembers(const JObjectPtr& config, std::string* error) {
  for (const JMember member : *config) {
    const std::string key(member.Key);
    const JTokenPtr& value = member.Value;
    if (key == "Version" || key == "VelGameAppID") {
      if (!value->IsString()) return Fail(error, "\"" + key + "\" must be a text");
    } else if (key == "VersionCode") {
      // The kind is tested first, so AsLong is asked only of an integer. The range is that of a
      // 32-bit int: 2147483647 passes, 2147483648 does not.
      if (!IsWholeNumber(value) || value->AsLong() < INT32_MIN || value->AsLong() > INT32_MAX)
        return Fail(error, "\"VersionCode\" must be a whole number");
    } else if (key == "TVMode" || key == "Log" || key == "ShowFPS") {
      if (!value->IsBool()) return Fail(error, "\"" + key + "\" must be true or false");
    } else {
      return Fail(error, "\"" + key + "\" is not a setting of the client configuration");
    }
  }
  return true;
}

} // namespace

std::optional<KeyPair> ReadKeyRecord(const std::string& path, std::string* error) {
  auto text = ReadFile(path, error);
  if (!text) return std::nullopt;
  JObjectPtr record;
  try {
    record = JObject::Parse(*text);
  } catch (const std::exception& e) {
    if (error) *error = path + ": " + e.what();
    return std::nullopt;
  }
  // The null test must stay first, because the lookups after it go through the pointer.
  if (!record || !record["key"]->IsString() || !record["iv"]->IsString()) {
    if (error) *error = path + ": a key record is a JSON object with the texts \"key\" and \"iv\"";
    return std::nullopt;
  }
  return KeyPair{record["key"]->AsString().value_or(""), record["iv"]->AsString().value_or("")};
}

std::optional<std::string> Encipher(std::string_view plainJson, const KeyPair& key, std::string* error) {
  JObjectPtr config;
  try {
    config = JObject::Parse(plainJson);
  } catch (const std::exception& e) {
    if (error) *error = std::string("the configuration is not valid JSON: ") + e.what();
    return std::nullopt;
  }
  if (!config) {
    if (error) *error = "the configuration must be a JSON object";
    return std::nullopt;
  }
  if (!CheckMembers(config, error)) return std::nullopt;
  try {
    return VelPlugin::Security::DESUtil::Encrypt(config->ToString(), key.key, key.iv);
  } catch (const std::exception& e) {
    if (error) *error = std::string("enciphering failed: ") + e.what();
    return std::nullopt;
  }
}

std::optional<std::string> EncipherFiles(const std::string& plainPath, const std::string& keyRecordPath,
                                         std::string* error) {
  auto plain = ReadFile(plainPath, error);
  if (!plain) return std::nullopt;
  auto key = ReadKeyRecord(keyRecordPath, error);
  if (!key) return std::nullopt;
  // Encipher does not know the file's name, so its reason is caught here and the path put in
  // front. The two readers above already name their own file.
  std::string why;
  auto text = Encipher(*plain, *key, &why);
  if (!text && error) *error = plainPath + ": " + why;
  return text;
}

} // namespace GameClient::ConfigCipher
