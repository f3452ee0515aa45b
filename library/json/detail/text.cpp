#include "library/json/detail/text.h"

#include "platform/core/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelPlugin::Data::Json::Detail {

std::size_t InvalidSubpartLength(const unsigned char* p, const unsigned char* end) noexcept {
  std::size_t pos = 0;
  const std::string_view view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
  Engine::Utf8::DecodeNext(view, pos);
  return pos ? pos : 1;
}

char32_t CharAt(const char* p, const char* end) noexcept {
  if (p >= end) return U'\uFFFF';
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  if (*u < 0x80) return *u;
  char32_t cp = 0;
  if (DecodeMultiByte(u, reinterpret_cast<const unsigned char*>(end), cp)) return cp;
  return U'\uFFFD';
}

void AppendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  int n;
  if (cp < 0x80) {
    buf[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else if (cp <= 0x10FFFF) {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  } else {
    buf[0] = static_cast<char>(0xEF);
    buf[1] = static_cast<char>(0xBF);
    buf[2] = static_cast<char>(0xBD);
    n = 3;
  }
  out.append(buf, static_cast<std::size_t>(n));
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

inline void AppendUnit(std::string& out, unsigned unit) {
  const char esc[6] = {'\\',
                       'u',
                       kHex[(unit >> 12) & 0xF],
                       kHex[(unit >> 8) & 0xF],
                       kHex[(unit >> 4) & 0xF],
                       kHex[unit & 0xF]};
  out.append(esc, 6);
}

// Whether the byte goes out unchanged.
inline bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

} // namespace

void AppendEscaped(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char* run = p;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i low = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Control characters: v <= 0x1F as unsigned, i.e. max(v, 0x1F) == 0x1F.
      const __m128i ctrl = _mm_cmpeq_epi8(_mm_max_epu8(v, low), low);
      const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)),
                                           _mm_or_si128(ctrl, _mm_cmpeq_epi8(v, del)));
      const int mask = _mm_movemask_epi8(special) | _mm_movemask_epi8(v);
      if (mask) {
        p += __builtin_ctz(static_cast<unsigned>(mask));
        goto found;
      }
      p += 16;
    }
#endif
    while (p < end && IsPlain(*p)) ++p;
#if defined(__SSE2__)
  found:
#endif
    if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    switch (c) {
    case '"':
      out.append("\\\"");
      ++p;
      continue;
    case '\\':
      out.append("\\\\");
      ++p;
      continue;
    case '\b':
      out.append("\\b");
      ++p;
      continue;
    case '\t':
      out.append("\\t");
      ++p;
      continue;
    case '\n':
      out.append("\\n");
      ++p;
      continue;
    case '\f':
      out.append("\\f");
      ++p;
      continue;
    case '\r':
      out.append("\\r");
      ++p;
      continue;
    default: break;
    }
    if (c < 0x80) {
      AppendUnit(out, c);
      ++p;
      continue;
    }
    char32_t cp = 0;
    const int len = DecodeMultiByte(p, end, cp);
    if (len == 0) {
      AppendUnit(out, 0xFFFD);
      p += InvalidSubpartLength(p, end);
      continue;
    }
    p += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(out, 0xD800 + static_cast<unsigned>(cp >> 10));
      AppendUnit(out, 0xDC00 + static_cast<unsigned>(cp & 0x3FF));
    } else {
      AppendUnit(out, static_cast<unsigned>(cp));
    }
  }
}

} // namespace VelPlugin::Data::Json::Detail
