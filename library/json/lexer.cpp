#include "library/json/detail/lexer_inline.h"
#include "library/json/detail/scan.h"
#include "library/json/detail/text.h"
#include "library/json/json_exception.h"
#include "library/json/json_reader.h"

#include <cstdint>
#include <cstring>

namespace VelPlugin::Data::Json {
namespace {

using Detail::FindStringStop;
using Detail::IsDigit;
using Detail::IsSpace;
using Detail::SkipDigits;
using Detail::SkipSpace;
inline bool EndsNumberHere(char c) { return c == ',' || c == ']' || c == '}'; }

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr int kNumber = static_cast<int>(ParserToken::Number);
constexpr int kCharSeq = static_cast<int>(ParserToken::CharSeq);

} // namespace

Lexer::Lexer(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

void Lexer::TakeBuffer(std::string& out) { buffer_.swap(out); }

void Lexer::FailAt(const char* at) const { throw JsonException::InvalidCharacter(Detail::CharAt(at, end_)); }

void Lexer::FailEnd() { throw JsonException::InvalidCharacter(U'\uFFFF'); }

bool Lexer::NextToken() { return NextFast(); }

bool Lexer::NextSlow() {
  switch (mode_) {
  case Mode::InDouble: return ScanString('"');
  case Mode::InSingle: return ScanString('\'');
  case Mode::AfterDouble:
  case Mode::AfterSingle:
    ++p_; // the closing quote
    mode_ = Mode::Normal;
    token_ = '"';
    value_ = {};
    valueInBuffer_ = false;
    return true;
  case Mode::Normal: break;
  }
  valueInBuffer_ = false;
  for (;;) {
    p_ = SkipSpace(p_, end_);
    if (p_ == end_) {
      endOfInput_ = true;
      return false;
    }
    const char c = *p_;
    switch (c) {
    case '"':
      ++p_;
      token_ = '"';
      mode_ = Mode::InDouble;
      value_ = {};
      return true;
    case '\'':
      if (!allowSingleQuotes_) FailAt(p_);
      ++p_;
      token_ = '"';
      mode_ = Mode::InSingle;
      value_ = {};
      return true;
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
      ++p_;
      token_ = c;
      value_ = {};
      return true;
    case 't':
    case 'f':
    case 'n': {
      const char* rest = c == 't' ? "rue" : c == 'f' ? "alse" : "ull";
      ++p_;
      for (; *rest; ++rest, ++p_) {
        if (p_ == end_) FailEnd();
        if (*p_ != *rest) FailAt(p_);
      }
      token_ = static_cast<int>(c == 't'   ? ParserToken::True
                                : c == 'f' ? ParserToken::False
                                           : ParserToken::Null);
      value_ = {};
      return true;
    }
    case '/': {
      if (!allowComments_) FailAt(p_);
      ++p_;
      if (p_ == end_) FailEnd();
      if (*p_ == '/') {
        const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
        if (!nl) {
          p_ = end_;
          endOfInput_ = true;
          return false;
        }
        p_ = static_cast<const char*>(nl) + 1;
        continue;
      }
      if (*p_ != '*') FailAt(p_);
      ++p_;
      for (;;) {
        const void* star = std::memchr(p_, '*', static_cast<std::size_t>(end_ - p_));
        if (!star) {
          p_ = end_;
          endOfInput_ = true;
          return false;
        }
        p_ = static_cast<const char*>(star) + 1;
        while (p_ < end_ && *p_ == '*') ++p_;
        if (p_ == end_) {
          endOfInput_ = true;
          return false;
        }
        if (*p_ == '/') {
          ++p_;
          break;
        }
      }
      continue;
    }
    default: break;
    }
    if (c != '-' && !IsDigit(c)) FailAt(p_);

    // A number ends only at white space, ',', ']' or '}'; the end of the text inside it ends the input.
    const char* start = p_;
    numberFraction_ = false;
    if (c == '-') {
      ++p_;
      if (p_ == end_) FailEnd();
      if (!IsDigit(*p_)) FailAt(p_);
    }
    if (*p_ == '0') {
      ++p_;
      if (p_ == end_) FailEnd();
      if (IsDigit(*p_)) FailAt(p_);
    } else {
      p_ = SkipDigits(p_, end_);
      if (p_ == end_) {
        endOfInput_ = true;
        return false;
      }
    }
    numberIntEnd_ = numberFracEnd_ = static_cast<std::size_t>(p_ - start);
    if (*p_ == '.') {
      numberFraction_ = true;
      ++p_;
      if (p_ == end_) FailEnd();
      if (!IsDigit(*p_)) FailAt(p_);
      p_ = SkipDigits(p_, end_);
      if (p_ == end_) {
        endOfInput_ = true;
        return false;
      }
      numberFracEnd_ = static_cast<std::size_t>(p_ - start);
    }
    if (*p_ == 'e' || *p_ == 'E') {
      numberFraction_ = true;
      ++p_;
      if (p_ == end_) FailEnd();
      if (!IsDigit(*p_) && *p_ != '+' && *p_ != '-') FailAt(p_);
      ++p_;
      while (p_ < end_ && IsDigit(*p_)) ++p_;
      if (p_ == end_) {
        endOfInput_ = true;
        return false;
      }
    }
    value_ = std::string_view(start, static_cast<std::size_t>(p_ - start));
    if (IsSpace(*p_))
      ++p_;
    else if (!EndsNumberHere(*p_))
      FailAt(p_);
    token_ = kNumber;
    return true;
  }
}

bool Lexer::ScanString(char quote) {
  const char* start = p_;
  const char* p = p_;
  // Fast path: no escape and well-formed UTF-8, so the value is a view of the text.
  for (;;) {
    p = FindStringStop(p, end_, quote);
    if (p == end_) {
      p_ = end_;
      endOfInput_ = true;
      return false;
    }
    if (*p == quote) {
      value_ = std::string_view(start, static_cast<std::size_t>(p - start));
      valueInBuffer_ = false;
      p_ = p;
      mode_ = quote == '"' ? Mode::AfterDouble : Mode::AfterSingle;
      token_ = kCharSeq;
      return true;
    }
    if (*p == '\\') break;
    char32_t cp;
    const int len = Detail::DecodeMultiByte(reinterpret_cast<const unsigned char*>(p),
                                            reinterpret_cast<const unsigned char*>(end_), cp);
    if (len == 0) break;
    p += len;
  }

  buffer_.assign(start, p);
  char32_t pendingHigh = 0; // an escaped high surrogate waiting for its low half
  auto flushPending = [&] {
    if (pendingHigh) {
      Detail::AppendUtf8(buffer_, 0xFFFD);
      pendingHigh = 0;
    }
  };
  for (;;) {
    const char* run = p;
    p = FindStringStop(p, end_, quote);
    if (p != run) {
      flushPending();
      buffer_.append(run, p);
    }
    if (p == end_) {
      p_ = end_;
      endOfInput_ = true;
      return false;
    }
    const char c = *p;
    if (c == quote) {
      flushPending();
      value_ = buffer_;
      valueInBuffer_ = true;
      p_ = p;
      mode_ = quote == '"' ? Mode::AfterDouble : Mode::AfterSingle;
      token_ = kCharSeq;
      return true;
    }
    if (c != '\\') {
      flushPending();
      const auto* u = reinterpret_cast<const unsigned char*>(p);
      const auto* ue = reinterpret_cast<const unsigned char*>(end_);
      char32_t cp;
      const int len = Detail::DecodeMultiByte(u, ue, cp);
      if (len) {
        buffer_.append(p, static_cast<std::size_t>(len));
        p += len;
      } else {
        Detail::AppendUtf8(buffer_, 0xFFFD);
        p += Detail::InvalidSubpartLength(u, ue);
      }
      continue;
    }
    ++p;
    if (p == end_) {
      p_ = p;
      FailEnd();
    }
    char32_t unit;
    switch (*p) {
    case '"':
    case '\'':
    case '/':
    case '\\': unit = static_cast<unsigned char>(*p); break;
    case 'b': unit = 0x08; break;
    case 'f': unit = 0x0C; break;
    case 'n': unit = 0x0A; break;
    case 'r': unit = 0x0D; break;
    case 't': unit = 0x09; break;
    case 'u': {
      unit = 0;
      for (int i = 0; i < 4; ++i) {
        ++p;
        if (p == end_) {
          p_ = end_;
          endOfInput_ = true;
          return false;
        }
        const int h = HexValue(*p);
        if (h < 0) FailAt(p);
        unit = unit * 16 + static_cast<char32_t>(h);
      }
      break;
    }
    default: FailAt(p);
    }
    ++p;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      flushPending();
      pendingHigh = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (pendingHigh) {
        Detail::AppendUtf8(buffer_, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh = 0;
      } else {
        Detail::AppendUtf8(buffer_, 0xFFFD);
      }
    } else {
      flushPending();
      if (unit < 0x80)
        buffer_.push_back(static_cast<char>(unit));
      else
        Detail::AppendUtf8(buffer_, unit);
    }
  }
}

} // namespace VelPlugin::Data::Json
