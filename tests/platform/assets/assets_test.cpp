/*
 * Checks how data files become resources and scene objects: texts, records, object templates and
 * scenes are read from a data folder or parsed from literals, built in a world and compared piece
 * by piece. The fixture makes its world the current one and captures the log, since many failures
 * show as a null result plus a logged message. Probe does most of the observing: its fields hold
 * the kinds of reference under test, and its wake adds to one list shared by the whole file, which
 * shows the wake order and whether references were set by then. Scene tests add the scene files to
 * the same set-up.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/assets.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/object_template.h"
#include "platform/assets/scene_files.h"
#include "platform/assets/text_asset.h"
#include "platform/core/log.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/storage/storage.h"

namespace AssetsTest {

// The engine creates the probes from data, so no test can hand them a list before they wake; they
// all write to this one. SetUp empties it, and a test that wants to see only later wakes must
// clear it again itself.
std::vector<std::string> wakes;

// Records its wake, with what its fields held at that moment.
class Probe : public Engine::Component {
public:
  std::string label;
  int count = 0;
  // One field for each kind of link these tests cover. The Ref fields point at objects, components
  // or transforms in the world and test as false while unset; the two shared pointers hold assets
  // and keep them alive even after the cache is cleared.
  Engine::Ref<Engine::SceneObject> target;
  Engine::Ref<Probe> peer;
  Engine::Ref<Engine::Transform> mount;
  std::vector<Engine::Ref<Probe>> peers;
  std::shared_ptr<Engine::ObjectTemplate> spawn;
  std::shared_ptr<Engine::TextAsset> text;

  // A probe labelled "car" whose peer is set writes "car+peer", without a peer just "car". Were
  // the fields filled only after the wake, the entry would be empty, so the list also proves that
  // values and references come first.
  void OnWake() override { wakes.push_back(label + (peer ? "+peer" : "")); }
  // Data reaches a field by the name listed here. A new field has to be added to this list too, or
  // a file that sets it gets the "no field or property" error.
  BOOST_DESCRIBE_CLASS(Probe, (Engine::Component), (label, count, target, peer, mount, peers, spawn, text),
                       (), ())
};
PARKLINE_REFLECT_DECLARE(Probe);
// The quoted name is what object files write as a component's "type"; it is also the name that
// error messages show.
PARKLINE_REGISTER_COMPONENT(Probe, "Probe", Engine::Component) {}

// Its constructor throws: building it fails halfway.
class Bomb : public Engine::Component {
public:
  Bomb() { throw std::runtime_error("bomb constructed"); }
};
PARKLINE_REFLECT_DECLARE(Bomb);
PARKLINE_REGISTER_COMPONENT(Bomb, "Bomb", Engine::Component) {}

// Registered as a struct and not as a component. It therefore serves twice: as a data record that
// loads from its own file, and as a known type that an object file must still refuse in its
// component list.
struct AESKey {
  std::string key;
  std::string iv;
};
BOOST_DESCRIBE_STRUCT(AESKey, (), (key, iv))
PARKLINE_REFLECT_DECLARE(AESKey);
PARKLINE_REGISTER_STRUCT(AESKey, "AESKey") {}

// Its field is not described to the reflection, so the value can only come from the loader that a
// test registers for this type.
struct Custom {
  std::string content;
};
PARKLINE_REFLECT_DECLARE(Custom);
PARKLINE_REGISTER_STRUCT(Custom, "Custom") {}

} // namespace AssetsTest

namespace {

using namespace AssetsTest;
using Engine::LogLevel;
using Engine::ObjectTemplate;
using Engine::SceneObject;
using Engine::TextAsset;
namespace Assets = Engine::Assets;

// SetUp gives this number the name "Car", so a layer written as text in a file can be turned into
// it.
constexpr int kCarLayer = 9;

class AssetsTestBase : public ::testing::Test {
protected:
  // All of this has to come before the first load: parsing looks up component types and layer
  // names and rejects a file that uses an unknown one, and paths are resolved against the assets
  // root. Instantiate takes no world, so the fixture's world must be the current one for the
  // copies to land in it.
  void SetUp() override {
    Engine::Reflection::RegisterAll<Probe, Bomb, AESKey, Custom>();
    Engine::LayerMask::SetLayerName(kCarLayer, "Car");
    Engine::Storage::SetAssetsRoot(std::string(PARKLINE_SOURCE_DIR) + "/tests/platform/assets/data");
    Engine::World::SetCurrent(&world);
    wakes.clear();
  }
  // Runs before the fixture's members are destroyed, so the current-world pointer is cleared while
  // the world still exists. Layer names and cached assets are process-wide and would otherwise be
  // carried into the next test.
  void TearDown() override {
    Engine::World::SetCurrent(nullptr);
    Engine::LayerMask::ResetLayerNames();
    Assets::ClearCache();
  }

  // Passes a null object on as a null probe, so a lookup by path can be nested in the call and a
  // missing object ends in a failed assertion instead of a crash.
  static Probe* ProbeOf(SceneObject* object) { return object ? object->GetComponent<Probe>() : nullptr; }
  SceneObject* Find(const char* path) { return world.Find(path); }

  Engine::World world;
  // Built before SetUp runs, so a test that expects no errors covers the set-up as well.
  Engine::LogCapture log;
};

// ---- resources by path ----

using ResourceTest = AssetsTestBase;

TEST_F(ResourceTest, LoadsTextAndBytesByPathWithoutExtension) {
  auto hello = Assets::Load<TextAsset>("Text/Hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->Text(), "hello\n");
  EXPECT_EQ(hello->Name(), "Hello");

  auto blob = Assets::Load<TextAsset>("Text/Blob");
  ASSERT_TRUE(blob);
  // The zero would end a C string early and 0xFF occurs in no valid UTF-8 text, so these six bytes
  // arrive whole only if the file is read as raw data. The four-iterator form of std::equal
  // compares the lengths too.
  const std::vector<std::uint8_t> expected = {'a', 'b', 0, 0xFF, 'c', 'd'};
  EXPECT_TRUE(std::equal(blob->Bytes().begin(), blob->Bytes().end(), expected.begin(), expected.end()));

  // .txt is tried before .json.
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Both")->Text(), "from txt");
}

TEST_F(ResourceTest, CachesByPathAndType) {
  auto first = Assets::Load<TextAsset>("Text/Hello");
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Hello"), first);
  // The test still holds the first asset, so its memory cannot be reused and the different pointer
  // below really means a second object.
  Assets::ClearCache();
  auto reloaded = Assets::Load<TextAsset>("Text/Hello");
  EXPECT_NE(reloaded, first);
  EXPECT_EQ(reloaded->Text(), first->Text());
}

TEST_F(ResourceTest, ReadFromTheRootStorageKeepsAndForgottenWhenItMoves) {
  const std::string data = Engine::Storage::AssetsRoot();
  EXPECT_EQ(Assets::Root(), std::filesystem::path(data));
  auto first = Assets::Load<TextAsset>("Text/Hello");
  ASSERT_TRUE(first);
  Engine::Storage::SetAssetsRoot(data); // not a move: the cache stays
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Hello"), first);
  // The path is now looked up below Text, as Text/Text/Hello, which does not exist. An asset still
  // cached from the old root would be returned here by mistake.
  Engine::Storage::SetAssetsRoot(data + "/Text");
  EXPECT_EQ(Assets::Root(), std::filesystem::path(data + "/Text"));
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Hello"), nullptr); // no Text/Text/Hello
  Engine::Storage::SetAssetsRoot(data);
  auto reloaded = Assets::Load<TextAsset>("Text/Hello");
  ASSERT_TRUE(reloaded);
  // Moving back does not revive the old entry: the cache is emptied by a move, not kept for each
  // root.
  EXPECT_NE(reloaded, first);
}

// Absence is an ordinary answer: the caller gets null and no error is logged. The same path can
// exist for one type and be missing for another, because each type looks for its own file endings.
TEST_F(ResourceTest, AMissingResourceIsNull) {
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Missing"), nullptr);
  EXPECT_EQ(Assets::Load<ObjectTemplate>("Text/Hello"), nullptr); // no Hello.template.json
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ResourceTest, RefusesPathsThatLeaveTheRoot) {
  // Staying below the root is not enough. "Text//Hello" and "Text/./Hello" would lead to an
  // existing file, yet they are refused like the parent steps, the absolute path, the backslash
  // and the empty path.
  const char* paths[] = {"",
                         "../data/Text/Hello",
                         "/etc/hostname",
                         "Text//Hello",
                         "Text/./Hello",
                         "Text\\Hello",
                         "Text/Hello/.."};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    // Without this, the message for an earlier path would satisfy the check for a later one.
    log.Clear();
    EXPECT_FALSE(Assets::IsValidPath(path));
    EXPECT_EQ(Assets::Load<TextAsset>(path), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "refused the resource path"));
  }
}

TEST_F(ResourceTest, LoadsDataRecordsIntoRegisteredStructs) {
  auto key = Assets::Load<AESKey>("Keys/AESKey");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key, "0123456789abcdef");
  EXPECT_EQ(key->iv, "fedcba9876543210");

  // A record is all or nothing: one field that does not convert makes the whole load null. A
  // component in a scene behaves differently; there the bad field is logged and the others are
  // kept.
  EXPECT_EQ(Assets::Load<AESKey>("Keys/WrongKey"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "WrongKey.asset.json (AESKey): field 'key': cannot convert int64 to string"));
}

TEST_F(ResourceTest, OtherModulesAddTheirOwnTypes) {
  // A loader gets the file already found for one of its endings and makes the object itself. A
  // file that cannot be read becomes null, the same answer as for a missing resource.
  Assets::RegisterLoader<Custom>({".txt"}, [](const std::filesystem::path& file, std::string_view) {
    auto text = Assets::ReadFile(file);
    return text ? std::make_shared<Custom>(Custom{"custom:" + *text}) : nullptr;
  });
  auto custom = Assets::Load<Custom>("Text/Hello");
  ASSERT_TRUE(custom);
  EXPECT_EQ(custom->content, "custom:hello\n");
  // The same path as another type is another resource.
  EXPECT_EQ(Assets::Load<TextAsset>("Text/Hello")->Text(), "hello\n");
}

// One parsed template gives two different results here, so an asset named in a field is looked up
// at each Instantiate and not fixed when the template is parsed.
TEST_F(ResourceTest, AResolverSetByAnotherModuleComesBeforeTheBuiltInResources) {
  std::string error;
  auto tpl = ObjectTemplate::Parse(
      R"({"objects": [{"components": [{"type": "Probe", "fields": {"text": {"asset": "Text/Hello"}}}]}]})",
      "", &error);
  ASSERT_TRUE(tpl) << error;
  auto replacement = std::make_shared<TextAsset>("Hello", "downloaded");
  Engine::Reflection::SetAssetResolver([&](std::string_view path, const Engine::Reflection::TypeInfo& type) {
    return Engine::AssetValue{std::string(path), replacement, &type};
  });
  SceneObject* overridden = Engine::Instantiate(tpl);
  // Reset before the assertions: the resolver refers to local variables of this test, and an
  // assertion that returned early would leave it set for the tests after it. Null brings the
  // built-in lookup back.
  Engine::Reflection::SetAssetResolver(nullptr);
  SceneObject* builtIn = Engine::Instantiate(tpl);
  ASSERT_TRUE(overridden && builtIn);
  EXPECT_EQ(ProbeOf(overridden)->text, replacement);
  ASSERT_TRUE(ProbeOf(builtIn)->text);
  EXPECT_EQ(ProbeOf(builtIn)->text->Text(), "hello\n");
}

// ---- object files ----

TEST(ObjectFileTest, AcceptsCommentsAndTrailingCommas) {
  // This test has no fixture, so it registers the type itself; an unknown component type would
  // make the parse fail. Parsing needs neither a world nor an assets root.
  Engine::Reflection::Register<Probe>();
  std::string error;
  auto parsed = ObjectTemplate::Parse(R"(// leading comment
    {
      "objects": [
        { "name": "A", /* inline */ "components": [ {"type": "Probe", "fields": {"count": 2,},}, ], },
      ],
    })",
                                      "", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->Name(), "A");
  ASSERT_EQ(parsed->Root().Components.size(), 1u);
  EXPECT_EQ(parsed->Root().Components[0].Type, &Engine::Reflection::TypeOf<Probe>());
}

TEST(ObjectFileTest, MalformedFilesAreRejectedWithThePlace) {
  Engine::Reflection::RegisterAll<Probe, AESKey>();
  Engine::LayerMask::SetLayerName(kCarLayer, "Car");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}", "line 3, column"},
      {"[]", "the file must hold a JSON object"},
      {R"({"objects": [{"name": "A"}], "extra": 1})", "unknown member \"extra\""},
      {R"({"things": []})", "unknown member \"things\""},
      {R"({"objects": {}})", "objects: must be an array"},
      {R"({"objects": []})", "exactly one object"},
      {R"({"objects": [{"name": "A"}, {"name": "B"}]})", "exactly one object"},
      {R"({"objects": [{"name": 3}]})", "objects[0].name: must be a text"},
      {R"({"objects": [{"nmae": "A"}]})", "objects[0]: unknown member \"nmae\""},
      {R"({"objects": [{"active": 1}]})", "objects[0].active: must be true or false"},
      {R"({"objects": [{"layer": "Nowhere"}]})", "objects[0].layer: no layer is named \"Nowhere\""},
      {R"({"objects": [{"layer": 32}]})", "objects[0].layer: must be from 0 to 31"},
      {R"({"objects": [{"transform": {"position": [1, 2]}}]})",
       "transform.position: must be an array of three numbers"},
      {R"({"objects": [{"transform": {"rotaton": [0, 0, 0]}}]})", "unknown member \"rotaton\""},
      {R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "objects[0].components[0]: no component type \"Nope\""},
      {R"({"objects": [{"components": [{"type": "AESKey"}]}]})", "\"AESKey\" is not a component type"},
      {R"({"objects": [{"components": [{}]}]})", "needs a \"type\" text"},
      {R"({"objects": [{"components": [{"type": "Probe", "fields": []}]}]})", "fields: must be an object"},
      {R"({"objects": [{"id": 1, "children": [{"id": 1}]}]})", "the id 1 is used twice"},
      {R"({"objects": [{"id": 0}]})", "must be a whole number from 1 on"},
      {R"({"objects": [{"components": [{"type": "Probe", "fields": {"peer": {"ref": 7}}}]}]})",
       "fields.peer: the reference 7 names no object or component"},
      {R"({"objects": [{"children": [{"children": [{"components": [{"type": "Probe", "fields": {"peers": [{"ref": 2}]}}]}]}]}]})",
       "objects[0].children[0].children[0].components[0].fields.peers[0]: the reference 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(ObjectTemplate::Parse(c.text, "", &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << "error: " << error;
  }
  // There is no TearDown to do this. The loop uses only EXPECT checks, which do not return, so
  // this line is reached even after a failed case.
  Engine::LayerMask::ResetLayerNames();
}

// ---- templates ----

using TemplateTest = AssetsTestBase;

// Both copies have the same name, so a path search in the world could not tell them apart; the
// parts are looked up from each copy's own transform. A reference inside the template must lead to
// the part in the same copy, never to the template or the other copy.
TEST_F(TemplateTest, TwoInstancesAreIndependentAndReferToThemselves) {
  auto tpl = Assets::Load<ObjectTemplate>("Prefabs/Car");
  ASSERT_TRUE(tpl);
  EXPECT_EQ(tpl->Name(), "Car");
  EXPECT_EQ(Assets::Load<ObjectTemplate>("Prefabs/Car"), tpl);

  SceneObject* a = Engine::Instantiate(tpl);
  SceneObject* b = Engine::Instantiate(tpl);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  for (SceneObject* copy : {a, b}) {
    SCOPED_TRACE(copy == a ? "first" : "second");
    EXPECT_EQ(copy->Name(), "Car");
    EXPECT_EQ(copy->Tag(), "Car");
    EXPECT_EQ(copy->Layer(), kCarLayer);
    Engine::Transform* body = copy->GetTransform().Find("Body");
    ASSERT_TRUE(body);
    Probe* root = ProbeOf(copy);
    Probe* bodyProbe = ProbeOf(&body->GetObject());
    ASSERT_TRUE(root && bodyProbe);
    EXPECT_EQ(root->target.Get(), &body->GetObject());
    EXPECT_EQ(root->mount.Get(), body);
    EXPECT_EQ(root->peer.Get(), bodyProbe);
    EXPECT_EQ(bodyProbe->peer.Get(), root);
  }
  ProbeOf(a)->label = "changed";
  // Field values are copied into each instance, so a change to one does not show in the other.
  EXPECT_EQ(ProbeOf(b)->label, "car");
  // Fields are set before the components wake, in file order.
  EXPECT_EQ(wakes, (std::vector<std::string>{"car+peer", "body+peer", "car+peer", "body+peer"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TemplateTest, PlacesTheRootUnderAParentKeepingLocalOrWorldPlacement) {
  auto tpl = Assets::Load<ObjectTemplate>("Prefabs/Car");
  ASSERT_TRUE(tpl);
  SceneObject& parent = world.CreateObject("Parent");
  // The parent stands at x = 10 and the template's own position is x = 5, so the two ways of
  // attaching differ. Keeping the local placement gives 10 + 5 = 15 in the world; keeping the
  // world placement leaves 5 there and makes the local value 5 - 10 = -5.
  parent.GetTransform().SetPosition({10, 0, 0});

  SceneObject* local = Engine::Instantiate(tpl, &parent.GetTransform(), false);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(local->GetTransform().LocalPosition(), Engine::Vector3(5, 0, 0));
  EXPECT_EQ(local->GetTransform().Position(), Engine::Vector3(15, 0, 0));

  SceneObject* kept = Engine::Instantiate(tpl, &parent.GetTransform(), true);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(kept->GetTransform().Position(), Engine::Vector3(5, 0, 0));
  EXPECT_EQ(kept->GetTransform().LocalPosition(), Engine::Vector3(-5, 0, 0));

  // The position passed to this overload is a world position: the copy stands at (0, 0, 3)
  // although its parent is at x = 10.
  SceneObject* placed = Engine::Instantiate(tpl, Engine::Vector3(0, 0, 3), Engine::Quaternion::Identity(),
                                            &parent.GetTransform());
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->GetTransform().Position(), Engine::Vector3(0, 0, 3));
  EXPECT_EQ(placed->GetTransform().Parent(), &parent.GetTransform());
}

// The copy is complete while the parent is inactive; only the wakes wait. They then come in the
// usual order, with the references already set.
TEST_F(TemplateTest, UnderAnInactiveParentNothingWakesUntilItIsActivated) {
  auto tpl = Assets::Load<ObjectTemplate>("Prefabs/Car");
  SceneObject& parent = world.CreateObject("Parent");
  parent.SetActive(false);
  SceneObject* copy = Engine::Instantiate(tpl, &parent.GetTransform());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(wakes.empty());
  parent.SetActive(true);
  EXPECT_EQ(wakes, (std::vector<std::string>{"car+peer", "body+peer"}));
}

TEST_F(TemplateTest, MissingOrInvalidTemplatesGiveNothing) {
  EXPECT_EQ(Assets::Load<ObjectTemplate>("Prefabs/Nowhere"), nullptr);
  // Unlike a resource that is not found, a null template passed to Instantiate is logged as an
  // error, besides giving null.
  EXPECT_EQ(Engine::Instantiate(std::shared_ptr<const ObjectTemplate>()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Instantiate: the template is missing"));

  // Here the file exists but breaks a rule, so the null comes with an error that names the file.
  EXPECT_EQ(Assets::Load<ObjectTemplate>("Prefabs/TwoRoots"), nullptr);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "TwoRoots.template.json: an object template holds exactly one object"));
  EXPECT_EQ(world.ObjectCount(), 0);
}

TEST_F(TemplateTest, DeepHierarchiesLoadUpToTheNestingLimit) {
  // Each level of children nests the JSON two deeper.
  struct Case {
    int levels;
    bool loads;
  };
  // The outer object and its array add 2, and the leaf with its component and fields adds 4. So
  // 100 levels nest 206 deep and must load, while 200 levels nest 406 deep and must be refused;
  // the limit lies somewhere between.
  const Case cases[] = {{100, true}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    std::string text = R"({"objects": [)";
    for (int i = 0; i < c.levels; ++i) text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf", "components": [{"type": "Probe", "fields": {"label": "leaf"}}]})";
    for (int i = 0; i < c.levels; ++i) text += "]}";
    text += "]}";
    std::string error;
    auto tpl = ObjectTemplate::Parse(text, "Deep", &error);
    ASSERT_EQ(tpl != nullptr, c.loads) << error;
    if (!c.loads) {
      EXPECT_NE(error.find("too deep"), std::string::npos) << error;
      continue;
    }
    SceneObject* root = Engine::Instantiate(tpl);
    ASSERT_TRUE(root);
    const Engine::Transform* t = &root->GetTransform();
    int depth = 0;
    // Every object in the chain has exactly one child and the leaf has none, so the steps down
    // equal the number of levels.
    while (t->ChildCount() == 1) {
      t = t->GetChild(0);
      ++depth;
    }
    EXPECT_EQ(depth, c.levels);
    // The wake list is not cleared between cases. This holds because only one case loads; a second
    // one would need a clear first.
    EXPECT_EQ(wakes, std::vector<std::string>{"leaf"});
  }
}

TEST_F(TemplateTest, AFailureHalfwayLeavesNothingBehind) {
  std::string error;
  // The text parses, since Bomb is a registered type; the failure comes only while building, after
  // Root and Ok have been made.
  auto tpl = ObjectTemplate::Parse(R"({"objects": [{"name": "Root", "components": [{"type": "Probe"}],
      "children": [{"name": "Ok", "components": [{"type": "Probe"}]}, {"name": "Bad", "components": [{"type": "Bomb"}]}]}]})",
                                   "", &error);
  ASSERT_TRUE(tpl) << error;
  SceneObject& parent = world.CreateObject("Parent");
  EXPECT_EQ(Engine::Instantiate(tpl, &parent.GetTransform()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "bomb constructed"));
  EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
  // Only the parent remains. The empty wake list shows that no component wakes until the whole
  // tree stands, so a failed build never runs game code that would have to be undone.
  EXPECT_EQ(world.ObjectCount(), 1);
  EXPECT_TRUE(wakes.empty());
}

// ---- scene files ----

class SceneFileTest : public AssetsTestBase {
protected:
  // The base set-up comes first, as it provides the assets root and the types that scene files
  // need. Every test has a new world, so its scene list has to be given the files each time.
  void SetUp() override {
    AssetsTestBase::SetUp();
    Assets::RegisterSceneFiles(world.Scenes());
  }
};

TEST_F(SceneFileTest, BuildsTheHierarchyWithTagsLayersAndPlacement) {
  ASSERT_TRUE(world.Scenes().LoadScene("Garage"));
  Engine::Scene scene = world.Scenes().GetSceneByName("Garage");
  ASSERT_TRUE(scene.IsValid());
  std::vector<std::string> roots;
  for (SceneObject* o : scene.RootObjects()) roots.push_back(o->Name());
  // Roots keep the order of the file, and an inactive one is listed with the rest.
  EXPECT_EQ(roots, (std::vector<std::string>{"LevelManager", "Car1", "Car2", "Hidden"}));

  SceneObject* car1 = Find("Car1");
  ASSERT_TRUE(car1);
  EXPECT_EQ(car1->Tag(), "Player");
  EXPECT_EQ(car1->Layer(), kCarLayer);
  EXPECT_EQ(car1->GetTransform().LocalPosition(), Engine::Vector3(1, 0, 2));
  // Compared with a tolerance, since the angle is worked out again from the stored rotation and
  // may differ in the last digits.
  EXPECT_NEAR(car1->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(car1->GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
  SceneObject* body = Find("Car1/Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->ParentObject(), car1);
  EXPECT_EQ(body->Layer(), kCarLayer);
  EXPECT_EQ(ProbeOf(car1)->count, 3);
  EXPECT_EQ(Find("LevelManager")->Tag(), "GameController");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// LevelManager is the first root, yet it refers to cars that come after it. References can
// therefore be resolved only once every object and component of the scene exists.
TEST_F(SceneFileTest, ReferencesPointAtTheLoadedObjects) {
  ASSERT_TRUE(world.Scenes().LoadScene("Garage"));
  Probe* manager = ProbeOf(Find("LevelManager"));
  Probe* car1 = ProbeOf(Find("Car1"));
  Probe* car2 = ProbeOf(Find("Car2"));
  ASSERT_TRUE(manager && car1 && car2);
  EXPECT_EQ(manager->peer.Get(), car1);
  EXPECT_EQ(manager->target.Get(), Find("Car2"));
  EXPECT_EQ(manager->mount.Get(), &Find("Car1/Body")->GetTransform());
  ASSERT_EQ(manager->peers.size(), 2u);
  EXPECT_EQ(manager->peers[0].Get(), car1);
  EXPECT_EQ(manager->peers[1].Get(), car2);
  ASSERT_TRUE(manager->spawn);
  // The same object as the cached one: a scene shares loaded templates and does not make its own.
  EXPECT_EQ(manager->spawn, Assets::Load<ObjectTemplate>("Prefabs/Car"));
  ASSERT_TRUE(manager->text);
  EXPECT_EQ(manager->text->Text(), "hello\n");
}

TEST_F(SceneFileTest, WakesInFileOrderAndLeavesInactiveObjectsAsleep) {
  ASSERT_TRUE(world.Scenes().LoadScene("Garage"));
  // A child wakes right after its parent and before the next root, as body1 does between the two
  // cars. A disabled component still wakes, hence "car2-off"; the probe below the inactive root is
  // missing.
  EXPECT_EQ(wakes, (std::vector<std::string>{"manager+peer", "car1", "body1", "car2", "car2-off"}));
  SceneObject* car2 = Find("Car2");
  ASSERT_TRUE(car2);
  std::vector<Probe*> probes = car2->GetComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_TRUE(probes[0]->Enabled());
  EXPECT_FALSE(probes[1]->Enabled());

  Engine::Scene scene = world.Scenes().GetSceneByName("Garage");
  SceneObject* hiddenRoot = scene.RootObjects().back();
  EXPECT_EQ(hiddenRoot->Name(), "Hidden");
  EXPECT_FALSE(hiddenRoot->ActiveSelf());
  Engine::Transform* child = hiddenRoot->GetTransform().Find("HiddenChild");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->GetObject().ActiveSelf());
  // The child's own flag is on, but an inactive ancestor keeps it asleep. Activating the root is
  // enough to wake it.
  EXPECT_FALSE(child->GetObject().ActiveInHierarchy());
  hiddenRoot->SetActive(true);
  EXPECT_EQ(wakes.back(), "hidden-child");
}

TEST_F(SceneFileTest, AMalformedSceneBuildsNothing) {
  struct Case {
    const char* scene;
    const char* message;
  };
  // The scenes fail at different stages: the first on its syntax, the second on an unknown type,
  // the third only when a constructor throws during the build. The result has to be the same, an
  // empty world and no wakes.
  const Case cases[] = {
      {"Broken", "Scenes/Broken.scene.json: line 4, column"},
      {"Unregistered", "no component type \"NoSuchComponent\" is registered"},
      {"Throws", "building the scene failed; nothing was kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    log.Clear();
    EXPECT_FALSE(world.Scenes().LoadScene(c.scene));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
    EXPECT_EQ(world.ObjectCount(), 0);
    EXPECT_TRUE(wakes.empty());
  }
}

TEST_F(SceneFileTest, AMalformedSceneLeavesTheLoadedScenesInPlace) {
  ASSERT_TRUE(world.Scenes().LoadScene("Garage"));
  const int objects = world.ObjectCount();
  // Forgets the wakes of Garage, so that whatever is in the list at the end comes from the failing
  // loads.
  wakes.clear();
  for (const char* scene : {"Broken", "Unregistered"}) {
    SCOPED_TRACE(scene);
    EXPECT_FALSE(world.Scenes().LoadScene(scene));
    auto op = world.Scenes().LoadSceneAsync(scene);
    world.Step(0.02f);
    // A failed asynchronous load also finishes, so code that waits for it is not left waiting;
    // success has to be asked for separately.
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
  }
  EXPECT_EQ(world.ObjectCount(), objects);
  EXPECT_TRUE(wakes.empty());
  EXPECT_EQ(world.Scenes().ActiveScene().Name(), "Garage");
  EXPECT_EQ(world.Scenes().LoadedSceneCount(), 1);
  // The new scene is checked before the old one is given up, so a bad file cannot leave the game
  // without a scene.
  EXPECT_NE(Find("LevelManager"), nullptr);
}

TEST_F(SceneFileTest, AFieldThatDoesNotConvertIsLoggedAndTheRestLoads) {
  ASSERT_TRUE(world.Scenes().LoadScene("BadValues"));
  Probe* probe = ProbeOf(Find("Car"));
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->label, "kept");
  // A field that fails keeps the value it has in a new component: 0 for the count and null for the
  // template. The messages give the field, so each mistake in the file can be found from the log.
  EXPECT_EQ(probe->count, 0);
  EXPECT_EQ(probe->spawn, nullptr);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Scenes/BadValues.scene.json: Probe on \"Car\": field \"count\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "asset \"Prefabs/Nowhere\" (ObjectTemplate) was not found"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "field \"colour\": no field or property of that name"));
}

TEST_F(SceneFileTest, UnknownScenesAreNotOffered) {
  EXPECT_FALSE(world.Scenes().HasScene("NoSuchScene"));
  // This would lead back to the existing Garage file, but a scene name may not contain parent
  // steps.
  EXPECT_FALSE(world.Scenes().HasScene("../Scenes/Garage"));
  EXPECT_TRUE(world.Scenes().HasScene("Garage"));
  EXPECT_EQ(Assets::SceneFilePath("Garage"), "Scenes/Garage.scene.json");
}

// ---- template instances ----

using InstanceTest = SceneFileTest;

TEST_F(InstanceTest, AScenePlacesTemplatesWithOverridesChildrenAndReferencesInside) {
  ASSERT_TRUE(world.Scenes().LoadScene("Yard"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  SceneObject* cart1 = Find("Cart1");
  const auto roots = world.Scenes().GetSceneByName("Yard").RootObjects();
  ASSERT_EQ(roots.size(), 3u);
  // Taken by its position among the roots: the second cart is placed inactive.
  SceneObject* cart2 = roots[2];
  ASSERT_TRUE(cart1);
  EXPECT_EQ(cart2->Name(), "Cart2");
  EXPECT_EQ(cart1->Layer(), kCarLayer) << "kept from the template";
  EXPECT_EQ(cart1->GetTransform().LocalPosition(), Engine::Vector3(1, 0, 2));
  EXPECT_NEAR(cart1->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(Find("Cart1/FrontWheel")->GetTransform().LocalPosition(), Engine::Vector3(0, 0.3f, 1));

  Probe* cart = ProbeOf(cart1);
  ASSERT_TRUE(cart);
  EXPECT_EQ(cart->label, "cart1");
  EXPECT_EQ(cart->count, 7);
  EXPECT_EQ(cart->spawn, Assets::Load<ObjectTemplate>("Prefabs/Car"));
  // The template's references lead to this instance's own copies, nested ones included.
  EXPECT_EQ(cart->target.Get(), Find("Cart1/FrontWheel/Hub"));
  EXPECT_EQ(cart->peer.Get(), ProbeOf(Find("Cart1/BackWheel")));
  EXPECT_EQ(ProbeOf(Find("Cart1/FrontWheel/Hub"))->peer.Get(), cart);
  // The hubs of the two wheels end up with different peers, the front one with the cart and the
  // back one with its own wheel. A mix-up between nested copies would show here.
  EXPECT_EQ(ProbeOf(Find("Cart1/BackWheel/Hub"))->peer.Get(), ProbeOf(Find("Cart1/BackWheel")));
  // Overrides by the template's local ids: an active flag, a nested wheel's component, added children.
  EXPECT_TRUE(Find("Cart1/Lamp")->ActiveSelf());
  Probe* back = ProbeOf(Find("Cart1/BackWheel"));
  EXPECT_FALSE(back->Enabled());
  EXPECT_EQ(back->count, 5);
  EXPECT_EQ(back->label, "wheel") << "fields not overridden keep the template's values";
  ASSERT_TRUE(Find("Cart1/FrontWheel/Cap"));
  // A child added by an override can refer to the scene outside the instance, as here, or to the
  // instance it was added to, as the flag does.
  EXPECT_EQ(ProbeOf(Find("Cart1/FrontWheel/Cap"))->peer.Get(), ProbeOf(Find("Manager")));
  ASSERT_TRUE(Find("Cart1/Flag"));
  EXPECT_EQ(ProbeOf(Find("Cart1/Flag"))->peer.Get(), cart);

  // The scene's references into the instances.
  Probe* manager = ProbeOf(Find("Manager"));
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->peer.Get(), cart);
  EXPECT_EQ(manager->target.Get(), cart2);
  // References also reach into an instance that is inactive, down to a part of a template nested
  // in it.
  EXPECT_EQ(manager->mount.Get(), &cart2->GetTransform().Find("BackWheel/Hub")->GetObject().GetTransform());
  ASSERT_EQ(manager->peers.size(), 2u);
  EXPECT_EQ(manager->peers[0].Get(), ProbeOf(Find("Cart1/FrontWheel")));
  EXPECT_EQ(manager->peers[1].Get(), cart2->GetComponent<Probe>());

  // The second instance is the template as it is, inactive as placed.
  EXPECT_FALSE(cart2->ActiveSelf());
  EXPECT_EQ(cart2->GetComponent<Probe>()->label, "cart");
  EXPECT_FALSE(cart2->GetTransform().Find("Lamp")->GetObject().ActiveSelf());
  EXPECT_EQ(cart2->GetTransform().Find("Flag"), nullptr);
  // The second "wheel" is the back wheel, whose probe is disabled but still wakes. An added child
  // follows the template's own children, so the cap comes after the hub and the flag last. Nothing
  // comes from the inactive Cart2.
  EXPECT_EQ(wakes, (std::vector<std::string>{"manager+peer", "cart1+peer", "wheel", "hub+peer", "cap+peer",
                                             "wheel", "hub+peer", "lamp", "flag+peer"}));
}

TEST_F(InstanceTest, ATemplateWithInstancesInstantiatesIndependentCopies) {
  auto cart = Assets::Load<ObjectTemplate>("Prefabs/Instances/Cart");
  ASSERT_TRUE(cart);
  SceneObject* a = Engine::Instantiate(cart);
  SceneObject* b = Engine::Instantiate(cart);
  ASSERT_TRUE(a && b);
  for (SceneObject* copy : {a, b}) {
    Probe* root = ProbeOf(copy);
    ASSERT_TRUE(root);
    Engine::Transform* hub = copy->GetTransform().Find("FrontWheel/Hub");
    ASSERT_TRUE(hub);
    // The target lies inside a nested wheel, so each copy has to resolve it through its own wheel
    // and not through the one of the other copy.
    EXPECT_EQ(root->target.Get(), &hub->GetObject());
    EXPECT_EQ(ProbeOf(&hub->GetObject())->peer.Get(), root);
    EXPECT_EQ(root->peer.Get(), ProbeOf(&copy->GetTransform().Find("BackWheel")->GetObject()));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(InstanceTest, BadInstancesAreRejectedWithThePlaceBeforeAnythingIsBuilt) {
  struct Case {
    const char* text;
    const char* message;
  };
  // A target or reference is either one local id or a list that steps into nested instances: [1,
  // 50] means id 50 inside the instance with id 1. What an override may set depends on its target:
  // in Cart, id 1 is an object and takes active and children, while id 2 is a component and takes
  // enabled and fields. An unknown field in an override rejects the whole file, whereas in an
  // ordinary component of a scene it is only logged.
  const Case cases[] = {
      {R"({"objects": [{"children": [{"template": "Prefabs/Instances/Nowhere"}]}]})",
       "objects[0].children[0].template: there is no template \"Prefabs/Instances/Nowhere\""},
      {R"({"objects": [{"template": "../Prefabs/Car"}]})", "\"../Prefabs/Car\" is no valid resource path"},
      {R"({"objects": [{"template": 3}]})", "objects[0].template: must be a text"},
      {R"({"objects": [{"template": "Prefabs/Instances/Loop"}]})",
       "objects[0].template: the template \"Prefabs/Instances/Loop\" does not load"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": 2, "fields": {"colour": 1}}]}]})",
       "objects[0].overrides[0].fields.colour: \"Probe\" has no field or property \"colour\""},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": 99, "active": false}]}]})",
       "objects[0].overrides[0].target: the template \"Prefabs/Instances/Cart\" has nothing with the local "
       "id [99]"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": [10, 7], "active": false}]}]})",
       "has nothing with the local id [10, 7]"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": 2, "active": false}]}]})",
       "objects[0].overrides[0]: unknown member \"active\" for a component (enabled, fields)"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": 1, "fields": {}}]}]})",
       "unknown member \"fields\" for an object (active, children)"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"active": false}]}]})",
       "objects[0].overrides[0]: needs a \"target\""},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "components": []}]})",
       "objects[0]: unknown member \"components\" of a template instance"},
      {R"({"objects": [{"id": 1, "template": "Prefabs/Instances/Cart"}, {"components": [{"type": "Probe", "fields": {"peer": {"ref": [1, 50]}}}]}]})",
       "objects[1].components[0].fields.peer: the reference [1, 50] names nothing inside an instance"},
      {R"({"objects": [{"id": 1, "template": "Prefabs/Instances/Cart", "children": [{"id": 1}]}]})",
       "the id 1 is used twice"},
      {R"({"objects": [{"template": "Prefabs/Instances/Cart", "overrides": [{"target": 12, "children": [{"components": [{"type": "Nope"}]}]}]}]})",
       "objects[0].overrides[0].children[0].components[0]: no component type \"Nope\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(ObjectTemplate::Parse(c.text, "", &error), nullptr);
    EXPECT_NE(error.find(c.message), std::string::npos) << "error: " << error;
  }
  // The template that closed the loop said why.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "LoopBack.template.json: objects[0].children[0].template: the "
                                            "template \"Prefabs/Instances/Loop\" would place itself"));
  // A scene with a bad override builds nothing, not even the objects before it.
  log.Clear();
  EXPECT_FALSE(world.Scenes().LoadScene("BadOverride"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no field or property \"colour\""));
  // The world was empty before, so a count of 0 shows that the check of the whole file comes ahead
  // of the first object.
  EXPECT_EQ(world.ObjectCount(), 0);
  EXPECT_TRUE(wakes.empty());
}

} // namespace
