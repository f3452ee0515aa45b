/*
 * Checks how the JSON token accessors turn a node into a C++ value. The As calls throw
 * JInvalidTypeException when the node's kind does not fit, the Get calls answer with an empty
 * result, and the Opt calls convert where they can and otherwise give a default. Failure, boolean
 * and numeric cases are tables of ready-made nodes fed to parameterized tests, while the other
 * tests build small nodes inline. The culture tests at the end set a current culture through a
 * local scope object, because conversions between numbers and text depend on it.
 */
#include "library/json/json.h"

#include "platform/core/culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace VelPlugin::Data::Json;

// Runs f and gives back the text of the exception it throws. A call that does not throw yields the
// fixed text at the end, so a comparison with an expected message fails visibly instead of
// passing. Exceptions of other types are not caught here and reach the test framework.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const JInvalidTypeException& e) {
    return e.what();
  }
  return "(no JInvalidTypeException)";
}

// Looking up an absent key gives a node of kind None, not a null pointer, so the calls through
// level can be made at all. That node carries the key that was asked for, which is how the message
// can say "level". The Opt calls without an argument still return something usable: an empty text
// or an object with no members.
TEST(JsonAccessors, MissingMember) {
  JObjectPtr o = JObject::New();
  JTokenPtr level = o["level"];
  EXPECT_EQ(level->OptInt(7), 7);
  EXPECT_FALSE(level->GetInt().has_value());
  EXPECT_EQ(Message([&] { level->AsInt(); }), "Try to do AsInt() on None token! (name=\"level\")");
  EXPECT_EQ(level->OptString(), "");
  EXPECT_EQ(level->OptString("dflt"), "dflt");
  EXPECT_FALSE(level->GetString().has_value());
  EXPECT_FALSE(level->GetObject());
  EXPECT_EQ(level->OptObject()->Count(), 0);
  EXPECT_FALSE(level->IsValid());
}

// One accessor call that must fail. The call takes the token by const reference so that named
// accessors and index operators fit the same signature, and the message is compared in full,
// including the name part.
struct FailCase {
  const char* name;
  JTokenPtr node;
  std::function<void(const JToken&)> call;
  const char* message;
};

class JsonAccessorFailures : public testing::TestWithParam<FailCase> {};

TEST_P(JsonAccessorFailures, NameTheOperationKindAndName) {
  const FailCase& c = GetParam();
  EXPECT_EQ(Message([&] { c.call(*c.node); }), c.message);
}

// Renames the node itself and hands back the same pointer, so a named node can be built inside a
// table entry.
JTokenPtr Named(JTokenPtr t, const char* name) {
  t->SetName(name);
  return t;
}

// Messages give the JSON kind and not the node class, so a JInt reports "Number", and a node
// without a name reports an empty one. The index operators report themselves as Get[int] and
// Get[string]. Set needs a mutable token, hence the const_cast in its two cases. The last argument
// names each case, and gtest requires those names to be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonAccessorFailures,
    testing::Values(FailCase{"StringAsInt", Named(JString::New("42"), "n"),
                             [](const JToken& t) { t.AsInt(); },
                             "Try to do AsInt() on String token! (name=\"n\")"},
                    FailCase{"IntAsString", JInt::New(42), [](const JToken& t) { t.AsString(); },
                             "Try to do AsString() on Number token! (name=\"\")"},
                    FailCase{"IntAsBool", JInt::New(1), [](const JToken& t) { t.AsBool(); },
                             "Try to do AsBool() on Number token! (name=\"\")"},
                    FailCase{"NullAsObject", JNull::New(), [](const JToken& t) { t.AsObject(); },
                             "Try to do AsObject() on Null token! (name=\"\")"},
                    FailCase{"ObjectAsArray", JObject::New(), [](const JToken& t) { t.AsArray(); },
                             "Try to do AsArray() on Object token! (name=\"\")"},
                    FailCase{"BoolAsCollection", JBool::New(true), [](const JToken& t) { t.AsCollection(); },
                             "Try to do AsCollection() on Bool token! (name=\"\")"},
                    FailCase{"ArrayAsValue", JArray::New(), [](const JToken& t) { t.AsValue(); },
                             "Try to do AsValue() on Array token! (name=\"\")"},
                    FailCase{"StringAsLong", JString::New("1"), [](const JToken& t) { t.AsLong(); },
                             "Try to do AsLong() on String token! (name=\"\")"},
                    FailCase{"BoolAsFloat", JBool::New(false), [](const JToken& t) { t.AsFloat(); },
                             "Try to do AsFloat() on Bool token! (name=\"\")"},
                    FailCase{"NullAsDouble", JNull::New(), [](const JToken& t) { t.AsDouble(); },
                             "Try to do AsDouble() on Null token! (name=\"\")"},
                    FailCase{"IntCount", JInt::New(1), [](const JToken& t) { t.Count(); },
                             "Try to do Count() on Number token! (name=\"\")"},
                    FailCase{"StringGetInt", JString::New("s"), [](const JToken& t) { t[0]; },
                             "Try to do Get[int]() on String token! (name=\"\")"},
                    FailCase{"BoolGetString", JBool::New(true), [](const JToken& t) { t["k"]; },
                             "Try to do Get[string]() on Bool token! (name=\"\")"},
                    FailCase{"NoneSetInt", JNone::New("gone"),
                             [](const JToken& t) { const_cast<JToken&>(t).Set(0, JTokenPtr(1)); },
                             "Try to do Set[int]() on None token! (name=\"gone\")"},
                    FailCase{"NullSetString", JNull::New(),
                             [](const JToken& t) { const_cast<JToken&>(t).Set("k", JTokenPtr(1)); },
                             "Try to do Set[string]() on Null token! (name=\"\")"}),
    [](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

// Only the Opt calls parse text; As and Get look at the kind of node. Parsing must succeed for the
// requested type: 2147483648 is one above the largest int, so OptInt gives its default while
// OptLong reads it, and "1.5" as an int gives the default instead of being cut to 1.
TEST(JsonAccessors, TextIsNeverANumberForAsOrGet) {
  JTokenPtr s = JString::New("42");
  EXPECT_EQ(s->OptInt(0), 42);
  EXPECT_EQ(s->OptLong(0), 42);
  EXPECT_FALSE(s->GetInt().has_value());
  EXPECT_FALSE(s->GetDouble().has_value());
  EXPECT_EQ(s->AsString(), "42");
  EXPECT_EQ(JString::New(" -7 ")->OptInt(0), -7);
  EXPECT_EQ(JString::New("2147483648")->OptInt(-1), -1); // overflow gives the default
  EXPECT_EQ(JString::New("2147483648")->OptLong(-1), 2147483648LL);
  EXPECT_EQ(JString::New("1.5")->OptInt(-1), -1);
  EXPECT_EQ(JString::New("1.5")->OptFloat(0), 1.5f);
  EXPECT_EQ(JString::New("-2.5e3")->OptDouble(0), -2500.0);
  EXPECT_EQ(JString::New("abc")->OptDouble(9), 9.0);
  // A JString can hold no text and is still a String node, so AsString returns an empty value here
  // instead of throwing.
  JTokenPtr nullText = JString::New(JText());
  EXPECT_EQ(nullText->OptInt(3), 3);
  EXPECT_EQ(nullText->OptString(), "");
  EXPECT_FALSE(nullText->AsString().has_value());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(nullText->AsValue()));
}

// OptString formats numbers and booleans, whereas GetString stays empty for them. Passing nullptr
// as the default proves that "42" and "True" come from the node. A container has no such text and
// gives the default.
TEST(JsonAccessors, NumbersReadAsText) {
  JTokenPtr i = JInt::New(42);
  EXPECT_EQ(i->OptString(nullptr), "42");
  EXPECT_FALSE(i->GetString().has_value());
  EXPECT_EQ(i->AsDouble(), 42.0);
  EXPECT_EQ(JLong::New(-5)->OptString(), "-5");
  EXPECT_EQ(JFloat::New(0.5f)->OptString(), "0.5");
  EXPECT_EQ(JDouble::New(1e20)->OptString(), "1E+20");
  EXPECT_EQ(JBool::New(true)->OptString(nullptr), "True");
  EXPECT_EQ(JBool::New(false)->OptString(), "False");
  EXPECT_EQ(JObject::New()->OptString("d"), "d");
}

// Where the text should parse, def is the opposite of result, so falling back to the default
// cannot pass for a successful parse. Where it should not parse, the two are equal.
struct BoolCase {
  const char* text;
  bool def;
  bool result;
};

class JsonOptBool : public testing::TestWithParam<BoolCase> {};

TEST_P(JsonOptBool, ParsesTrueAndFalseInAnyCase) {
  EXPECT_EQ(JString::New(GetParam().text)->OptBool(GetParam().def), GetParam().result) << GetParam().text;
}

// The escaped bytes are U+00A0 and U+3000 in UTF-8: trimming covers Unicode spaces as well as
// ASCII ones, but only at the ends, so "t rue" stays unreadable.
INSTANTIATE_TEST_SUITE_P(Cases, JsonOptBool,
                         testing::Values(BoolCase{" TRUE ", false, true}, BoolCase{"false", true, false},
                                         BoolCase{"FaLsE\n", true, false}, BoolCase{"1", false, false},
                                         BoolCase{"yes", true, true}, BoolCase{"", false, false},
                                         BoolCase{"\xC2\xA0true\xE3\x80\x80", false, true},
                                         BoolCase{"t rue", false, false}));

// A number is not read as a truth value. OptBool on 1 returns whichever default it is given, which
// is why both defaults are tried.
TEST(JsonAccessors, BooleansOnlyFromJBoolOrText) {
  EXPECT_TRUE(JBool::New(true)->AsBool());
  EXPECT_EQ(JBool::New(true)->GetBool(), true);
  EXPECT_FALSE(JInt::New(1)->GetBool().has_value());
  EXPECT_TRUE(JInt::New(1)->OptBool(true));
  EXPECT_FALSE(JInt::New(1)->OptBool(false));
}

struct ConversionCase {
  const char* name;
  JTokenPtr node;
  std::int32_t asInt;
  std::int64_t asLong;
  float asFloat;
  double asDouble;
};

class JsonNumericConversions : public testing::TestWithParam<ConversionCase> {};

// As, Get and Opt must agree on the same node. The default of -99 matches no expected value in the
// table, so an Opt call that fell back to it would be noticed.
TEST_P(JsonNumericConversions, SameForEveryFamily) {
  const ConversionCase& c = GetParam();
  EXPECT_EQ(c.node->AsInt(), c.asInt);
  EXPECT_EQ(c.node->GetInt(), c.asInt);
  EXPECT_EQ(c.node->OptInt(-99), c.asInt);
  EXPECT_EQ(c.node->AsLong(), c.asLong);
  EXPECT_EQ(c.node->OptLong(-99), c.asLong);
  // NaN compares unequal even to itself, so it needs a check of its own.
  if (std::isnan(c.asFloat)) {
    EXPECT_TRUE(std::isnan(c.node->AsFloat()));
  } else {
    EXPECT_EQ(c.node->AsFloat(), c.asFloat);
    EXPECT_EQ(c.node->GetFloat(), c.asFloat);
  }
  if (std::isnan(c.asDouble)) {
    EXPECT_TRUE(std::isnan(c.node->AsDouble()));
  } else {
    EXPECT_EQ(c.node->AsDouble(), c.asDouble);
    EXPECT_EQ(c.node->OptDouble(-99), c.asDouble);
  }
}

constexpr float kInfF = std::numeric_limits<float>::infinity();
// Floating values outside an integer type's range end at these limits, unlike a long read as an
// int, which keeps its low 32 bits.
constexpr std::int32_t kMaxI = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinI = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMaxL = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinL = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumericConversions,
    testing::Values(
        ConversionCase{"Int", JInt::New(-3), -3, -3, -3.0f, -3.0},
        ConversionCase{"IntToNearestFloat", JInt::New(16777217), 16777217, 16777217, 16777216.0f, 16777217.0},
        ConversionCase{"LongWrapsToLow32Bits", JLong::New(4294967301LL), 5, 4294967301LL, 4294967301.0f,
                       4294967301.0},
        ConversionCase{"LongTwoToThe32IsZero", JLong::New(4294967296LL), 0, 4294967296LL, 4294967296.0f,
                       4294967296.0},
        ConversionCase{"LongNegativeWraps", JLong::New(-4294967297LL), -1, -4294967297LL, -4294967297.0f,
                       -4294967297.0},
        ConversionCase{"FloatSaturates", JFloat::New(1e10f), kMaxI, 10000000000LL, 1e10f,
                       static_cast<double>(1e10f)},
        ConversionCase{"FloatTruncatesTowardZero", JFloat::New(-2.7f), -2, -2, -2.7f,
                       static_cast<double>(-2.7f)},
        ConversionCase{"FloatBeyondLong", JFloat::New(-1e30f), kMinI, kMinL, -1e30f,
                       static_cast<double>(-1e30f)},
        ConversionCase{"FloatInfinity", JFloat::New(kInfF), kMaxI, kMaxL, kInfF, static_cast<double>(kInfF)},
        ConversionCase{"FloatNaN", JFloat::New(std::nanf("")), 0, 0, std::nanf(""), std::nan("")},
        ConversionCase{"DoubleNaN", JDouble::New(std::nan("")), 0, 0, std::nanf(""), std::nan("")},
        ConversionCase{"DoubleSaturates", JDouble::New(-1e300), kMinI, kMinL, -kInfF, -1e300},
        ConversionCase{"DoubleToSingleOverflowIsInfinity", JDouble::New(1e39), kMaxI, kMaxL, kInfF, 1e39},
        ConversionCase{"DoubleJustAboveFloatMaxRoundsDown", JDouble::New(3.4028235e38), kMaxI, kMaxL,
                       std::numeric_limits<float>::max(), 3.4028235e38},
        ConversionCase{"DoubleNearLongMax", JDouble::New(9.2233720368547748e18), kMaxI, 9223372036854774784LL,
                       9.2233720368547748e18f, 9.2233720368547748e18}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

// A parsed fraction is stored in single precision, so 0.1 read as a double is about 0.10000000149.
TEST(JsonAccessors, ParsedFractionIsASingleFloatWidened) {
  JTokenPtr v = JToken::Parse("[0.1]")->AsArray()->First();
  EXPECT_EQ(v->AsDouble(), static_cast<double>(0.1f));
  EXPECT_NE(v->AsDouble(), 0.1);
}

// As calls on a matching container return the same node, not a copy. A default passed to OptObject
// is likewise returned itself, and OptCollection without one supplies an array.
TEST(JsonAccessors, ContainerAccessorsAndDefaults) {
  JArrayPtr a = JArray::New();
  EXPECT_EQ(a->AsArray().Get(), a.Get());
  EXPECT_EQ(a->AsCollection().Get(), static_cast<JCollection*>(a.Get()));
  EXPECT_FALSE(a->GetObject());
  JObjectPtr fresh = a->OptObject();
  fresh->Set("x", 1); // not stored anywhere
  EXPECT_EQ(a->Count(), 0);
  JObjectPtr def = JObject::New();
  EXPECT_EQ(a->OptObject(def).Get(), def.Get());
  JCollectionPtr c = JInt::New(1)->OptCollection();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->IsArray());
  EXPECT_EQ(JInt::New(1)->OptArray()->Count(), 0);
  EXPECT_FALSE(JInt::New(1)->GetCollection());
}

// std::get throws if the variant holds another type, so these lines also check which alternative
// is stored.
TEST(JsonAccessors, PlainValues) {
  EXPECT_EQ(std::get<std::int32_t>(JInt::New(3)->AsValue()), 3);
  EXPECT_EQ(std::get<std::string>(JString::New("s")->GetValue()), "s");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(JObject::New()->GetValue()));
  EXPECT_EQ(std::get<bool>(JNull::New()->OptValue(true)), true);
}

enum class Level { Easy = 1, Hard = 2 };

// Enumerations are read by number with no check against the declared names: 7 comes through as a
// Level that matches no enumerator, so callers must handle such values. As with integers, OptEnum
// parses text and AsEnum throws on it.
TEST(JsonAccessors, Enumerations) {
  EXPECT_EQ(JInt::New(2)->AsEnum<Level>(), Level::Hard);
  EXPECT_EQ(JString::New("1")->OptEnum(Level::Hard), Level::Easy);
  EXPECT_EQ(JNone::New()->OptEnum(Level::Hard), Level::Hard);
  EXPECT_EQ(static_cast<int>(JInt::New(7)->AsEnum<Level>()), 7);
  EXPECT_THROW(JString::New("1")->AsEnum<Level>(), JInvalidTypeException);
}

// The casts follow the As rules, so casting a number to bool throws. The pointers are kept in
// variables so that the nodes outlive the references taken from them.
TEST(JsonAccessors, ExplicitConversions) {
  const JTokenPtr five = 5;
  const JToken& i = *five;
  EXPECT_EQ(static_cast<std::int32_t>(i), 5);
  EXPECT_EQ(static_cast<double>(i), 5.0);
  const JTokenPtr text = "t";
  EXPECT_EQ(static_cast<JText>(*text), "t");
  EXPECT_THROW(static_cast<void>(static_cast<bool>(i)), JInvalidTypeException);
}

// EXPECT_NE records the failure but lets the function go on, so an unknown name needs a fallback
// to avoid dereferencing null. The ASSERT macros cannot be used in a function that returns a
// value.
const Engine::CultureInfo& Culture(const char* name) {
  const Engine::CultureInfo* c = Engine::CultureInfo::Find(name);
  EXPECT_NE(c, nullptr) << name;
  return c ? *c : Engine::CultureInfo::EnUS();
}

TEST(JsonCulture, TextOfNumbersFollowsTheCurrentCulture) {
  Engine::Culture::Scope fr(Culture("fr-FR"));
  EXPECT_EQ(JFloat::New(0.5f)->OptString(), "0,5");
  EXPECT_EQ(JDouble::New(-1.25)->ToString(), "-1,25");
  EXPECT_EQ(JInt::New(-3)->OptString(), "-3");
  // The JSON text stays en-US.
  JArrayPtr a = JArray::New();
  // A decimal comma inside an array would be taken for an element separator, turning one number
  // into two.
  a->Add(0.5f);
  EXPECT_EQ(a->ToString(), "[0.5]");
  EXPECT_EQ(JToken::Parse("[0.5]")->AsArray()->First()->AsFloat(), 0.5f);
}

TEST(JsonCulture, TextIsReadWithTheCurrentCulture) {
  Engine::Culture::Scope de(Culture("de-DE"));
  EXPECT_EQ(JString::New("0,5")->OptFloat(0), 0.5f);
  EXPECT_EQ(JString::New("1,5")->OptDouble(0), 1.5);
  // A point is the German group separator, so the text reads as another number.
  EXPECT_EQ(JString::New("1.500")->OptDouble(0), 1500.0);
}

// An integer index on an object is turned into a text key and is not a position: -1 is stored
// under "-1", and reading with -1 finds that member again.
TEST(JsonCulture, ObjectIntegerIndexUsesTheCulturesDigits) {
  Engine::Culture::Scope fr(Culture("fr-FR"));
  JObjectPtr o = JObject::New();
  o->Set(-1, true);
  EXPECT_EQ(o->Keys().front(), "-1");
  EXPECT_TRUE(o[-1]->AsBool());
}

} // namespace
