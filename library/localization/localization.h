#pragma once
// The current language: its resource folder, its culture (number texts everywhere follow it) and
// the change event; and the language the package or the device asks for. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/localization/language_enum.h"

namespace VelPlugin::Localization {

// The language-change event: listeners take (old, newer) and are called in the order they were
// added.
class LanguageChange {
public:
  using Listener = std::function<void(LanguageEnum old, LanguageEnum newer)>;
  using ListenerId = std::uint64_t;

  ListenerId Add(Listener listener);
  void Remove(ListenerId id);
  void Clear();
  bool HasListeners() const { return !listeners_.empty(); }
  // Calls every listener; one that throws is logged and the others still run.
  void Raise(LanguageEnum old, LanguageEnum newer) const;

private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId next_ = 1;
};

class Localization {
public:
  // Language -> folder prefix: its name and "/" ("zh/"); "" for unkonwn.
  static const std::map<LanguageEnum, std::string> LanguagePath;
  // Language -> culture name ("zh-CN"); unkonwn has none.
  static const std::map<LanguageEnum, std::string> CultureInfos;
  static LanguageChange OnLanguageChanged;

  static LanguageEnum Language() { return _language; }
  // Logs "设置语言:<name>", stores the language, sets the current culture (en-US when the
  // language has none) and raises OnLanguageChanged(old, value), also when it did not change.
  static void SetLanguage(LanguageEnum value);
  static void Init(LanguageEnum lang) { SetLanguage(lang); }

  // The folder prefix of the current language ("" for a language outside the table).
  static std::string CurrentPath();
  // CurrentPath() + path.
  static std::string ConvertAssetPath(std::string_view path);

  // The language the package asks for in the streaming asset "language.txt" (a download file
  // "language" overrides it), else the one the device asks for. A "language.txt" that names no
  // language is logged as an error and the device's language is taken.
  static LanguageEnum SystemLang();

  // The start-up choice of the launcher: the saved language (a name in any letter case, or a
  // value) when it names a language other than unkonwn; else SystemLang(), kept when it is zh,
  // zht or en; else en.
  static LanguageEnum ChooseLanguage(std::string_view saved);

private:
  static inline LanguageEnum _language = LanguageEnum::unkonwn;
};

} // namespace VelPlugin::Localization
