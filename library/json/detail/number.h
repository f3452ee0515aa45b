#pragma once
// en-US number texts of the reader and writer: classification of number tokens and the general
// numeric format, without locales.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace VelPlugin::Data::Json::Detail {

enum class NumberKind : std::uint8_t { Int, Long, UnsignedLong, Float, Double, Invalid };

struct NumberValue {
  std::int64_t integer = 0; // Int, Long; UnsignedLong as its bit pattern
  float single = 0;
  double dbl = 0;
};

// text has the lexer's number shape (optional minus, digits, optional fraction and exponent);
// fraction tells whether it has '.', 'e' or 'E'. A fraction prefers Float, then Double; an
// integer Int, then Long, then an unsigned Long. Invalid when no kind holds it.
// intEnd: offset where the integer digits end; fracEnd: where the fraction digits end (intEnd
// without a fraction). Both are known to the lexer, which checked the digits. readable: how many
// bytes from text.data() on may be read (at least text.size()).
NumberKind ClassifyNumber(std::string_view text, bool fraction, std::size_t intEnd, std::size_t fracEnd,
                          std::size_t readable, NumberValue& out);

// General format with 7 (float) or 15 (double) significant digits, en-US, then ".0" when there is
// neither a '.' nor an 'E'. Non-finite values append "null".
void AppendJsonNumber(std::string& out, float value);
void AppendJsonNumber(std::string& out, double value);
void AppendInteger(std::string& out, std::int64_t value);
void AppendInteger(std::string& out, std::uint64_t value);

// The same texts written at out, which must have NumberRoom bytes of room (more than the text
// needs: whole words are stored past its end). Return the end of the text.
inline constexpr std::size_t NumberRoom = 48;
char* WriteJsonNumber(char* out, float value) noexcept;
char* WriteJsonNumber(char* out, double value) noexcept;
char* WriteInteger(char* out, std::int64_t value) noexcept;
char* WriteInteger(char* out, std::uint64_t value) noexcept;

// Significant digits of a finite, non-zero, positive value rounded to precision digits (trailing
// zeros dropped) and the decimal exponent of the first digit. Exposed for tests.
int GeneralDigits(float value, char* digits, int& count);
int GeneralDigits(double value, char* digits, int& count);

} // namespace VelPlugin::Data::Json::Detail
