/*
 * Looks texts up through the LocalizedDict singleton and offers the line-break and script helpers
 * beside it. The T overloads all end in LocalizedDict::Localized, and each ToLocalized forwards to
 * the matching T, so a change to T reaches both names.
 */
#pragma once
// Localised texts for code: LocalizedUtil::T("UI_NEWPARKBOARD_NOPARK") or, with arguments,
// LocalizedUtil::T("UI_BIGREWARDBOARD_REWARDCOIN", 300). Line-break placeholders and script tests.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "library/localization/localized_dict.h"

class LocalizedUtil {
public:
  static constexpr std::string_view NEWLINE_PLACEHOLDER = "$$$";
  // One CJK unified ideograph U+4E00..U+9FA5, and one ASCII letter.
  static constexpr std::string_view RegexChineseStr = "[\u4e00-\u9fa5]";
  // IsChinese and IsEnglish compare code points with the same ranges and do not read these
  // patterns, so a changed range has to be changed in both places.
  static constexpr std::string_view RegexEnglishStr = "[a-zA-Z]";

  static std::string T(std::string_view str) { return LocalizedDict::Ins().Localized(str); }
  static std::string T(std::string_view str, const std::vector<Engine::FormatArg>& p) {
    return LocalizedDict::Ins().Localized(str, p);
  }
  // With no arguments the plain overload is chosen, and arguments that cannot become a FormatArg
  // drop this template from the choice.
  template <class... Args>
  requires(sizeof...(Args) > 0 && (std::is_constructible_v<Engine::FormatArg, Args> &&
                                   ...)) static std::string T(std::string_view str, Args&&... args) {
    return T(str, std::vector<Engine::FormatArg>{Engine::FormatArg(std::forward<Args>(args))...});
  }
  static std::string ToLocalized(std::string_view str) { return T(str); }
  static std::string ToLocalized(std::string_view str, const std::vector<Engine::FormatArg>& p) {
    return T(str, p);
  }
  template <class... Args>
  requires(sizeof...(Args) > 0 &&
           (std::is_constructible_v<Engine::FormatArg, Args> && ...)) static std::string
      ToLocalized(std::string_view str, Args&&... args) {
    return T(str, std::forward<Args>(args)...);
  }

  // Every "$$$" -> "\r\n".
  static std::string RecoverNewLine(std::string_view str);
  // "\r\n", then each remaining "\r", then each remaining "\n" -> "$$$".
  static std::string ReplaceNewLine(std::string_view str);
  static bool ContainChinese(std::string_view str);
  static bool ContainChineseOrEnglish(std::string_view str);
};
