/*
 * Checks MD5 digests of text, raw bytes and files, and the comparison of texts without regard to
 * case. Text and byte digests are held against fixed values; file digests are held against the
 * text digest of the same contents, so the two ways of reading must agree.
 */
#include "library/security/md5_util.h"

#include "platform/storage/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using VelPlugin::Security::MD5Util;
using VelPlugin::Security::SecurityException;

// RFC 1321's test suite; the last two (UTF-8 text, a preference key) produced once with
//   printf '%s' "$TEXT" | openssl md5
const std::pair<std::string_view, std::string_view> kDigests[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {"汉字", "8a97ee1fcddc24870fb66b4b58c41214"},
    {"Coin", "ff45bd9a024c61169a542316bd7b3b1a"},
};

TEST(MD5Util, KnownDigestsInLowercaseHex) {
  for (const auto& [text, digest] : kDigests) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(MD5Util::GetMD5(text), digest);
    // The same bytes through the span overload must give the same digest as the text overload.
    EXPECT_EQ(MD5Util::GetMD5(std::span<const std::uint8_t>(
                  reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
              digest);
  }
}

TEST(MD5Util, FileDigestMatchesTheDigestOfItsContents) {
  Engine::Testing::TempFolder temp;
  std::string big(100000, 'x'); // more than one read
  // The first entry is an empty file, which has a digest of its own and is no error.
  for (std::string_view content : {std::string_view(), std::string_view("abc"), std::string_view(big)}) {
    ASSERT_TRUE(Engine::Files::WriteAllText(temp / "f", content));
    EXPECT_EQ(MD5Util::GetMD5ForFile(temp / "f"), MD5Util::GetMD5(content));
  }
  EXPECT_THROW(MD5Util::GetMD5ForFile(temp / "absent"), SecurityException);
  // A folder exists but has no contents to read, so it has to throw like an absent file.
  EXPECT_THROW(MD5Util::GetMD5ForFile(temp.Path()), SecurityException);
}

TEST(MD5Util, EqualIgnoreCaseComparesLettersInEitherCase) {
  struct Case {
    std::string_view a, b;
    bool equal;
  };
  const Case cases[] = {
      {"d41d8cd98f00b204e9800998ecf8427e", "D41D8CD98F00B204E9800998ECF8427E", true},
      {"abc", "abc", true},
      {"", "", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"a", "", false},
      {"[", "{", false}, // not letters, though they differ by the case bit
      // Letters beyond ASCII compare by their simple upper case.
      {"Ärger", "äRGER", true},
      {"ÿ", "Ÿ", true},
      {"ΣΟΦΊΑ", "σοφία", true},
      {"ς", "Σ", true},
      {"Привет", "пРИВЕТ", true},
      {"Ёж", "ёЖ", true},
      {"Việt", "VIỆT", true},
      {"ŁÓDŹ", "łódź", true},
      {"ＡＢＣ", "ａｂｃ", true},
      {"é", "e", false},
      {"汉字", "汉字", true},
      {"ä", "ö", false},
      {"\xC3", "\xC3", true}, // invalid UTF-8: byte by byte
      {"\xC3", "\xC4", false},
  };
  // Comparing bytes with the ASCII case bit masked would not pass this table: "ÿ" is U+00FF and
  // its upper case "Ÿ" is U+0178, and both "ς" and "σ" have the upper case "Σ".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(MD5Util::EqualIgnoreCase(c.a, c.b), c.equal);
  }
}

} // namespace
