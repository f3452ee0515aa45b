/*
 * Swaps line breaks for a placeholder and back, and scans UTF-8 text by code point for Chinese or
 * English letters.
 */
#include "library/localization/localized_util.h"

#include "platform/core/utf8.h"

namespace {

// Copies the text between matches in one pass, so inserted text is not searched again. from must
// not be empty: it would match at start without moving on.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(from, start);
    if (at == std::string_view::npos) break;
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

bool IsChinese(char32_t c) { return c >= 0x4E00 && c <= 0x9FA5; }
bool IsEnglish(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <class Test> bool AnyCodePoint(std::string_view str, Test test) {
  std::size_t pos = 0;
  while (pos < str.size())
    if (test(Engine::Utf8::DecodeNext(str, pos))) return true;
  return false;
}

} // namespace

std::string LocalizedUtil::RecoverNewLine(std::string_view str) {
  return ReplaceAll(str, NEWLINE_PLACEHOLDER, "\r\n");
}

std::string LocalizedUtil::ReplaceNewLine(std::string_view str) {
  // The pair goes first so that it counts as one break: "a\r\nb" becomes "a$$$b", where single
  // replacements would give "a$$$$$$b".
  std::string out = ReplaceAll(str, "\r\n", NEWLINE_PLACEHOLDER);
  out = ReplaceAll(out, "\r", NEWLINE_PLACEHOLDER);
  return ReplaceAll(out, "\n", NEWLINE_PLACEHOLDER);
}

bool LocalizedUtil::ContainChinese(std::string_view str) { return AnyCodePoint(str, IsChinese); }

bool LocalizedUtil::ContainChineseOrEnglish(std::string_view str) {
  return AnyCodePoint(str, [](char32_t c) { return IsChinese(c) || IsEnglish(c); });
}
