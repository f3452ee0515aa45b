/*
 * Exercises the type registry: looking up types and members, reading and writing fields through
 * JSON and variants, calling methods and adding components by name. Most tests wrap a live
 * component in an Instance and check three things together: the returned result, the state of the
 * object and the log. Failures are reported through the result and a logged message, not through
 * exceptions. The tables list an input with either a check or part of the expected message, and
 * each row works on a new object with a cleared log.
 */
#include <array>
#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/reflection/json.h"
#include "platform/reflection/registry.h"
#include "platform/scene/world.h"
#include "tests/platform/reflection/test_types.h"

namespace {

using namespace ReflectionTest;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Ref;
using Engine::Variant;
using Engine::VariantList;
using Engine::VariantMap;
namespace R = Engine::Reflection;

// A text that does not parse fails the test but does not stop it. The caller then goes on with a
// JSON null.
boost::json::value Json(std::string_view text) {
  auto v = R::ParseJson(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v ? *v : boost::json::value();
}

class RegistryTest : public ::testing::Test {
protected:
  // The lookups by name below depend on this having run first.
  void SetUp() override { RegisterTypes(); }

  // Makes a new object on each call, even when the name is the same, so changes to one car never
  // reach the next table row.
  TestCar& NewCar(const char* name = "Car") { return world.CreateObject(name).AddComponent<TestCar>(); }

  Engine::World world;
  LogCapture log;
};

TEST_F(RegistryTest, FindsTypesByNameAndWalksBases) {
  const R::TypeInfo* forklift = R::FindType("TestForklift");
  const R::TypeInfo* car = R::FindType("TestCar");
  const R::TypeInfo* component = R::FindType("Component");
  ASSERT_TRUE(forklift && car && component);
  EXPECT_EQ(forklift->Kind(), R::TypeKind::Component);
  // Types are compared by address throughout, which works because each type has a single TypeInfo.
  EXPECT_EQ(forklift->Base(), car);
  EXPECT_EQ(car->Base(), component);
  // IsA goes from derived to base only: a forklift is a car, but a car is not a forklift.
  EXPECT_TRUE(forklift->IsA(*car));
  EXPECT_FALSE(car->IsA(*forklift));
  // Lookup takes the short name, while the full name adds the namespace with a dot.
  EXPECT_EQ(car->FullName(), "ReflectionTest.TestCar");
  EXPECT_EQ(forklift, &R::TypeOf<TestForklift>());

  const R::TypeInfo* settings = R::FindType("Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->Kind(), R::TypeKind::Struct);
  const R::TypeInfo* state = R::FindType("CarState");
  ASSERT_TRUE(state);
  ASSERT_EQ(state->Enumerators().size(), 6u);
  EXPECT_EQ(state->FindEnumerator("Crash")->Value, 4);

  EXPECT_EQ(R::FindType("NoSuchType"), nullptr);
}

TEST_F(RegistryTest, InheritedMembersAreFoundThroughTheBase) {
  const R::TypeInfo& forklift = R::TypeOf<TestForklift>();
  const R::TypeInfo* owner = nullptr;
  // The second argument receives the type that declares the field, not the one asked. For speed
  // that is TestCar, although the search began at TestForklift.
  ASSERT_TRUE(forklift.FindField("speed", &owner));
  EXPECT_EQ(owner, &R::TypeOf<TestCar>());
  ASSERT_TRUE(forklift.FindField("lifts", &owner));
  EXPECT_EQ(owner, &forklift);
  EXPECT_TRUE(forklift.FindProperty("enabled"));
  // Fields that are not public are found as well. The lookup does not filter by access, so a
  // caller that cares has to ask IsPublic.
  EXPECT_FALSE(forklift.FindField("secret") == nullptr);
  EXPECT_FALSE(forklift.FindField("secret")->IsPublic());
}

TEST_F(RegistryTest, AddsComponentsByName) {
  Engine::SceneObject& object = world.CreateObject("Forklift");
  Engine::Component* added = R::AddComponent(object, "TestForklift");
  ASSERT_NE(added, nullptr);
  // The result is typed as a plain Component, so the cast proves that an object of the named type
  // was really built.
  EXPECT_NE(dynamic_cast<TestForklift*>(added), nullptr);
  EXPECT_EQ(object.GetComponent<TestForklift>(), added);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RegistryTest, RefusesToAddWhatIsNoCreatableComponent) {
  struct Case {
    const char* name;
    const char* message;
  };
  // The rows fail at successive stages: the name is unknown, the type is no component, it cannot
  // be created, or creating it fails.
  const Case cases[] = {
      {"NoSuchType", "no type of that name is registered"},
      {"Settings", "it is not a component type"},
      {"AbstractPart", "the type is abstract"},
      {"FragilePart", "its constructor threw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Engine::SceneObject& object = world.CreateObject("Target");
    EXPECT_EQ(R::AddComponent(object, c.name), nullptr);
    // Even when the constructor throws, the object must not be left with a component half added.
    EXPECT_EQ(object.ComponentCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
  }
}

TEST_F(RegistryTest, SetsFieldsFromJson) {
  // The check gets the whole car, so a row can also confirm members that the JSON does not
  // mention.
  struct Case {
    const char* field;
    const char* json;
    std::function<void(const TestCar&)> check;
  };
  // Enum fields take an enumerator's name or its number, so "Moving" and 3 both work. A vector can
  // be written as a list or as an object with x, y and z, and a colour given three numbers gets an
  // alpha of 1.
  const Case cases[] = {
      {"speed", "3", [](const TestCar& c) { EXPECT_EQ(c.speed, 3.0f); }},
      {"speed", "2.5", [](const TestCar& c) { EXPECT_EQ(c.speed, 2.5f); }},
      {"state", "\"Moving\"", [](const TestCar& c) { EXPECT_EQ(c.state, CarState::Moving); }},
      {"state", "3", [](const TestCar& c) { EXPECT_EQ(c.state, CarState::Stopped); }},
      {"Speed", "8", [](const TestCar& c) { EXPECT_EQ(c.speed, 8.0f); }},
      {"enabled", "false", [](const TestCar& c) { EXPECT_FALSE(c.Enabled()); }},
      {"settings", R"({"count": 4, "label": "x", "inner": {"x": 9}})",
       [](const TestCar& c) {
         EXPECT_EQ(c.settings.count, 4);
         EXPECT_EQ(c.settings.label, "x");
         EXPECT_EQ(c.settings.inner.x, 9);
         EXPECT_EQ(c.settings.ratio, 0.5f); // members not named keep their values
       }},
      {"settings", R"({"numbers": [1, 2, 3]})",
       [](const TestCar& c) {
         EXPECT_EQ(c.settings.numbers, (std::vector<int>{1, 2, 3}));
       }},
      {"settings", R"({"inners": [{"x": 1}, {"x": 2, "tag": "b"}]})",
       [](const TestCar& c) {
         // Checks the size with ASSERT because the next lines index into the list.
         ASSERT_EQ(c.settings.inners.size(), 2u);
         EXPECT_EQ(c.settings.inners[1].x, 2);
         EXPECT_EQ(c.settings.inners[1].tag, "b");
       }},
      {"settings", R"({"offset": [1, 2, 3]})",
       [](const TestCar& c) { EXPECT_EQ(c.settings.offset, Engine::Vector3(1, 2, 3)); }},
      {"settings", R"({"offset": {"x": 1, "y": 2, "z": 3}})",
       [](const TestCar& c) { EXPECT_EQ(c.settings.offset, Engine::Vector3(1, 2, 3)); }},
      {"settings", R"({"tint": [1, 0, 0]})",
       [](const TestCar& c) { EXPECT_EQ(c.settings.tint, Engine::Color(1, 0, 0, 1)); }},
      {"settings", R"({"limit": 5})", [](const TestCar& c) { EXPECT_EQ(c.settings.limit, 5); }},
      {"settings", R"({"limit": null})",
       [](const TestCar& c) { EXPECT_FALSE(c.settings.limit.has_value()); }},
      {"settings", R"({"scores": {"a": 1, "b": 2}})",
       [](const TestCar& c) {
         EXPECT_EQ(c.settings.scores, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
       }},
      {"settings", R"({"speeds": {"Moving": 2.5, "4": 1}})",
       [](const TestCar& c) {
         // JSON keys are always strings, so an enum key may be a name or a number in text: "4"
         // becomes Crash.
         EXPECT_EQ(c.settings.speeds,
                   (std::map<CarState, float>{{CarState::Moving, 2.5f}, {CarState::Crash, 1.0f}}));
       }},
      {"settings", R"({"plain": 1, "small": 255})",
       [](const TestCar& c) {
         // An enum can be set by number, here 1 for B. 255 is the largest value a uint8 holds, and
         // the failing table further down tries 300.
         EXPECT_EQ(c.settings.plain, Plain::B);
         EXPECT_EQ(c.settings.small, 255);
       }},
      {"secret", "9",
       [](const TestCar& c) {
         // The field is not public, so it is read back through reflection. The const_cast is valid
         // because the car passed in was not created const.
         EXPECT_EQ(R::GetMember(R::Instance::Of(const_cast<TestCar&>(c)), "secret"), Variant(9));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    log.Clear();
    // A new car for each row, so a value left by an earlier row cannot make this one pass.
    TestCar& car = NewCar();
    EXPECT_TRUE(R::SetMember(R::Instance::Of(car), c.field, Json(c.json)));
    c.check(car);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(RegistryTest, ValuesThatDoNotConvertAreLoggedAndLeaveTheMember) {
  struct Case {
    const char* field;
    const char* json;
    const char* message;
  };
  // Conversions are strict: 1.5 is not rounded for an int, "3" is not parsed as a number and true
  // is not taken as 1. In the row with count 4 and small 300, the 4 would convert, but the 300
  // fails and count must stay 1.
  const Case cases[] = {
      {"speed", "\"fast\"", "cannot convert string to float"},
      {"speed", "true", "cannot convert bool to float"},
      {"state", "\"Flying\"", "'Flying' is not a value of CarState"},
      {"state", "9000000000", "out of range for CarState"},
      {"stops", "1.5", "is not a whole number"},
      {"stops", "\"3\"", "cannot convert string to int32"},
      {"settings", R"({"count": 4, "small": 300})", "out of range for uint8"},
      {"settings", R"({"nope": 1})", "Settings has no field or property 'nope'"},
      {"settings", R"({"offset": [1, 2]})", "Vector3 needs 3 numbers, got 2"},
      {"settings", R"({"numbers": [1, "x"]})", "item 1: cannot convert string to int32"},
      {"settings", R"({"plain": "B"})", "'B' is not a value of Plain"},
      {"settings", "[1]", "cannot convert list to Settings"},
      {"Doubled", "3", "read-only"},
      {"unknownField", "1", "TestCar has no field or property \"unknownField\""},
      {"target", R"({"ref": 1})", "outside a scene or template"},
      {"lastLabel", "null", "cannot convert null to string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    log.Clear();
    TestCar& car = NewCar();
    EXPECT_FALSE(R::SetMember(R::Instance::Of(car), c.field, Json(c.json)));
    // The message is matched as a part of the logged text, so the rows hold just the piece that
    // tells the failures apart.
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
    // These are the values a new car starts with. They are checked for each row, so a failed write
    // must not disturb the other members either.
    EXPECT_EQ(car.speed, 5.0f);
    EXPECT_EQ(car.state, CarState::Init);
    EXPECT_EQ(car.stops, 0);
    EXPECT_EQ(car.settings.count, 1); // a struct is written whole or not at all
    EXPECT_EQ(car.settings.small, 0);
  }
}

TEST_F(RegistryTest, ReadsMembersAsVariants) {
  TestCar& car = NewCar();
  car.settings.count = 3;
  car.settings.numbers = {4, 5};
  R::Instance instance = R::Instance::Of(car);

  // A float field reads as a double variant.
  EXPECT_EQ(R::GetMember(instance, "speed"), Variant(5.0));
  EXPECT_EQ(R::GetMember(instance, "Doubled"), Variant(10.0));
  // An enum reads as its number, here 0, and not as its name.
  EXPECT_EQ(R::GetMember(instance, "state"), Variant(0));
  auto settings = R::GetMember(instance, "settings");
  ASSERT_TRUE(settings && settings->GetStruct());
  EXPECT_EQ(settings->GetStruct()->Type, &R::TypeOf<Settings>());
  // As makes a separate Settings value from the struct held in the variant, and the nested list
  // comes along.
  auto copy = settings->As<Settings>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->count, 3);
  EXPECT_EQ(copy->numbers, (std::vector<int>{4, 5}));
  // Checked before the lookup below, which logs an error on purpose.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // An unknown member gives an empty optional, which differs from a member that exists and holds
  // null.
  EXPECT_FALSE(R::GetMember(instance, "missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "TestCar has no field or property \"missing\""));
}

TEST_F(RegistryTest, ReferencesConvertByTheTargetType) {
  TestCar& car = NewCar("Car");
  TestCar& other = NewCar("Other");
  TestForklift& forklift = world.CreateObject("Forklift").AddComponent<TestForklift>();
  Marker& marker = world.CreateObject("Marker").AddComponent<Marker>();
  Engine::SceneObject& mount = world.CreateObject("Mount");
  R::Instance instance = R::Instance::Of(car);

  EXPECT_TRUE(R::SetMember(instance, "target", Variant(Ref<Engine::SceneObject>(mount))));
  EXPECT_EQ(car.target.Get(), &mount);
  // The field refers to a Transform but is given an object, so the conversion picks that object's
  // transform.
  EXPECT_TRUE(R::SetMember(instance, "mount", Variant(Ref<Engine::SceneObject>(mount))));
  EXPECT_EQ(car.mount.Get(), &mount.GetTransform());
  EXPECT_TRUE(R::SetMember(instance, "other", Variant(Ref<TestCar>(other))));
  EXPECT_EQ(car.other.Get(), &other);
  // A reference to a derived component fits a field of the base type. The same holds for each item
  // of the list written to convoy below.
  EXPECT_TRUE(R::SetMember(instance, "other", Variant(Ref<TestForklift>(forklift))));
  EXPECT_EQ(car.other.Get(), &forklift);
  EXPECT_TRUE(R::SetMember(instance, "convoy",
                           Variant(VariantList{Ref<TestCar>(other), Ref<TestForklift>(forklift)})));
  ASSERT_EQ(car.convoy.size(), 2u);
  EXPECT_EQ(car.convoy[1].Get(), &forklift);
  // Taken before the refused writes, which do log errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  EXPECT_FALSE(R::SetMember(instance, "other", Variant(Ref<Marker>(marker))));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot convert Marker to TestCar"));
  // A refused write leaves the earlier reference in place instead of clearing it.
  EXPECT_EQ(car.other.Get(), &forklift);
  // An object converts to its transform, but a component does not convert to the object that owns
  // it.
  EXPECT_FALSE(R::SetMember(instance, "target", Variant(Ref<TestCar>(other))));
  EXPECT_EQ(car.target.Get(), &mount);

  // A null variant is a valid value for a reference and clears it.
  EXPECT_TRUE(R::SetMember(instance, "target", Variant()));
  EXPECT_FALSE(car.target);

  // A destroyed target reads as none.
  world.DestroyImmediate(forklift.GetObject());
  auto read = R::GetMember(instance, "other");
  // The read still succeeds and still yields a component reference. Just its target is gone, so
  // callers have to test Get() as well.
  ASSERT_TRUE(read && read->GetComponent());
  EXPECT_EQ(read->GetComponent()->Get(), nullptr);
}

TEST_F(RegistryTest, CallsMethodsWithConvertedArguments) {
  TestForklift& forklift = world.CreateObject("Forklift").AddComponent<TestForklift>();
  R::Instance instance = R::Instance::Of(forklift);

  auto sum = R::Call(instance, "Add", 2, 3);
  EXPECT_TRUE(sum.Ok);
  EXPECT_EQ(sum.Value, Variant(5));
  // 2.0 is accepted for an int parameter because it is a whole number. 2.5 is refused in the next
  // test.
  EXPECT_EQ(R::Call(instance, "Add", 2.0, 3).Value, Variant(5));
  // The argument types pick the overload: two strings reach the version of Add that joins text.
  EXPECT_EQ(R::Call(instance, "Add", "a", "b").Value, Variant("ab"));
  EXPECT_EQ(R::Call(instance, "Scale", 2).Value, Variant(10.0));
  EXPECT_EQ(R::Call(instance, "Kind").Value, Variant("forklift"));

  auto stop = R::Call(instance, "Stop");
  EXPECT_TRUE(stop.Ok);
  // A method that returns nothing gives a null value, so Ok is what tells success from failure.
  EXPECT_TRUE(stop.Value.IsNull());
  EXPECT_EQ(forklift.stops, 1);
  EXPECT_TRUE(R::Call(instance, "Honk", 2).Ok);
  // The calls act on the same forklift, so this is the 1 left by Stop plus 20 from Honk.
  EXPECT_EQ(forklift.stops, 21);
  EXPECT_TRUE(R::Call(instance, "Lift").Ok);
  EXPECT_EQ(forklift.lifts, 1);
  EXPECT_TRUE(R::Call(instance, "SetLabel", std::string("x")).Ok);
  EXPECT_EQ(forklift.lastLabel, "x");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RegistryTest, CallsThatCannotBeMadeAreLoggedAndRunNothing) {
  struct Case {
    const char* method;
    VariantList args;
    const char* message;
  };
  // Both the number of arguments and their types must fit. Add has versions for two ints and for
  // two strings, but ("a", 1) matches neither.
  const Case cases[] = {
      {"Nope", {}, "TestCar has no method \"Nope\""},
      {"Add", {"a", 1}, "cannot call TestCar.Add with (string, int64)"},
      {"Add", {2.5, 1}, "is not a whole number"},
      {"Stop", {1}, "expects 0 arguments, got 1"},
      {"Honk", {}, "expects 1 argument, got 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    log.Clear();
    TestCar& car = NewCar();
    auto result = R::Call(R::Instance::Of(car), c.method, c.args);
    EXPECT_FALSE(result.Ok);
    // Ran tells whether the method's body was entered. It is false here because the call was
    // refused before that.
    EXPECT_FALSE(result.Ran);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
    // Stop and Honk both change stops, so 0 shows that neither had any effect.
    EXPECT_EQ(car.stops, 0);
  }
}

TEST_F(RegistryTest, AnExceptionInACalledMethodIsCaughtAndLogged) {
  TestCar& car = NewCar();
  auto result = R::Call(R::Instance::Of(car), "Explode");
  EXPECT_FALSE(result.Ok);
  // Together with a false Ok this means that the method began and then threw, so it may have
  // changed the object before it failed.
  EXPECT_TRUE(result.Ran);
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

TEST_F(RegistryTest, AnExceptionInAPropertyIsCaughtAndLogged) {
  TestCar& car = NewCar();
  auto value = R::GetMember(R::Instance::Of(car), "Fragile");
  // A getter that throws gives a null value, not an empty optional, because the member does exist.
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsNull());
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "fragile read"));
  // A failed setter is logged twice, once as the exception itself and once as an error naming the
  // property.
  EXPECT_FALSE(R::SetMember(R::Instance::Of(car), "Fragile", Engine::Variant(3)));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "fragile write"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the setter of 'Fragile' threw"));
}

TEST_F(RegistryTest, FindsMethodsByTagIncludingInheritedOnes) {
  auto math = R::TypeOf<TestForklift>().FindMethodsWithTag("math");
  // A single result means that the overload of Add for strings does not carry the tag. The
  // signature below confirms which one was found.
  ASSERT_EQ(math.size(), 1u);
  EXPECT_EQ(math[0].Method->Name(), "Add");
  // Asked on TestForklift, but the owner is the base that declares the method.
  EXPECT_EQ(math[0].Owner, &R::TypeOf<TestCar>());
  EXPECT_EQ(math[0].Method->Signature(), "int32 Add(int32, int32)");
  auto sound = R::TypeOf<TestCar>().FindMethodsWithTag("sound");
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_EQ(sound[0].Method->Name(), "Honk");
  EXPECT_TRUE(R::TypeOf<TestCar>().FindMethodsWithTag("none").empty());
}

TEST_F(RegistryTest, AnUnregisteredSubclassIsHandledAsItsNearestRegisteredBase) {
  UnregisteredForklift& unregistered = world.CreateObject("Sub").AddComponent<UnregisteredForklift>();
  // The search starts from the object's real class and goes up to the first registered type, here
  // TestForklift rather than TestCar.
  EXPECT_EQ(R::TypeOfComponent(unregistered), &R::TypeOf<TestForklift>());
  R::Instance instance = R::Instance::Of(unregistered);
  // The call and the write through the base's description act on the real object, as its own
  // members show.
  EXPECT_TRUE(R::Call(instance, "Lift").Ok);
  EXPECT_EQ(unregistered.lifts, 1);
  EXPECT_TRUE(R::SetMember(instance, "speed", Variant(7)));
  EXPECT_EQ(unregistered.speed, 7.0f);
}

TEST_F(RegistryTest, StructsConvertFromDerivedValuesAndMaps) {
  ExtendedSettings extended;
  // Write takes a raw address, so the pointer must be to an object of exactly the type asked. The
  // map may name inherited members such as count next to its own.
  EXPECT_TRUE(
      R::TypeOf<ExtendedSettings>().Write(&extended, Variant(VariantMap{{"count", 3}, {"extra", true}})));
  EXPECT_EQ(extended.count, 3);
  EXPECT_TRUE(extended.extra);

  TestCar& car = NewCar();
  // A derived struct is accepted where its base is expected, and the base part is what gets
  // stored.
  EXPECT_TRUE(R::SetMember(R::Instance::Of(car), "settings", Variant::From(extended)));
  EXPECT_EQ(car.settings.count, 3);
  // A base value does not make a derived one.
  EXPECT_FALSE(Variant::From(car.settings).As<ExtendedSettings>().has_value());
}

TEST_F(RegistryTest, IntegerAndFloatWidthsAreRangeChecked) {
  struct Case {
    // Rows that should succeed compare the converted value, and rows that should fail report
    // whether there is any value at all.
    const char* what;
    std::function<bool()> converts;
    bool expected;
  };
  // Each limit is tried from both sides where it matters, such as -128 and -129 for int8. 1e39 is
  // beyond a float's maximum of about 3.4e38 but fits a double, and 1e19 is beyond the int64
  // maximum of about 9.2e18.
  const Case cases[] = {
      {"255 -> uint8", [] { return Variant(255).As<std::uint8_t>() == std::uint8_t(255); }, true},
      {"256 -> uint8", [] { return Variant(256).As<std::uint8_t>().has_value(); }, false},
      {"-1 -> uint32", [] { return Variant(-1).As<std::uint32_t>().has_value(); }, false},
      {"-128 -> int8", [] { return Variant(-128).As<std::int8_t>() == std::int8_t(-128); }, true},
      {"-129 -> int8", [] { return Variant(-129).As<std::int8_t>().has_value(); }, false},
      {"uint64 max -> uint64",
       [] {
         return Variant(std::numeric_limits<std::uint64_t>::max()).As<std::uint64_t>() ==
                std::numeric_limits<std::uint64_t>::max();
       },
       true},
      {"uint64 max -> int64",
       [] { return Variant(std::numeric_limits<std::uint64_t>::max()).As<std::int64_t>().has_value(); },
       false},
      {"3.0 -> int", [] { return Variant(3.0).As<int>() == 3; }, true},
      {"1e39 -> float", [] { return Variant(1e39).As<float>().has_value(); }, false},
      {"1e39 -> double", [] { return Variant(1e39).As<double>() == 1e39; }, true},
      {"1e19 -> int64", [] { return Variant(1e19).As<std::int64_t>().has_value(); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.converts(), c.expected) << c.what;
}

TEST_F(RegistryTest, ATakenTypeNameIsReportedAndKeepsTheFirstType) {
  // Inner was registered under this name in SetUp, so the second type comes too late. The conflict
  // is logged, and lookups go on giving the first type.
  R::Register<OtherInner>();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the type name \"Inner\" is already taken"));
  EXPECT_EQ(R::FindType("Inner"), &R::TypeOf<Inner>());
}

} // namespace

// Uses no fixture and registers nothing, so TypeOf has to supply the array type on request.
TEST(RegistryArrayTest, FixedArraysAreListsOfAtMostTheirLength) {
  using Triple = std::array<int, 3>;
  const R::TypeInfo& type = R::TypeOf<Triple>();
  EXPECT_EQ(type.Kind(), R::TypeKind::List);
  EXPECT_EQ(type.Name(), "array<int32, 3>");
  EXPECT_EQ(type.Element(), &R::TypeOf<int>());

  const Triple source{1, 2, 3};
  EXPECT_EQ(Variant::From(source), Variant(VariantList{1, 2, 3}));

  // Filled with 9 so that the result shows whether the missing third item is reset to 0 or keeps
  // its old value.
  Triple target{9, 9, 9};
  EXPECT_TRUE(type.Write(&target, Variant(VariantList{4, 5})));
  EXPECT_EQ(target, (Triple{4, 5, 0})); // missing items keep their default

  std::string error;
  // A list that is too long is refused, not cut off. With an error string passed in, the reason is
  // returned to the caller.
  EXPECT_FALSE(type.Write(&target, Variant(VariantList{1, 2, 3, 4}), &error));
  EXPECT_EQ(error, "array<int32, 3> holds 3 items, got 4");
  // The 1 converts before "x" fails, so the unchanged target shows that items are not written one
  // at a time into it.
  EXPECT_FALSE(type.Write(&target, Variant(VariantList{1, "x"}), &error));
  EXPECT_EQ(target, (Triple{4, 5, 0})); // unchanged on failure
}
