// The shipped text tables: every key the code and the templates read is there in each language,
// the languages hold the same keys, and each text keeps the same arguments and line breaks.
#include "library/json/json.h"
#include "screens/launcher/lstring.h"
#include "tests/support/headless_storage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace Json = VelPlugin::Data::Json;

// English is in the list although it is also the reference below, so its own texts are checked for
// being empty too.
const char* const Languages[] = {"zh", "zht", "en"};
const char* const Tables[] = {"TarvoText", "ScriptText", "UIPrefabText"};

using Table = std::map<std::string, std::string>;

// Reads one table as key and text. Problems are reported with EXPECT because ASSERT can't be used
// in a function that returns a value; an unreadable table comes back empty.
Table Read(const std::string& language, const std::string& table) {
  const auto file = Engine::Testing::ProjectAssets() / language / (table + ".json");
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  Table out;
  Json::JTokenPtr root = Json::JObject::Parse(text.str());
  EXPECT_TRUE(root && root->Type() == Json::JType::Object) << file;
  if (!root || root->Type() != Json::JType::Object) return out;
  for (const Json::JMember member : *root->AsObject()) {
    EXPECT_EQ(member.Value->Type(), Json::JType::String) << file << ": " << member.Key;
    // A value that yields no string is kept as empty text, so its key still counts as present.
    out[std::string(member.Key)] = member.Value->OptString(std::string()).value_or("");
  }
  return out;
}

// "{0}"-style arguments (doubled braces are literal) and "$$$" line breaks, with their counts.
std::multiset<std::string> Marks(const std::string& text) {
  // The doubled braces must come first among the alternatives. In "{{0}}" they consume the outer
  // pairs and leave a bare 0; without them "{0}" would be found inside.
  static const std::regex pattern(R"(\{\{|\}\}|\{\d+[^}]*\}|\$\$\$)");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    if (it->str() != "{{" && it->str() != "}}") out.insert(it->str());
  // A multiset ignores order but keeps counts: a translation may move an argument, not drop or
  // repeat it.
  return out;
}

// Compares in both directions with English: first for keys a language lacks, then for keys it has
// in excess.
TEST(TextTablesTest, EveryLanguageHoldsTheSameKeysWithTheSameArguments) {
  for (const char* table : Tables) {
    const Table reference = Read("en", table);
    EXPECT_FALSE(reference.empty()) << table;
    for (const char* language : Languages) {
      const Table texts = Read(language, table);
      for (const auto& [key, text] : reference) {
        auto it = texts.find(key);
        if (it == texts.end()) {
          ADD_FAILURE() << language << "/" << table << " lacks " << key;
          // There is no text to compare, and the iterator must not be dereferenced.
          continue;
        }
        EXPECT_FALSE(it->second.empty()) << language << "/" << table << ": " << key;
        EXPECT_EQ(Marks(it->second), Marks(text)) << language << "/" << table << ": " << key;
      }
      for (const auto& entry : texts)
        EXPECT_TRUE(reference.contains(entry.first))
            << language << "/" << table << " has " << entry.first << " that en has not";
    }
  }
}

// The count must be exactly 1. A key with 0 has no text; a key with 2 is in two tables, where the
// one loaded later would hide the other.
TEST(TextTablesTest, EveryKeyOfTheCodeHasATextInOneTableOfEachLanguage) {
  for (const char* language : Languages) {
    std::map<std::string, int> found;
    for (const char* table : Tables)
      for (const auto& entry : Read(language, table)) ++found[entry.first];
    for (std::string_view key : LString::All)
      EXPECT_EQ(found[std::string(key)], 1) << language << ": " << key;
  }
}

// Tests the check itself, so that a pattern that matched nothing couldn't let the comparison above
// pass unnoticed.
TEST(TextTablesTest, TheArgumentCheckSeesWhatATranslatorCanBreak) {
  EXPECT_EQ(Marks("You got {0} coins!"), Marks("获得{0}金币"));
  EXPECT_NE(Marks("You got {0} coins!"), Marks("获得金币！"));
  EXPECT_NE(Marks("a$$$b"), Marks("ab"));
  // Only the single-braced argument counts, so both sides hold one "{0}".
  EXPECT_EQ(Marks("{{0}} {0}"), Marks("{0}"));
}

} // namespace
