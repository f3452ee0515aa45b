#pragma once
// The word filter: masks the words of the "WordFilter" list (one word per line) in a text,
// tolerating a few other characters between the letters of a word. Texts are UTF-8; the filter
// works on code points (a character outside the Basic Multilingual Plane counts once) and
// compares them by their simple upper-case mapping. Main thread only.

#include "client/core/base_module.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GameClient {

class WordFilterModule : public BaseModule {
public:
  // The word-list text resource.
  static constexpr std::string_view txtName = "WordFilter";

  // The words, one per line of the resource (empty lines included); none until loaded.
  std::optional<std::vector<std::string>> filterWords;

  // Calls cb at once.
  void Init(Action cb) override;
  // Loads the word list asynchronously; a missing resource leaves it unloaded.
  void Ready() override;
  void Destroy() override {}

  // Sets the list from a resource text: split at "\n", a trailing "\r" dropped from each line.
  void SetWords(std::string_view text);

  // Whether a word of the list occurs in content; result_str gets the text with every match masked.
  // A word matches when its characters occur in order, each searched (case ignored) from the
  // position after the previous one, with at most filter_deep other characters between two of
  // them; the span from its first to its last matched character becomes replace_str once per
  // character, and the search for the same word goes on after that span. check_only returns at
  // the first match with result_str the (trimmed) input. Without a list: false, content unchanged
  // (trimmed when bTrim).
  bool Filter(const std::string& content, std::string& result_str, int filter_deep = 1,
              bool check_only = false, bool bTrim = false, const std::string& replace_str = "*") const;
};

} // namespace GameClient
