/*
 * Checks loading that looks in the current language's folder first and then at the plain path.
 * Typed, untyped and asynchronous asset loads, streaming files and download files follow this
 * order. The language comes from the shared Localization state, so a test sets it before it asks,
 * and asynchronous answers arrive while frames are stepped.
 */
#include "library/localization/lresources.h"

#include <gtest/gtest.h>

#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "tests/library/localization/localization_fixture.h"

namespace {

using Engine::TextAsset;
using LocalizationTest::LocalizationFixture;
using ResourcesTest::Archive;
using ResourcesTest::TextOf;
using VelPlugin::Localization::LanguageEnum;
using VelPlugin::Localization::Localization;
using VelPlugin::Localization::LResources;
using VelPlugin::Update::Asset;

class LResourcesTest : public LocalizationFixture {
protected:
  // Title exists in both places with different texts and Only just in the plain one, so the text
  // that comes back shows where the asset was found.
  void SetUp() override {
    LocalizationFixture::SetUp();
    WriteBuiltIn("UI/Title.txt", "plain");
    WriteBuiltIn("zh/UI/Title.txt", "简体");
    WriteBuiltIn("UI/Only.txt", "plain only");
  }
};

struct LookupCase {
  LanguageEnum language;
  const char* path;
  const char* expected;
};

class LResourcesLookupTest : public LResourcesTest, public testing::WithParamInterface<LookupCase> {};

// Asks for the same path in five ways, which have to agree: by type object, untyped, by template
// type, and the two asynchronous forms.
TEST_P(LResourcesLookupTest, LanguageFolderFirstThenPlainPath) {
  Localization::SetLanguage(GetParam().language);
  EXPECT_EQ(TextOf(LResources::Load(GetParam().path, Engine::Reflection::TypeOf<TextAsset>())),
            GetParam().expected);
  EXPECT_EQ(TextOf(LResources::Load(GetParam().path)), GetParam().expected);
  auto typed = LResources::Load<TextAsset>(GetParam().path);
  // The typed load returns null when nothing is found. It is mapped to the text TextOf gives for
  // no asset, so one expected value fits all five.
  EXPECT_EQ(typed ? typed->Text() : "<none>", GetParam().expected);

  std::vector<std::string> answers;
  // The callback runs for a missing asset too, so a caller must check what it is handed and cannot
  // take the call itself as success.
  LResources::LoadAsync<TextAsset>(GetParam().path, [&](const Asset& a) { answers.push_back(TextOf(a)); });
  LResources::LoadAsync(GetParam().path, [&](const Asset& a) { answers.push_back(TextOf(a)); });
  Step(4);
  EXPECT_EQ(answers, (std::vector<std::string>{GetParam().expected, GetParam().expected}));
}

INSTANTIATE_TEST_SUITE_P(Lookups, LResourcesLookupTest,
                         testing::Values(LookupCase{LanguageEnum::zh, "UI/Title", "简体"},
                                         LookupCase{LanguageEnum::en, "UI/Title", "plain"},
                                         LookupCase{LanguageEnum::zh, "UI/Only", "plain only"},
                                         LookupCase{LanguageEnum::unkonwn, "UI/Title", "plain"},
                                         LookupCase{LanguageEnum::zh, "UI/Missing", "<none>"},
                                         LookupCase{LanguageEnum::unkonwn, "UI/Missing", "<none>"}));

// Both loads return null, but for different reasons: an asset of another type is logged as an
// error, whereas a path with no asset stays silent.
TEST_F(LResourcesTest, TypedLoadThatFindsOnlyAnotherTypeLogsTheCastError) {
  Localization::SetLanguage(LanguageEnum::zh);
  Log().Clear();
  EXPECT_EQ(LResources::Load<Engine::ObjectTemplate>("UI/Title"), nullptr);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "is a TextAsset, not a ObjectTemplate"));
  Log().Clear();
  EXPECT_EQ(LResources::Load<Engine::ObjectTemplate>("UI/Missing"), nullptr);
  EXPECT_EQ(Log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(LResourcesTest, LanguageOverrideInTheDownloadFolder) {
  Localization::SetLanguage(LanguageEnum::zh);
  // A download file is named after the full path with its slashes written as _!_, so zh/UI/Title
  // becomes zh_!_UI_!_Title. It wins over the built-in zh text, which is present as well.
  WriteDownload("zh_!_UI_!_Title", Archive({{"Title.txt", "下载"}}));
  EXPECT_EQ(TextOf(LResources::Load("UI/Title")), "下载");
}

TEST_F(LResourcesTest, StreamingAssetsLanguageFirst) {
  WriteStreaming("conf.txt", "plain");
  WriteStreaming("zht/conf.txt", "繁體");
  Localization::SetLanguage(LanguageEnum::zht);
  EXPECT_EQ(LResources::LoadStreamingAsset("conf.txt")->Text(), "繁體");
  Localization::SetLanguage(LanguageEnum::zh);
  EXPECT_EQ(LResources::LoadStreamingAsset("conf.txt")->Text(), "plain");
  // A missing streaming file gives a result object that reports an error, not null.
  EXPECT_TRUE(LResources::LoadStreamingAsset("missing.txt")->HasError());

  std::vector<std::string> answers;
  LResources::LoadStreamingAssetAsync("conf.txt", [&](const auto& r) { answers.push_back(r->Text()); });
  // Changed while the first request is still open. That one answers "plain" all the same, so it
  // keeps the language of the moment it was started.
  Localization::SetLanguage(LanguageEnum::zht);
  LResources::LoadStreamingAssetAsync("conf.txt", [&](const auto& r) { answers.push_back(r->Text()); });
  Step(4);
  // The fallback of the first takes one more request, so the second answers first.
  EXPECT_EQ(answers, (std::vector<std::string>{"繁體", "plain"}));
}

TEST_F(LResourcesTest, DownloadFileByLanguageThenPlain) {
  WriteDownload("Guide", ResourcesTest::ToBytes("x"));
  Localization::SetLanguage(LanguageEnum::zh);
  auto file = LResources::ReqFile("Guide");
  ASSERT_TRUE(file);
  // No zh version exists, so the plain file answers. When neither is there, ReqFile returns an
  // empty result, as the check below shows.
  EXPECT_EQ(file->Name, "Guide");
  EXPECT_FALSE(LResources::ReqFile("Other"));
}

} // namespace
