#pragma once
// Device services of the desktop build: the language the device asks for (from the locale
// environment) and the device id (a random UUID made once and kept in the persistent data folder).
// Screen size and safe area belong to the render module. Safe to call from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The languages a device can report. Chinese is Chinese without a known script or region.
enum class DeviceLanguage : std::uint8_t {
  Unknown,
  Afrikaans,
  Arabic,
  Basque,
  Belarusian,
  Bulgarian,
  Catalan,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Czech,
  Danish,
  Dutch,
  English,
  Estonian,
  Faroese,
  Finnish,
  French,
  German,
  Greek,
  Hebrew,
  Hindi,
  Hungarian,
  Icelandic,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Latvian,
  Lithuanian,
  Norwegian,
  Polish,
  Portuguese,
  Romanian,
  Russian,
  SerboCroatian,
  Slovak,
  Slovenian,
  Spanish,
  Swedish,
  Thai,
  Turkish,
  Ukrainian,
  Vietnamese,
};

// "ChineseSimplified", "English", ... ("Unknown" for a value outside the enumeration).
std::string_view DeviceLanguageName(DeviceLanguage language);

namespace Device {

// The device language: the override when one is set, else the first usable locale of the
// environment variables LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG.
DeviceLanguage Language();
// Replaces the environment's answer (tests, settings); nullopt goes back to the environment.
void SetLanguageOverride(std::optional<DeviceLanguage> language);
// The environment's answer, ignoring the override.
DeviceLanguage LanguageFromEnvironment();
// One locale name: "zh_CN.UTF-8" -> ChineseSimplified, "zh_TW" / "zh_HK" / "zh-Hant" ->
// ChineseTraditional, "zh" -> Chinese, "en_US" -> English. "C", "POSIX" and unknown codes give
// Unknown.
DeviceLanguage LanguageFromLocale(std::string_view locale);

// The device id: a lowercase random (version 4) UUID, made on the first call and kept in the file
// "device_id" of the persistent data folder, so every later run reads the same one. When the file
// cannot be written the id lives for this run only (logged). Re-read when the data folder changes.
std::string DeviceId();
// The file that keeps the id.
std::string DeviceIdPath();
// Whether text is a UUID in the 8-4-4-4-12 hex form.
bool IsUuid(std::string_view text);

} // namespace Device
} // namespace Engine
