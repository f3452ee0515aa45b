/*
 * Trims and compares UTF-8 text by fixed Unicode rules that do not depend on the locale.
 * Comparison decodes both texts and matches the SimpleUpper form of each code point; trimming
 * decodes from either end and tests for white space or NUL. The functions hold no state, and
 * trimming returns a view into the caller's text.
 */
#include "library/security/text_rules.h"

#include "platform/core/utf8.h"

namespace VelPlugin::Security::TextRules {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper case in a block of capital and small letter pairs, the capital at the even or the odd
// code point; the small letter follows its capital.
char32_t PairUpper(char32_t c, bool capitalEven) { return ((c & 1) == 0) == capitalEven ? c : c - 1; }

// The last character of text that ends at end (a UTF-8 lead byte and its continuations).
std::size_t LastStart(std::string_view text, std::size_t end) {
  // Needs end to be at least 1. For a text ending in the bytes C2 A0, the scan steps back over the
  // continuation byte A0 and stops at C2.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}

bool IsTrimmed(char32_t c) { return c == 0 || IsWhiteSpace(c); }

} // namespace

bool IsWhiteSpace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Maps one code point to one code point, so ß stays as it is. Letters outside the ranges handled
// here are returned unchanged.
char32_t SimpleUpper(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
  if (c < 0x100) {
    // 0xF7 is the division sign, which sits among the small letters but has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c == 0xB5) return 0x39C; // micro sign: Greek capital mu
    return c;
  }
  if (c < 0x180) {
    if (c == 0x131) return 'I'; // dotless i
    if (c == 0x17F) return 'S'; // long s
    // Here capitals are even: 0x101 becomes 0x100. In the ranges on the next line they are odd:
    // 0x13A becomes 0x139.
    if (c < 0x130 || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return PairUpper(c, true);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return PairUpper(c, false);
    return c;
  }
  if (c >= 0x386 && c <= 0x3CE) {
    if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 0x20;
    // Final and ordinary small sigma share one capital, so they compare equal.
    if (c == 0x3C2) return 0x3A3; // final sigma
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c >= 0x3CD) return c - 0x3F;
    return c;
  }
  if (c >= 0x400 && c <= 0x4FF) {
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || c >= 0x4D0) return PairUpper(c, true);
    if (c >= 0x4C1 && c <= 0x4CE) return PairUpper(c, false);
    if (c == 0x4CF) return 0x4C0;
    return c;
  }
  if (c >= 0x561 && c <= 0x586) return c - 0x30; // Armenian
  if (c >= 0x1E00 && c <= 0x1EFF) {
    if (c <= 0x1E95 || c >= 0x1EA0) return PairUpper(c, true);
    if (c == 0x1E9B) return 0x1E60;
    return c;
  }
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20; // full-width Latin
  return c;
}

std::string_view TrimWhiteSpaceAndNul(std::string_view text) {
  while (!text.empty()) {
    std::size_t pos = 0;
    const char32_t c = Engine::Utf8::DecodeNext(text, pos);
    if (!IsTrimmed(c)) break;
    text.remove_prefix(pos);
  }
  while (!text.empty()) {
    const std::size_t start = LastStart(text, text.size());
    std::size_t pos = start;
    const char32_t c = Engine::Utf8::DecodeNext(text, pos);
    // If decoding does not end exactly at the end of the text, the tail is not one whole
    // character, and trimming stops there.
    if (pos != text.size() || !IsTrimmed(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

bool EqualIgnoreCase(std::string_view a, std::string_view b) {
  // Malformed UTF-8 in either text switches to a byte comparison that folds ASCII letters alone.
  if (!Engine::Utf8::IsValid(a) || !Engine::Utf8::IsValid(b)) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
  }
  // Each text has its own position because equal characters can differ in length: dotless ı takes
  // two bytes and matches the one-byte I. Byte sizes therefore cannot be compared up front.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size())
    if (SimpleUpper(Engine::Utf8::DecodeNext(a, i)) != SimpleUpper(Engine::Utf8::DecodeNext(b, j)))
      return false;
  // Both must be used up, or "tru" would equal "true".
  return i == a.size() && j == b.size();
}

} // namespace VelPlugin::Security::TextRules
