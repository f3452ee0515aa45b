/*
 * Checks the text helpers that need no loaded table: line breaks are turned into the marker $$$
 * and back, and UTF-8 text is searched for Chinese characters and English letters.
 */
#include "library/localization/localized_util.h"

#include <gtest/gtest.h>

namespace {

struct NewLineCase {
  std::string text;
  std::string replaced;
};

class NewLineTest : public testing::TestWithParam<NewLineCase> {};

// The kind of line break is lost in the marker, as recovery writes \r\n for each one. So the round
// trip starts from the marked text and is not compared with the original.
TEST_P(NewLineTest, ReplaceThenRecover) {
  EXPECT_EQ(LocalizedUtil::ReplaceNewLine(GetParam().text), GetParam().replaced);
  std::string recovered = LocalizedUtil::RecoverNewLine(GetParam().replaced);
  EXPECT_EQ(LocalizedUtil::ReplaceNewLine(recovered), GetParam().replaced);
}

// Just \r followed by \n counts as a single break. "\n\r" is two breaks and "\r\n\n" is a pair
// plus a single one, so both give six dollar signs.
INSTANTIATE_TEST_SUITE_P(Texts, NewLineTest,
                         testing::Values(NewLineCase{"a\r\nb", "a$$$b"}, NewLineCase{"a\nb\rc", "a$$$b$$$c"},
                                         NewLineCase{"\n\r", "$$$$$$"}, NewLineCase{"\r\n\n", "$$$$$$"},
                                         NewLineCase{"none", "none"}, NewLineCase{"", ""}));

// The marker is matched from the left: of four dollar signs the first three become a break and the
// fourth stays. Two are no marker and stay as they are.
TEST(LocalizedUtilTest, RecoverNewLine) {
  EXPECT_EQ(LocalizedUtil::RecoverNewLine("a$$$b$$$"), "a\r\nb\r\n");
  EXPECT_EQ(LocalizedUtil::RecoverNewLine("$$$$"), "\r\n$");
  EXPECT_EQ(LocalizedUtil::RecoverNewLine("$$"), "$$");
}

struct ScriptCase {
  std::string text;
  bool chinese;
  bool chineseOrEnglish;
};

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, FindsChineseAndEnglishLetters) {
  EXPECT_EQ(LocalizedUtil::ContainChinese(GetParam().text), GetParam().chinese);
  EXPECT_EQ(LocalizedUtil::ContainChineseOrEnglish(GetParam().text), GetParam().chineseOrEnglish);
}

// Both ends of the range U+4E00 to U+9FA5 belong to it. Kana, accented and full-width letters
// count as neither script. A sequence that ends after two of its three bytes matches nothing and
// raises no error.
INSTANTIATE_TEST_SUITE_P(Texts, ScriptTest,
                         testing::Values(ScriptCase{"停车", true, true}, ScriptCase{"123 停", true, true},
                                         ScriptCase{"abc", false, true}, ScriptCase{"Z", false, true},
                                         ScriptCase{"123 !?", false, false}, ScriptCase{"", false, false},
                                         ScriptCase{"\xE4\xB8\x80", true, true},   // U+4E00, the first
                                         ScriptCase{"\xE9\xBE\xA5", true, true},   // U+9FA5, the last
                                         ScriptCase{"\xE9\xBE\xA6", false, false}, // U+9FA6, past the range
                                         ScriptCase{"ｅ", false, false},           // full-width letter
                                         ScriptCase{"é", false, false},
                                         ScriptCase{"こんにちは", false, false},
                                         ScriptCase{"\xE4\xB8", false, false})); // cut-off sequence

} // namespace
