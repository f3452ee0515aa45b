#include "platform/device/device.h"

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

namespace Engine {

namespace {

constexpr std::array<std::string_view, std::size_t(DeviceLanguage::Vietnamese) + 1> kNames = {
    "Unknown",
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hindi",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
};

struct CodeEntry {
  std::string_view code;
  DeviceLanguage language;
};

// ISO 639 codes as locales spell them (older aliases included: iw, in, no, sh).
constexpr CodeEntry kCodes[] = {
    {"af", DeviceLanguage::Afrikaans},     {"ar", DeviceLanguage::Arabic},
    {"eu", DeviceLanguage::Basque},        {"be", DeviceLanguage::Belarusian},
    {"bg", DeviceLanguage::Bulgarian},     {"ca", DeviceLanguage::Catalan},
    {"zh", DeviceLanguage::Chinese},       {"cs", DeviceLanguage::Czech},
    {"da", DeviceLanguage::Danish},        {"nl", DeviceLanguage::Dutch},
    {"en", DeviceLanguage::English},       {"et", DeviceLanguage::Estonian},
    {"fo", DeviceLanguage::Faroese},       {"fi", DeviceLanguage::Finnish},
    {"fr", DeviceLanguage::French},        {"de", DeviceLanguage::German},
    {"el", DeviceLanguage::Greek},         {"he", DeviceLanguage::Hebrew},
    {"iw", DeviceLanguage::Hebrew},        {"hi", DeviceLanguage::Hindi},
    {"hu", DeviceLanguage::Hungarian},     {"is", DeviceLanguage::Icelandic},
    {"id", DeviceLanguage::Indonesian},    {"in", DeviceLanguage::Indonesian},
    {"it", DeviceLanguage::Italian},       {"ja", DeviceLanguage::Japanese},
    {"ko", DeviceLanguage::Korean},        {"lv", DeviceLanguage::Latvian},
    {"lt", DeviceLanguage::Lithuanian},    {"nb", DeviceLanguage::Norwegian},
    {"nn", DeviceLanguage::Norwegian},     {"no", DeviceLanguage::Norwegian},
    {"pl", DeviceLanguage::Polish},        {"pt", DeviceLanguage::Portuguese},
    {"ro", DeviceLanguage::Romanian},      {"ru", DeviceLanguage::Russian},
    {"sh", DeviceLanguage::SerboCroatian}, {"hr", DeviceLanguage::SerboCroatian},
    {"sr", DeviceLanguage::SerboCroatian}, {"bs", DeviceLanguage::SerboCroatian},
    {"sk", DeviceLanguage::Slovak},        {"sl", DeviceLanguage::Slovenian},
    {"es", DeviceLanguage::Spanish},       {"sv", DeviceLanguage::Swedish},
    {"th", DeviceLanguage::Thai},          {"tr", DeviceLanguage::Turkish},
    {"uk", DeviceLanguage::Ukrainian},     {"vi", DeviceLanguage::Vietnamese},
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<DeviceLanguage>& Override() {
  static std::optional<DeviceLanguage> value;
  return value;
}

struct SavedId {
  std::string folder;
  std::string id;
};

SavedId& Saved() {
  static SavedId saved;
  return saved;
}

std::string NewUuid() {
  std::random_device device;
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = device();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = std::uint8_t(word >> (8 * k));
  }
  bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
  bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() &&
         (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

} // namespace

std::string_view DeviceLanguageName(DeviceLanguage language) {
  std::size_t index = std::size_t(language);
  return index < kNames.size() ? kNames[index] : kNames[0];
}

namespace Device {

DeviceLanguage LanguageFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; "-" is accepted as a separator too (zh-Hant-TW).
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= locale.size()) {
    std::size_t end = locale.find_first_of("_-", start);
    if (end == std::string_view::npos) end = locale.size();
    parts.push_back(LowerCopy(locale.substr(start, end - start)));
    start = end + 1;
  }
  if (parts.empty() || parts[0].empty()) return DeviceLanguage::Unknown;

  DeviceLanguage language = DeviceLanguage::Unknown;
  for (const CodeEntry& entry : kCodes)
    if (entry.code == parts[0]) language = entry.language;
  if (language != DeviceLanguage::Chinese) return language;

  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
      return DeviceLanguage::ChineseTraditional;
    if (part == "hans" || part == "cn" || part == "sg" || part == "my")
      return DeviceLanguage::ChineseSimplified;
  }
  return DeviceLanguage::Chinese;
}

DeviceLanguage LanguageFromEnvironment() {
  // The first variable with a value decides, as for the messages of any program.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* raw = std::getenv(name);
    if (!raw || !*raw) continue;
    std::string_view value = raw;
    if (std::string_view(name) == "LANGUAGE") {
      // A priority list "fr:en"; the first non-empty entry counts.
      std::size_t start = 0;
      std::string_view first;
      while (start <= value.size() && first.empty()) {
        std::size_t end = value.find(':', start);
        if (end == std::string_view::npos) end = value.size();
        first = value.substr(start, end - start);
        start = end + 1;
      }
      if (first.empty()) continue;
      value = first;
    }
    return LanguageFromLocale(value);
  }
  return DeviceLanguage::Unknown;
}

DeviceLanguage Language() {
  {
    std::lock_guard lock(StateMutex());
    if (Override()) return *Override();
  }
  return LanguageFromEnvironment();
}

void SetLanguageOverride(std::optional<DeviceLanguage> language) {
  std::lock_guard lock(StateMutex());
  Override() = language;
}

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string DeviceIdPath() { return Storage::PersistentDataPath() + "/device_id"; }

std::string DeviceId() {
  std::string folder = Storage::PersistentDataPath();
  std::lock_guard lock(StateMutex());
  SavedId& saved = Saved();
  if (!saved.id.empty() && saved.folder == folder) return saved.id;

  std::string path = folder + "/device_id";
  bool keepFile = false;
  if (Files::IsFile(path)) {
    if (std::optional<std::string> text = Files::ReadAllText(path)) {
      std::string_view id = Trim(*text);
      if (IsUuid(id)) {
        saved = {folder, LowerCopy(id)};
        return saved.id;
      }
      Log::Warning("The saved device id in \"" + path + "\" is not a UUID; a new one is made");
    } else {
      keepFile = true; // unreadable now, perhaps not later: never replace it
    }
  }
  std::string id = NewUuid();
  if (keepFile || !Files::WriteAllText(path, id))
    Log::Error("The device id could not be saved in \"" + path + "\"; it lasts for this run only");
  saved = {folder, id};
  return id;
}

} // namespace Device
} // namespace Engine
