// The launcher's language choice and its text tables.
#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "library/localization/localized_util.h"
#include "platform/device/device.h"
#include "screens/launcher/mod_menu.h"
#include "tests/support/headless_storage.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using Engine::DeviceLanguage;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;

// Creates the folders first, so callers can name files in folders that don't exist yet. The stream
// is a temporary that closes at the end of the statement, so the text is on disk before the caller
// goes on. Binary mode keeps the bytes as given.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A headless world whose streaming assets folder is an empty one in the temporary folder, so a
// language file exists only if a test writes it.
class LanguageFixture : public testing::Test {
protected:
  LanguageFixture() {
    storage_ = &h_.Use<Engine::Testing::HeadlessStorage>();
    streaming_ = h_.TempFolder() / "streaming";
    std::filesystem::create_directories(streaming_);
    storage_->SetStreamingAssetsPath(streaming_.string());
  }
  // The device language and the text table are shared by the whole process and would otherwise
  // leak into the next test.
  ~LanguageFixture() override {
    Engine::Device::SetLanguageOverride(std::nullopt);
    LocalizedDict::Ins().UnLoad();
  }

  // Declared first and so destroyed last; the storage pointer below refers to an object this world
  // holds.
  Engine::Testing::HeadlessWorld h_;
  Engine::Testing::HeadlessStorage* storage_ = nullptr;
  std::filesystem::path streaming_;
};

// The three sources of the start language in order of precedence: the saved value, the package's
// file, the device.
struct LanguageCase {
  const char* name;
  std::optional<std::string> saved;
  const char* languageFile; // nullptr: none
  DeviceLanguage device;
  LanguageEnum expected;
};

class StartLanguageTest : public LanguageFixture, public testing::WithParamInterface<LanguageCase> {};

TEST_P(StartLanguageTest, Chooses) {
  // With nullptr no file is written at all, which is a different case from a file whose content
  // names no language.
  if (GetParam().languageFile) Write(streaming_ / "language.txt", GetParam().languageFile);
  Engine::Device::SetLanguageOverride(GetParam().device);
  EXPECT_EQ(Screens::ChooseStartLanguage(GetParam().saved), GetParam().expected);
}

// The last two cases differ in what the file says. "de" is a language but not an offered one, so
// it gives English even on a Chinese device. "klingon" is no language, so the file is ignored and
// the device's Traditional Chinese is used.
INSTANTIATE_TEST_SUITE_P(
    Choices, StartLanguageTest,
    testing::Values(
        // A saved language is used whichever it is, named in any case or by value.
        LanguageCase{"SavedUpperCase", "JP", nullptr, DeviceLanguage::English, LanguageEnum::jp},
        LanguageCase{"SavedLowerCase", "jp", nullptr, DeviceLanguage::English, LanguageEnum::jp},
        LanguageCase{"SavedValue", "5000", nullptr, DeviceLanguage::English, LanguageEnum::jp},
        LanguageCase{"SavedBeatsFile", "zht", "en", DeviceLanguage::English, LanguageEnum::zht},
        // Anything else counts as unset: the package's or the device's language.
        LanguageCase{"SavedUnknownName", "unkonwn", nullptr, DeviceLanguage::ChineseTraditional,
                     LanguageEnum::zht},
        LanguageCase{"SavedZero", "0", nullptr, DeviceLanguage::ChineseTraditional, LanguageEnum::zht},
        LanguageCase{"SavedUndefinedValue", "12345", nullptr, DeviceLanguage::ChineseSimplified,
                     LanguageEnum::zh},
        LanguageCase{"SavedGarbage", "?!", nullptr, DeviceLanguage::ChineseSimplified, LanguageEnum::zh},
        LanguageCase{"NothingSaved", std::nullopt, nullptr, DeviceLanguage::ChineseTraditional,
                     LanguageEnum::zht},
        LanguageCase{"DeviceFrench", std::nullopt, nullptr, DeviceLanguage::French, LanguageEnum::en},
        LanguageCase{"DeviceUnknown", std::nullopt, nullptr, DeviceLanguage::Unknown, LanguageEnum::en},
        LanguageCase{"FileNamesLanguage", std::nullopt, "zht", DeviceLanguage::English, LanguageEnum::zht},
        LanguageCase{"FileOtherLanguage", std::nullopt, "de", DeviceLanguage::ChineseSimplified,
                     LanguageEnum::en},
        LanguageCase{"FileNamesNoLanguage", std::nullopt, "klingon", DeviceLanguage::ChineseTraditional,
                     LanguageEnum::zht}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The choice falls through to the device without failing, so the log line is the only sign of a
// bad file.
TEST_F(LanguageFixture, AFileThatNamesNoLanguageIsLogged) {
  Write(streaming_ / "language.txt", "klingon");
  Engine::Device::SetLanguageOverride(DeviceLanguage::English);
  EXPECT_EQ(Screens::ChooseStartLanguage(std::nullopt), LanguageEnum::en);
  EXPECT_TRUE(h_.Log().Contains(Engine::LogLevel::Error, "language.txt names no language"));
}

// Tables load as TarvoText, ScriptText, UIPrefabText, each overwriting keys already there. "B" is
// in the first two and ends as "script"; "C" is in the last two and ends as "prefab"; "A" is only
// in the first and stays "tarvo".
TEST_F(LanguageFixture, TablesLoadInOrderAndALaterTableWins) {
  const auto root = storage_->AssetsRoot();
  Write(root / "en/TarvoText.json", R"({"A": "tarvo", "B": "tarvo"})");
  Write(root / "en/ScriptText.json", R"({"B": "script", "C": "script"})");
  Write(root / "en/UIPrefabText.json", R"({"C": "prefab"})");
  // The language decides which folder the tables are read from, so it is set before they load.
  Localization::Init(LanguageEnum::en);
  // Starts from an empty table, so the texts checked below come from this load.
  LocalizedDict::Ins().UnLoad();
  Screens::LoadTextTables();
  EXPECT_EQ(LocalizedUtil::T("A"), "tarvo");
  EXPECT_EQ(LocalizedUtil::T("B"), "script");
  EXPECT_EQ(LocalizedUtil::T("C"), "prefab");
}

} // namespace
