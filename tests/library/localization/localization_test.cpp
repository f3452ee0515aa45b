/*
 * Checks how the current language is set, announced, parsed from text and chosen at start-up.
 * Setting a language stores it, switches the culture and the asset folder, and tells the
 * listeners. Text from a saved setting or a language file is parsed first, and the device language
 * serves when that gives nothing usable. Language, culture and listeners are static state shared
 * between tests, so the fixture resets them before and after a test. It also fixes the device to
 * English, so a test that needs another device overrides it in its own body.
 */
#include "library/localization/localization.h"

#include <gtest/gtest.h>

#include "tests/library/localization/localization_fixture.h"

namespace {

using Engine::LogLevel;
using LocalizationTest::LocalizationFixture;
using ResourcesTest::ToBytes;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::LanguageName;
using VelPlugin::Localization::Localization;
using VelPlugin::Localization::ParseLanguage;

class LanguageTest : public LocalizationFixture {};

// The folder carries its trailing slash because ConvertAssetPath just puts it in front: "zh/" and
// "UI/Atlas" give "zh/UI/Atlas". An empty folder leaves the path as it was.
struct CultureCase {
  LanguageEnum language;
  const char* culture;
  const char* folder;
};

class CultureTest : public LanguageTest, public testing::WithParamInterface<CultureCase> {};

TEST_P(CultureTest, LanguageSetsCultureAndFolder) {
  Localization::SetLanguage(GetParam().language);
  EXPECT_EQ(Localization::Language(), GetParam().language);
  // The fixture starts from en-US, so for unkonwn and for the value 7 this holds as long as the
  // call does not move the culture elsewhere.
  EXPECT_EQ(Engine::Culture::Current().Name, GetParam().culture);
  EXPECT_EQ(Localization::CurrentPath(), GetParam().folder);
  EXPECT_EQ(Localization::ConvertAssetPath("UI/Atlas"), std::string(GetParam().folder) + "UI/Atlas");
  // LanguageName writes a value outside the table as its number, so the last row looks for a line
  // ending in 7.
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "设置语言:" + LanguageName(GetParam().language)));
}

INSTANTIATE_TEST_SUITE_P(Languages, CultureTest,
                         testing::Values(CultureCase{LanguageEnum::zh, "zh-CN", "zh/"},
                                         CultureCase{LanguageEnum::zht, "zh-TW", "zht/"},
                                         CultureCase{LanguageEnum::en, "en-US", "en/"},
                                         CultureCase{LanguageEnum::jp, "ja-JP", "jp/"},
                                         CultureCase{LanguageEnum::kr, "ko-KR", "kr/"},
                                         CultureCase{LanguageEnum::fr, "fr-FR", "fr/"},
                                         CultureCase{LanguageEnum::th, "th-TH", "th/"},
                                         CultureCase{LanguageEnum::unkonwn, "en-US", ""},
                                         // a value outside the table: no culture, no folder
                                         CultureCase{static_cast<LanguageEnum>(7), "en-US", ""}));

TEST_F(LanguageTest, CultureGovernsNumberTexts) {
  Localization::SetLanguage(LanguageEnum::fr);
  EXPECT_EQ(Engine::FormatGeneral(1.5f), "1,5");
  Localization::SetLanguage(LanguageEnum::zh);
  EXPECT_EQ(Engine::FormatGeneral(1.5f), "1.5");
}

// The event is raised per call, without comparing old and new, so a listener has to cope with zh
// followed by zh. Init raises it too, and its pair starts at unkonwn because the fixture has reset
// the language to that.
TEST_F(LanguageTest, ChangeEventIsRaisedAlsoWhenUnchanged) {
  std::vector<std::pair<LanguageEnum, LanguageEnum>> seen;
  auto id = Localization::OnLanguageChanged.Add([&](LanguageEnum old, LanguageEnum newer) {
    seen.push_back({old, newer});
    EXPECT_EQ(Localization::Language(), newer); // already stored
  });
  Localization::Init(LanguageEnum::zh);
  Localization::SetLanguage(LanguageEnum::zh);
  Localization::SetLanguage(LanguageEnum::en);
  EXPECT_EQ(seen,
            (std::vector<std::pair<LanguageEnum, LanguageEnum>>{{LanguageEnum::unkonwn, LanguageEnum::zh},
                                                                {LanguageEnum::zh, LanguageEnum::zh},
                                                                {LanguageEnum::zh, LanguageEnum::en}}));
  // Add returns the handle that Remove needs. The switch to zht afterwards adds no fourth pair.
  Localization::OnLanguageChanged.Remove(id);
  Localization::SetLanguage(LanguageEnum::zht);
  EXPECT_EQ(seen.size(), 3u);
}

// An exception from one listener is caught inside SetLanguage and logged at Exception level, so it
// reaches neither the caller nor the listeners behind it.
TEST_F(LanguageTest, ThrowingListenerDoesNotStopTheOthers) {
  int reached = 0;
  Localization::OnLanguageChanged.Add(
      [](LanguageEnum, LanguageEnum) { throw std::runtime_error("listener broke"); });
  // This lambda holds a reference to a local and is not removed here. That works because Reset
  // clears the listeners before it sets the language back; in the opposite order TearDown would
  // call it after the local is gone.
  Localization::OnLanguageChanged.Add([&](LanguageEnum, LanguageEnum) { ++reached; });
  Localization::SetLanguage(LanguageEnum::en);
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "listener broke"));
}

// An empty optional means the text names nothing. That differs from unkonwn, which is a name of
// its own and parses to a value.
struct ParseCase {
  std::string text;
  std::optional<LanguageEnum> expected;
};

class ParseLanguageTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLanguageTest, NamesAndValues) { EXPECT_EQ(ParseLanguage(GetParam().text), GetParam().expected); }

// With the second argument true the case of a name no longer matters. Trimming and numeric values
// work as before, and the whole name must still match, so "zhtt" is not taken as zht.
TEST(ParseLanguageIgnoringCase, NamesInAnyCase) {
  EXPECT_EQ(ParseLanguage("ZhT", true), LanguageEnum::zht);
  EXPECT_EQ(ParseLanguage(" UNKONWN ", true), LanguageEnum::unkonwn);
  EXPECT_EQ(ParseLanguage("2000", true), LanguageEnum::en);
  EXPECT_EQ(ParseLanguage("zhtt", true), std::nullopt);
}

// Blanks, line ends and a leading byte order mark are dropped before matching. A number may carry
// one plus sign and need not belong to a named language: "7" gives the value 7, not an empty
// result. 99999999999 does not fit in 32 bits and is refused. The literal after the byte order
// mark is split because the e of "en" is a hex digit and would otherwise be read as part of the
// \xBF escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseLanguageTest,
    testing::Values(ParseCase{"zh", LanguageEnum::zh}, ParseCase{" zht\r\n", LanguageEnum::zht},
                    ParseCase{"\xEF\xBB\xBF"
                              "en\n",
                              LanguageEnum::en},
                    ParseCase{"unkonwn", LanguageEnum::unkonwn}, ParseCase{"1000", LanguageEnum::zh},
                    ParseCase{"+2000", LanguageEnum::en}, ParseCase{"7", static_cast<LanguageEnum>(7)},
                    ParseCase{"ZH", std::nullopt}, ParseCase{"chinese", std::nullopt},
                    ParseCase{"zh en", std::nullopt}, ParseCase{"", std::nullopt},
                    ParseCase{"  ", std::nullopt}, ParseCase{"++1", std::nullopt},
                    ParseCase{"99999999999", std::nullopt}, ParseCase{"1000x", std::nullopt}));

// An undefined value becomes its number, which ParseLanguage reads back: 7 gives "7" and "7" gives
// 7 again.
TEST(LanguageNameTest, NamesAndUndefinedValues) {
  EXPECT_EQ(LanguageName(LanguageEnum::zht), "zht");
  EXPECT_EQ(LanguageName(LanguageEnum::unkonwn), "unkonwn");
  EXPECT_EQ(LanguageName(static_cast<LanguageEnum>(7)), "7");
}

// ------------------------------------------------------------------ the system language

TEST_F(LanguageTest, LanguageFileOfThePackageWins) {
  WriteStreaming("language.txt", "zht\n");
  EXPECT_EQ(Localization::SystemLang(), LanguageEnum::zht);
  // The log holds the file's text untrimmed, so its line end stands before the arrow, while the
  // parsed result after it is clean of it.
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "使用StreamingAsset中的语言:zht\n => zht"));
}

// Both files are present and name different languages, so the result shows which one is read
// first. The download file has no extension in its name.
TEST_F(LanguageTest, DownloadFileOverridesTheLanguageFile) {
  WriteStreaming("language.txt", "zht");
  WriteDownload("language", ToBytes("zh"));
  EXPECT_EQ(Localization::SystemLang(), LanguageEnum::zh);
}

TEST_F(LanguageTest, LanguageFileThatNamesNoLanguageFallsBackToTheDevice) {
  WriteStreaming("language.txt", "klingon");
  // The fixture's English device would give en. A different device language shows that the answer
  // really came from the device and not from a default.
  Engine::Device::SetLanguageOverride(Engine::DeviceLanguage::ChineseTraditional);
  EXPECT_EQ(Localization::SystemLang(), LanguageEnum::zht);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "language.txt names no language"));
}

struct DeviceCase {
  Engine::DeviceLanguage device;
  LanguageEnum expected;
};

class DeviceLanguageTest : public LanguageTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceLanguageTest, WithoutLanguageFileTheDeviceDecides) {
  Engine::Device::SetLanguageOverride(GetParam().device);
  EXPECT_EQ(Localization::SystemLang(), GetParam().expected);
  EXPECT_TRUE(Log().Contains(LogLevel::Info, "没有找到StreamingAsset中的语言,使用系统语言:" +
                                                 std::string(Engine::DeviceLanguageName(GetParam().device)) +
                                                 " => " + LanguageName(GetParam().expected)));
}

// A device language without a counterpart yields unkonwn here. The step to English is made later,
// in ChooseLanguage, so callers of SystemLang must handle unkonwn themselves.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceLanguageTest,
    testing::Values(DeviceCase{Engine::DeviceLanguage::Chinese, LanguageEnum::zh},
                    DeviceCase{Engine::DeviceLanguage::ChineseSimplified, LanguageEnum::zh},
                    DeviceCase{Engine::DeviceLanguage::ChineseTraditional, LanguageEnum::zht},
                    DeviceCase{Engine::DeviceLanguage::English, LanguageEnum::en},
                    DeviceCase{Engine::DeviceLanguage::Japanese, LanguageEnum::jp},
                    DeviceCase{Engine::DeviceLanguage::Korean, LanguageEnum::kr},
                    DeviceCase{Engine::DeviceLanguage::Portuguese, LanguageEnum::pt},
                    DeviceCase{Engine::DeviceLanguage::Vietnamese, LanguageEnum::vi},
                    DeviceCase{Engine::DeviceLanguage::Arabic, LanguageEnum::unkonwn},
                    DeviceCase{Engine::DeviceLanguage::Unknown, LanguageEnum::unkonwn}));

// The name ends up in the generated test name, so it must be unique in the list and consist of
// letters, digits or underscores. An empty saved text stands for no saved choice.
struct ChoiceCase {
  const char* name;
  const char* saved;
  const char* languageFile; // nullptr: none
  Engine::DeviceLanguage device;
  LanguageEnum expected;
};

class ChooseLanguageTest : public LanguageTest, public testing::WithParamInterface<ChoiceCase> {};

// The order is saved text, then language file, then device. The file has to be written and the
// device set before the call, since the choice is made within it.
TEST_P(ChooseLanguageTest, StartUpChoice) {
  if (GetParam().languageFile) WriteStreaming("language.txt", GetParam().languageFile);
  Engine::Device::SetLanguageOverride(GetParam().device);
  EXPECT_EQ(Localization::ChooseLanguage(GetParam().saved), GetParam().expected);
}

// "0" and "unkonwn" parse, yet count as no choice, so with a traditional Chinese device both end
// at zht. A saved jp is honoured, whereas a French device ends at en even though fr exists. The
// file text "de" also ends at en and does not pass on to the device, which would have given zh.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChooseLanguageTest,
    testing::Values(
        ChoiceCase{"SavedWins", "zht", "en", Engine::DeviceLanguage::English, LanguageEnum::zht},
        ChoiceCase{"SavedAnyLanguage", "jp", nullptr, Engine::DeviceLanguage::English, LanguageEnum::jp},
        ChoiceCase{"SavedAsValue", "1000", nullptr, Engine::DeviceLanguage::English, LanguageEnum::zh},
        ChoiceCase{"SavedInAnyCase", "JP", nullptr, Engine::DeviceLanguage::English, LanguageEnum::jp},
        ChoiceCase{"SavedZeroValue", "0", nullptr, Engine::DeviceLanguage::ChineseTraditional,
                   LanguageEnum::zht},
        ChoiceCase{"LanguageFile", "", "zht", Engine::DeviceLanguage::English, LanguageEnum::zht},
        ChoiceCase{"SavedGarbage", "??", "zh", Engine::DeviceLanguage::English, LanguageEnum::zh},
        ChoiceCase{"SavedUnknown", "unkonwn", nullptr, Engine::DeviceLanguage::ChineseTraditional,
                   LanguageEnum::zht},
        ChoiceCase{"Device", "", nullptr, Engine::DeviceLanguage::ChineseSimplified, LanguageEnum::zh},
        ChoiceCase{"OtherDeviceLanguage", "", nullptr, Engine::DeviceLanguage::French, LanguageEnum::en},
        ChoiceCase{"OtherFileLanguage", "", "de", Engine::DeviceLanguage::ChineseSimplified,
                   LanguageEnum::en},
        ChoiceCase{"NothingKnown", "", nullptr, Engine::DeviceLanguage::Unknown, LanguageEnum::en}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
