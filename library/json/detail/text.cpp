/*
 * Converts between characters and UTF-8 and writes text as the inside of an ASCII-only JSON
 * string. AppendEscaped cuts the text into pieces and makes room for each, then WriteEscaped
 * copies plain stretches by vector, word or byte and hands whatever else it meets to WriteSpecial.
 * Malformed input does not stop the work: it comes out as U+FFFD.
 */
#include "library/json/detail/text.h"

#include "platform/core/utf8.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelPlugin::Data::Json::Detail {

// Reports how many bytes DecodeNext steps over at p, but at least 1, so a caller skipping
// malformed input moves forward each time.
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
    // Surrogates are not characters and have no UTF-8 form, so they become U+FFFD; values above
    // U+10FFFF get the same three bytes below.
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

inline char* WriteUnit(char* out, unsigned unit) {
  out[0] = '\\';
  out[1] = 'u';
  out[2] = kHex[(unit >> 12) & 0xF];
  out[3] = kHex[(unit >> 8) & 0xF];
  out[4] = kHex[(unit >> 4) & 0xF];
  out[5] = kHex[unit & 0xF];
  return out + 6;
}

// Bytes that go out unchanged: ASCII 32..126 apart from '"' and '\\'.
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

// Whether any of the eight bytes of w needs escaping (exact as a yes/no answer).
template <class W> inline bool WordNeedsEscape(W w) {
  constexpr W ones = static_cast<W>(0x0101010101010101ull);
  constexpr W high = static_cast<W>(0x8080808080808080ull);
  // Subtracting can borrow into the next higher byte and flag it wrongly, but only when a lower
  // byte really matched, so the yes/no answer holds while the position of a flag does not.
  auto hasZero = [](W v) { return (v - ones) & ~v & high; };
  const W below = (w - ones * 0x20) & ~w & high; // a byte below 0x20
  return ((w & high) | below | hasZero(w ^ (ones * '"')) | hasZero(w ^ (ones * '\\')) |
          hasZero(w ^ (ones * 0x7F))) != 0;
}

// The escape for the byte or character at p (which is not plain); advances p.
inline char* WriteSpecial(char* out, const unsigned char*& p, const unsigned char* end) {
  const unsigned char c = *p;
  if (c < 0x80) {
    ++p;
    char e;
    switch (c) {
    case '"': e = '"'; break;
    case '\\': e = '\\'; break;
    case '\b': e = 'b'; break;
    case '\t': e = 't'; break;
    case '\n': e = 'n'; break;
    case '\f': e = 'f'; break;
    case '\r': e = 'r'; break;
    default: return WriteUnit(out, c);
    }
    out[0] = '\\';
    out[1] = e;
    return out + 2;
  }
  char32_t cp = 0;
  const int len = DecodeMultiByte(p, end, cp);
  if (len == 0) {
    p += InvalidSubpartLength(p, end);
    return WriteUnit(out, 0xFFFD);
  }
  p += len;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out = WriteUnit(out, 0xD800 + static_cast<unsigned>(cp >> 10));
    return WriteUnit(out, 0xDC00 + static_cast<unsigned>(cp & 0x3FF));
  }
  return WriteUnit(out, static_cast<unsigned>(cp));
}

} // namespace

// Escapes from text up to stopAt and leaves text where it stopped. That can lie past stopAt: a
// multi-byte character starting before it is decoded as far as endAt allows and written whole. The
// caller provides the room, which must also cover whole-word stores that reach beyond the returned
// end.
char* WriteEscaped(char* out, const char*& text, const char* stopAt, const char* endAt) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* stop = reinterpret_cast<const unsigned char*>(stopAt);
  const auto* end = reinterpret_cast<const unsigned char*>(endAt);
  // Where the bytes written unchanged began: from there on, output and input run side by side,
  // so a last short piece can be checked and stored as a whole word reaching back into them.
  const unsigned char* run = p;
  while (p < stop) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i low = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    while (stop - p >= 16) {
      // Stored whole before looking: plain runs cost one store per sixteen bytes.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      // Control characters: v <= 0x1F as unsigned, i.e. max(v, 0x1F) == 0x1F.
      const __m128i ctrl = _mm_cmpeq_epi8(_mm_max_epu8(v, low), low);
      const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, slash)),
                                           _mm_or_si128(ctrl, _mm_cmpeq_epi8(v, del)));
      // The second movemask adds bytes from 0x80 up, whose top bit is set. Bit 0 stands for the
      // first byte, so the lowest set bit is the first byte to escape.
      const int mask = _mm_movemask_epi8(special) | _mm_movemask_epi8(v);
      if (mask) {
        const int at = __builtin_ctz(static_cast<unsigned>(mask));
        // The bytes before it are already stored; the escape overwrites what the store put after
        // them.
        p += at;
        out += at;
        goto special;
      }
      p += 16;
      out += 16;
    }
#endif
    {
      const std::ptrdiff_t left = stop - p;
      if (left >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (!WordNeedsEscape(w)) {
          std::memcpy(out, &w, 8);
          p += 8;
          out += 8;
          continue;
        }
      } else if (p - run >= 8 - left) {
        // The last eight input bytes reach back only into the current run. With 3 left and at
        // least 5 plain bytes behind, the word is stored at out - 5 and out moves by 3. left can
        // be 0 after the vector loop; then this rewrites the same bytes and ends.
        std::uint64_t w;
        std::memcpy(&w, stop - 8, 8);
        if (!WordNeedsEscape(w)) {
          std::memcpy(out - (8 - left), &w, 8);
          out += left;
          p = stop;
          break;
        }
      } else if (left >= 4) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        if (!WordNeedsEscape(w)) {
          std::memcpy(out, &w, 4);
          p += 4;
          out += 4;
          continue;
        }
      }
    }
    while (p < stop && kPlain.plain[*p]) *out++ = static_cast<char>(*p++);
    // Otherwise the byte at p is not plain, as WriteSpecial requires; the jump from the vector
    // loop arrives with the same guarantee.
    if (p == stop) break;
#if defined(__SSE2__)
  special:
#endif
    out = WriteSpecial(out, p, end);
    // An escape is longer or shorter than its source, so input and output no longer line up and
    // reaching back across it would corrupt the output.
    run = p;
  }
  text = reinterpret_cast<const char*>(p);
  return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
  // In pieces, so a long text needs no room for its worst case all at once.
  constexpr std::size_t kPiece = 4096;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const std::size_t n = std::min<std::size_t>(kPiece, static_cast<std::size_t>(end - p));
    // Kept as an offset because resize may move the buffer.
    const std::size_t start = out.size();
    out.resize(start + EscapedRoom(n));
    // Passing end rather than the piece's end keeps a character that straddles two pieces whole; p
    // then starts the next piece after it.
    char* e = WriteEscaped(out.data() + start, p, p + n, end);
    // Drops the unused room, so the next piece continues right after the last escaped byte.
    out.resize(static_cast<std::size_t>(e - out.data()));
  }
}

} // namespace VelPlugin::Data::Json::Detail
