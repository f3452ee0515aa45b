#pragma once
// UTF-8 helpers. Invalid input never fails: each maximal ill-formed subpart reads as one U+FFFD,
// so counting, decoding and converting agree on where code points start and end.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Utf8 {

inline constexpr char32_t ReplacementChar = U'\uFFFD';
inline constexpr char32_t MaxCodePoint = U'\U0010FFFF';

// Decodes the code point starting at text[pos] and moves pos past it. At an invalid sequence
// (bad lead byte, missing continuation, overlong form, surrogate, above U+10FFFF) it returns
// U+FFFD and moves pos past the longest prefix that could have begun a valid sequence (at least
// one byte). pos must be < text.size().
char32_t DecodeNext(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of cp; a surrogate or a value above U+10FFFF is written as U+FFFD.
void Append(std::string& out, char32_t cp);
std::string Encode(char32_t cp);

bool IsValid(std::string_view text);
// Code points as DecodeNext reads them (an invalid subpart counts as one).
std::size_t CountCodePoints(std::string_view text);
// The bytes of the first count code points (the whole text when it has fewer); a view into text.
std::string_view Prefix(std::string_view text, std::size_t count);

std::u16string ToUtf16(std::string_view text);
std::u32string ToUtf32(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);
std::string FromUtf32(std::u32string_view text);

} // namespace Engine::Utf8
