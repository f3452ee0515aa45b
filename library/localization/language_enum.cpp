/*
 * Turns languages into text and back by walking the enumerators that BOOST_DESCRIBE_ENUM lists, so
 * an enumerator missing from that list has no name here. ParseLanguage strips the text, tries it
 * as a name and only then as a number.
 */
#include "library/localization/language_enum.h"

#include <algorithm>
#include <charconv>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace VelPlugin::Localization {

namespace {

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter b.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<LanguageEnum> FindName(std::string_view name, bool ignoreCase) {
  std::optional<LanguageEnum> found;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<LanguageEnum>>([&](auto d) {
    // mp_for_each can't stop early, so the test of found keeps the first match.
    if (!found && SameName(name, d.name, ignoreCase)) found = d.value;
  });
  return found;
}

} // namespace

std::string LanguageName(LanguageEnum language) {
  std::string name;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<LanguageEnum>>([&](auto d) {
    if (name.empty() && d.value == language) name = d.name;
  });
  // The number written for a value without a name can be read back by ParseLanguage.
  return name.empty() ? std::to_string(static_cast<int>(language)) : name;
}

bool IsDefined(LanguageEnum language) {
  bool defined = false;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<LanguageEnum>>(
      [&](auto d) { defined = defined || d.value == language; });
  return defined;
}

std::optional<LanguageEnum> ParseLanguage(std::string_view text, bool ignoreCase) {
  // The UTF-8 mark some editors put before "language.txt" counts as a blank.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  if (auto named = FindName(text, ignoreCase)) return named;
  std::string_view digits = text;
  // from_chars takes a minus sign but no plus, so one plus is removed here: "+2000" gives 2000,
  // which is en.
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The whole text has to be a number that fits an int: "12ab" stops early and "99999999999" is
  // out of range, so both give nullopt.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<LanguageEnum>(value);
}

} // namespace VelPlugin::Localization
