/*
 * Stores typed values as enciphered text and reads them back, falling back to the caller's
 * default. The typed setters turn their value into text and go through SetString; the getters go
 * through Read, which looks up the hashed key and deciphers, and then parse the text. Key records
 * are fetched on each read of a present value and on each write, so replacing the record makes
 * values saved under the old one unreadable. The one piece of state here is the store pointer,
 * which the calls load afresh.
 */
#include "library/security/encrypted_prefs.h"

#include "library/security/aes_util.h"
#include "library/security/key_records.h"
#include "library/security/md5_util.h"
#include "library/security/text_rules.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <optional>

namespace VelPlugin::Security {

namespace {

// A pointer that is not owned. Being atomic covers the swap of the pointer, not the use of the
// store behind it.
std::atomic<Engine::Preferences*> storeOverride{nullptr};

Engine::Preferences& Store() {
  // Loaded once into a local, so the null test and the dereference see the same pointer even if
  // SetStore runs in between.
  Engine::Preferences* store = storeOverride.load();
  return store ? *store : Engine::Preferences::Default();
}

// Writing and reading both take their culture from here; they must agree, or a decimal mark
// written by one could be misread by the other.
const Engine::CultureInfo& NumberCulture() { return Engine::CultureInfo::EnUS(); }

// The deciphered text under key, or nullopt when there is none (or it cannot be read).
std::optional<std::string> Read(std::string_view key) {
  std::string stored = Store().Get(MD5Util::GetMD5(key));
  if (stored.empty()) return std::nullopt;
  try {
    // Inside the try, so a missing key record also ends in the default rather than an exception.
    KeyRecord record = RequireKeyRecord(AESKey::DEFAULT_NAME);
    return AESUtil::Decrypt(stored, record.key, record.iv);
  } catch (const std::exception& e) {
    Engine::Log::Error("EncryptedPrefs: the saved value of \"" + std::string(key) +
                       "\" cannot be read, the default is used: " + e.what());
    return std::nullopt;
  }
}

// Text that does not parse gives opt silently, whereas a decipher failure has already been logged
// by Read.
template <class T, class Parse> T ReadNumber(std::string_view key, T opt, Parse parse) {
  std::optional<std::string> text = Read(key);
  if (!text) return opt;
  std::optional<T> value = parse(*text, NumberCulture());
  return value ? *value : opt;
}

// The general form where it reads back exactly, else the shortest text that does.
template <class T, class Parse> std::string NumberText(T value, Parse parse) {
  std::string text = Engine::FormatGeneral(value, NumberCulture());
  // The text is tested by parsing it back. If the general form shortened the float 1.0000001 to
  // "1", the values would differ and to_chars would supply the longer text. Infinities and NaN
  // keep the general form; NaN could not pass the test anyway, as it is unequal to itself.
  std::optional<T> back = parse(text, NumberCulture());
  if (!std::isfinite(value) || (back && *back == value)) return text;
  // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of room
  // and its error code is not examined.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

} // namespace

std::string EncryptedPrefs::GetString(std::string_view key, std::string_view opt) {
  std::optional<std::string> text = Read(key);
  return text ? std::move(*text) : std::string(opt);
}

// A literal nullptr matches this overload exactly, which keeps it from being turned into a
// string_view from a null pointer.
std::optional<std::string> EncryptedPrefs::GetString(std::string_view key, std::nullptr_t) {
  return Read(key);
}

bool EncryptedPrefs::SetString(std::string_view key, std::string_view value) {
  std::string stored;
  try {
    KeyRecord record = RequireKeyRecord(AESKey::DEFAULT_NAME);
    stored = AESUtil::Encrypt(value, record.key, record.iv);
  } catch (const std::exception& e) {
    Engine::Log::Error("EncryptedPrefs: the value of \"" + std::string(key) +
                       "\" was not saved: " + e.what());
    return false;
  }
  // Reached after enciphering has succeeded, so a failure leaves the previously saved value in
  // place.
  Store().Set(MD5Util::GetMD5(key), stored);
  return true;
}

int EncryptedPrefs::GetInt(std::string_view key, int opt) {
  return ReadNumber<int>(
      key, opt, [](std::string_view t, const Engine::CultureInfo& c) { return Engine::ParseInt32(t, c); });
}

std::int64_t EncryptedPrefs::GetLong(std::string_view key, std::int64_t opt) {
  return ReadNumber<std::int64_t>(
      key, opt, [](std::string_view t, const Engine::CultureInfo& c) { return Engine::ParseInt64(t, c); });
}

float EncryptedPrefs::GetFloat(std::string_view key, float opt) {
  return ReadNumber<float>(
      key, opt, [](std::string_view t, const Engine::CultureInfo& c) { return Engine::ParseFloat(t, c); });
}

double EncryptedPrefs::GetDouble(std::string_view key, double opt) {
  return ReadNumber<double>(
      key, opt, [](std::string_view t, const Engine::CultureInfo& c) { return Engine::ParseDouble(t, c); });
}

bool EncryptedPrefs::GetBool(std::string_view key, bool opt) {
  std::optional<std::string> text = Read(key);
  if (!text) return opt;
  // The view t points into text, which must stay alive through the comparisons.
  const std::string_view t = TextRules::TrimWhiteSpaceAndNul(*text);
  if (MD5Util::EqualIgnoreCase(t, "true")) return true;
  if (MD5Util::EqualIgnoreCase(t, "false")) return false;
  return opt;
}

bool EncryptedPrefs::SetInt(std::string_view key, int value) {
  return SetString(key, Engine::FormatInteger(static_cast<std::int64_t>(value), NumberCulture()));
}

bool EncryptedPrefs::SetLong(std::string_view key, std::int64_t value) {
  return SetString(key, Engine::FormatInteger(value, NumberCulture()));
}

bool EncryptedPrefs::SetFloat(std::string_view key, float value) {
  // The value stays a float throughout. Widened to double, 0.1f would need the text
  // 0.10000000149011612 to read back exactly.
  return SetString(key, NumberText(value, [](std::string_view t, const Engine::CultureInfo& c) {
                     return Engine::ParseFloat(t, c);
                   }));
}

bool EncryptedPrefs::SetDouble(std::string_view key, double value) {
  return SetString(key, NumberText(value, [](std::string_view t, const Engine::CultureInfo& c) {
                     return Engine::ParseDouble(t, c);
                   }));
}

bool EncryptedPrefs::SetBool(std::string_view key, bool value) {
  return SetString(key, value ? "True" : "False");
}

// Takes effect from the next store lookup; values are not carried over from the former store.
void EncryptedPrefs::SetStore(Engine::Preferences* store) { storeOverride.store(store); }

} // namespace VelPlugin::Security
