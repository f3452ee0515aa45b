#include "library/json/mapper/json_mapper.h"

#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/culture.h"
#include "tests/library/json/mapper/mapper_types.h"

namespace {

using namespace MapperTest;
using VelPlugin::Data::Json::JsonException;
using VelPlugin::Data::Json::JsonMapper;
using VelPlugin::Data::Json::JsonReader;
using VelPlugin::Data::Json::JsonWriter;

template <class F> std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const JsonException& e) {
    return e.what();
  }
  return "(no JsonException)";
}

class JsonMapperTest : public ::testing::Test {
protected:
  void SetUp() override { RegisterTypes(); }
  void TearDown() override {
    JsonMapper::UnregisterExporters();
    JsonMapper::UnregisterImporters();
  }
};

TEST_F(JsonMapperTest, PropertiesComeBeforeFieldsAndIgnoredMembersAreLeftOut) {
  Members m;
  // "hidden" and "secret" carry the ignore tag; "twice" can only be read.
  EXPECT_EQ(JsonMapper::ToJson(m), R"({"b":"hi","twice":2,"a":1})");
  EXPECT_EQ(JsonMapper::ToJson(m, true), "{\n\t\"b\": \"hi\",\n\t\"twice\": 2,\n\t\"a\": 1\n}");

  const Members read = JsonMapper::ToObject<Members>(R"({"a":5,"b":"yo","twice":99,"hidden":42,"secret":9})");
  EXPECT_EQ(read.a, 5);
  EXPECT_EQ(read.b, "yo");  // written through the property's setter
  EXPECT_EQ(read.cache, 3); // ignored members are not read either
  EXPECT_EQ(read.secret, 7);

  // A read-only property's value is still checked.
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Members>(R"({"twice":"x"})"); }),
            "Can't assign value 'x' (type string) to type int32");
}

TEST_F(JsonMapperTest, OwnMembersComeBeforeTheBasesAndBothAreRead) {
  Derived d;
  EXPECT_EQ(JsonMapper::ToJson(d), R"({"own":2,"baseField":1})");
  const Derived read = JsonMapper::ToObject<Derived>(R"({"baseField":10,"own":20})");
  EXPECT_EQ(read.baseField, 10);
  EXPECT_EQ(read.own, 20);
}

TEST_F(JsonMapperTest, OnlyObjectsAndArraysStandAtTheTop) {
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToJson(5); }), "Can't add a value here");
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToJson(Color::Blue); }), "Can't add a value here");
  const Members* none = nullptr;
  try {
    JsonMapper::ToJson(none);
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "obj");
  }
  EXPECT_EQ(JsonMapper::ToJson(std::vector<int>{1, 2}), "[1,2]");
}

Nest Chain(int levels) {
  Nest top;
  Nest* at = &top;
  for (int i = 1; i < levels; ++i) {
    at->items.emplace_back();
    at = &at->items.back();
  }
  return top;
}

TEST_F(JsonMapperTest, WritingStopsBeyondOneHundredEnclosingContainers) {
  // Each record and each list adds a level: the innermost empty list of 50 nested records sits
  // inside 100 containers, that of 51 inside 101.
  EXPECT_NO_THROW(JsonMapper::ToJson(Chain(50)));
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToJson(Chain(51)); }),
            "Max allowed object depth reached while trying to export from type list<Nest>");

  // An empty optional beyond the limit is named null.
  std::vector<std::optional<int>> nulls{std::nullopt};
  JsonWriter writer;
  writer.WriteArrayStart();
  EXPECT_EQ(ErrorOf([&] { JsonMapper::WriteValue(nulls, writer, 100); }),
            "Max allowed object depth reached while trying to export from type null");
}

TEST_F(JsonMapperTest, DeeplyNestedTextIntoARecursiveTypeFailsCleanly) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += R"({"items":[)";
  EXPECT_THROW(JsonMapper::ToObject<Nest>(text), JsonException);
}

TEST_F(JsonMapperTest, NestedRecordsListsMapsEnumsAndOptionalsRoundTrip) {
  Outer o;
  o.id = 7;
  o.ratio = 0.25f;
  o.precise = 0.1;
  o.name = "caf\xC3\xA9 \"q\"";
  o.flag = true;
  o.inners = {{1, "a"}, {2, "b"}};
  o.names = {{1, "one"}, {-2, "minus two"}};
  o.counts = {{Color::Green, 3}};
  o.note = "n";
  o.color = Color::Blue;
  o.offset = Offset::Minus;
  o.triple = {4, 5, 6};
  o.big = std::numeric_limits<std::uint64_t>::max();
  o.wide = -5000000000;
  o.small = 200;
  o.grid = {{1, 2}, {}, {3}};

  const std::string text = JsonMapper::ToJson(o);
  EXPECT_EQ(text, "{\"id\":7,\"ratio\":0.25,\"precise\":0.1,\"name\":\"caf\\u00E9 \\\"q\\\"\",\"flag\":true,"
                  "\"inners\":[{\"x\":1,\"tag\":\"a\"},{\"x\":2,\"tag\":\"b\"}],"
                  "\"names\":{\"-2\":\"minus two\",\"1\":\"one\"},\"counts\":{\"Green\":3},\"limit\":null,"
                  "\"note\":\"n\",\"color\":2,\"offset\":-1,\"triple\":[4,5,6],\"big\":18446744073709551615,"
                  "\"wide\":-5000000000,\"small\":200,\"grid\":[[1,2],[],[3]]}");

  const Outer back = JsonMapper::ToObject<Outer>(text);
  EXPECT_EQ(back.id, 7);
  EXPECT_EQ(back.ratio, 0.25f);
  EXPECT_EQ(back.precise, 0.1); // a Float token through its shortest text
  EXPECT_EQ(back.name, o.name);
  EXPECT_TRUE(back.flag);
  ASSERT_EQ(back.inners.size(), 2u);
  EXPECT_EQ(back.inners[1].x, 2);
  EXPECT_EQ(back.inners[1].tag, "b");
  EXPECT_EQ(back.names, o.names);
  EXPECT_EQ(back.counts, o.counts);
  EXPECT_FALSE(back.limit.has_value());
  EXPECT_EQ(back.note, "n");
  EXPECT_EQ(back.color, Color::Blue);
  EXPECT_EQ(back.offset, Offset::Minus);
  EXPECT_EQ(back.triple, o.triple);
  EXPECT_EQ(back.big, o.big);
  EXPECT_EQ(back.wide, o.wide);
  EXPECT_EQ(back.small, 200);
  EXPECT_EQ(back.grid, o.grid);

  // Unsigned enum bases stay unsigned.
  EXPECT_EQ(JsonMapper::ToJson(std::vector<Mask>{Mask::High}), "[9223372036854775808]");
  EXPECT_EQ(JsonMapper::ToObject<std::vector<Mask>>("[9223372036854775808]").at(0), Mask::High);
}

TEST_F(JsonMapperTest, ScalarMembersAcceptTheJsonValuesOfTheirKind) {
  struct Case {
    const char* json;
    std::function<bool(const Scalars&)> check; // null: the read must fail with error
    const char* error;
  };
  const Case cases[] = {
      {R"({"i":5})", [](const Scalars& s) { return s.i == 5; }, nullptr},
      {R"({"i":3000000000})", nullptr, "Can't assign value '3000000000' (type int64) to type int32"},
      {R"({"i":1.5})", nullptr, "Can't assign value '1.5' (type float) to type int32"},
      {R"({"i":"5"})", nullptr, "Can't assign value '5' (type string) to type int32"},
      {R"({"l":5})", [](const Scalars& s) { return s.l == 5; }, nullptr},
      {R"({"l":-5000000000})", [](const Scalars& s) { return s.l == -5000000000; }, nullptr},
      {R"({"l":18446744073709551615})", nullptr,
       "Can't assign value '18446744073709551615' (type uint64) to type int64"},
      {R"({"u":7})", [](const Scalars& s) { return s.u == 7u; }, nullptr},
      {R"({"u":4000000000})", [](const Scalars& s) { return s.u == 4000000000u; }, nullptr},
      {R"({"ul":7})", [](const Scalars& s) { return s.ul == 7u; }, nullptr},
      {R"({"ul":3000000000})", [](const Scalars& s) { return s.ul == 3000000000u; }, nullptr},
      {R"({"ul":18446744073709551615})",
       [](const Scalars& s) { return s.ul == std::numeric_limits<std::uint64_t>::max(); }, nullptr},
      {R"({"f":1.5})", [](const Scalars& s) { return s.f == 1.5f; }, nullptr},
      {R"({"f":2})", [](const Scalars& s) { return s.f == 2.0f; }, nullptr},
      {R"({"f":1e39})", nullptr, "Can't assign value '1E+39' (type double) to type float"},
      {R"({"d":1.5})", [](const Scalars& s) { return s.d == 1.5; }, nullptr},
      {R"({"d":0.1})", [](const Scalars& s) { return s.d == 0.1; }, nullptr},
      {R"({"d":1e39})", [](const Scalars& s) { return s.d == 1e39; }, nullptr},
      {R"({"d":3})", [](const Scalars& s) { return s.d == 3.0; }, nullptr},
      {R"({"d":5000000000})", [](const Scalars& s) { return s.d == 5e9; }, nullptr},
      {R"({"d":true})", nullptr, "Can't assign value 'True' (type bool) to type double"},
      {R"({"b":255})", [](const Scalars& s) { return s.b == 255; }, nullptr},
      {R"({"s16":-300})", [](const Scalars& s) { return s.s16 == -300; }, nullptr},
      {R"({"flag":true})", [](const Scalars& s) { return s.flag; }, nullptr},
      {R"({"flag":1})", nullptr, "Can't assign value '1' (type int32) to type bool"},
      {R"({"s":"x"})", [](const Scalars& s) { return s.s == "x"; }, nullptr},
      {R"({"s":5})", nullptr, "Can't assign value '5' (type int32) to type string"},
      {R"({"s":null})", nullptr, "Can't assign null to an Instance of type string"},
      {R"({"e":2})", [](const Scalars& s) { return s.e == Color::Blue; }, nullptr},
      {R"({"e":7})", [](const Scalars& s) { return static_cast<int>(s.e) == 7; }, nullptr},
      // A JSON object never silently becomes a default value.
      {R"({"i":{"x":1}})", nullptr, "Type int32 can't act as an object"},
      {R"({"e":{}})", nullptr, "Type MapperTest.Color can't act as an object"},
      {R"({"s":{}})", nullptr, "Type string can't act as an object"},
      {R"({"list":{}})", nullptr, "Type list<int32> can't act as an object"},
      {R"({"i":[1]})", nullptr, "Type int32 can't act as an array"},
      {R"({"list":[1,null]})", nullptr, "Can't assign null to an Instance of type int32"},
  };
  for (const Case& c : cases) {
    if (c.check) {
      Scalars s;
      EXPECT_NO_THROW(s = JsonMapper::ToObject<Scalars>(c.json)) << c.json;
      EXPECT_TRUE(c.check(s)) << c.json;
    } else {
      EXPECT_EQ(ErrorOf([&] { JsonMapper::ToObject<Scalars>(c.json); }), c.error) << c.json;
    }
  }
}

TEST_F(JsonMapperTest, OutOfRangeAndMistypedValuesRaiseTheStandardErrors) {
  EXPECT_THROW(JsonMapper::ToObject<Scalars>(R"({"b":300})"), std::overflow_error);
  EXPECT_THROW(JsonMapper::ToObject<Scalars>(R"({"u":-1})"), std::overflow_error);
  EXPECT_THROW(JsonMapper::ToObject<Scalars>(R"({"ul":-1})"), std::overflow_error);
  EXPECT_THROW(JsonMapper::ToObject<Scalars>(R"({"e":"Blue"})"), std::invalid_argument);
  EXPECT_THROW(JsonMapper::ToObject<Scalars>(R"({"e":1.5})"), std::invalid_argument);
}

TEST_F(JsonMapperTest, NullGoesOnlyIntoOptionals) {
  const auto list = JsonMapper::ToObject<std::vector<std::optional<int>>>("[1,null,3]");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], 1);
  EXPECT_FALSE(list[1].has_value());
  EXPECT_EQ(list[2], 3);
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<std::vector<int>>("[1,null,3]"); }),
            "Can't assign null to an Instance of type int32");

  const Outer o = JsonMapper::ToObject<Outer>(R"({"note":null,"limit":4})");
  EXPECT_FALSE(o.note.has_value());
  EXPECT_EQ(o.limit, 4);
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Outer>(R"({"inners":null})"); }),
            "Can't assign null to an Instance of type list<Inner>");
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Outer>(R"({"inners":[null]})"); }),
            "Can't assign null to an Instance of type MapperTest.Inner");
}

TEST_F(JsonMapperTest, UnknownMembersAreSkippedWholeOrRefused) {
  const Inner in = JsonMapper::ToObject<Inner>(R"({"extra":{"k":[1,2,{"z":[]}]},"x":3,"more":[[]]})");
  EXPECT_EQ(in.x, 3);

  JsonReader strict(std::string(R"({"x":1,"extra":2})"));
  strict.SetSkipNonMembers(false);
  EXPECT_EQ(ErrorOf([&] { JsonMapper::ToObject<Inner>(strict); }),
            "The type MapperTest.Inner doesn't have the property 'extra'");
}

TEST_F(JsonMapperTest, EveryKeyOfADictionaryIsAnEntry) {
  Dictionaries d;
  d.byName = {{"Count", 1}, {"Keys", 2}};
  d.byNumber = {{-7, true}};
  d.bySmall = {{255, 1}};
  d.byColor = {{Color::Blue, "b"}, {static_cast<Color>(9), "nine"}};
  std::string text;
  {
    // Keys are invariant text whatever the current culture.
    Engine::Culture::Scope culture(*Engine::CultureInfo::Find("fr-FR"));
    text = JsonMapper::ToJson(d);
  }
  EXPECT_EQ(text, R"({"byName":{"Count":1,"Keys":2},"byNumber":{"-7":true},"bySmall":{"255":1},)"
                  R"("byColor":{"Blue":"b","9":"nine"}})");
  const Dictionaries back = JsonMapper::ToObject<Dictionaries>(text);
  EXPECT_EQ(back.byName, d.byName);
  EXPECT_EQ(back.byNumber, d.byNumber);
  EXPECT_EQ(back.bySmall, d.bySmall);
  EXPECT_EQ(back.byColor, d.byColor);

  EXPECT_EQ((JsonMapper::ToObject<std::map<int, int>>(R"({"1":10,"2":20})")),
            (std::map<int, int>{{1, 10}, {2, 20}}));
  EXPECT_THROW(JsonMapper::ToObject<Dictionaries>(R"({"byName":{"a":1,"a":2}})"), std::invalid_argument);
  EXPECT_THROW(JsonMapper::ToObject<Dictionaries>(R"({"byNumber":{"x":true}})"), std::invalid_argument);
  EXPECT_THROW(JsonMapper::ToObject<Dictionaries>(R"({"bySmall":{"256":1}})"), std::overflow_error);
  EXPECT_THROW(JsonMapper::ToObject<Dictionaries>(R"({"bySmall":{"-1":1}})"), std::overflow_error);
  EXPECT_THROW(JsonMapper::ToObject<Dictionaries>(R"({"byColor":{"Purple":"p"}})"), std::invalid_argument);
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Dictionaries>(R"({"byName":[]})"); }),
            "Type map<string, int32> can't act as an array");
}

TEST_F(JsonMapperTest, FixedArraysTakeAtMostTheirLength) {
  using Triple = std::array<int, 3>;
  EXPECT_EQ(JsonMapper::ToObject<Triple>("[1,2]"), (Triple{1, 2, 0}));
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Triple>("[1,2,3,4]"); }),
            "Type array<int32, 3> can't hold more items");
}

TEST_F(JsonMapperTest, ImportersApplyOnlyWhereTheTokenIsNotOfTheTargetType) {
  // An int token already fits an int member: a custom importer for it is never consulted.
  JsonMapper::RegisterImporter<std::int32_t, int>([](const std::int32_t& v) { return v + 1000; });
  // A custom importer comes before the built-in one of the same pair.
  JsonMapper::RegisterImporter<std::int32_t, std::uint8_t>(
      [](const std::int32_t& v) { return static_cast<std::uint8_t>(v / 2); });
  // And before the target's implicit conversion.
  JsonMapper::RegisterImporter<std::string, Version>([](const std::string& v) {
    const auto dot = v.find('.');
    return Version{std::stoi(v.substr(0, dot)), std::stoi(v.substr(dot + 1))};
  });

  const Holder h = JsonMapper::ToObject<Holder>(R"({"length":12,"version":"3.4","level":100,"plain":5})");
  EXPECT_EQ(h.length.value, 12); // Meters converts from int by itself
  EXPECT_EQ(h.version.major, 3);
  EXPECT_EQ(h.version.minor, 4);
  EXPECT_EQ(h.level, 50);
  EXPECT_EQ(h.plain, 5);

  JsonMapper::RegisterImporter<std::int32_t, Meters>([](const std::int32_t& v) { return Meters(v * 100); });
  EXPECT_EQ(JsonMapper::ToObject<Holder>(R"({"length":12})").length.value, 1200);

  JsonMapper::UnregisterImporters();
  const Holder plain = JsonMapper::ToObject<Holder>(R"({"length":12,"level":100})");
  EXPECT_EQ(plain.length.value, 12);
  EXPECT_EQ(plain.level, 100);
  EXPECT_EQ(ErrorOf([] { JsonMapper::ToObject<Holder>(R"({"version":"3.4"})"); }),
            "Can't assign value '3.4' (type string) to type MapperTest.Version");
}

TEST_F(JsonMapperTest, CustomExportersComeBeforeBuiltInOnesButNeverReplaceExactScalars) {
  JsonMapper::RegisterExporter<Version>([](const Version& v, JsonWriter& w) {
    w.Write(std::to_string(v.major) + "." + std::to_string(v.minor));
  });
  JsonMapper::RegisterExporter<std::uint8_t>([](const std::uint8_t& v, JsonWriter& w) { w.Write(-v); });
  JsonMapper::RegisterExporter<int>([](const int&, JsonWriter& w) { w.Write("never"); });

  Holder h;
  h.version = {1, 2};
  h.level = 9;
  h.plain = 3;
  EXPECT_EQ(JsonMapper::ToJson(h), R"({"length":{"value":0},"version":"1.2","level":-9,"plain":3})");

  JsonMapper::UnregisterExporters();
  EXPECT_EQ(JsonMapper::ToJson(h),
            R"({"length":{"value":0},"version":{"major":1,"minor":2},"level":9,"plain":3})");
}

TEST_F(JsonMapperTest, ReadsFromTextStreamsAndReaders) {
  std::istringstream stream(R"({"x":4,"tag":"s"})");
  EXPECT_EQ(JsonMapper::ToObject<Inner>(stream).x, 4);

  // One value per call; the next value stays for the next call.
  JsonReader reader(std::string(R"({"x":1} {"x":2})"));
  EXPECT_EQ(JsonMapper::ToObject<Inner>(reader).x, 1);
  EXPECT_EQ(JsonMapper::ToObject<Inner>(reader).x, 2);

  // Text without a value gives the empty value.
  EXPECT_EQ(JsonMapper::ToObject<Inner>("  // nothing\n").x, 0);
  EXPECT_TRUE(JsonMapper::ToObject<std::vector<int>>("").empty());
  EXPECT_THROW(JsonMapper::ToObject<Inner>(R"({"x":})"), JsonException);
}

TEST_F(JsonMapperTest, DescribesTypesOncePerType) {
  namespace R = Engine::Reflection;
  const auto& list = JsonMapper::GetArrayMetadata<std::vector<float>>();
  EXPECT_TRUE(list.IsList);
  EXPECT_FALSE(list.IsArray);
  EXPECT_EQ(list.ElementType, &R::TypeOf<float>());
  EXPECT_TRUE((JsonMapper::GetArrayMetadata<std::array<int, 2>>().IsArray));

  const auto& map = JsonMapper::GetObjectMetadata<std::map<std::string, Inner>>();
  EXPECT_TRUE(map.IsDictionary);
  EXPECT_EQ(map.ElementType, &R::TypeOf<Inner>());
  EXPECT_TRUE(map.Properties.empty());

  const auto& record = JsonMapper::GetObjectMetadata<Members>();
  EXPECT_FALSE(record.IsDictionary);
  ASSERT_EQ(record.Properties.count("a"), 1u);
  EXPECT_TRUE(record.Properties.at("a").IsField);
  EXPECT_FALSE(record.Properties.at("b").IsField);
  EXPECT_EQ(record.Properties.at("b").Type, &R::TypeOf<std::string>());
  EXPECT_EQ(record.Properties.count("secret"), 0u);
  EXPECT_EQ(&record, &JsonMapper::GetObjectMetadata<Members>());

  const auto& order = JsonMapper::GetTypeProperties<Members>();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].Name, "b");
  EXPECT_EQ(order[1].Name, "twice");
  EXPECT_EQ(order[2].Name, "a");
}

TEST_F(JsonMapperTest, ConvertsOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 200; ++i) {
        Outer o;
        o.id = t * 1000 + i;
        o.inners = {{i, "t"}};
        if (JsonMapper::ToObject<Outer>(JsonMapper::ToJson(o)).id != o.id) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
