// The word filter: the masking table, the modes, the list's line endings and its loading.
#include "client/services/word_filter_module.h"
#include "tests/client/client_fixture.h"

namespace ClientTest {
namespace {

using GameClient::WordFilterModule;

struct FilterCase {
  std::string name;
  std::string words; // the list's text
  std::string content;
  // The most foreign characters allowed between two neighbouring letters of a word. With 1,
  // "kaybc" matches "abc" across the y; "a--bc" has a gap of two and needs 2.
  int deep;
  // Written once per code point of the matched stretch, gap characters included: "aybc" gives four
  // masks, and "ab" with "<>" gives "<><>".
  std::string replace;
  bool found;
  std::string result;
};

TEST(WordFilter, Table) {
  const std::vector<FilterCase> cases = {
      {"gap of one", "abc", "kaybc", 1, "*", true, "k****"},
      {"gap of two", "abc", "a--bc", 1, "*", false, "a--bc"},
      {"gap of two, deep 2", "abc", "a--bc", 2, "*", true, "*****"},
      {"case ignored", "abc", "ABC", 1, "*", true, "***"},
      {"first occurrence only", "ab", "a kab", 1, "*", false, "a kab"},
      {"every occurrence", "abc", "abcxabc", 1, "*", true, "***x***"},
      {"two words", "abc\r\nxy", "xyabc", 1, "*", true, "*****"},
      {"code points", "坏词", "这是坏x词吗", 1, "*", true, "这是***吗"},
      {"non-BMP counts once", "a😀b", "a😀b!", 0, "#", true, "###!"},
      {"multi-character mask", "ab", "ab", 1, "<>", true, "<><>"},
      // The mask brings the word back in another case: the search goes on after it.
      {"mask in another case", "X", "x", 1, "x", true, "x"},
      {"mask sharing a letter", "ab", "ab ab", 1, "ba", true, "baba baba"},
      {"empty and mask-only lines ignored", "\r\n*\r\n", "a*b", 1, "*", false, "a*b"},
      {"mask removed from the word", "a*b", "ab", 1, "*", true, "**"},
      {"empty content", "abc", "", 1, "*", false, ""},
  };
  for (const FilterCase& c : cases) {
    // A new filter per case, so no word list carries over to the next row.
    WordFilterModule filter;
    filter.SetWords(c.words);
    std::string result;
    // The two false arguments switch off check-only mode and trimming, so the result is the whole
    // content with its matches masked.
    EXPECT_EQ(filter.Filter(c.content, result, c.deep, false, false, c.replace), c.found) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST(WordFilter, CheckOnlyTrimAndNoList) {
  WordFilterModule filter;
  std::string result;
  // Without a list nothing is found, yet the result is still filled in. Trimming also removes the
  // ideographic space U+3000.
  EXPECT_FALSE(filter.Filter("  abc\u3000", result, 1, false, true)); // no list yet
  EXPECT_EQ(result, "abc");
  // With the default arguments the content is not trimmed.
  EXPECT_FALSE(filter.Filter(" abc ", result));
  EXPECT_EQ(result, " abc ");

  filter.SetWords("zz\r\nabc");
  // Check-only mode reports the match but leaves the text unmasked; trimming still applies to what
  // is returned.
  EXPECT_TRUE(filter.Filter(" xabc ", result, 1, true, true));
  EXPECT_EQ(result, "xabc"); // the trimmed input, unmasked
  EXPECT_TRUE(filter.Filter(" xabc ", result, 1, false, true));
  EXPECT_EQ(result, "x***");
}

TEST(WordFilter, ListLineEndings) {
  WordFilterModule filter;
  // The line break at the end yields a last, empty entry. It stays in the list, and Filter skips
  // it.
  filter.SetWords("abc\r\nfoo\r\n");
  EXPECT_EQ(*filter.filterWords, (std::vector<std::string>{"abc", "foo", ""}));
  // A list saved with plain line feeds works as well.
  filter.SetWords("abc\nfoo");
  EXPECT_EQ(*filter.filterWords, (std::vector<std::string>{"abc", "foo"}));
  std::string result;
  // Uses the default depth and mask: "foo" is covered by three asterisks and the d stays.
  EXPECT_TRUE(filter.Filter("food", result));
  EXPECT_EQ(result, "***d");
}

class WordFilterModuleTest : public ClientFixture {};

TEST_F(WordFilterModuleTest, ReadyLoadsTheListAsynchronously) {
  GameClient::Client& client = StartedClient();
  WordFilterModule& filter = *client.WordFilter;
  Step(3);
  EXPECT_FALSE(filter.filterWords); // the shipped game has no list

  UseAssets(SourceDir() + "/tests/client/services/data");
  // Ready only starts the load. The list is still unset when it returns and arrives within the
  // next three steps.
  filter.Ready();
  EXPECT_FALSE(filter.filterWords);
  Step(3);
  ASSERT_TRUE(filter.filterWords);
  // Lines are kept as read, including the lone mask and the empty ones. They are passed over when
  // filtering, not when loading.
  EXPECT_EQ(*filter.filterWords, (std::vector<std::string>{"abc", "*", "", "foo", ""}));
  std::string result;
  EXPECT_TRUE(filter.Filter("xfoo abc", result));
  EXPECT_EQ(result, "x*** ***");
}

} // namespace
} // namespace ClientTest
