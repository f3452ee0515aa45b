/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32, above all on malformed input. Decoding does
 * not fail: a bad piece becomes U+FFFD and reading goes on after it, whereas Prefix keeps the bad
 * bytes as they are. One table drives the decoder, the whole-string conversion, the validity check
 * and the count, so these four have to agree on where each code point ends.
 */
#include "platform/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Engine::Utf8;

constexpr char32_t R = ReplacementChar;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string expected; // code points in order
  // Kept apart from expected because U+FFFD may be real text: EF BF BD is valid, though it decodes
  // to the same code point as an error.
  bool valid;
};

// A sequence that starts well but is cut short gives one replacement: E2 82 before A yields R, A.
// A lead byte followed by one it cannot take is bad by itself, so E0 80 80 yields three. Some
// literals are split because a hex escape swallows any hex digit after it, and the nul case passes
// its length because a plain literal would end at the zero.
const DecodeCase kDecodeCases[] = {
    {"ascii", "Az", U"Az", true},
    {"two byte", "\xC3\xA9", U"\u00E9", true},
    {"three byte", "\xE4\xB8\xAD", U"\u4E2D", true},
    {"four byte", "\xF0\x9F\x98\x80", U"\U0001F600", true},
    {"highest", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", true},
    {"a real replacement char", "\xEF\xBF\xBD", U"\uFFFD", true},
    {"nul", std::string("a\0b", 3), std::u32string(U"a\0b", 3), true},
    {"lone continuation",
     "\x80"
     "a",
     {R, U'a'},
     false},
    {"invalid lead C0", "\xC0\x80", {R, R}, false},
    {"invalid lead FF",
     "\xFF"
     "a",
     {R, U'a'},
     false},
    {"lead above F4", "\xF5\x80\x80\x80", {R, R, R, R}, false},
    {"overlong three byte", "\xE0\x80\x80", {R, R, R}, false},
    {"overlong four byte", "\xF0\x80\x80\x80", {R, R, R, R}, false},
    {"surrogate", "\xED\xA0\x80", {R, R, R}, false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}, false},
    {"truncated at the end", "a\xE2\x82", {U'a', R}, false},
    {"truncated before ascii",
     "\xE2\x82"
     "A",
     {R, U'A'},
     false},
    {"truncated four byte", "\xF0\x9F\x98x", {R, U'x'}, false},
    {"two truncated in a row", "\xC3\xC3\xA9", {R, U'\u00E9'}, false},
    {"lead then lead", "\xE4\xE4\xB8\xAD", {R, U'\u4E2D'}, false},
};

TEST(Utf8Decode, ReplacesEachMaximalInvalidSubpart) {
  for (const DecodeCase& c : kDecodeCases) {
    std::u32string got;
    std::size_t pos = 0;
    while (pos < c.bytes.size()) {
      const std::size_t before = pos;
      got.push_back(DecodeNext(c.bytes, pos));
      // Each call must consume at least one byte, or this loop would not end. The next check
      // catches a truncated sequence that moves pos past the end.
      ASSERT_GT(pos, before) << c.name;
      ASSERT_LE(pos, c.bytes.size()) << c.name;
    }
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(ToUtf32(c.bytes), c.expected) << c.name;
    EXPECT_EQ(IsValid(c.bytes), c.valid) << c.name;
    EXPECT_EQ(CountCodePoints(c.bytes), c.expected.size()) << c.name;
  }
}

TEST(Utf8Encode, WritesShortestFormAndReplacesTheUnencodable) {
  struct Case {
    char32_t cp;
    std::string expected;
  };
  // The values sit on both sides of each length change: 7F takes one byte and 80 two, 7FF two and
  // 800 three, FFFF three and 10000 four.
  const Case cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode(c.cp), c.expected) << std::hex << static_cast<unsigned>(c.cp);
    std::size_t pos = 0;
    const char32_t back = DecodeNext(c.expected, pos);
    EXPECT_EQ(pos, c.expected.size());
    // Surrogates and values above the maximum were written as U+FFFD, so they cannot come back as
    // themselves.
    if (c.cp <= MaxCodePoint && (c.cp < 0xD800 || c.cp > 0xDFFF)) {
      EXPECT_EQ(back, c.cp);
    }
  }
}

TEST(Utf8Prefix, CutsOnCodePointBoundaries) {
  struct Case {
    std::string text;
    std::size_t count;
    std::string expected;
  };
  // The text has four code points in 1 + 3 + 4 + 1 bytes, so a count of 3 keeps 8 bytes. A count
  // beyond the end keeps everything.
  const Case cases[] = {
      {"a\u4E2D\U0001F600b", 0, ""},
      {"a\u4E2D\U0001F600b", 2, "a\u4E2D"},
      {"a\u4E2D\U0001F600b", 3, "a\u4E2D\U0001F600"},
      {"a\u4E2D\U0001F600b", 10, "a\u4E2D\U0001F600b"},
      {"", 3, ""},
      {"\xE2\x82"
       "ab",
       2,
       "\xE2\x82"
       "a"}, // an invalid subpart is one code point and kept as it is
  };
  for (const Case& c : cases) EXPECT_EQ(Prefix(c.text, c.count), c.expected) << c.text << " " << c.count;
  EXPECT_EQ(CountCodePoints("a\u4E2D\U0001F600b"), 4u);
}

TEST(Utf8Utf16, SurrogatePairsAndLoneSurrogates) {
  EXPECT_EQ(ToUtf16("a\u00E9\U0001F600"), u"a\u00E9\U0001F600");
  EXPECT_EQ(ToUtf16("\xFF"), u"\uFFFD");
  EXPECT_EQ(FromUtf16(u"a\U0001F600\u4E2D"), "a\U0001F600\u4E2D");

  struct Case {
    std::u16string units;
    std::string expected;
  };
  // A high surrogate without a low one after it is replaced alone, and the next unit is read
  // afresh. So x survives in the second case, and in the last the second D83D still pairs with
  // DE00 to give U+1F600.
  const Case cases[] = {
      {{0xD83D}, "\uFFFD"},               // high surrogate at the end
      {{0xD83D, u'x'}, "\uFFFDx"},        // high surrogate then no low one
      {{0xDE00}, "\uFFFD"},               // low surrogate alone
      {{0xDE00, 0xD83D}, "\uFFFD\uFFFD"}, // pair in the wrong order
      {{0xD83D, 0xD83D, 0xDE00}, "\uFFFD\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf16(c.units), c.expected);
}

TEST(Utf8Utf32, RoundTripAndReplacement) {
  // One code point of each UTF-8 length, from one byte to four.
  const std::string text = "x\u00E9\u4E2D\U0001F600";
  EXPECT_EQ(FromUtf32(ToUtf32(text)), text);
  // Each unencodable value gives its own U+FFFD, and the letter after them is kept.
  EXPECT_EQ(FromUtf32(std::u32string{0xD800, 0x110000, U'a'}), "\uFFFD\uFFFDa");
}

} // namespace
