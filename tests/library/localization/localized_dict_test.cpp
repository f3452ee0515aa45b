/*
 * Checks the table behind localised texts: JSON tables are loaded by name, merged into one shared
 * dictionary and read back through LocalizedUtil. Load picks the file by the current language, so
 * the language must be set first, and texts already loaded stay until they are replaced or
 * unloaded. Broken tables, missing keys and formats that do not fit are logged and still leave a
 * text to show. The last tests read the project's own tables and compare keys and placeholders
 * between languages.
 */
#include "library/localization/localized_dict.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "library/localization/localized_util.h"
#include "platform/assets/text_asset.h"
#include "platform/storage/storage.h"
#include "tests/library/localization/localization_fixture.h"

namespace {

using Engine::LogLevel;
using LocalizationTest::LocalizationFixture;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;

class LocalizedDictTest : public LocalizationFixture {
protected:
  // HELLO has a different text in each of the three tables, so the text that comes back tells
  // which file supplied it. The zh table also holds the special cases: line break markers,
  // placeholders in swapped order, a number format, an unclosed brace and an empty text.
  void SetUp() override {
    LocalizationFixture::SetUp();
    WriteBuiltIn("zh/ScriptText.json", R"({
      "HELLO": "你好",
      "LINES": "第一行$$$第二行$$$",
      "COINS": "获得{0}金币",
      "TWO": "{1}/{0}",
      "PRICE": "{0:F2}",
      "BROKEN": "{0",
      "EMPTY": ""
    })");
    WriteBuiltIn("ScriptText.json", R"({"HELLO": "hello", "PLAIN": "plain only"})");
    WriteBuiltIn("zh/UIPrefabText.json", R"({"HELLO": "再见", "TITLE": "标题"})");
    Localization::SetLanguage(LanguageEnum::zh);
  }
  LocalizedDict& Dict() { return LocalizedDict::Ins(); }
};

TEST_F(LocalizedDictTest, LoadsTheLanguageTable) {
  Dict().Load("ScriptText");
  // Seven is the zh table by itself. Had the plain table been merged in as well, PLAIN would make
  // it eight.
  EXPECT_EQ(Dict().Dict.size(), 7u);
  EXPECT_EQ(LocalizedUtil::T("HELLO"), "你好");
  EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
}

// No en table is written, so Load falls back to the file outside the language folders.
TEST_F(LocalizedDictTest, PlainTableWhenTheLanguageHasNone) {
  Localization::SetLanguage(LanguageEnum::en);
  Dict().Load("ScriptText");
  EXPECT_EQ(LocalizedUtil::T("PLAIN"), "plain only");
}

// Tables add up in the dictionary, and a key present in both takes the text loaded last. The clash
// is logged as an error although the load goes through, so the order of Load calls matters for
// shared keys.
TEST_F(LocalizedDictTest, LaterTableReplacesASharedKeyWithOneErrorLine) {
  Dict().Load("ScriptText");
  Dict().Load("UIPrefabText");
  EXPECT_EQ(LocalizedUtil::T("HELLO"), "再见");
  EXPECT_EQ(LocalizedUtil::T("TITLE"), "标题");
  EXPECT_EQ(Log().Count(LogLevel::Error), 1u);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "发现重复的keyHELLO,将替换该key对应的值"));
}

// The count includes KEPT. The row with mixed members gives 3: KEPT, A and B, while the number,
// the object and the null are skipped one by one and do not reject the table.
struct BadTableCase {
  const char* name;
  const char* text; // nullptr: no table at all
  const char* logged;
  std::size_t keysAfter; // the one key loaded before, plus what the table adds
};

class BadTableTest : public LocalizedDictTest, public testing::WithParamInterface<BadTableCase> {};

TEST_P(BadTableTest, IsLoggedAndLosesNothing) {
  WriteBuiltIn("zh/Before.json", R"({"KEPT": "kept"})");
  Dict().Load("Before");
  if (GetParam().text) WriteBuiltIn("zh/Bad.json", GetParam().text);
  // Clears what the first load may have logged, so that the message found below comes from the bad
  // table.
  Log().Clear();
  Dict().Load("Bad");
  EXPECT_TRUE(Log().Contains(LogLevel::Error, GetParam().logged)) << GetParam().logged;
  EXPECT_EQ(Dict().Dict.size(), GetParam().keysAfter);
  EXPECT_EQ(LocalizedUtil::T("KEPT"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableTest,
    testing::Values(BadTableCase{"Missing", nullptr, "没有找到当前语言对应的资源Bad", 1},
                    BadTableCase{"NotJson", "{ \"A\": ", "is no JSON object", 1},
                    BadTableCase{"Array", "[\"A\"]", "is no JSON object", 1},
                    BadTableCase{"NonTextMembers",
                                 R"({"A": "a", "N": 5, "O": {"x": 1}, "Z": null, "B": "b"})",
                                 "the value of \"N\" is no text (Try to do AsString() on Number token! "
                                 "(name=\"N\")); skipped",
                                 3}),
    [](const testing::TestParamInfo<BadTableCase>& info) { return std::string(info.param.name); });

TEST_F(LocalizedDictTest, UnLoadEmptiesTheTable) {
  Dict().Load("ScriptText");
  Dict().UnLoad();
  EXPECT_TRUE(Dict().Dict.empty());
  // With nothing loaded, T answers with the key itself, so a caller gets a visible text and not an
  // empty one.
  EXPECT_EQ(LocalizedUtil::T("HELLO"), "HELLO");
}

// An empty argument list is a case of its own: the text is then returned without formatting.
struct TextCase {
  const char* name;
  const char* key;
  std::vector<Engine::FormatArg> args;
  const char* expected;
  const char* logged; // "" when nothing is logged
};

class TextRulesTest : public LocalizedDictTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextRulesTest, LocalizedText) {
  Dict().Load("ScriptText");
  Log().Clear();
  EXPECT_EQ(LocalizedUtil::T(GetParam().key, GetParam().args), GetParam().expected);
  // Tests the first character, so an empty string leads to the branch that demands a log without
  // errors.
  if (*GetParam().logged) {
    EXPECT_EQ(Log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log().Contains(LogLevel::Error, GetParam().logged));
  } else {
    EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
  }
}

// Without arguments "{0}" stays in the text, and surplus arguments are ignored. "{1}/{0}" with a
// and b gives "b/a"; with a alone, index 1 has no argument and the raw format comes back with one
// error. An empty text counts as missing, so its key is returned even though the table contains
// it.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextRulesTest,
    testing::Values(TextCase{"Plain", "HELLO", {}, "你好", ""},
                    TextCase{"LineBreaks", "LINES", {}, "第一行\r\n第二行\r\n", ""},
                    TextCase{"Argument", "COINS", {5}, "获得5金币", ""},
                    TextCase{"NoArgumentsKeepsPlaceholder", "COINS", {}, "获得{0}金币", ""},
                    TextCase{"ArgumentOrder", "TWO", {"a", "b"}, "b/a", ""},
                    TextCase{"UnusedArguments", "HELLO", {1, 2}, "你好", ""},
                    TextCase{"MissingKey", "NOPE", {}, "NOPE", "没有找到相应的本地化字符串:NOPE"},
                    TextCase{
                        "MissingKeyWithArguments", "NOPE", {1}, "NOPE", "没有找到相应的本地化字符串:NOPE"},
                    TextCase{"EmptyText", "EMPTY", {}, "EMPTY", "没有找到相应的本地化字符串:EMPTY"},
                    TextCase{"MalformedFormat", "BROKEN", {1}, "{0", "does not fit its arguments"},
                    TextCase{"TooFewArguments", "TWO", {"a"}, "{1}/{0}", "does not fit its arguments"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Numbers are formatted when the text is asked for, not when the table is loaded. After the switch
// to French the unchanged "{0:F2}" turns 1.5 into "1,50", and ToLocalized follows the culture in
// the same way.
TEST_F(LocalizedDictTest, ArgumentsFollowTheCurrentCulture) {
  Dict().Load("ScriptText");
  EXPECT_EQ(LocalizedUtil::T("PRICE", 1.5), "1.50");
  Localization::SetLanguage(LanguageEnum::fr); // no fr table: the loaded texts stay
  EXPECT_EQ(LocalizedUtil::T("PRICE", 1.5), "1,50");
  EXPECT_EQ(LocalizedUtil::ToLocalized("COINS", 2.5), "获得2,5金币");
}

// ------------------------------------------------------------------ the project's own tables

class ProjectTablesTest : public LocalizationFixture {
protected:
  // The root is moved after the base SetUp, so these tests read the real project tables and not
  // files written by a test.
  void SetUp() override {
    LocalizationFixture::SetUp();
    Storage().SetAssetsRoot(Engine::Testing::ProjectAssets());
  }
};

// A key added to one language must be added to the others with the same placeholders, or this test
// fails.
TEST_F(ProjectTablesTest, EveryLanguageHasEveryKeyWithTheSamePlaceholders) {
  const char* tables[] = {"TarvoText", "ScriptText", "UIPrefabText"};
  std::map<std::string, std::map<std::string, std::string>> byLanguage; // language -> key -> text
  for (LanguageEnum language : {LanguageEnum::zh, LanguageEnum::zht, LanguageEnum::en}) {
    Localization::SetLanguage(language);
    // Without this, texts of the previous language would stay in the dictionary. They would be
    // logged as duplicates and would hide a key that the next language lacks.
    LocalizedDict::Ins().UnLoad();
    Log().Clear();
    for (const char* table : tables) {
      // Looks for the file in the language folder itself, because Load would quietly accept the
      // plain table in its place.
      ASSERT_TRUE(Engine::Assets::FindFile(Localization::ConvertAssetPath(table),
                                           Engine::Reflection::TypeOf<Engine::TextAsset>()))
          << Localization::ConvertAssetPath(table);
      LocalizedDict::Ins().Load(table);
    }
    // Since a replaced key is logged as an error, this also proves that the three tables of a
    // language share no key.
    EXPECT_EQ(Log().Count(LogLevel::Error), 0u)
        << "tables of " << VelPlugin::Localization::LanguageName(language);
    for (const auto& [key, text] : LocalizedDict::Ins().Dict) {
      EXPECT_FALSE(text.empty()) << key;
      byLanguage[VelPlugin::Localization::LanguageName(language)][key] = text;
    }
  }
  // Collects the pieces between braces as a set: "{1} of {0}" and "{0} / {1}" both give "{0}" and
  // "{1}". A translation may thus change their order or repeat one, but not drop or add one.
  auto placeholders = [](const std::string& text) {
    std::set<std::string> found;
    for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1))
      found.insert(text.substr(at, text.find('}', at) - at + 1));
    return found;
  };
  const auto& zh = byLanguage["zh"];
  // The keys code and templates look up.
  for (const char* key :
       {"UI_TRPASSUI_DOLOGIN", "UI_GAMEMODULE_ADSSHOW_NOREADY", "UI_BIGREWARDBOARD_REWARDCOIN",
        "UI_NEWPARKBOARD_NOPARK", "GAMECLIENT_TRPASSLOGIN_REQUESTCALLBACK_1", "TRPass_Login_Title",
        "RewardBoard_Content_Bottom_Img_Shadow_Btn_GetReward_Txt_GetKeyTxt"})
    EXPECT_TRUE(zh.contains(key)) << key;
  for (const char* other : {"zht", "en"}) {
    const auto& texts = byLanguage[other];
    // Equal sizes together with the lookup of the zh keys below mean equal key sets. The lookup
    // alone would miss a key that exists just in the other language.
    EXPECT_EQ(texts.size(), zh.size()) << other;
    for (const auto& [key, text] : zh) {
      auto it = texts.find(key);
      // Has to stop the test, as the next line reads through the iterator.
      ASSERT_NE(it, texts.end()) << other << " lacks " << key;
      EXPECT_EQ(placeholders(it->second), placeholders(text)) << other << ": " << key;
    }
  }
}

// Shows the order for a change of language: set it, unload, load again. Without the unload the new
// texts would still win, but with an error for each key both tables share.
TEST_F(ProjectTablesTest, CoinRewardTextTakesTheCount) {
  Localization::SetLanguage(LanguageEnum::zh);
  LocalizedDict::Ins().Load("ScriptText");
  EXPECT_EQ(LocalizedUtil::T("UI_BIGREWARDBOARD_REWARDCOIN", 300), "获得300金币");
  Localization::SetLanguage(LanguageEnum::en);
  LocalizedDict::Ins().UnLoad();
  LocalizedDict::Ins().Load("ScriptText");
  EXPECT_EQ(LocalizedUtil::T("UI_BIGREWARDBOARD_REWARDCOIN", 300), "You got 300 coins!");
}

} // namespace
