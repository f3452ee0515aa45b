#pragma once
// The text rules of the stored values: which characters count as white space around a value and
// how letters compare when case is ignored. They reach beyond ASCII, since the saved texts are
// UTF-8 and the digests may be compared with any text.

#include <string_view>

namespace VelPlugin::Security::TextRules {

// Unicode white space (the White_Space property): tab to carriage return, space, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsWhiteSpace(char32_t c);
// The simple upper-case form of c for the Latin, Greek, Cyrillic and Armenian letters and the
// full-width Latin ones; any other character is its own upper case.
char32_t SimpleUpper(char32_t c);
// text without the white space and NUL characters at either end (invalid UTF-8 is kept).
std::string_view TrimWhiteSpaceAndNul(std::string_view text);
// Equal code points after SimpleUpper. Texts that are not valid UTF-8 compare byte by byte,
// ignoring the case of ASCII letters only.
bool EqualIgnoreCase(std::string_view a, std::string_view b);

} // namespace VelPlugin::Security::TextRules
