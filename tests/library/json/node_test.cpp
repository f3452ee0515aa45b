/*
 * Exercises the JSON node tree: parsing text into nodes, storing and finding members and elements,
 * equality, copying, merging and printing. Most tests build a tree from text or with the New
 * factories, act on it through handles, and compare the printed text, so member order and number
 * spelling are part of what is checked. Handles share nodes, and Set, Add, Remove and Merge change
 * a tree in place, so the order of statements inside a test matters. A group of depth tests builds
 * trees by hand to get past the reader's own nesting limit.
 */
#include "library/json/json.h"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <list>
#include <map>
#include <variant>
#include <vector>

namespace {

using namespace VelPlugin::Data::Json;

// Which scalar class the node is: the index of its plain value (2 JInt, 3 JLong, 4 JFloat, 5 JDouble).
std::size_t Scalar(const JTokenPtr& t) { return t->AsValue().index(); }
constexpr std::size_t kInt = 2, kLong = 3, kFloat = 4, kDouble = 5;

// EXPECT_TRUE does not stop the caller, so a text of another kind is reported here and still comes
// back as a null handle. Malformed text does not get that far, because Parse throws.
JObjectPtr Obj(const char* text) {
  JObjectPtr o = JObject::Parse(text);
  EXPECT_TRUE(o) << text;
  return o;
}

TEST(JsonParse, EntryPointsForTextsWithoutAValue) {
  for (const char* text : {"", "   ", "// comment only"}) {
    EXPECT_FALSE(JObject::Parse(text)) << text;
    // Without a default argument OptParse falls back to a new empty object, so the caller gets a
    // usable handle where Parse gives null.
    JObjectPtr opt = JObject::OptParse(text);
    ASSERT_TRUE(opt);
    EXPECT_EQ(opt->Count(), 0);
  }
  // A text without a value gives null, not the default.
  EXPECT_FALSE(JToken::OptParse("", JInt::New(1)));
}

// Parse separates two failures: a well-formed text of the wrong kind gives a null handle, while
// malformed text throws. OptParse answers both with the default.
TEST(JsonParse, KindMismatchAndFailures) {
  EXPECT_FALSE(JObject::Parse("[1]"));
  JObjectPtr def = JObject::New();
  // Comparing raw pointers shows that the default itself comes back, not an equal empty object.
  EXPECT_EQ(JObject::OptParse("[1]", def).Get(), def.Get());
  EXPECT_EQ(JArray::OptParse("{}", nullptr).Get(), nullptr);
  ASSERT_TRUE(JArray::Parse("[1]"));
  EXPECT_THROW(JToken::Parse("[1,]"), JsonException);
  JTokenPtr fallback = JString::New("fallback");
  EXPECT_EQ(JToken::OptParse("{oops", fallback).Get(), fallback.Get());
  EXPECT_EQ(JObject::OptParse("{oops")->Count(), 0);
  // Only the first value is built; a well-formed further token is not looked at.
  EXPECT_EQ(JToken::Parse("[1] 2 ")->ToString(), "[1]");
  // The reader lexes one token past the closing bracket. The 2 above is a whole token and passes,
  // but q starts no token, so the call throws although [1] was complete.
  EXPECT_THROW(JToken::Parse("[1] q"), JsonException);
}

TEST(JsonParse, BuildsEveryKind) {
  // The numbers are picked to land in different kinds: 4294967296 is past the 32-bit maximum
  // 2147483647 and becomes a JLong, and 1e39 is past the largest float, about 3.4e38, and becomes
  // a JDouble.
  JObjectPtr o = Obj(R"({"s":"t","i":1,"l":4294967296,"f":0.5,"d":1e39,"b":true,"n":null,"a":[],"o":{}})");
  EXPECT_TRUE(o->Get("s")->IsString());
  EXPECT_EQ(Scalar(o->Get("i")), kInt);
  EXPECT_EQ(Scalar(o->Get("l")), kLong);
  EXPECT_EQ(Scalar(o->Get("f")), kFloat); // a fraction is a single float
  EXPECT_EQ(Scalar(o->Get("d")), kDouble);
  EXPECT_TRUE(o->Get("b")->IsBool());
  EXPECT_TRUE(o->Get("n")->IsNull());
  EXPECT_TRUE(o->Get("a")->IsArray());
  EXPECT_TRUE(o->Get("o")->IsObject());
  // A member takes its name from the key it was parsed under.
  EXPECT_EQ(o->Get("s")->Name(), "s");
}

TEST(JsonParse, UnsignedLongBeyondJLongFails) {
  // 18446744073709551615 is 2^64-1. The reader delivers it as an unsigned value, but no node kind
  // holds it, so the failure comes while the tree is built. The largest signed value, 2^63-1,
  // still passes.
  EXPECT_THROW(JToken::Parse("[18446744073709551615]"), JsonException);
  EXPECT_FALSE(JArray::OptParse("[18446744073709551615]", nullptr));
  EXPECT_EQ(JToken::Parse("[9223372036854775807]")->ToString(), "[9223372036854775807]");
}

TEST(JsonParse, RepeatedKeyReplacesInTheEarlierPosition) {
  // The later value goes into the slot of the first "a", so a stays ahead of b. Removing and
  // appending instead would print b first.
  EXPECT_EQ(Obj(R"({"a":1,"b":2,"a":3})")->ToString(), R"({"a":3,"b":2})");
  // The same with enough members for the hashed lookup.
  EXPECT_EQ(Obj(R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k3":"x","k0":[]})")
                ->ToString(),
            R"({"k0":[],"k1":1,"k2":2,"k3":"x","k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9})");
}

TEST(JsonParse, DeepNestingFailsInsteadOfOverflowing) {
  EXPECT_NO_THROW(JToken::Parse(std::string(512, '[') + std::string(512, ']')));
  EXPECT_THROW(JToken::Parse(std::string(513, '[') + std::string(513, ']')), JsonException);
  // These brackets are unclosed, so the text is invalid at any depth limit. What matters is that
  // it ends in a JsonException and not in an exhausted stack.
  EXPECT_THROW(JToken::Parse(std::string(200000, '[')), JsonException);
}

TEST(JObject, MissingMemberReadsAsJNoneNamedByTheKey) {
  JObjectPtr o = Obj(R"({"a":1})");
  // A lookup that finds nothing still returns a handle to a real node, so calls can be chained on
  // it. Absence has to be tested with IsNone, since a comparison with nullptr is false.
  JTokenPtr missing = o["level"];
  EXPECT_TRUE(missing->IsNone());
  EXPECT_EQ(missing->Name(), "level");
  EXPECT_FALSE(missing == nullptr);
  EXPECT_TRUE(missing != nullptr);
  EXPECT_EQ(o->Count(), 1); // not stored
}

TEST(JObject, StoringNamesTheNodeAndNullBecomesJNull) {
  JObjectPtr o = JObject::New();
  o->Set("k", nullptr);
  EXPECT_EQ(o->ToString(), R"({"k":null})");
  EXPECT_TRUE(o["k"]->IsNull());
  JTokenPtr v = JInt::New(5);
  o->Set("first", v);
  // A node has room for one name, so storing it a second time renames it from "first" to "second"
  // while both members keep pointing at it.
  o->Set("second", v);
  EXPECT_EQ(v->Name(), "second");
  // Printing uses the object's own keys, so the shared node shows under both.
  EXPECT_EQ(o->ToString(), R"({"k":null,"first":5,"second":5})");
  // Copy has to go by the object's keys as well. Going by node names would put both copies under
  // "second" and lose "first".
  EXPECT_EQ(o->Copy()->ToString(), R"({"k":null,"first":5,"second":5})");
}

TEST(JObject, InsertionOrderReplaceAndRemove) {
  JObjectPtr o = JObject::New();
  // Twenty members are more than the ten used above to reach the hashed lookup, so replacing and
  // removing are tested against it too.
  for (int i = 0; i < 20; ++i) o->Add("m" + std::to_string(i), i);
  o->Set("m3", "three"); // in place
  // Removing m0 moves the rest up by one, so m3 goes from position 3 to 2. Adding m0 again appends
  // it after m19 and brings the count back to 20.
  EXPECT_TRUE(o->Remove("m0"));
  EXPECT_FALSE(o->Remove("m0"));
  o->Set("m0", true); // back at the end
  std::vector<std::string> keys = o->Keys();
  ASSERT_EQ(keys.size(), 20u);
  EXPECT_EQ(keys.front(), "m1");
  EXPECT_EQ(keys[2], "m3");
  EXPECT_EQ(keys.back(), "m0");
  EXPECT_EQ(o["m3"]->OptString(), "three");
  EXPECT_EQ(o["m19"]->AsInt(), 19);
  std::vector<std::string> seen;
  // Iterating the object itself gives key and value pairs in the same order as Keys.
  for (auto [key, value] : *o) seen.emplace_back(key);
  EXPECT_EQ(seen, keys);
  int count = 0;
  // Seen as a JCollection the same object iterates over values alone; the cast selects that form.
  // Each valid node adds 1 to the count.
  for (const JTokenPtr& value : static_cast<const JCollection&>(*o)) count += value->IsValid();
  EXPECT_EQ(count, 20);
  o->Clear();
  EXPECT_EQ(o->Count(), 0);
  // Clear has to empty the lookup as well as the list of members, or an old key would still be
  // found here.
  EXPECT_TRUE(o["m1"]->IsNone());
}

TEST(JObject, KeysAreCaseSensitiveAndMayBeEmpty) {
  JObjectPtr o = Obj(R"({"Key":1,"key":2,"":3})");
  EXPECT_EQ(o["Key"]->AsInt(), 1);
  EXPECT_EQ(o["key"]->AsInt(), 2);
  EXPECT_EQ(o[""]->AsInt(), 3);
}

TEST(JObject, IsARecordThatSerialisesToItself) {
  JObjectPtr o = JObject::Parse(R"({"a":1})");
  const IToJson& record = *o;
  // An object stands in wherever a record is expected: ToJson hands back a handle to the object
  // itself.
  EXPECT_EQ(record.ToJson().Get(), o.Get());
  std::vector<const IToJson*> records{o.Get()};
  // From takes pointers to records here and records by value further down. Since the node is
  // shared, a later change to o would show in the array.
  JArrayPtr a = JArray::From(records);
  EXPECT_EQ(a->ToString(), R"([{"a":1}])");
  EXPECT_EQ((*a)[0].Get(), o.Get()) << "the same node, not a copy";
}

TEST(JContainers, ExplicitConversionFromTextParses) {
  // The conversion accepts what the reader accepts, so the trailing comment is skipped, and the
  // single quotes below become double quotes when printed.
  const auto object = static_cast<JObjectPtr>(std::string_view(R"({"a":[1,2]} // note)"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->ToString(), R"({"a":[1,2]})");
  const JArrayPtr array(std::string("['x', {}]"));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->ToString(), R"(["x",{}])");
  EXPECT_FALSE(JObjectPtr("[1]")) << "another kind gives null, as Parse does";
  EXPECT_FALSE(JArrayPtr("{}"));
  EXPECT_FALSE(JObjectPtr("  // nothing"));
  // Malformed text throws out of the constructor, so no handle exists afterwards.
  EXPECT_THROW(JObjectPtr("{\"a\":}"), JsonException);
  // A build-time check. Text given to a JTokenPtr becomes a string node, but text given to a
  // JObjectPtr is parsed; keeping the latter explicit stops a plain string argument from being
  // parsed unnoticed.
  static_assert(!std::is_convertible_v<std::string_view, JObjectPtr>, "explicit only");
  static_assert(!std::is_constructible_v<JTokenPtr, std::nullptr_t, int>);
}

TEST(JObject, IntegerIndexUsesTheDecimalKey) {
  JObjectPtr o = JObject::New();
  // On an object an integer is turned into its decimal text, not used as a position: index 7 works
  // although there is a single member.
  o->Set(7, "seven");
  EXPECT_EQ(o["7"]->OptString(), "seven");
  EXPECT_EQ(o[7]->OptString(), "seven");
}

// One row of the path table. A missing result prints as null like a real null would, so rows for
// it give the name of the JNone node instead.
struct PathCase {
  const char* path;
  const char* result; // printed node, or "none:<name>"
};

class JsonPath : public testing::TestWithParam<PathCase> {};

// Get splits the path at dots and takes one step per segment: a key on an object, an index on an
// array.
TEST_P(JsonPath, WalksObjectsAndArrays) {
  JObjectPtr o = Obj(R"({"a":5,"b":{"c":[10,{"d":"x"}]},"":{"":1}})");
  JTokenPtr r = o->Get(GetParam().path);
  // IsNone is asked first because ToString on a JNone node gives "null" and would hide which
  // segment it is named after.
  const std::string printed = r->IsNone() ? "none:" + std::string(r->Name()) : r->ToString();
  EXPECT_EQ(printed, GetParam().result);
}

// In b.c.1.d the steps are object b, array c, element 1 and member d. In a.b.c the node a is the
// number 5, and the result is named after b, the first segment it cannot answer. In b.x.y the
// member x is missing, and the result carries the last segment, y. A lone dot is two empty
// segments, so it reaches the 1 under the two empty keys.
INSTANTIATE_TEST_SUITE_P(Cases, JsonPath,
                         testing::Values(PathCase{"a", "5"}, PathCase{"a.b.c", "none:b"},
                                         PathCase{"b.c.1.d", "x"}, PathCase{"b.c.0", "10"},
                                         PathCase{"b.x.y", "none:y"}, PathCase{"b.x", "none:x"},
                                         PathCase{"zz", "none:zz"}, PathCase{".", "1"}));

// Arrays are stricter than objects: an index past the end and a segment that is no index both
// throw, where a missing object member gives JNone.
TEST(JsonPath, FailuresOnArraysAndNonContainers) {
  JObjectPtr o = Obj(R"({"arr":[1]})");
  EXPECT_THROW(o->Get("arr.5"), JIndexOutOfRangeException);
  EXPECT_THROW(o->Get("arr.x"), JInvalidTypeException);
  JTokenPtr n = JInt::New(1);
  // A scalar does not split the path; its JNone result is named after the whole text "a.b".
  EXPECT_TRUE(n->Get("a.b")->IsNone());
  EXPECT_EQ(n->Get("a.b")->Name(), "a.b");
}

TEST(JArray, ListOperations) {
  JArrayPtr a = JArray::New();
  // On an empty array First and Last give a null handle and do not throw.
  EXPECT_FALSE(a->First());
  EXPECT_FALSE(a->Last());
  a->Add(1);
  a->Add(nullptr);
  a->Add("x");
  // Inserting at 0 pushes the others back, giving four elements at indexes 0 to 3. The calls below
  // fail because 9 is beyond the end and 4 is one past the last element.
  a->Insert(0, 0.5f);
  EXPECT_EQ(a->ToString(), R"([0.5,1,null,"x"])");
  EXPECT_THROW(a->Insert(9, 1), std::out_of_range);
  EXPECT_THROW(a->RemoveAt(4), std::out_of_range);
  // The argument is a new node, so it can match only by kind and value. It finds the 1 at index 1.
  EXPECT_EQ(a->IndexOf(JInt::New(1)), 1); // by node equality
  EXPECT_TRUE(a->Contains(JString::New("x")));
  EXPECT_FALSE(a->Contains(JLong::New(1))); // a JLong never equals a JInt
  // Any two JNull nodes are equal, so a fresh one finds the stored null at index 2. Removing index
  // 0 after that leaves [1,"x"].
  EXPECT_TRUE(a->Remove(JNull::New()));
  a->RemoveAt(0);
  EXPECT_EQ(a->ToString(), R"([1,"x"])");
  EXPECT_EQ(a->First()->AsInt(), 1);
  EXPECT_EQ(a->Last()->OptString(), "x");
  std::vector<JTokenPtr> target(3);
  // Two elements copied from slot 1 fill slots 1 and 2 of the three. Starting at slot 2 leaves
  // room for one, which is an invalid argument, and a negative start is out of range.
  a->CopyTo(target, 1);
  EXPECT_EQ(target[2]->OptString(), "x");
  EXPECT_THROW(a->CopyTo(target, 2), std::invalid_argument);
  EXPECT_THROW(a->CopyTo(target, -1), std::out_of_range);
  EXPECT_FALSE(a->IsReadOnly());
}

TEST(JArray, IndexersAndTheirErrors) {
  JArrayPtr a = JArray::Parse("[1,2]");
  // The name is set so that the messages below have one to show.
  a->SetName("list");
  // Arrays store a null handle as a JNull node, as objects do.
  a->Set(1, nullptr);
  EXPECT_TRUE(a[1]->IsNull());
  // Text that spells a number is taken as an index; other text, as further down, is a type error.
  EXPECT_EQ(a["0"]->AsInt(), 1);
  try {
    // The index equals the count of 2, the smallest one that is out of range. FAIL is reached only
    // if nothing is thrown.
    a[2];
    FAIL();
  } catch (const JIndexOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Index 2 out of array range! (count=2,name=\"list\")");
  }
  try {
    a["first"];
    FAIL();
  } catch (const JInvalidTypeException& e) {
    EXPECT_STREQ(e.what(), "Try to do Get[string]() on Array token! (name=\"list\")");
  }
  EXPECT_THROW(a->Set("x", 1), JInvalidTypeException);
  // A negative index is an error and does not count from the end.
  EXPECT_THROW(a->Set(-1, 1), JIndexOutOfRangeException);
}

TEST(JArray, ConversionsAndHelpers) {
  std::vector<int> ints{1, 2, 3};
  JArrayPtr a = JArray::New(ints);
  EXPECT_EQ(a->ToString(), "[1,2,3]");
  EXPECT_EQ(a->ToList<int>([](const JTokenPtr& t) { return t->AsInt() * 2; }), (std::vector<int>{2, 4, 6}));
  // With no conversion function ToList gives an empty list, while ToArray keeps the length and
  // fills it with default values, here three zeros.
  EXPECT_TRUE(a->ToList<int>(nullptr).empty());
  EXPECT_EQ(a->ToArray<int>(nullptr), (std::vector<int>{0, 0, 0}));
  // A minimal record type: From calls ToJson on each element and collects the returned objects in
  // order.
  struct Record : IToJson {
    int v;
    explicit Record(int x) : v(x) {}
    JObjectPtr ToJson() const override {
      JObjectPtr o = JObject::New();
      o->Set("v", v);
      return o;
    }
  };
  std::vector<Record> records{Record(1), Record(2)};
  EXPECT_EQ(JArray::From(records)->ToString(), R"([{"v":1},{"v":2}])");
  // For elements that are not records, a function given as second argument makes the node.
  EXPECT_EQ(JArray::From(ints, [](int i) { return JString::New(std::to_string(i)); })->ToString(),
            R"(["1","2","3"])");
}

TEST(JTokenCreate, PlainValuesAndSequences) {
  // Each std::any is unwrapped by the type it holds, and an empty one becomes null.
  std::vector<std::any> mixed{std::string("text"), 3, std::any()};
  EXPECT_EQ(JToken::Create(mixed)->ToString(), R"(["text",3,null])");
  std::vector<std::variant<int, std::string, bool>> variants{1, std::string("a"), true};
  EXPECT_EQ(JToken::Create(variants)->ToString(), R"([1,"a",true])");
  EXPECT_TRUE(JToken::Create(nullptr)->IsNull());
  EXPECT_TRUE(JToken::Create(std::optional<int>())->IsNull());
  EXPECT_EQ(JToken::Create(std::optional<double>(2.5))->ToString(), "2.5");
  // Sequences convert recursively, so an inner empty list stays an empty array.
  EXPECT_EQ(JToken::Create(std::list<std::list<int>>{{1}, {}})->ToString(), "[[1],[]]");
  JTokenPtr node = JInt::New(4);
  // A handle passes through unchanged: the result is the same node, not a copy.
  EXPECT_EQ(JToken::Create(node).Get(), node.Get());
  // A map is treated as a sequence of pairs. An empty one has no element to convert and gives [];
  // with one entry the pair has no node kind and the conversion throws, as the next case shows.
  EXPECT_EQ(JToken::Create(std::map<std::string, int>())->ToString(), "[]");
  try {
    JToken::Create(std::map<std::string, int>{{"a", 1}});
    FAIL();
  } catch (const JInvalidTypeException& e) {
    const std::string message = e.what();
    // Type names in the dotted form, the library's ABI namespace left out.
    EXPECT_EQ(message, "Can not cast from std.pair<std.basic_string<char, std.char_traits<char>, "
                       "std.allocator<char> > const, int> to VelPlugin.Data.Json.JToken!");
  }
  // The type is local to the test, so its printed name contains the class that the TEST macro
  // generates. Renaming the suite or the test changes the expected message below.
  struct Plain {};
  try {
    JToken::Create(std::vector<Plain>{Plain()});
    FAIL();
  } catch (const JInvalidTypeException& e) {
    EXPECT_STREQ(e.what(),
                 "Can not cast from (anonymous namespace).JTokenCreate_PlainValuesAndSequences_Test."
                 "TestBody().Plain to VelPlugin.Data.Json.JToken!");
  }
  try {
    // The type held must match exactly: a short is refused although it would fit an int. The lines
    // at the end show the same for one inside a vector and for an unsigned char passed directly.
    JToken::Create(std::any(short{1}));
    FAIL();
  } catch (const JInvalidTypeException& e) {
    EXPECT_STREQ(e.what(), "Can not cast from short to VelPlugin.Data.Json.JToken!");
  }
  EXPECT_THROW(JToken::Create(std::vector<std::any>{std::any(short{1})}), JInvalidTypeException);
  EXPECT_THROW(JToken::Create(static_cast<unsigned char>(1)), JInvalidTypeException);
}

TEST(JTokenConversions, ImplicitHandlesFromPlainValues) {
  // Assigning a plain value picks the node kind from its C++ type, so 0.5f gives a JFloat and 0.25
  // a JDouble. A null char pointer gives a JNull.
  JTokenPtr i = 1, l = 2L, f = 0.5f, d = 0.25, b = true, s = "x", ns = static_cast<const char*>(nullptr);
  EXPECT_EQ(Scalar(i), kInt);
  EXPECT_EQ(Scalar(l), kLong);
  EXPECT_EQ(Scalar(f), kFloat);
  EXPECT_EQ(Scalar(d), kDouble);
  EXPECT_TRUE(b->IsBool());
  EXPECT_TRUE(s->IsString());
  EXPECT_TRUE(ns->IsNull());
  // The same null pointer gives another result for this handle type: a string node whose text is
  // absent, so IsString holds while AsString is empty.
  JValuePtr nullText = static_cast<const char*>(nullptr);
  ASSERT_TRUE(nullText->IsString());
  EXPECT_FALSE(nullText->AsString().has_value());
  JTokenPtr empty = std::optional<int>();
  EXPECT_TRUE(empty->IsNull());
  JTokenPtr none; // a default handle is null, not a node
  EXPECT_TRUE(none == nullptr);
}

// One row of the equality table. The nodes are made when the table is registered, and either
// handle may be null.
struct EqualityCase {
  JTokenPtr a;
  JTokenPtr b;
  bool equal;
};

class JsonEquality : public testing::TestWithParam<EqualityCase> {};

// Equal nodes must also hash alike. Unequal nodes may share a hash, so nothing is checked for
// them, and the guard skips pairs with a null handle, which have no node to ask.
TEST_P(JsonEquality, ByKindAndValue) {
  const EqualityCase& c = GetParam();
  EXPECT_EQ(c.a == c.b, c.equal);
  EXPECT_EQ(c.a != c.b, !c.equal);
  if (c.equal && c.a && c.b) {
    EXPECT_EQ(c.a->GetHashCode(), c.b->GetHashCode());
  }
}

// The number kind is part of the value, so JInt 1 differs from JLong 1. 0.0 equals -0.0 although
// their bits differ, so a hash of the raw bits would break the rule above. NaN differs from
// itself, absent text differs from "", and the name of a JNone is ignored. Containers compare by
// identity: two empty objects are not equal.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonEquality,
    testing::Values(
        EqualityCase{JInt::New(1), JInt::New(1), true}, EqualityCase{JInt::New(1), JLong::New(1), false},
        EqualityCase{JFloat::New(0.5f), JFloat::New(0.5f), true},
        EqualityCase{JFloat::New(0.5f), JDouble::New(0.5), false},
        EqualityCase{JDouble::New(0.0), JDouble::New(-0.0), true},
        EqualityCase{JFloat::New(std::nanf("")), JFloat::New(std::nanf("")), false},
        EqualityCase{JString::New("a"), JString::New("a"), true},
        EqualityCase{JString::New("a"), JString::New("A"), false},
        EqualityCase{JString::New(JText()), JString::New(""), false},
        EqualityCase{JBool::New(true), JBool::New(true), true},
        EqualityCase{JNone::New("x"), JNone::New("y"), true}, EqualityCase{JNull::New(), JNull::New(), true},
        EqualityCase{JNull::New(), JNone::New(), false}, EqualityCase{JObject::New(), JObject::New(), false},
        EqualityCase{JArray::New(), JArray::New(), false}, EqualityCase{JInt::New(1), nullptr, false},
        EqualityCase{nullptr, nullptr, true}));

TEST(JsonEquality, ContainersEqualThemselves) {
  JObjectPtr o = JObject::New();
  JTokenPtr same = o;
  EXPECT_TRUE(o == same);
  EXPECT_TRUE(o->Equals(*o));
}

TEST(JsonCopy, IsDeepAndNameless) {
  JObjectPtr o = Obj(R"({"a":[1,{"b":"c"}],"n":null})");
  o->Set("none", JNone::New("gone"));
  JObjectPtr c = o->Copy();
  EXPECT_EQ(c->ToString(), o->ToString());
  // Changes are made at two depths of the copy, the array itself and the object inside it. A node
  // shared at either level would show up in o's text below.
  c->Get("a")->AsArray()->Add(2);
  c->Get("a.1")->Set("b", "changed");
  EXPECT_EQ(o->ToString(), R"({"a":[1,{"b":"c"}],"n":null,"none":null})");
  // The member is named "a", but its copy starts without a name until it is stored somewhere.
  EXPECT_FALSE(o["a"]->Copy()->HasName());
  EXPECT_EQ(c["a"]->Name(), "a"); // stored into the copy under its key
  // Copying a string node without text must not turn the absent text into "".
  EXPECT_TRUE(JString::New(JText())->Copy()->AsString() == std::nullopt);
}

TEST(JsonMerge, ObjectsRecursivelyArraysElementWise) {
  JObjectPtr a = Obj(R"({"a":{"p":1},"b":[1,{"q":2}],"c":3})");
  JObjectPtr b = Obj(R"({"a":{"r":2},"b":[9],"c":{"w":1},"d":true})");
  // Merge changes a and returns it. Objects under "a" are joined, in "b" the 9 replaces element 0
  // and element 1 stays, "c" changes kind and is replaced whole, and "d" is appended.
  EXPECT_EQ(a->Merge(b)->ToString(), R"({"a":{"p":1,"r":2},"b":[9,{"q":2}],"c":{"w":1},"d":true})");
  // No node of the other tree becomes shared, and the other tree is untouched.
  a->Get("c")->Set("w", 5);
  EXPECT_EQ(b->ToString(), R"({"a":{"r":2},"b":[9],"c":{"w":1},"d":true})");
  // Merging a tree with itself has to leave it as it was, though the same containers are read and
  // written at once.
  EXPECT_EQ(a->Merge(a)->ToString(), R"({"a":{"p":1,"r":2},"b":[9,{"q":2}],"c":{"w":5},"d":true})");
}

TEST(JsonMerge, Arrays) {
  // A shorter array overwrites just its own positions: 7 replaces the 1, and 2 and 3 remain.
  EXPECT_EQ(JArray::Parse("[1,2,3]")->Merge(JArray::Parse("[7]"))->ToString(), "[7,2,3]");
  JArrayPtr other = JArray::Parse("[1,[2]]");
  // Elements beyond the end of the receiving array are appended, as copies, so later changes to
  // one array do not reach the other.
  JArrayPtr merged = JArray::Parse("[]")->Merge(other);
  EXPECT_EQ(merged->ToString(), "[1,[2]]");
  EXPECT_NE(merged[1].Get(), other[1].Get()); // copies
  // Containers meeting at the same index are merged in turn: [1,2] with [3] gives [3,2], and the
  // two objects are joined.
  EXPECT_EQ(JArray::Parse("[[1,2],{\"a\":1}]")->Merge(JArray::Parse("[[3],{\"b\":2}]"))->ToString(),
            R"([[3,2],{"a":1,"b":2}])");
}

TEST(JsonMerge, UsesTheOtherObjectsOwnKeys) {
  JObjectPtr other = JObject::New();
  JTokenPtr shared = JInt::New(1);
  other->Set("x", shared);
  other->Set("y", shared); // shared's Name is now "y"
  // Going by the name of the shared node would store both members under "y" and lose "x".
  EXPECT_EQ(JObject::New()->Merge(other)->ToString(), R"({"x":1,"y":1})");
}

// A chain of nested arrays, depth levels deep, built without the reader.
JArrayPtr Chain(int depth) {
  JArrayPtr root = JArray::New();
  JArrayPtr cur = root;
  // The root is level 1, so the loop adds depth - 1 more: Chain(1) is [] and Chain(3) is [[[]]].
  for (int i = 1; i < depth; ++i) {
    JArrayPtr next = JArray::New();
    // Add stores the node itself, so what later rounds put into it through cur lands in the tree
    // under root.
    cur->Add(next);
    cur = next;
  }
  return root;
}

// Each operation that walks a tree has its own depth bound, equal to the reader's: 512 levels pass
// and 513 throw. Without it, a tree built in code could exhaust the stack.
TEST(JsonDepth, PrintCopyMergeAndWriteAreBounded) {
  JArrayPtr ok = Chain(512);
  EXPECT_NO_THROW(ok->ToString());
  EXPECT_NO_THROW(ok->ToFormatString());
  EXPECT_NO_THROW(ok->Copy());
  JArrayPtr deep = Chain(513);
  EXPECT_THROW(deep->ToString(), JsonException);
  EXPECT_THROW(deep->ToFormatString(), JsonException);
  EXPECT_THROW(deep->Copy(), JsonException);
  JsonWriter w;
  EXPECT_THROW(deep->Write(w), JsonException);
  EXPECT_THROW(JArray::New()->Merge(deep), JsonException);
  // A very deep tree is still freed without exhausting the stack.
  { JArrayPtr huge = Chain(1000000); }
}

TEST(JsonDepth, ACycleFailsToPrintInsteadOfRecursingForever) {
  JObjectPtr o = JObject::New();
  o->Set("self", o);
  // Each level meets the same object again, so the walk has no natural end and needs the depth
  // bound. EXPECT is used and not ASSERT, so that a failure still reaches the Remove below.
  EXPECT_THROW(o->ToString(), JsonException);
  EXPECT_THROW(o->Copy(), JsonException);
  o->Remove("self"); // breaks the cycle so the object is freed
}

TEST(JsonPrint, CompactPrettyAndWriterAgree) {
  JObjectPtr o = Obj(R"({"a":1,"b":[true,null],"c":{},"d":[[],{"e":"\u00e9"}],"f":-0.5,"g":1e39})");
  // Non-ASCII characters are printed as escapes with upper-case digits, and exponents with a
  // capital E and a sign, whatever the input used.
  EXPECT_EQ(o->ToString(), R"({"a":1,"b":[true,null],"c":{},"d":[[],{"e":"\u00E9"}],"f":-0.5,"g":1E+39})");
  JsonWriter compact;
  o->Write(compact);
  EXPECT_EQ(compact.ToString(), o->ToString());
  JsonWriter pretty;
  pretty.SetPrettyPrint(true);
  o->Write(pretty);
  EXPECT_EQ(pretty.ToString(), o->ToFormatString());
  // The pretty form indents with tabs and puts one space after the colon. An empty container still
  // spans two lines.
  EXPECT_EQ(Obj(R"({"a":1,"b":[true,null],"c":{}})")->ToFormatString(),
            "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"c\": {\n\t}\n}");
}

// Arrays of numbers, the printers' short way, in every shape: only numbers, numbers before and
// after other items, nested, empty, and numbers outside the common float range.
TEST(JsonPrint, NumberArraysPrintAsTheWriterPrintsThem) {
  const char* const texts[] = {
      R"({"c":[[-65.61362,43.42027],[-65.61353,43.42041]]})",
      R"([1.5,2.25,"x",3.5,[0.5],{"k":[]},-4.75])",
      R"([[],[[]],[[1.5]],[[[2.5,3.5]]]])",
      R"([0.5,1,2.5,12345678901,true,null])",
      R"([1e-7,0.0,-0.0,1e30,3.4e38,1e-40,12345.67,9999999.5])",
      R"([0.1,0.2,0.30000000000000004,1e300])",
  };
  for (const char* text : texts) {
    // ToString and Write are separate paths to the same text; comparing them catches a difference
    // in separators or number spelling that a fixed expected text for one would miss.
    const JTokenPtr t = JToken::Parse(text);
    ASSERT_TRUE(t) << text;
    JsonWriter compact;
    t->Write(compact);
    EXPECT_EQ(t->ToString(), compact.ToString()) << text;
    JsonWriter pretty;
    pretty.SetPrettyPrint(true);
    t->Write(pretty);
    EXPECT_EQ(t->ToFormatString(), pretty.ToString()) << text;
  }
  // Fixed texts pin the spelling itself, which two agreeing printers could both get wrong: 0.0001
  // stays plain, while 1e-7 gets a two-digit exponent.
  EXPECT_EQ(JToken::Parse("[[1.5,-2.25],[0.0001,1e-7]]")->ToString(), "[[1.5,-2.25],[0.0001,1E-07]]");
  EXPECT_EQ(JToken::Parse("[[1.5],[]]")->ToFormatString(), "[\n\t[\n\t\t1.5\n\t],\n\t[\n\t]\n]");
}

TEST(JsonPrint, ScalarsPrintPlainTextAndRefusePrettyForm) {
  // Printed alone, a string is its bare text without quotes or escapes, and a bool is capitalised.
  // Inside a container both take their JSON form.
  EXPECT_EQ(JString::New("a\"b")->ToString(), "a\"b");
  EXPECT_EQ(JBool::New(true)->ToString(), "True");
  EXPECT_EQ(JNone::New()->ToString(), "null");
  EXPECT_EQ(JNull::New()->ToString(), "null");
  EXPECT_EQ(JFloat::New(0.1f)->ToString(), "0.1");
  // The pretty form goes through a writer, which refuses a value when no container is open. The
  // casts give the list one element type.
  for (JTokenPtr t : {JTokenPtr(JInt::New(1)), JTokenPtr(JNone::New()), JTokenPtr(JNull::New())}) {
    try {
      t->ToFormatString();
      FAIL();
    } catch (const JsonException& e) {
      EXPECT_STREQ(e.what(), "Can't add a value here");
    }
  }
}

TEST(JsonPrint, NonFiniteNumbersAndNullTextPrintAsNull) {
  JArrayPtr a = JArray::New();
  a->Add(JFloat::New(std::numeric_limits<float>::infinity()));
  a->Add(JDouble::New(std::nan("")));
  a->Add(JString::New(JText()));
  // JSON has no spelling for infinity or NaN, so null keeps the text readable by the parser; the
  // original value is lost.
  EXPECT_EQ(a->ToString(), "[null,null,null]");
  EXPECT_EQ(JToken::Parse(a->ToString())->ToString(), "[null,null,null]");
}

TEST(JsonPrint, RoundTripsTextExactly) {
  // The text is already spelled the way the printers spell it, with upper-case hex digits, a
  // surrogate pair for the character beyond 16 bits, and E-07. Any other spelling would parse but
  // not come back identical.
  const char* text = R"({"k":["\u4E2D\uD83D\uDE00","tab\t","q\"",123,-4.5E-07,true,null,{}]})";
  EXPECT_EQ(JToken::Parse(text)->ToString(), text);
}

} // namespace
