#pragma once
// The languages of the game. The enumerator name is also the language's resource folder name
// ("zh/") and the name that "language.txt" and saved settings use. "unkonwn" is spelt as stored.

#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/enum.hpp>

namespace VelPlugin::Localization {

enum class LanguageEnum : int {
  unkonwn = 0,
  zh = 1000,
  zht = 1001,
  en = 2000,
  fr = 3000,
  vi = 4000,
  jp = 5000,
  kr = 6000,
  de = 7000,
  ru = 8000,
  pt = 9000,
  es = 10000,
  it = 20000,
  nl = 30000,
  th = 40000,
};
BOOST_DESCRIBE_ENUM(LanguageEnum, unkonwn, zh, zht, en, fr, vi, jp, kr, de, ru, pt, es, it, nl, th)

// "zh" for zh; the decimal value for a value that is no enumerator ("7").
std::string LanguageName(LanguageEnum language);
// Whether the value is one of the enumerators.
bool IsDefined(LanguageEnum language);
// A language name (case-sensitive unless ignoreCase) or a decimal value, blanks around it
// ignored; nullopt for anything else. A decimal value need not be an enumerator.
std::optional<LanguageEnum> ParseLanguage(std::string_view text, bool ignoreCase = false);

} // namespace VelPlugin::Localization
