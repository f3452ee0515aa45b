#pragma once
// UTF-8 pieces shared by the lexer and the writers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace VelPlugin::Data::Json::Detail {

// n bytes from src; short texts as overlapping words instead of a call. Reads only the n bytes.
inline void CopyText(char* dst, const char* src, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 16) {
    std::memcpy(dst, src, n);
  } else if (n) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Length of the well-formed UTF-8 sequence at p (2 to 4) with its code point, or 0 when the bytes
// there do not form one. p points at a byte >= 0x80 and p < end.
inline int DecodeMultiByte(const unsigned char* p, const unsigned char* end, char32_t& cp) noexcept {
  const unsigned char b0 = p[0];
  const std::ptrdiff_t avail = end - p;
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (avail < 2 || !cont(p[1])) return 0;
    cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | (p[1] & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (avail < 3) return 0;
    const unsigned char b1 = p[1];
    if (b0 == 0xE0 ? (b1 < 0xA0 || b1 > 0xBF) : b0 == 0xED ? (b1 < 0x80 || b1 > 0x9F) : !cont(b1)) return 0;
    if (!cont(p[2])) return 0;
    cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(b1 & 0x3F) << 6) | (p[2] & 0x3F);
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (avail < 4) return 0;
    const unsigned char b1 = p[1];
    if (b0 == 0xF0 ? (b1 < 0x90 || b1 > 0xBF) : b0 == 0xF4 ? (b1 < 0x80 || b1 > 0x8F) : !cont(b1)) return 0;
    if (!cont(p[2]) || !cont(p[3])) return 0;
    cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (static_cast<char32_t>(b1 & 0x3F) << 12) |
         (static_cast<char32_t>(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    return 4;
  }
  return 0;
}

// Bytes of the ill-formed subpart at p that reads as one U+FFFD (at least 1).
std::size_t InvalidSubpartLength(const unsigned char* p, const unsigned char* end) noexcept;

// The code point at p for a message: U+FFFF at the end, U+FFFD for ill-formed bytes.
char32_t CharAt(const char* p, const char* end) noexcept;

void AppendUtf8(std::string& out, char32_t cp);

// Appends text as a JSON string body (no quotes): ASCII 32..126 as is apart from '"' and '\\',
// \b \t \n \f \r, everything else \uXXXX (uppercase; surrogate pairs above U+FFFF; U+FFFD for
// ill-formed UTF-8).
void AppendEscaped(std::string& out, std::string_view text);

// Room WriteEscaped needs for n bytes of text: six output bytes per byte at most, plus slack for
// whole-word stores and a last character that reaches past stop.
constexpr std::size_t EscapedRoom(std::size_t n) { return 6 * n + 32; }

// Writes the text from p up to stop as AppendEscaped does, at out (EscapedRoom(stop - p) bytes of
// room); end is where the text really ends, so a character that starts before stop is written
// whole. Advances p and returns the new end of the output.
char* WriteEscaped(char* out, const char*& p, const char* stop, const char* end) noexcept;

} // namespace VelPlugin::Data::Json::Detail
