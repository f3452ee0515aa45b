/*
 * Masks listed words in UTF-8 text. Ready loads the list and hands it to SetWords, which fills
 * filterWords; until then Filter finds nothing. Filter converts the text to code points, runs
 * Match for one list word after another, and turns the result back into UTF-8. Masks stay in the
 * text, so later words are searched in what earlier ones left.
 */
#include "client/services/word_filter_module.h"

#include "library/resources/uresources.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"
#include "platform/core/utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace GameClient {

namespace {

// The simple upper-case mapping, independent of the process's global locale.
char32_t Upper(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  // Created on the first non-ASCII character and kept for later calls. If the locale can't be had,
  // such characters are compared unchanged, while ASCII letters still fold.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (!utf8) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), utf8));
}

// The Unicode White_Space set.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::u32string Trim(std::u32string text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  // Text made only of white space ends with begin equal to end and gives an empty string.
  return text.substr(begin, end - begin);
}

std::u32string RemoveAll(std::u32string text, const std::u32string& part) {
  // An empty part would be found at every position and erasing it removes nothing, so the loop
  // would not end.
  if (part.empty()) return text;
  for (std::size_t at = text.find(part); at != std::u32string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

std::size_t FindFolded(const std::u32string& text, char32_t c, std::size_t from) {
  const char32_t want = Upper(c);
  for (std::size_t i = from; i < text.size(); ++i)
    if (Upper(text[i]) == want) return i;
  return std::u32string::npos;
}

// The first and last matched positions of word in text from position from, or nothing.
bool Match(const std::u32string& text, const std::u32string& word, std::size_t from, int deep,
           std::size_t& first, std::size_t& last) {
  // Holds the previous matched position, from which the gap is measured. With word "ab" and deep
  // 1, "a-b" matches at 0 and 2 (gap 2 - 0 - 1 = 1), while "a--b" has a gap of 2 and fails.
  std::size_t prev = std::u32string::npos;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const std::size_t start = k == 0 ? from : prev + 1;
    if (start >= text.size()) return false;
    const std::size_t at = FindFolded(text, word[k], start);
    if (at == std::u32string::npos) return false;
    if (k > 0 && static_cast<long long>(at - prev - 1) > deep) return false;
    // Set before the rest of the word is checked, so the caller may use first and last only when
    // the result is true.
    if (k == 0) first = at;
    prev = at;
  }
  last = prev;
  return true;
}

} // namespace

void WordFilterModule::Init(Action cb) {
  if (cb) cb();
}

void WordFilterModule::Ready() {
  VelPlugin::Update::UResources::LoadAsync<Engine::TextAsset>(
      txtName, [this](const VelPlugin::Update::Asset& asset) {
        if (auto text = asset.As<Engine::TextAsset>(txtName)) SetWords(text->Text());
      });
}

void WordFilterModule::SetWords(std::string_view text) {
  // Split at LF so a list saved with plain line feeds works as well as a CRLF one.
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are kept: "a\r\nb\n" gives "a", "b" and "". Filter skips the empty ones.
    words.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  filterWords = std::move(words);
}

bool WordFilterModule::Filter(const std::string& content, std::string& result_str, int filter_deep,
                              bool check_only, bool bTrim, const std::string& replace_str) const {
  std::u32string text = Engine::Utf8::ToUtf32(content);
  if (bTrim) text = Trim(std::move(text));
  // Written before the early returns, so a missing list or check_only leaves the caller with the
  // unmasked input.
  result_str = Engine::Utf8::FromUtf32(text);
  if (!filterWords) return false;

  const std::u32string replace = Engine::Utf8::ToUtf32(replace_str);
  bool found = false;
  for (const std::string& entry : *filterWords) {
    // The replacement text is taken out of the list word first: with "*", the entry "a*b" is
    // searched as "ab". An entry made only of replacement text becomes empty and is skipped.
    const std::u32string word = RemoveAll(Engine::Utf8::ToUtf32(entry), replace);
    if (word.empty()) continue;
    // The search goes on after each masked span, so a mask that brings the word back (a
    // replacement sharing a letter with it in another case) cannot make it loop.
    std::size_t from = 0, first = 0, last = 0;
    while (Match(text, word, from, filter_deep, first, last)) {
      if (check_only) return true;
      const std::size_t count = last - first + 1;
      std::u32string mask;
      mask.reserve(count * replace.size());
      for (std::size_t i = 0; i < count; ++i) mask += replace;
      text.replace(first, count, mask);
      // For "xa-by", word "ab" and "*", the span 1 to 3 becomes "***" and the search resumes at 4.
      // With "##" the mask is six long, so it resumes at 7.
      from = first + mask.size();
      found = true;
    }
  }
  result_str = Engine::Utf8::FromUtf32(text);
  return found;
}

} // namespace GameClient
