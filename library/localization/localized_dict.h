#pragma once
// The one table of localised texts, filled from text-table resources (a JSON object of key ->
// text; "$$$" in a text stands for a line break) and shared by every loaded table. Main thread
// only.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/culture.h"

class LocalizedDict {
public:
  // The table, made on first use.
  static LocalizedDict& Ins();

  std::unordered_map<std::string, std::string> Dict;

  // Loads the text table dictionaryPath (language folder first) into the table; a key already
  // present is logged and its text replaced. A missing or malformed table is logged and leaves the
  // table as it was; a member whose value is no text is logged with the JSON library's type error
  // and skipped, the members after it still load. Nothing is thrown: the launcher loads the
  // tables during start-up, which must go on with what could be read.
  void Load(std::string_view dictionaryPath);
  void UnLoad() { Dict.clear(); }

  // The text of key, formatted with args ("{0}"... in the current culture) when there are any,
  // with each "$$$" turned into "\r\n". A missing key, or an empty text, is logged and the key
  // itself returned. A text whose format does not fit the arguments is logged and returned
  // unformatted.
  std::string Localized(std::string_view key, const std::vector<Engine::FormatArg>& args = {}) const;
};
