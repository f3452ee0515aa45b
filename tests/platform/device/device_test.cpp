/*
 * Tests how locale names and environment variables become a DeviceLanguage, and how the device id
 * is made, saved and read back. Both areas rest on state shared by the whole process: the
 * environment, the language override and the persistent data path. LocaleEnvironment therefore
 * clears and restores the locale variables around a test, and DeviceIdTest points the data path at
 * a temporary folder. The id tests move that path or write the id file before calling DeviceId,
 * because the result depends on the folder set at that moment.
 */
#include "platform/device/device.h"

#include "platform/core/log.h"
#include "platform/storage/files.h"
#include "platform/storage/storage.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using Engine::DeviceLanguage;
namespace Device = Engine::Device;

struct LocaleCase {
  const char* locale;
  DeviceLanguage expected;
};

class LocaleTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTest, MapsLocaleNameToLanguage) {
  EXPECT_EQ(Engine::DeviceLanguageName(Device::LanguageFromLocale(GetParam().locale)),
            Engine::DeviceLanguageName(GetParam().expected))
      << GetParam().locale;
}

// Region or script picks the Chinese variant: CN, SG and Hans give simplified, TW, HK and Hant
// give traditional, and a bare zh stays plain Chinese. Case does not matter (EN_gb), and an
// encoding or modifier is dropped, so de_DE@euro is German. C and POSIX name no language, and
// neither does a string of separators.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTest,
    testing::Values(
        LocaleCase{"zh_CN.UTF-8", DeviceLanguage::ChineseSimplified},
        LocaleCase{"zh_SG", DeviceLanguage::ChineseSimplified},
        LocaleCase{"zh_TW", DeviceLanguage::ChineseTraditional},
        LocaleCase{"zh_HK.UTF-8", DeviceLanguage::ChineseTraditional},
        LocaleCase{"zh-Hant-TW", DeviceLanguage::ChineseTraditional},
        LocaleCase{"zh-Hans", DeviceLanguage::ChineseSimplified}, LocaleCase{"zh", DeviceLanguage::Chinese},
        LocaleCase{"en_US.UTF-8", DeviceLanguage::English}, LocaleCase{"EN_gb", DeviceLanguage::English},
        LocaleCase{"de_DE@euro", DeviceLanguage::German}, LocaleCase{"ja_JP.eucJP", DeviceLanguage::Japanese},
        LocaleCase{"pt_BR", DeviceLanguage::Portuguese}, LocaleCase{"nb_NO", DeviceLanguage::Norwegian},
        LocaleCase{"C", DeviceLanguage::Unknown}, LocaleCase{"C.UTF-8", DeviceLanguage::Unknown},
        LocaleCase{"POSIX", DeviceLanguage::Unknown}, LocaleCase{"xx_YY", DeviceLanguage::Unknown},
        LocaleCase{"", DeviceLanguage::Unknown}, LocaleCase{"_-.@", DeviceLanguage::Unknown}));

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
  // Starts from cleared variables so that the locale of the machine running the test cannot change
  // the result.
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copies the text before unsetenv, which may invalidate the pointer from getenv. A variable
      // set to an empty string is saved too, so it comes back as empty and not as unset.
      if (value) saved_[name] = value;
      ::unsetenv(name);
    }
  }
  ~LocaleEnvironment() {
    for (const char* name : kNames) {
      auto it = saved_.find(name);
      if (it == saved_.end())
        ::unsetenv(name);
      else
        ::setenv(name, it->second.c_str(), 1);
    }
    // Runs even when a failed assertion leaves the test early, so an override cannot leak into the
    // next test.
    Device::SetLanguageOverride(std::nullopt);
  }
  void Set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
  // The constructor and destructor both walk this list, so a variable passed to Set but not named
  // here would keep its new value after the test.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved_;
};

struct EnvCase {
  // Becomes part of the test name, so it must be unique and free of spaces and punctuation.
  const char* name;
  std::map<std::string, std::string> variables;
  DeviceLanguage expected;
};

class EnvironmentTest : public testing::TestWithParam<EnvCase> {};

TEST_P(EnvironmentTest, FirstVariableWithAValueDecides) {
  LocaleEnvironment environment;
  for (const auto& [name, value] : GetParam().variables) environment.Set(name.c_str(), value.c_str());
  EXPECT_EQ(Engine::DeviceLanguageName(Device::LanguageFromEnvironment()),
            Engine::DeviceLanguageName(GetParam().expected));
}

// The order of precedence is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and a variable that yields no
// entry passes the choice on. LANGUAGE is a colon-separated list: in ":de:en" the empty first
// entry is skipped and de wins over LC_ALL, while "::" has no entry at all, so LANG decides.
INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentTest,
    testing::Values(
        EnvCase{"NothingSet", {}, DeviceLanguage::Unknown},
        EnvCase{"LangOnly", {{"LANG", "zh_CN.UTF-8"}}, DeviceLanguage::ChineseSimplified},
        EnvCase{"MessagesBeatLang",
                {{"LANG", "en_US"}, {"LC_MESSAGES", "zh_TW"}},
                DeviceLanguage::ChineseTraditional},
        EnvCase{"AllBeatsMessages", {{"LC_MESSAGES", "zh_TW"}, {"LC_ALL", "fr_FR"}}, DeviceLanguage::French},
        EnvCase{
            "LanguageListFirstEntry", {{"LANGUAGE", ":de:en"}, {"LC_ALL", "fr_FR"}}, DeviceLanguage::German},
        EnvCase{"EmptyValuesSkipped",
                {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US"}},
                DeviceLanguage::English},
        EnvCase{
            "EmptyLanguageListSkipped", {{"LANGUAGE", "::"}, {"LANG", "ru_RU"}}, DeviceLanguage::Russian}),
    [](const testing::TestParamInfo<EnvCase>& info) { return std::string(info.param.name); });

TEST(DeviceLanguageTest, OverrideWinsAndCanBeCleared) {
  LocaleEnvironment environment;
  environment.Set("LANG", "en_US.UTF-8");
  Device::SetLanguageOverride(DeviceLanguage::ChineseTraditional);
  EXPECT_EQ(Device::Language(), DeviceLanguage::ChineseTraditional);
  Device::SetLanguageOverride(std::nullopt);
  EXPECT_EQ(Device::Language(), DeviceLanguage::English);
}

TEST(DeviceLanguageTest, NamesCoverEveryValue) {
  EXPECT_EQ(Engine::DeviceLanguageName(DeviceLanguage::ChineseSimplified), "ChineseSimplified");
  EXPECT_EQ(Engine::DeviceLanguageName(DeviceLanguage::Vietnamese), "Vietnamese");
  EXPECT_EQ(Engine::DeviceLanguageName(static_cast<DeviceLanguage>(250)), "Unknown");
}

// Points the persistent data folder at a fresh temporary folder for one test.
class DeviceIdTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "parkline-device-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why it needs a writable buffer;
    // folder_ is set only after it succeeds.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Engine::Storage::SetPersistentDataPath(folder_);
  }
  void TearDown() override {
    Engine::Storage::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string folder_;
};

TEST_F(DeviceIdTest, MadeOnceAndReadBackFromTheFile) {
  std::string id = Device::DeviceId();
  EXPECT_TRUE(Device::IsUuid(id)) << id;
  // Index 14 holds the UUID version digit. Index 19 holds the variant digit, whose two top bits
  // are 10, so it is 8, 9, a or b.
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  EXPECT_EQ(Device::DeviceIdPath(), folder_ + "/device_id");
  EXPECT_EQ(Engine::Files::ReadAllText(Device::DeviceIdPath()).value_or(""), id);
  EXPECT_EQ(Device::DeviceId(), id);

  // Another run: the file gives the same id even when nothing is cached for this folder.
  std::string other = folder_ + "/other";
  Engine::Storage::SetPersistentDataPath(other);
  std::string otherId = Device::DeviceId();
  EXPECT_NE(otherId, id);
  Engine::Storage::SetPersistentDataPath(folder_);
  EXPECT_EQ(Device::DeviceId(), id);
}

TEST_F(DeviceIdTest, SavedIdIsKeptAndNormalised) {
  // The white space around the saved id is trimmed and its hex digits become lower case.
  ASSERT_TRUE(Engine::Files::WriteAllText(folder_ + "/device_id", " 0123ABCD-89AB-4DEF-8123-456789ABCDEF\n"));
  EXPECT_EQ(Device::DeviceId(), "0123abcd-89ab-4def-8123-456789abcdef");
}

TEST_F(DeviceIdTest, DamagedFileIsReplacedByANewId) {
  ASSERT_TRUE(Engine::Files::WriteAllText(folder_ + "/device_id", "not an id"));
  Engine::LogCapture log;
  std::string id = Device::DeviceId();
  EXPECT_TRUE(Device::IsUuid(id));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "not a UUID"));
  EXPECT_EQ(Engine::Files::ReadAllText(folder_ + "/device_id").value_or(""), id);
}

TEST_F(DeviceIdTest, IdsDifferBetweenDevices) {
  std::set<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    // Each new folder stands for a fresh device; the set reaches 8 only if no id repeats.
    Engine::Storage::SetPersistentDataPath(folder_ + "/d" + std::to_string(i));
    ids.insert(Device::DeviceId());
  }
  EXPECT_EQ(ids.size(), 8u);
}

TEST_F(DeviceIdTest, UnwritableFolderStillGivesOneIdForTheRun) {
  // A data folder below a plain file can never be created, not even by root.
  ASSERT_TRUE(Engine::Files::WriteAllText(folder_ + "/file", "x"));
  Engine::Storage::SetPersistentDataPath(folder_ + "/file/data");
  Engine::LogCapture log;
  std::string id = Device::DeviceId();
  EXPECT_TRUE(Device::IsUuid(id));
  // With no file to read back, the id has to be kept in memory, or this second call would make a
  // new one.
  EXPECT_EQ(Device::DeviceId(), id);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "for this run only"));
}

struct UuidCase {
  const char* text;
  bool valid;
};

class UuidTest : public testing::TestWithParam<UuidCase> {};

TEST_P(UuidTest, RecognisesTheForm) { EXPECT_EQ(Device::IsUuid(GetParam().text), GetParam().valid); }

// Upper case is valid here although DeviceId returns lower case. The rejected texts lack hyphens,
// are one digit short, hold a g, have an underscore in place of the last hyphen, or are empty.
INSTANTIATE_TEST_SUITE_P(Forms, UuidTest,
                         testing::Values(UuidCase{"0123abcd-89ab-4def-8123-456789abcdef", true},
                                         UuidCase{"0123ABCD-89AB-4DEF-8123-456789ABCDEF", true},
                                         UuidCase{"0123abcd89ab4def8123456789abcdef", false},
                                         UuidCase{"0123abcd-89ab-4def-8123-456789abcde", false},
                                         UuidCase{"0123abcg-89ab-4def-8123-456789abcdef", false},
                                         UuidCase{"0123abcd-89ab-4def-8123_456789abcdef", false},
                                         UuidCase{"", false}));

} // namespace
