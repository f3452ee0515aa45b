// What a scene file holds that does not fit is logged with its place and the rest loads:
// references that are no local id or name a component of the wrong kind, and placements that are
// not finite or far beyond any level.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/assets/scene_files.h"
#include "platform/core/log.h"
#include "platform/reflection/reflect.h"
#include "platform/reflection/reflect_refs.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace LoadReportsTest {

// The right kind of component for both references in Holder. Scene text and log messages use its
// registered name, "ReportLens", so that name must match the strings in the cases below.
class Lens : public Engine::Component {};
PARKLINE_REFLECT_DECLARE(Lens);
PARKLINE_REGISTER_COMPONENT(Lens, "ReportLens", Engine::Component) {}

// A component that is not a Lens, so a reference to it names something that exists but is of the
// wrong kind.
class Other : public Engine::Component {};
PARKLINE_REFLECT_DECLARE(Other);
PARKLINE_REGISTER_COMPONENT(Other, "ReportOther", Engine::Component) {}

// A registered component reference, and one bound by hand as the engine's own components are.
class Holder : public Engine::Component {
public:
  Engine::Ref<Lens> lens;
  Engine::Ref<Lens> boundLens;
  int count = 0;
  // Only lens and count are described here. boundLens is left out because the registration below
  // gives it a getter and setter of its own, so the two references reach the loader by different
  // routes.
  BOOST_DESCRIBE_CLASS(Holder, (Engine::Component), (lens, count), (), ())
};
PARKLINE_REFLECT_DECLARE(Holder);
PARKLINE_REGISTER_COMPONENT(Holder, "ReportHolder", Engine::Component) {
  // The setter passes on the result of ComponentFrom, which fills the reference or the error text.
  // The "ReportLens" given to it is the name expected in messages such as "has no ReportLens".
  type.Property(
      "boundLens", [](const Holder& h) { return Engine::Reflection::ObjectOf(h.boundLens); },
      [](Holder& h, const Engine::Variant& v, std::string* error) {
        return Engine::Reflection::ComponentFrom(v, "ReportLens", h.boundLens, error);
      });
}

class LoadReports : public ::testing::Test {
protected:
  void SetUp() override {
    // The types have to be registered before a scene text that names them is built.
    Engine::Reflection::RegisterAll<Lens, Other, Holder>();
    Engine::World::SetCurrent(&world);
  }
  void TearDown() override { Engine::World::SetCurrent(nullptr); }

  // Builds the text as the scene "Test"; true when it loaded.
  bool Load(const std::string& text) {
    // The text is captured by value because the registered builder outlives this call. Each case
    // registers "Test" again, and the load that follows builds the new text. BuildScene is
    // expected to return true even for the bad cases: a field that does not fit is logged and does
    // not fail the scene.
    world.Scenes().RegisterScene("Test", [text](Engine::SceneBuilder& b) {
      EXPECT_TRUE(Engine::Assets::BuildScene(text, "Scenes/Test.scene.json", b));
    });
    return world.Scenes().LoadScene("Test");
  }
  // Gives null both when no object has the name and when the object carries no Holder.
  Holder* HolderOn(const char* name) {
    Engine::SceneObject* o = world.Find(name);
    return o ? o->GetComponent<Holder>() : nullptr;
  }

  Engine::World world;
  Engine::LogCapture log;
};

TEST_F(LoadReports, ReferencesThatDoNotFitAreLoggedWithTheirPlace) {
  // The value is raw JSON pasted into the scene text, so the same table can give a reference, null
  // or a bare number.
  struct Case {
    const char* name;
    const char* field;
    const char* value;
    const char* logged; // "" when it fits
    bool set;
  };
  // The ids are those of the scene text below: 1 is the object Camera, 2 its lens, 3 its other
  // component and 4 an object without components. Naming object 1 therefore fits, since its lens
  // can be found from it, while object 4 has none to give.
  const Case cases[] = {
      {"a lens", "lens", R"({"ref": 2})", "", true},
      {"its object", "boundLens", R"({"ref": 1})", "", true},
      {"the lens itself", "boundLens", R"({"ref": 2})", "", true},
      {"null", "boundLens", "null", "", false},
      {"a text id", "lens", R"({"ref": "x"})", "must name a local id", false},
      {"a text id, bound", "boundLens", R"({"ref": "x"})", "must name a local id", false},
      {"a component of another kind", "lens", R"({"ref": 3})", "cannot", false},
      {"a component of another kind, bound", "boundLens", R"({"ref": 3})",
       "names a component that is not a ReportLens", false},
      {"an object without one, bound", "boundLens", R"({"ref": 4})", "has no ReportLens", false},
      {"a number, bound", "boundLens", "171", "must be a reference", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // With boundLens and {"ref": 4} the last object's fields read {"boundLens": {"ref": 4},
    // "count": 5}. The count stands beside the tested field, so it shows whether a refused value
    // stops its neighbours.
    const std::string text = std::string(R"({"objects": [
      {"id": 1, "name": "Camera", "components": [{"type": "ReportLens", "id": 2}, {"type": "ReportOther", "id": 3}]},
      {"id": 4, "name": "Bare"},
      {"name": "Holder", "components": [{"type": "ReportHolder", "fields": {")") +
                             c.field + "\": " + c.value + R"(, "count": 5}}]}]})";
    ASSERT_TRUE(Load(text));
    Holder* holder = HolderOn("Holder");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->count, 5); // the rest of the file loads
    const Engine::Ref<Lens>& got = std::string(c.field) == "lens" ? holder->lens : holder->boundLens;
    EXPECT_EQ(bool(got), c.set);
    // An empty text means no error is expected. Null belongs there too: it leaves the reference
    // unset without being a mistake.
    if (*c.logged) {
      // Exactly one error, so a bad reference is not reported a second time by another step of
      // loading.
      EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                               "Scenes/Test.scene.json: ReportHolder on \"Holder\": field \"" +
                                   std::string(c.field) + "\""));
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged));
    } else {
      EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    }
  }
}

TEST_F(LoadReports, PlacementsBeyondUseAreLoggedAndLeftAtTheirDefaults) {
  struct Case {
    const char* name;
    const char* member;
    const char* value;
    bool logged;
  };
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, and 1e400 fits
  // neither. 2e9 and -1e12 are finite floats and are refused for their size alone, while
  // -900000000 is still accepted.
  const Case cases[] = {
      {"ordinary", "position", "[1, 2, 3]", false},
      {"large but usable", "position", "[-900000000, 0, 5e8]", false},
      {"past the float range", "position", "[1e39, 0, 0]", true},
      {"past the double range", "rotation", "[0, 1e400, 0]", true},
      {"far beyond a level", "scale", "[1, 1, 2e9]", true},
      {"negative far beyond", "position", "[0, -1e12, 0]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Thing is the second object, which gives the index in "objects[1].transform." expected below.
    // After follows it to show that loading goes on past the bad placement.
    const std::string text =
        std::string(R"({"objects": [{"name": "First"}, {"name": "Thing", "transform": {")") + c.member +
        "\": " + c.value + R"(}}, {"name": "After"}]})";
    ASSERT_TRUE(Load(text));
    Engine::SceneObject* thing = world.Find("Thing");
    ASSERT_TRUE(thing);
    EXPECT_TRUE(world.Find("After"));
    const Engine::Transform& t = thing->GetTransform();
    // Checked for the refused values too: 1e39 turned into a float without a range check could
    // arrive as infinity.
    for (float v : {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z, t.LocalScale().x,
                    t.LocalScale().y, t.LocalScale().z})
      EXPECT_TRUE(std::isfinite(v));
    if (c.logged) {
      EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                               "Scenes/Test.scene.json: objects[1].transform." + std::string(c.member)));
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "left at its default"));
      // A refused scale must read as one, not zero, unlike a refused position.
      if (std::string(c.member) == "scale") {
        EXPECT_EQ(t.LocalScale(), Engine::Vector3(1, 1, 1));
      }
      if (std::string(c.member) == "position") {
        EXPECT_EQ(t.LocalPosition(), Engine::Vector3(0, 0, 0));
      }
    } else {
      EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    }
  }
}

} // namespace LoadReportsTest
