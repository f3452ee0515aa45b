#pragma once
// The lexer's hot path, inline for the reader and the document builder.

#include "library/json/json_reader.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelPlugin::Data::Json {
namespace Detail {

inline bool IsSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// First byte at or after p that is not a digit; sixteen at a time where the text allows.
inline const char* SkipDigits(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lo = _mm_set1_epi8('0' - 1);
  const __m128i hi = _mm_set1_epi8('9' + 1);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compares: bytes from 0x80 up are negative and so count as non-digits.
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, lo), _mm_cmplt_epi8(v, hi));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(digit)) ^ 0xFFFFu;
    if (mask) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

// First byte at or after p that is not white space.
inline const char* SkipSpace(const char* p, const char* end) {
  if (p < end && !IsSpace(*p)) return p;
#if defined(__SSE2__)
  const __m128i sp = _mm_set1_epi8(' ');
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i tab = _mm_set1_epi8('\t');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ws = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, sp), _mm_cmpeq_epi8(v, nl)),
                                    _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ws)) ^ 0xFFFFu;
    if (mask) {
      p += __builtin_ctz(mask);
      break; // vertical tab and form feed are left to the loop below
    }
    p += 16;
  }
#endif
  while (p < end && IsSpace(*p)) ++p;
  return p;
}

} // namespace Detail

// Structural characters after white space are the common case; everything else goes out of line.
inline bool Lexer::NextFast() {
  if (mode_ == Mode::Normal) {
    p_ = Detail::SkipSpace(p_, end_);
    if (p_ != end_) {
      const char c = *p_;
      switch (c) {
      case ',':
      case ':':
      case '[':
      case ']':
      case '{':
      case '}':
        ++p_;
        token_ = c;
        value_ = {};
        valueInBuffer_ = false;
        return true;
      case '"':
        ++p_;
        token_ = '"';
        mode_ = Mode::InDouble;
        value_ = {};
        valueInBuffer_ = false;
        return true;
      default: break;
      }
    }
  }
  return NextSlow();
}

} // namespace VelPlugin::Data::Json
