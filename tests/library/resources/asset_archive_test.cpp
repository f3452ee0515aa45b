/*
 * Packs small archives in memory, opens them through AssetArchive::Open and asks for their entries
 * by name and type. Opening validates the header, the entry table and the checksums; an entry's
 * bytes are decoded when a load asks for them, and loaded assets outlive the closing of the
 * archive. Several damaged archives are made by patching bytes of a sound one at fixed offsets, so
 * those cases depend on the stored layout. PackArchive, ReadArchiveFile and the command line
 * packer are tried as well, to keep writer and reader in agreement.
 */
#include "library/resources/asset_archive.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/assets/object_template.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"
#include "platform/reflection/reflect.h"
#include "tests/library/resources/resource_fixture.h"

namespace ArchiveTest {

// A record type that the archive decodes through reflection: the described member names are the
// keys of its ".asset.json" text, so renaming a member changes what the JSON in the tests must
// say.
struct Tuning {
  std::string label;
  int count = 0;
};
BOOST_DESCRIBE_STRUCT(Tuning, (), (label, count))
PARKLINE_REFLECT_DECLARE(Tuning);
PARKLINE_REGISTER_STRUCT(Tuning, "Tuning") {}

} // namespace ArchiveTest

namespace {

using Engine::LogLevel;
using Engine::ObjectTemplate;
using Engine::TextAsset;
using ResourcesTest::Archive;
using ResourcesTest::ToBytes;
using VelPlugin::Update::AssetArchive;

// A failed expectation prints the archive's own error text but does not end the calling test,
// since gtest's fatal assertions need a function returning void. Callers therefore assert on the
// result again before they use it, as it may be null.
std::shared_ptr<AssetArchive> OpenOrFail(Engine::Bytes bytes) {
  std::string error;
  auto archive = AssetArchive::Open(std::move(bytes), "test", &error);
  EXPECT_TRUE(archive) << error;
  return archive;
}

TEST(AssetArchiveTest, ListsAndLoadsEntriesByName) {
  // The explicit length 3 on the last entry keeps its bytes 0, 1, 2; without it the string would
  // end at the leading zero and the entry would be empty.
  auto archive = OpenOrFail(Archive({{"Atlas.txt", "atlas"},
                                     {"Cars/Car1R.template.json", R"({"objects": [{"name": "Car1R"}]})"},
                                     {"Scenes/Level_3.scene.json", R"({"objects": []})"},
                                     {"Notes.bytes", std::string("\0\1\2", 3)}}));
  ASSERT_TRUE(archive);
  // Names come back whole, with folder and extension, and in the order they were packed: the scene
  // stands before "Notes.bytes", so the list is not sorted.
  EXPECT_EQ(archive->GetAllAssetNames(),
            (std::vector<std::string>{"Atlas.txt", "Cars/Car1R.template.json", "Scenes/Level_3.scene.json",
                                      "Notes.bytes"}));
  EXPECT_EQ(archive->GetAllScenePaths(), std::vector<std::string>{"Scenes/Level_3.scene.json"});

  auto text = archive->LoadAsset<TextAsset>("Atlas");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "atlas");
  EXPECT_EQ(text->Name(), "Atlas");
  auto binary = archive->LoadAsset<TextAsset>("Notes");
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->Text(), std::string("\0\1\2", 3));

  // By last part and by whole name.
  auto car = archive->LoadAsset<ObjectTemplate>("Car1R");
  ASSERT_TRUE(car);
  EXPECT_EQ(car->Name(), "Car1R");
  EXPECT_TRUE(archive->LoadAsset<ObjectTemplate>("Cars/Car1R"));

  // The untyped form takes the type from the extension.
  EXPECT_TRUE(archive->LoadAsset("Car1R").Is<ObjectTemplate>());
  EXPECT_TRUE(archive->LoadAsset("Atlas").Is<TextAsset>());
  // A scene is no text asset.
  EXPECT_FALSE(archive->LoadAsset("Level_3"));
  EXPECT_FALSE(archive->LoadAsset<TextAsset>("Level_3"));
  EXPECT_EQ(archive->FindScene("Level_3").value_or(""), "Scenes/Level_3.scene.json");
  EXPECT_FALSE(archive->FindScene("Level_4"));
}

TEST(AssetArchiveTest, MissingOrOtherTypeGivesNothing) {
  Engine::LogCapture log;
  auto archive = OpenOrFail(Archive({{"Atlas.txt", "atlas"}}));
  ASSERT_TRUE(archive);
  EXPECT_FALSE(archive->LoadAsset<TextAsset>("Missing"));
  EXPECT_FALSE(archive->LoadAsset<ObjectTemplate>("Atlas"));
  EXPECT_FALSE(archive->LoadAsset("Missing"));
  // "Atl" begins the name "Atlas" but is not the whole of it, and a partial match must not count.
  EXPECT_FALSE(archive->LoadAsset<TextAsset>("Atl"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(AssetArchiveTest, DataRecordsDecodeIntoTheirStruct) {
  Engine::Reflection::RegisterAll<ArchiveTest::Tuning>();
  // "Broken" gives a number where label needs a string. The archive still opens, because opening
  // checks the container and leaves the records undecoded until they are asked for.
  auto archive = OpenOrFail(Archive(
      {{"Tuning.asset.json", R"({"label": "fast", "count": 3})"}, {"Broken.asset.json", R"({"label": 5})"}}));
  ASSERT_TRUE(archive);
  auto tuning = archive->LoadAsset<ArchiveTest::Tuning>("Tuning");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->label, "fast");
  EXPECT_EQ(tuning->count, 3);
  // The record's type is not known from its name.
  EXPECT_FALSE(archive->LoadAsset("Tuning"));

  Engine::LogCapture log;
  EXPECT_FALSE(archive->LoadAsset<ArchiveTest::Tuning>("Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.asset.json"));
}

TEST(AssetArchiveTest, EntryThatDoesNotDecodeIsLogged) {
  Engine::LogCapture log;
  auto archive = OpenOrFail(Archive({{"Car.template.json", "{ not json"}}));
  ASSERT_TRUE(archive);
  EXPECT_FALSE(archive->LoadAsset<ObjectTemplate>("Car"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Car.template.json\" is no valid ObjectTemplate"));
}

TEST(AssetArchiveTest, ClosedArchiveGivesNothingButLoadedAssetsLive) {
  auto archive = OpenOrFail(Archive({{"Atlas.txt", "atlas"}}));
  ASSERT_TRUE(archive);
  // Taken before Close and read after it: the returned pointer must keep its text alive without
  // help from the open archive.
  auto text = archive->LoadAsset<TextAsset>("Atlas");
  archive->Close();
  EXPECT_FALSE(archive->IsOpen());
  EXPECT_FALSE(archive->LoadAsset<TextAsset>("Atlas"));
  EXPECT_TRUE(archive->GetAllAssetNames().empty());
  EXPECT_FALSE(archive->EntryBytes("Atlas.txt"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "atlas");
}

TEST(AssetArchiveTest, EmptyArchiveOpens) {
  // An archive with zero entries still has a header and is valid, whereas a buffer of zero bytes
  // is refused by the "Empty" case below.
  auto archive = OpenOrFail(Archive({}));
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->GetAllAssetNames().empty());
}

// One way to spoil an archive. name becomes the suffix of the test's name, so it may hold just
// letters, digits and underscores; damage edits the bytes in place; reason is a fragment the error
// text must contain.
struct CorruptCase {
  const char* name;
  std::function<void(Engine::Bytes&)> damage;
  const char* reason;
};

class CorruptArchiveTest : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptArchiveTest, DoesNotOpen) {
  // Two entries let a case show which one is hit: the last byte of the archive belongs to
  // "Other.txt", so flipping a bit in it must blame that entry and not "Atlas.txt".
  Engine::Bytes bytes = Archive({{"Atlas.txt", "atlas"}, {"Other.txt", "other"}});
  // Multi-byte header fields are stored low byte first. Writing 0x7F to byte 15 therefore makes
  // the table size at least 0x7F000000, about two billion bytes, and 0x10 in byte 11 makes the
  // count at least 268435456, while 2 in byte 4 is simply version 2.
  GetParam().damage(bytes);
  std::string error;
  EXPECT_FALSE(AssetArchive::Open(bytes, "UI_!_Atlas", &error));
  EXPECT_NE(error.find("\"UI_!_Atlas\" is no intact asset archive"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Header: magic 0-3, version 4-5, flags 6-7, count 8-11, table size 12-15, table CRC 16-19; the
// first entry's name length at 20.
INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptArchiveTest,
    testing::Values(
        CorruptCase{"Empty", [](Engine::Bytes& b) { b.clear(); }, "header"},
        CorruptCase{"NotAnArchive", [](Engine::Bytes& b) { b = ToBytes("PK\3\4 a zip file, not ours"); },
                    "header"},
        CorruptCase{"Version", [](Engine::Bytes& b) { b[4] = 2; }, "version 2"},
        CorruptCase{"Flags", [](Engine::Bytes& b) { b[6] = 1; }, "flags"},
        CorruptCase{"TableTooLong", [](Engine::Bytes& b) { b[15] = 0x7F; }, "past the end"},
        CorruptCase{"CountTooLarge", [](Engine::Bytes& b) { b[11] = 0x10; }, "entry count"},
        CorruptCase{"TableChanged", [](Engine::Bytes& b) { b[22] ^= 1; }, "entry table's checksum"},
        CorruptCase{"DataChanged", [](Engine::Bytes& b) { b.back() ^= 0x20; }, "checksum of \"Other.txt\""},
        CorruptCase{"Truncated", [](Engine::Bytes& b) { b.resize(b.size() - 2); }, "runs past the end"}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST(AssetArchiveTest, EntryCountBeyondTableIsRefused) {
  // One entry fewer declared than stored leaves bytes in the table.
  Engine::Bytes bytes = Archive({{"A.txt", "a"}, {"B.txt", "b"}});
  // Byte 8 is the low byte of the count, so 2 becomes 1. The reader then takes "A.txt" from the
  // table and finds the record of "B.txt" left over; the table itself is unchanged.
  bytes[8] = 1;
  std::string error;
  EXPECT_FALSE(AssetArchive::Open(bytes, "x", &error));
  EXPECT_NE(error.find("trailing bytes"), std::string::npos) << error;
}

// name is a std::string and not a C string so that a case can hold a zero byte in the middle.
struct NameCase {
  std::string name;
  bool valid;
};

class EntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, PackAcceptsOnlyValidNames) {
  EXPECT_EQ(VelPlugin::Update::IsValidEntryName(GetParam().name), GetParam().valid);
  std::string error;
  auto packed = VelPlugin::Update::PackArchive({{GetParam().name, ToBytes("x")}}, &error);
  EXPECT_EQ(packed.has_value(), GetParam().valid) << error;
}

INSTANTIATE_TEST_SUITE_P(Names, EntryNameTest,
                         testing::Values(NameCase{"Atlas.png", true},
                                         NameCase{"UI/Item/Cell.template.json", true}, NameCase{"", false},
                                         NameCase{"/abs.txt", false}, NameCase{"a/../b.txt", false},
                                         NameCase{"./a.txt", false}, NameCase{"a//b.txt", false},
                                         NameCase{"a\\b.txt", false}, NameCase{std::string("a\0b", 3), false},
                                         NameCase{std::string(1025, 'a'), false}));

// The packing tool and the reader agree on the stored form.
TEST(AssetArchiveTest, ToolOutputOpens) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  // mkdtemp overwrites the six X in place, which is why the template is a writable string;
  // afterwards folder holds the real path.
  std::string folder = (std::filesystem::temp_directory_path() / "parkline-archive-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  std::filesystem::create_directories(folder + "/in/Scenes");
  ASSERT_TRUE(Engine::Files::WriteAllText(folder + "/in/Scenes/Level_3.scene.json", R"({"objects": []})"));
  ASSERT_TRUE(Engine::Files::WriteAllText(folder + "/in/Atlas.txt", "atlas"));
  // Entry names are given relative to --root, and their order on the command line is the order the
  // archive must list them in. The single quotes keep a path with spaces in one argument.
  const std::string command = "'" + std::string(PARKLINE_SOURCE_DIR) + "/tools/make_archive' '" + folder +
                              "/out/Level_3' Scenes/Level_3.scene.json Atlas.txt --root '" + folder + "/in'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto bytes = Engine::Files::ReadAllBytes(folder + "/out/Level_3");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(bytes);
  auto archive = OpenOrFail(std::move(*bytes));
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->GetAllAssetNames(),
            (std::vector<std::string>{"Scenes/Level_3.scene.json", "Atlas.txt"}));
  auto text = archive->LoadAsset<TextAsset>("Atlas");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->Text(), "atlas");
}

TEST(AssetArchiveTest, ReadingAFileChecksTheHeaderBeforeTheRest) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("archive_read_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const std::string& name, const Engine::Bytes& bytes) {
    const std::string path = (folder / name).string();
    EXPECT_TRUE(Engine::Files::WriteAllBytes(path, bytes));
    return path;
  };
  const Engine::Bytes sound = Archive({{"a.txt", "alpha"}});
  Engine::Bytes wrongVersion = sound;
  wrongVersion[4] = 9;
  Engine::Bytes tableTooLong = sound;
  // 24 bytes leave 4 after the 20-byte header, fewer than the name "a.txt" alone needs.
  tableTooLong.resize(24); // the header says more table than the file has
  struct Case {
    const char* name;
    Engine::Bytes bytes;
    const char* error; // nullptr: read
  };
  // "Short" is smaller than a header, while "Junk" is long enough for one but has the wrong
  // content; both must get the same message.
  const Case cases[] = {
      {"Sound", sound, nullptr},
      {"Short", ToBytes("PKA"),
       "\"Short\" is no intact asset archive: it does not start with an archive header"},
      {"Junk", ToBytes(std::string(4096, 'j')), "it does not start with an archive header"},
      {"Version", wrongVersion, "version 9 is not supported"},
      {"Table", tableTooLong, "the entry table runs past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto bytes = VelPlugin::Update::ReadArchiveFile(write(c.name, c.bytes), c.name, &error);
    if (!c.error) {
      EXPECT_EQ(bytes, c.bytes);
      continue;
    }
    EXPECT_FALSE(bytes);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(VelPlugin::Update::ReadArchiveFile(folder.string(), "folder", &error));
  EXPECT_EQ(error, "\"folder\" is no regular file");
  EXPECT_FALSE(VelPlugin::Update::ReadArchiveFile((folder / "absent").string(), "absent", &error));
  EXPECT_NE(error.find("\"absent\" could not be opened"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

TEST(AssetArchiveTest, PackRefusesRepeatedNames) {
  std::string error;
  // The contents differ, so it is the repeated name alone that is refused.
  EXPECT_FALSE(VelPlugin::Update::PackArchive({{"A.txt", ToBytes("1")}, {"A.txt", ToBytes("2")}}, &error));
  EXPECT_NE(error.find("used twice"), std::string::npos);
}

} // namespace
