/*
 * Drives UResources, and the ResManager behind it, in a headless world over files written by the
 * fixture. A load looks in the manager's cache, then for an override in the download folder, and
 * without one among the built-in resources; what came from an override is cached by path and type.
 * Asynchronous requests wait in a queue per key until frames are stepped. Scene archives take
 * their own way: ReqScene opens and records one, and the next scene load closes it. Changes on
 * disk count once the download folder is read again, which WriteDownload does itself.
 */
#include "library/resources/res_manager.h"

#include <gtest/gtest.h>

#include "library/resources/uresources.h"
#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/scene_object.h"
#include "tests/library/resources/resource_fixture.h"

namespace ResManagerTestTypes {

// An asset type whose decoder counts how often an archive entry is actually read.
struct Counted {
  std::string text;
};
PARKLINE_REFLECT_DECLARE(Counted);
PARKLINE_REGISTER_STRUCT(Counted, "Counted") {}
// Shared by way of a global because the registered decoder captures nothing and may outlive the
// test that installs it; a test sets it to 0 before counting.
inline int decodes = 0;

} // namespace ResManagerTestTypes

namespace {

using Engine::LogLevel;
using Engine::ObjectTemplate;
using Engine::TextAsset;
using ResManagerTestTypes::Counted;
using ResourcesTest::Archive;
using ResourcesTest::TextOf;
using ResourcesTest::ToBytes;
using VelPlugin::Update::Asset;
using VelPlugin::Update::AssetKey;
using VelPlugin::Update::ResManager;
using VelPlugin::Update::UResources;
using VelPlugin::Update::WebRequest;

constexpr const char* kCarTemplate = R"({"objects": [{"name": "Car1R"}]})";

class ResManagerTest : public ResourcesTest::ResourceFixture {};

// ------------------------------------------------------------------ the manager object

TEST_F(ResManagerTest, AccessorMakesOnePersistentManager) {
  ResManager* manager = ResManager::Ins();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetObject().Name(), "ResManager(AUTO)");
  EXPECT_TRUE(manager->GetObject().GetScene().IsPersistent());
  EXPECT_EQ(ResManager::Ins(), manager);
  EXPECT_TRUE(Engine::Files::IsDirectory(ResManager::DownloadFolder())); // made when it woke

  // Loading a scene replaces the objects of the one before. The manager sits in the persistent
  // scene, so its address must still be the same afterwards.
  headless_->RegisterScene("Other", [](Engine::SceneBuilder& b) { b.CreateObject("Thing"); });
  ASSERT_TRUE(headless_->LoadScene("Other"));
  EXPECT_EQ(ResManager::Ins(), manager);
}

TEST_F(ResManagerTest, DestroyingAnOlderManagerKeepsTheNewerInstance) {
  ResManager* first = ResManager::Ins();
  auto& second = World().CreateObject("Second").AddComponent<ResManager>();
  EXPECT_EQ(ResManager::Ins(), &second);
  // The older manager must not clear the instance when it goes, since the instance now points to
  // the other one. Destroying the current one does clear it, and the next Ins() makes a manager
  // afresh.
  World().DestroyImmediate(first->GetObject());
  EXPECT_EQ(ResManager::Ins(), &second);
  World().DestroyImmediate(second.GetObject());
  ResManager* third = ResManager::Ins();
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, &second);
  EXPECT_EQ(third->GetObject().Name(), "ResManager(AUTO)");
}

TEST_F(ResManagerTest, WithoutAWorldOnlyBuiltInResourcesLoad) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  // With no current World there is no place to make a manager. The load then logs that error and
  // still falls back to the built-in resource, and the World is put back before the fixture is
  // torn down.
  Engine::World::SetCurrent(nullptr);
  EXPECT_EQ(TextOf(UResources::Load("Texts/Hello", Engine::Reflection::TypeOf<TextAsset>())), "built-in");
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "no World is current"));
  Engine::World::SetCurrent(&World());
}

TEST_F(ResManagerTest, ReadsOnlyTopLevelFilesOfTheDownloadFolder) {
  // The folder is made before WriteDownload reads the directory again, so the count of 1 shows
  // that "sub" was passed over.
  std::filesystem::create_directories(ResManager::DownloadFolder() + "sub");
  WriteDownload("UI_!_Atlas", ToBytes("abc"));
  ASSERT_EQ(Manager().DownloadedFiles.size(), 1u);
  auto file = UResources::ReqFile("UI_!_Atlas");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FullName, ResManager::DownloadFolder() + "UI_!_Atlas");
  EXPECT_EQ(file->Length, 3u);
  EXPECT_FALSE(UResources::ReqFile("sub"));
  // ReqFile wants the file's name as stored. "UI/Atlas" is a resource path, whose file is
  // "UI_!_Atlas", and it is not translated here.
  EXPECT_FALSE(UResources::ReqFile("UI/Atlas"));
}

// ------------------------------------------------------------------ blocking loads

TEST_F(ResManagerTest, DownloadFileOverridesTheBuiltInResourceUntilRemoved) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  EXPECT_EQ(TextOf(UResources::Load("Texts/Hello", Engine::Reflection::TypeOf<TextAsset>())), "built-in");
  EXPECT_TRUE(Manager().CachedObjects.empty()); // built-in resources are not the manager's to cache

  // An override's file name is the resource path with "_!_" in place of the slash, and its entry
  // is named after the last part: "Texts/Hello" is looked up as "Hello" in "Texts_!_Hello".
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  auto first = UResources::Load<TextAsset>("Texts/Hello");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Text(), "download");
  EXPECT_EQ(UResources::Load<TextAsset>("Texts/Hello"), first); // cached

  // Removing the file must also drop the cached copy, or the next load would still answer
  // "download".
  RemoveDownload("Texts_!_Hello");
  EXPECT_EQ(TextOf(UResources::Load("Texts/Hello", Engine::Reflection::TypeOf<TextAsset>())), "built-in");
}

TEST_F(ResManagerTest, CacheIsKeyedByPathAndType) {
  // Both entries answer to the name "Car1R", so the wanted type decides which is decoded. With the
  // path alone as key, the second load would get the cached text instead of the template.
  WriteDownload("Prefabs_!_Car1R", Archive({{"Car1R.template.json", kCarTemplate}, {"Car1R.txt", "notes"}}));
  auto text = UResources::Load<TextAsset>("Prefabs/Car1R");
  auto car = UResources::Load<ObjectTemplate>("Prefabs/Car1R");
  ASSERT_TRUE(text);
  ASSERT_TRUE(car);
  EXPECT_EQ(text->Text(), "notes");
  EXPECT_EQ(car->Name(), "Car1R");
  EXPECT_EQ(Manager().CachedObjects.size(), 2u);
  EXPECT_EQ(UResources::Load<ObjectTemplate>("Prefabs/Car1R"), car);
  EXPECT_EQ(UResources::Load<TextAsset>("Prefabs/Car1R"), text);
}

TEST_F(ResManagerTest, UntypedLoadTakesWhatTheResourceIs) {
  WriteBuiltIn("Prefabs/Car1R.template.json", kCarTemplate);
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  EXPECT_TRUE(UResources::Load("Prefabs/Car1R").Is<ObjectTemplate>());
  EXPECT_TRUE(UResources::Load("Texts/Hello").Is<TextAsset>());
  // The override need not be of the built-in's type: here a template takes the place of a text,
  // and an untyped load follows the entry found.
  WriteDownload("Texts_!_Hello", Archive({{"Hello.template.json", kCarTemplate}}));
  EXPECT_TRUE(UResources::Load("Texts/Hello").Is<ObjectTemplate>());
  EXPECT_FALSE(UResources::Load("Texts/Missing"));
}

TEST_F(ResManagerTest, TypedLoadOfAnotherTypeIsALoggedCastError) {
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  Asset asset = UResources::Load("Texts/Hello");
  ASSERT_TRUE(asset.Is<TextAsset>());
  // The argument of As is the name to quote in the error; the failed cast yields null and does not
  // throw.
  EXPECT_EQ(asset.As<ObjectTemplate>("Texts/Hello"), nullptr);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "\"Texts/Hello\" is a TextAsset, not a ObjectTemplate"));
}

TEST_F(ResManagerTest, TypedLoadThatFindsOnlyAnotherTypeLogsTheCastError) {
  const std::string castError = "is a TextAsset, not a ObjectTemplate";
  // Overridden: the text is loaded and cached first, then asked for as a template.
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  ASSERT_TRUE(UResources::Load<TextAsset>("Texts/Hello"));
  EXPECT_EQ(UResources::Load<ObjectTemplate>("Texts/Hello"), nullptr);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "\"Texts/Hello\" " + castError));
  // Built in.
  WriteBuiltIn("Texts/Plain.txt", "built-in");
  EXPECT_EQ(UResources::Load<ObjectTemplate>("Texts/Plain"), nullptr);
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "\"Texts/Plain\" " + castError));
  EXPECT_EQ(Log().Count(LogLevel::Error), 2u);
  // Nothing at all is no cast error.
  Log().Clear();
  EXPECT_EQ(UResources::Load<ObjectTemplate>("Texts/Missing"), nullptr);
  EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
}

struct MissCase {
  const char* name;
  bool withOverride;
  std::vector<std::pair<std::string, std::string>> entries;
};

// The parameter comes through WithParamInterface because ResManagerTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class MissingAssetTest : public ResManagerTest, public testing::WithParamInterface<MissCase> {};

TEST_P(MissingAssetTest, YieldsNothingAndCachesNothing) {
  if (GetParam().withOverride) WriteDownload("Texts_!_Hello", Archive(GetParam().entries));
  EXPECT_FALSE(UResources::Load<TextAsset>("Texts/Hello"));
  // Starts out filled, so that an empty asset afterwards can come from the callback alone.
  Asset async = Asset(std::make_shared<TextAsset>("x", "x"));
  int calls = 0;
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) {
    async = a;
    ++calls;
  });
  Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(async);
  // Nothing is cached as a text; the template that the cast error names may be, as any untyped
  // load would cache it.
  EXPECT_FALSE(
      Manager().CachedObjects.contains(AssetKey{"Texts/Hello", &Engine::Reflection::TypeOf<TextAsset>()}));
  for (const auto& [key, cached] : Manager().CachedObjects) EXPECT_TRUE(cached.Is<ObjectTemplate>());
  EXPECT_TRUE(Manager().AsyncLoadingQueue.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Misses, MissingAssetTest,
    testing::Values(MissCase{"NoFileAnywhere", false, {}},
                    MissCase{"ArchiveWithoutIt", true, {{"Other.txt", "x"}}},
                    MissCase{"ArchiveWithAnotherType", true, {{"Hello.template.json", kCarTemplate}}}),
    [](const testing::TestParamInfo<MissCase>& info) { return std::string(info.param.name); });

TEST_F(ResManagerTest, CorruptOverrideGivesNothingAndIsLogged) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  WriteDownload("Texts_!_Hello", ToBytes("this is not an archive"));
  // A broken override hides the built-in text and does not fall back to it, so a damaged download
  // shows up as a miss plus an error.
  EXPECT_FALSE(UResources::Load<TextAsset>("Texts/Hello"));
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "\"Texts_!_Hello\" is no intact asset archive"));

  std::vector<bool> got;
  for (int i = 0; i < 2; ++i)
    UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) { got.push_back(bool(a)); });
  Step(2);
  EXPECT_EQ(got, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Manager().AsyncLoadingQueue.empty());
}

TEST_F(ResManagerTest, RefusedOverrideIsRememberedUntilTheFolderIsReadAgain) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  // Junk whose first bytes are no archive header, and a file beyond the size an archive may have
  // (sparse: it takes no room); neither is read whole.
  WriteDownload("Texts_!_Hello", ToBytes(std::string(1 << 20, 'x')));
  WriteDownload("Texts_!_Huge", Archive({{"Huge.txt", "small"}}));
  // The file starts as a sound archive and is then grown, so its size is the sole ground for
  // refusal. MaxArchiveSize is 536870912 bytes, 512 MiB, and one more gives the number in the
  // message.
  std::filesystem::resize_file(ResManager::DownloadFolder() + "Texts_!_Huge",
                               VelPlugin::Update::MaxArchiveSize + 1);
  Manager().ReadDownloadFolder();
  const std::pair<const char*, const char*> refused[] = {
      {"Texts/Hello",
       "\"Texts_!_Hello\" is no intact asset archive: it does not start with an archive header"},
      {"Texts/Huge",
       "\"Texts_!_Huge\" is no intact asset archive: its 536870913 bytes are more than an archive may hold"},
  };
  for (const auto& [path, message] : refused) {
    SCOPED_TRACE(path);
    Log().Clear();
    EXPECT_FALSE(UResources::Load<TextAsset>(path));
    EXPECT_TRUE(Log().Contains(LogLevel::Error, message));
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "not read again until the download folder is"));
    // Remembered: later loads, blocking or not, neither read the file nor log again.
    Log().Clear();
    EXPECT_FALSE(UResources::Load<TextAsset>(path));
    // Becomes true if the callback runs and its asset is empty, so neither a lost callback nor a
    // wrong success passes.
    bool answered = false;
    UResources::LoadAsync<TextAsset>(path, [&](const Asset& a) { answered = !a; });
    Step(2);
    EXPECT_TRUE(answered);
    EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
  }
  // Replaced by a sound archive, the file is still refused until the folder is read again.
  const Engine::Bytes sound = Archive({{"Hello.txt", "download"}});
  // WriteFile puts the archive in place without reading the folder, unlike WriteDownload; that is
  // what keeps the refusal in force for the next load.
  WriteFile(ResManager::DownloadFolder() + "Texts_!_Hello", std::string(sound.begin(), sound.end()));
  EXPECT_FALSE(UResources::Load<TextAsset>("Texts/Hello"));
  Manager().ReadDownloadFolder();
  EXPECT_EQ(TextOf(UResources::Load("Texts/Hello", Engine::Reflection::TypeOf<TextAsset>())), "download");
}

TEST_F(ResManagerTest, ADamagedArchiveIsRefusedOnceAsAScene) {
  Engine::Bytes damaged = Archive({{"Level_3.scene.json", R"({"objects": []})"}});
  damaged.back() ^= 0xFF; // the entry's checksum no longer matches
  WriteDownload("Level_3", damaged);
  // The header is sound here and the damage lies in the entry's data, so the refusal comes from
  // the entry's checksum. It is remembered in the same way, for blocking and asynchronous requests
  // alike.
  EXPECT_FALSE(UResources::ReqScene("Level_3"));
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "the checksum of \"Level_3.scene.json\" does not match"));
  Log().Clear();
  EXPECT_FALSE(UResources::ReqScene("Level_3"));
  bool loadable = true;
  UResources::ReqSceneAsync("Level_3", [&](bool ok) { loadable = ok; });
  Step(2);
  EXPECT_FALSE(loadable);
  EXPECT_EQ(Log().Count(LogLevel::Error), 0u);
}

TEST_F(ResManagerTest, ThrowingCallbackDoesNotStopTheOthers) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  int after = 0;
  // Both callbacks wait under one key and are called one after the other. An exception has to be
  // caught around the single call, or the second listener would go without its answer.
  UResources::LoadAsync<TextAsset>("Texts/Hello",
                                   [](const Asset&) { throw std::runtime_error("listener broke"); });
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset&) { ++after; });
  Step(2);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "listener broke"));
}

// ------------------------------------------------------------------ asynchronous loads

TEST_F(ResManagerTest, AsyncLoadsOfOnePathShareOneLoadAndAnswerInOrder) {
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  std::vector<std::pair<int, std::shared_ptr<TextAsset>>> answers;
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) {
    answers.push_back({1, a.As<TextAsset>()});
  });
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) {
    answers.push_back({2, a.As<TextAsset>()});
  });
  // One key with two callbacks: the second request joined the first and started no load of its
  // own.
  ASSERT_EQ(Manager().AsyncLoadingQueue.size(), 1u);
  EXPECT_EQ(Manager().AsyncLoadingQueue.begin()->second.size(), 2u);
  EXPECT_TRUE(answers.empty()); // never inside the call

  Step(2);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].first, 1);
  EXPECT_EQ(answers[1].first, 2);
  ASSERT_TRUE(answers[0].second);
  EXPECT_EQ(answers[0].second->Text(), "download");
  EXPECT_EQ(answers[0].second, answers[1].second); // one load: the same object
  EXPECT_TRUE(Manager().AsyncLoadingQueue.empty());

  // Now cached: answered at once, with the same object.
  std::shared_ptr<TextAsset> cached;
  // No Step follows. A cached asset is handed over inside the call, an uncached one in a later
  // frame, so callers must be ready for both.
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) { cached = a.As<TextAsset>(); });
  EXPECT_EQ(cached, answers[0].second);
}

TEST_F(ResManagerTest, AsyncLoadsOfOnePathReadTheArchiveOnce) {
  ResManagerTestTypes::decodes = 0;
  // Decoders are found by type and file extension, so ".counted" must match the entry packed below
  // for this one to run.
  VelPlugin::Update::RegisterArchiveType(
      Engine::Reflection::TypeOf<Counted>(), {".counted"},
      [](std::span<const std::uint8_t> bytes, std::string_view, std::string*) {
        ++ResManagerTestTypes::decodes;
        return Asset(std::make_shared<Counted>(Counted{std::string(bytes.begin(), bytes.end())}));
      });
  WriteDownload("Data_!_Probe", Archive({{"Probe.counted", "counted"}}));
  int answers = 0;
  // All three requests are made before a frame passes, while nothing is cached yet, so it is the
  // queue and not the cache that joins them.
  for (int i = 0; i < 3; ++i)
    UResources::LoadAsync<Counted>("Data/Probe", [&](const Asset& a) { answers += bool(a); });
  Step(3);
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(ResManagerTestTypes::decodes, 1);
}

TEST_F(ResManagerTest, AsyncLoadsOfOnePathWithTwoTypesAreSeparate) {
  WriteDownload("Prefabs_!_Car1R", Archive({{"Car1R.template.json", kCarTemplate}, {"Car1R.txt", "notes"}}));
  Asset text, car;
  UResources::LoadAsync<TextAsset>("Prefabs/Car1R", [&](const Asset& a) { text = a; });
  UResources::LoadAsync<ObjectTemplate>("Prefabs/Car1R", [&](const Asset& a) { car = a; });
  // The queue uses the same path and type pair as the cache; a request for one type must not be
  // answered with an asset of the other.
  EXPECT_EQ(Manager().AsyncLoadingQueue.size(), 2u);
  Step(2);
  EXPECT_TRUE(text.Is<TextAsset>());
  EXPECT_TRUE(car.Is<ObjectTemplate>());
}

TEST_F(ResManagerTest, AsyncBuiltInLoadIsNotCached) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  std::string got;
  UResources::LoadAsync("Texts/Hello", [&](const Asset& a) { got = TextOf(a); });
  Step(2);
  EXPECT_EQ(got, "built-in");
  EXPECT_TRUE(Manager().CachedObjects.empty());
}

TEST_F(ResManagerTest, ReadingTheFolderAgainKeepsPendingLoads) {
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  std::string got;
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) { got = TextOf(a); });
  Manager().ReadDownloadFolder(); // the updater changed the folder meanwhile
  // Reading the folder drops cached assets but must leave the queue, since the callbacks waiting
  // there would otherwise never be called.
  EXPECT_EQ(Manager().AsyncLoadingQueue.size(), 1u);
  Step(2);
  EXPECT_EQ(got, "download");
}

TEST_F(ResManagerTest, ALoadUnderWayWhenTheFolderChangesDoesNotCacheTheOldFile) {
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "old"}}));
  std::string got;
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) { got = TextOf(a); });
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "new"}})); // read again by the helper
  Step(2);
  EXPECT_EQ(got, "old") << "the load read its file before the change";
  // Had the old text gone into the cache, the load below would answer "old" although the folder
  // holds "new". The result is delivered to its caller and then forgotten.
  EXPECT_TRUE(Manager().CachedObjects.empty());
  EXPECT_EQ(TextOf(UResources::Load("Texts/Hello", Engine::Reflection::TypeOf<TextAsset>())), "new");
}

TEST_F(ResManagerTest, ASceneRequestUnderWayWhenTheFolderChangesAsksTheNewFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> replacement; // the scene file's new archive; nullopt: removed
    bool loadable;
  };
  const Case cases[] = {
      {"removed", std::nullopt, false},
      {"replaced by one without the scene", "Level_4.scene.json", false},
      {"replaced by one with the scene", "Level_3.scene.json", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDownload("Level_3", Archive({{"Level_3.scene.json", R"({"objects": []})"}}));
    std::optional<bool> answer;
    UResources::ReqSceneAsync("Level_3", [&](bool loadable) { answer = loadable; });
    // The change falls between request and answer. Unlike a plain load, which delivers the file it
    // began with, a scene request must answer for the folder as it is now, since its answer
    // promises that the scene can be loaded.
    if (c.replacement)
      WriteDownload("Level_3", Archive({{*c.replacement, R"({"objects": []})"}}));
    else
      RemoveDownload("Level_3");
    Step(2);
    // An optional without a value equals neither true nor false, so a callback that was never
    // called fails the comparison too.
    EXPECT_EQ(answer, c.loadable);
    EXPECT_EQ(Manager().CachedSceneBundles.contains("Level_3"), c.loadable);
    EXPECT_EQ(World().Scenes().HasScene("Level_3"), c.loadable);
    Manager().ReadDownloadFolder();
  }
}

TEST_F(ResManagerTest, DestroyingTheManagerWithLoadsUnderWayIsSafe) {
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  WriteDownload("Level_3", Archive({{"Level_3.scene.json", R"({"objects": []})"}}));
  int answers = 0;
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset&) { ++answers; });
  UResources::ReqSceneAsync("Level_3", [&](bool) { ++answers; });
  World().DestroyImmediate(Manager().GetObject());
  // What the destroyed manager had under way ends with its routines, touching nothing freed: the
  // queued callbacks are never called.
  Step(3);
  EXPECT_EQ(answers, 0);
  // A new manager starts afresh.
  std::string got;
  // The files are still in the folder, so the manager made by this call finds the override again.
  UResources::LoadAsync<TextAsset>("Texts/Hello", [&](const Asset& a) { got = TextOf(a); });
  Step(2);
  EXPECT_EQ(got, "download");
}

TEST_F(ResManagerTest, MissingCallbackIsSkipped) {
  WriteBuiltIn("Texts/Hello.txt", "built-in");
  // Calling an empty std::function throws, and a throwing callback is logged as an exception, so a
  // count of zero shows that the three kinds of request skip the call.
  UResources::LoadAsync<TextAsset>("Texts/Hello", nullptr);
  UResources::ReqSceneAsync("Nothing", nullptr);
  UResources::LoadStreamingAssetAsync("none.txt", nullptr);
  Step(3);
  EXPECT_EQ(Log().Count(LogLevel::Exception), 0u);
}

// ------------------------------------------------------------------ scene archives

constexpr const char* kLevelScene = R"({"objects": [{"name": "LevelRoot", "children": [{"name": "Spot"}]}]})";

TEST_F(ResManagerTest, SceneArchiveIsRecordedAndLoadable) {
  WriteDownload("Level_3", Archive({{"Scenes/Level_3.scene.json", kLevelScene}}));
  // A downloaded scene is unknown to the scene list until ReqScene has opened its archive, which
  // is why the request has to come before the load.
  EXPECT_FALSE(World().Scenes().HasScene("Level_3"));
  EXPECT_TRUE(UResources::ReqScene("Level_3"));
  EXPECT_TRUE(Manager().CachedSceneBundles.contains("Level_3"));
  ASSERT_TRUE(headless_->LoadScene("Level_3"));
  EXPECT_NE(World().Find("LevelRoot/Spot"), nullptr);
}

TEST_F(ResManagerTest, ArchiveWithOnlyOtherScenesIsNotRecorded) {
  // The archive opens, but "Level_3" is not in it: "Level_4" is another scene, and "Level_30"
  // merely starts with the wanted name. An archive without the scene must not be recorded.
  WriteDownload("Level_3",
                Archive({{"Scenes/Level_4.scene.json", kLevelScene}, {"Level_30.scene.json", kLevelScene}}));
  EXPECT_FALSE(UResources::ReqScene("Level_3"));
  EXPECT_TRUE(Manager().CachedSceneBundles.empty());
  bool answer = true;
  UResources::ReqSceneAsync("Level_3", [&](bool loadable) { answer = loadable; });
  Step(2);
  EXPECT_FALSE(answer);
  EXPECT_TRUE(Manager().CachedSceneBundles.empty());
  EXPECT_TRUE(Manager().AsyncLoadingSceneQueue.empty());
}

TEST_F(ResManagerTest, SceneRequestWithoutDownloadAnswersAtOnce) {
  headless_->RegisterScene("Menu", [](Engine::SceneBuilder& b) { b.CreateObject("Root"); });
  EXPECT_TRUE(UResources::ReqScene("Menu"));
  std::vector<bool> answers;
  // No download file means no archive to open, so the answer comes inside the call and no Step is
  // needed.
  UResources::ReqSceneAsync("Menu", [&](bool loadable) { answers.push_back(loadable); });
  UResources::ReqSceneAsync("Nowhere", [&](bool loadable) { answers.push_back(loadable); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(ResManagerTest, AsyncSceneRequestsShareOneOpen) {
  WriteDownload("Level_3", Archive({{"Level_3.scene.json", kLevelScene}}));
  std::vector<int> order;
  // The number gives the caller and its sign the answer, so {1, 2} shows both order and success.
  UResources::ReqSceneAsync("Level_3", [&](bool loadable) { order.push_back(loadable ? 1 : -1); });
  UResources::ReqSceneAsync("Level_3", [&](bool loadable) { order.push_back(loadable ? 2 : -2); });
  EXPECT_EQ(Manager().AsyncLoadingSceneQueue.size(), 1u);
  EXPECT_TRUE(order.empty());
  Step(2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Manager().CachedSceneBundles.contains("Level_3"));
  // Recorded: the next request answers at once.
  bool again = false;
  UResources::ReqSceneAsync("Level_3", [&](bool loadable) { again = loadable; });
  EXPECT_TRUE(again);
}

TEST_F(ResManagerTest, CorruptSceneArchiveIsNotLoadable) {
  WriteDownload("Level_3", ToBytes("garbage"));
  EXPECT_FALSE(UResources::ReqScene("Level_3"));
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "no intact asset archive"));
}

TEST_F(ResManagerTest, SceneLoadClosesArchivesAndClearsCachesOneFrameLater) {
  WriteDownload("Level_3", Archive({{"Level_3.scene.json", kLevelScene}}));
  WriteDownload("Texts_!_Hello", Archive({{"Hello.txt", "download"}}));
  // Held to the end so that its address cannot be reused, which makes the pointer comparison with
  // after meaningful.
  auto before = UResources::Load<TextAsset>("Texts/Hello");
  ASSERT_TRUE(UResources::ReqScene("Level_3"));
  // A copy of the shared pointer keeps the archive object around whatever the manager does with
  // its own, so that IsOpen can be asked after the scene load.
  auto archive = Manager().CachedSceneBundles.at("Level_3");

  ASSERT_TRUE(headless_->LoadScene("Level_3"));
  EXPECT_FALSE(archive->IsOpen());                               // at once
  EXPECT_NE(World().Find("LevelRoot"), nullptr);                 // what it built stays
  EXPECT_EQ(UResources::Load<TextAsset>("Texts/Hello"), before); // cache still there this frame

  // The caches go in a later frame than the archives close, so loads made right after the scene
  // change still get their cached assets.
  Step(2);
  EXPECT_TRUE(Manager().CachedSceneBundles.empty());
  EXPECT_TRUE(Manager().CachedObjects.empty());
  auto after = UResources::Load<TextAsset>("Texts/Hello");
  ASSERT_TRUE(after);
  EXPECT_NE(after, before); // loaded from the archive again
  EXPECT_EQ(after->Text(), "download");
  // The scene needs its archive again before it can load once more.
  EXPECT_FALSE(World().Scenes().HasScene("Level_3"));
  EXPECT_TRUE(UResources::ReqScene("Level_3"));
}

TEST_F(ResManagerTest, MalformedArchiveSceneLeavesTheCurrentSceneLoaded) {
  headless_->RegisterScene("Current", [](Engine::SceneBuilder& b) { b.CreateObject("Thing"); });
  ASSERT_TRUE(headless_->LoadScene("Current"));
  // Three ways for a scene to fail: a name of the wrong kind, a component type that is not known,
  // and text that is no JSON.
  const std::pair<const char*, const char*> scenes[] = {
      {"Level_3", R"({"objects": [{"name": 5}]})"},
      {"Level_4", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]})"},
      {"Level_5", "{ not json"},
  };
  for (const auto& [name, text] : scenes) {
    SCOPED_TRACE(name);
    WriteDownload(name, Archive({{std::string(name) + ".scene.json", text}}));
    // ReqScene succeeds, as the archive is intact and the scene's content is not judged before
    // LoadScene.
    ASSERT_TRUE(UResources::ReqScene(name));
    Log().Clear();
    EXPECT_FALSE(World().Scenes().LoadScene(name));
    EXPECT_TRUE(Log().Contains(LogLevel::Error, std::string(name) + ".scene.json"));
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "the loaded scenes stay"));
    Step(1);
    EXPECT_NE(World().Find("Thing"), nullptr) << "the current scene was not cleared";
    EXPECT_EQ(World().Scenes().ActiveScene().Name(), "Current");
  }
  // A sound archive scene still loads after the check, and replaces the current scene.
  WriteDownload("Level_6", Archive({{"Level_6.scene.json", kLevelScene}}));
  ASSERT_TRUE(UResources::ReqScene("Level_6"));
  ASSERT_TRUE(World().Scenes().LoadScene("Level_6"));
  Step(1);
  EXPECT_NE(World().Find("LevelRoot"), nullptr);
  EXPECT_EQ(World().Find("Thing"), nullptr);
}

TEST_F(ResManagerTest, BrokenSceneInArchiveFailsTheLoad) {
  WriteDownload("Level_3", Archive({{"Level_3.scene.json", R"({"objects": [{"name": 5}]})"}}));
  ASSERT_TRUE(UResources::ReqScene("Level_3"));
  // Either outcome is accepted: the load is refused, or it goes through but builds no LevelRoot.
  // The short-circuit keeps Find from running after a refusal.
  EXPECT_FALSE(World().Scenes().LoadScene("Level_3") && World().Find("LevelRoot"));
  EXPECT_TRUE(Log().Contains(LogLevel::Error, "Level_3.scene.json"));
}

// ------------------------------------------------------------------ streaming assets

TEST_F(ResManagerTest, StreamingAddressesAndTheirOverride) {
  const std::string streaming = Engine::Storage::StreamingAssetsPath();
  EXPECT_EQ(UResources::GetUpdatedStreamingAssetPath("Data/conf.json"),
            "file://" + streaming + "/Data/conf.json");
  // A streaming override is named differently from a resource's: folder and extension fall away,
  // so "Data/conf.json" and "Data/conf" both lead to the download file "conf".
  WriteDownload("conf", ToBytes("{}"));
  EXPECT_EQ(UResources::GetUpdatedStreamingAssetPath("Data/conf.json"),
            "file://" + ResManager::DownloadFolder() + "conf");
  EXPECT_EQ(UResources::GetUpdatedStreamingAssetPath("Data/conf"),
            "file://" + ResManager::DownloadFolder() + "conf");

  // A folder inside a package already is an address.
  Engine::Storage::SetStreamingAssetsPath("jar:file:///app.apk!/assets");
  EXPECT_EQ(UResources::GetUpdatedStreamingAssetPath("language.txt"),
            "jar:file:///app.apk!/assets/language.txt");
}

TEST_F(ResManagerTest, StreamingAssetRequests) {
  WriteStreaming("language.txt", "zh");
  auto request = UResources::LoadStreamingAsset("language.txt");
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->HasError());
  EXPECT_EQ(request->Text(), "zh");

  auto missing = UResources::LoadStreamingAsset("missing.txt");
  EXPECT_TRUE(missing->IsDone());
  EXPECT_TRUE(missing->HasError());

  WriteDownload("language", ToBytes("en"));
  std::string got;
  UResources::LoadStreamingAssetAsync("language.txt",
                                      [&](const std::shared_ptr<WebRequest>& r) { got = r->Text(); });
  EXPECT_EQ(got, "");
  Step(2);
  EXPECT_EQ(got, "en");
}

// ------------------------------------------------------------------ URL cache

TEST_F(ResManagerTest, UrlHashIsStableAndSigned) {
  // FNV-1a: values fixed for every run, so files written once are found later.
  EXPECT_EQ(ResManager::UrlHash(""), static_cast<std::int32_t>(2166136261u));
  // 0xE40C292C is 3826002220, above the signed maximum, so as int32 it is -468965076 and the cache
  // file is "/c/-468965076". The sign is part of the file name, and dropping it would lose track
  // of files saved earlier.
  EXPECT_EQ(ResManager::UrlHash("a"), static_cast<std::int32_t>(0xE40C292Cu));
  EXPECT_EQ(ResManager::CacheFile("/c/", "a"),
            "/c/" + std::to_string(static_cast<std::int32_t>(0xE40C292Cu)));
  EXPECT_EQ(ResManager::CacheFile("/c/", "a").substr(3, 1), "-");
  EXPECT_NE(ResManager::UrlHash("http://x/a.png"), ResManager::UrlHash("http://x/b.png"));
}

TEST_F(ResManagerTest, UrlCacheSavesLoadsAndRemoves) {
  const std::string dir = data_ + "/ADImages/";
  const std::string url = "file://" + assets_ + "/picture.png";
  WriteBuiltIn("picture.png", "PNGDATA");

  auto download = UResources::LoadAsset(dir, url); // not cached: the URL itself
  ASSERT_FALSE(download->HasError()) << download->Error();
  EXPECT_EQ(download->Url(), url);
  EXPECT_TRUE(UResources::SaveAsset(dir, url, *download)); // makes the folder
  const std::string file = ResManager::CacheFile(dir, url);
  EXPECT_EQ(Engine::Files::ReadAllText(file).value_or(""), "PNGDATA");

  // With the source gone, the bytes can come from the cache file alone.
  std::filesystem::remove(assets_ + "/picture.png");
  auto cached = UResources::LoadAsset(dir, url);
  EXPECT_EQ(cached->Url(), "file:///" + file);
  EXPECT_EQ(cached->Text(), "PNGDATA");

  std::string asyncText;
  UResources::LoadAssetAsync(dir, url, [&](const std::shared_ptr<WebRequest>& r) { asyncText = r->Text(); });
  Step(2);
  EXPECT_EQ(asyncText, "PNGDATA");

  // The request passed here has failed, yet the result is true: a cache file that exists already
  // is enough, whatever the request holds.
  EXPECT_TRUE(
      UResources::SaveAsset(dir, url, *UResources::LoadAsset(dir, "file:///nowhere"))); // exists already
  EXPECT_TRUE(UResources::RemoveAsset(dir, url));
  EXPECT_FALSE(Engine::Files::Exists(file));
  EXPECT_TRUE(UResources::RemoveAsset(dir, url)); // nothing left to remove
}

TEST_F(ResManagerTest, FailedDownloadsAreNeitherSavedNorRaised) {
  const std::string dir = data_ + "/ADImages/";
  auto failed = UResources::LoadAsset(dir, "http://127.0.0.1:1/a.png");
  EXPECT_TRUE(failed->HasError()); // no web transport installed in this suite
  // A failed request is reported by a false result and a logged exception; nothing is thrown at
  // the caller, and no file is left that a later load would take for the picture.
  EXPECT_FALSE(UResources::SaveAsset(dir, "http://127.0.0.1:1/a.png", *failed));
  EXPECT_TRUE(Log().Contains(LogLevel::Exception, "was not downloaded"));
  EXPECT_FALSE(Engine::Files::Exists(ResManager::CacheFile(dir, "http://127.0.0.1:1/a.png")));

  // A cache folder below a plain file cannot be made.
  WriteBuiltIn("picture.png", "PNGDATA");
  const std::string url = "file://" + assets_ + "/picture.png";
  auto good = UResources::LoadAsset(dir, url);
  // picture.png is a file, so no folder can be made below it. The count of 2 is one exception per
  // failed SaveAsset; the failed download itself adds none.
  EXPECT_FALSE(UResources::SaveAsset(assets_ + "/picture.png/cache/", url, *good));
  EXPECT_EQ(Log().Count(LogLevel::Exception), 2u);
}

TEST_F(ResManagerTest, TransportRunsOtherSchemes) {
  std::vector<std::shared_ptr<WebRequest>> started;
  int polls = 0;
  // A transport is a pair of functions: one starts a request, the other is called again and again
  // while a blocking load waits. Here the third poll completes the request, so polls ends at 3.
  VelPlugin::Update::SetWebTransport({[&](const std::shared_ptr<WebRequest>& r) { started.push_back(r); },
                                      [&] {
                                        if (++polls == 3) started.back()->Complete(ToBytes("remote"));
                                      }});
  auto request = UResources::LoadAsset(data_ + "/c/", "http://example.invalid/p.png");
  // Taken out before the checks, because its functions hold references to this test's local
  // variables and must not outlive them.
  VelPlugin::Update::SetWebTransport({});
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(request->Text(), "remote");
}

} // namespace
