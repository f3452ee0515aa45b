/*
 * Checks the text a JsonWriter builds, character for character, in compact and pretty form, and
 * the exceptions it throws when calls come in a wrong order. Three parameterised suites take
 * tables of cases: call sequences that must fail with an exact message, strings that must come out
 * escaped, and numbers with their expected text. The string and number bodies put the value inside
 * an array or object first, because the writer refuses a bare value at top level. The last test
 * goes past the writer and compares AppendJsonNumber with the culture's general format over many
 * generated values.
 */
#include "library/json/detail/number.h"
#include "library/json/json.h"

#include "platform/core/culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace VelPlugin::Data::Json;

// Writes {"a":1,"b":[true,null],"c":{}} through the calls.
void WriteSample(JsonWriter& w) {
  w.WriteObjectStart();
  w.WritePropertyName("a");
  w.Write(1);
  w.WritePropertyName("b");
  w.WriteArrayStart();
  w.Write(true);
  w.WriteNull();
  w.WriteArrayEnd();
  w.WritePropertyName("c");
  w.WriteObjectStart();
  w.WriteObjectEnd();
  w.WriteObjectEnd();
}

TEST(JsonWriter, CompactOutputIsExact) {
  JsonWriter w;
  WriteSample(w);
  EXPECT_EQ(w.ToString(), R"({"a":1,"b":[true,null],"c":{}})");
}

TEST(JsonWriter, PrettyOutputIndentsWithTabs) {
  JsonWriter w;
  w.SetPrettyPrint(true);
  WriteSample(w);
  // An empty object still gives its closing brace a line of its own, indented like the name that
  // owns it, and the colon is followed by one space. Compact output has neither.
  EXPECT_EQ(w.ToString(), "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"c\": {\n\t}\n}");
}

TEST(JsonWriter, PrettyEmptyContainersAndNestedArrays) {
  JsonWriter w;
  w.SetPrettyPrint(true);
  w.WriteArrayStart();
  w.WriteArrayStart();
  w.WriteArrayEnd();
  w.WriteObjectStart();
  w.WritePropertyName("k");
  w.Write("v");
  w.WriteObjectEnd();
  w.WriteArrayEnd();
  // Tabs follow the number of open containers: "k" lies in an object in the outer array and gets
  // two, while the empty inner array closes with one. A container that is an array element starts
  // on a new line, whereas one that follows a name stays on the name's line.
  EXPECT_EQ(w.ToString(), "[\n\t[\n\t],\n\t{\n\t\t\"k\": \"v\"\n\t}\n]");
}

TEST(JsonWriter, WritesIntoACallersStringOrStream) {
  std::string target = "prefix:";
  JsonWriter w(target);
  w.WriteArrayStart();
  w.Write(std::int64_t{3});
  w.WriteArrayEnd();
  EXPECT_EQ(target, "prefix:[3]");
  // The text went straight into target, after what it already held, so the writer has none of its
  // own to return. With no stream behind it, TextWriter is null too.
  EXPECT_EQ(w.ToString(), "");
  EXPECT_EQ(w.TextWriter(), nullptr);

  std::ostringstream sink;
  JsonWriter s(&sink);
  s.WriteArrayStart();
  s.Write(1);
  EXPECT_EQ(sink.str(), "[1"); // each call reaches the stream
  // A name isn't allowed inside an array. The order check has to run before any output, the
  // separating comma included, or the stream would keep half an element that can't be taken back.
  EXPECT_THROW(s.WritePropertyName("x"), JsonException);
  EXPECT_EQ(sink.str(), "[1"); // the failing call wrote nothing
  EXPECT_EQ(s.TextWriter(), &sink);
  EXPECT_THROW(JsonWriter(static_cast<std::ostream*>(nullptr)), std::invalid_argument);
}

// A sequence of calls that must end in a JsonException with exactly this message. GoogleTest uses
// name as the test's suffix, so it must be unique in the table and free of spaces and punctuation.
struct OrderCase {
  const char* name;
  std::function<void(JsonWriter&)> calls;
  const char* message;
};

class JsonWriterOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(JsonWriterOrder, FailsWithTheExactMessage) {
  JsonWriter w;
  try {
    GetParam().calls(w);
    // Reached when the calls return normally. FAIL records the failure and leaves the test, so a
    // sequence that the writer wrongly accepts can't pass unnoticed.
    FAIL() << "no failure";
  } catch (const JsonException& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// The message depends on both the writer's state and the call. Where a name is due, a scalar gives
// "Can't add a value here" but opening an object gives "Expected a property". Once the top-level
// container is closed, a further scalar or container gets the message about a complete symbol
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterOrder,
    testing::Values(OrderCase{"TopLevelScalar", [](JsonWriter& w) { w.Write(5); }, "Can't add a value here"},
                    OrderCase{"TopLevelName", [](JsonWriter& w) { w.WritePropertyName("a"); },
                              "Can't add a property here"},
                    OrderCase{"TopLevelObjectEnd", [](JsonWriter& w) { w.WriteObjectEnd(); },
                              "Can't close an object here"},
                    OrderCase{"TopLevelArrayEnd", [](JsonWriter& w) { w.WriteArrayEnd(); },
                              "Can't close an array here"},
                    OrderCase{"ValueWithoutName",
                              [](JsonWriter& w) {
                                w.WriteObjectStart();
                                w.Write(1);
                              },
                              "Can't add a value here"},
                    OrderCase{"ObjectAsName",
                              [](JsonWriter& w) {
                                w.WriteObjectStart();
                                w.WriteObjectStart();
                              },
                              "Expected a property"},
                    OrderCase{"MismatchedEnd",
                              [](JsonWriter& w) {
                                w.WriteArrayStart();
                                w.WriteObjectEnd();
                              },
                              "Can't close an object here"},
                    OrderCase{"EndWhileValueDue",
                              [](JsonWriter& w) {
                                w.WriteObjectStart();
                                w.WritePropertyName("a");
                                // The brace matches the open object, but the name before it still
                                // waits for its value, so closing is refused.
                                w.WriteObjectEnd();
                              },
                              "Can't close an object here"},
                    OrderCase{"NameInArray",
                              [](JsonWriter& w) {
                                w.WriteArrayStart();
                                w.WritePropertyName("a");
                              },
                              "Can't add a property here"},
                    OrderCase{"AfterTheEnd",
                              [](JsonWriter& w) {
                                w.WriteArrayStart();
                                w.WriteArrayEnd();
                                w.WriteArrayStart();
                              },
                              "A complete JSON symbol has already been written"},
                    OrderCase{"ValueAfterTheEnd",
                              [](JsonWriter& w) {
                                w.WriteObjectStart();
                                w.WriteObjectEnd();
                                w.Write(true);
                              },
                              "A complete JSON symbol has already been written"}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(JsonWriter, ResetStartsOverWithTheSameSettings) {
  JsonWriter w;
  w.SetPrettyPrint(true);
  w.WriteArrayStart();
  w.WriteArrayEnd();
  // The closed array completed the document, so without Reset the next WriteArrayStart would throw
  // as in the AfterTheEnd case. Reset drops the text and that state but keeps pretty printing.
  w.Reset();
  EXPECT_EQ(w.ToString(), "");
  EXPECT_TRUE(w.PrettyPrint());
  w.WriteArrayStart();
  w.Write(1);
  w.WriteArrayEnd();
  EXPECT_EQ(w.ToString(), "[\n\t1\n]"); // no line feed before the first character after a reset
}

TEST(JsonWriter, IndentValueSetsTabsPerLevelAndRescales) {
  JsonWriter w;
  w.SetPrettyPrint(true);
  // Set before the array opens, so the open level first counts as 2 tabs. After the change to 3,
  // the one open level gives 1 x 3 = 3 tabs before the number, and closing returns to depth 0, so
  // the bracket has none.
  w.SetIndentValue(2);
  w.WriteArrayStart();
  w.SetIndentValue(3); // rescales the open level from 2 to 3
  w.Write(1);
  w.WriteArrayEnd();
  EXPECT_EQ(w.ToString(), "[\n\t\t\t1\n]");
  EXPECT_EQ(w.IndentValue(), 3);
}

// text is UTF-8 input and json the complete expected literal with its quotes. Both are C strings
// that end at the first zero byte, so U+0000 can't be tested through this table.
struct EscapeCase {
  const char* text;
  const char* json;
};

class JsonWriterEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonWriterEscapes, OutputIsAscii) {
  // Names and values must be escaped alike, so each case runs once as an array element and once as
  // an object's name.
  for (bool asName : {false, true}) {
    JsonWriter w;
    if (asName) {
      w.WriteObjectStart();
      w.WritePropertyName(GetParam().text);
      // The object can't close while a name lacks its value; the 0 fills that place.
      w.Write(0);
      w.WriteObjectEnd();
      EXPECT_EQ(w.ToString(), "{" + std::string(GetParam().json) + ":0}");
    } else {
      w.WriteArrayStart();
      w.Write(std::string_view(GetParam().text));
      w.WriteArrayEnd();
      EXPECT_EQ(w.ToString(), "[" + std::string(GetParam().json) + "]");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterEscapes,
    testing::Values(
        EscapeCase{"say \"hi\"", R"("say \"hi\"")"}, EscapeCase{"a\tb", R"("a\tb")"},
        EscapeCase{"\b\f\n\r", R"("\b\f\n\r")"}, EscapeCase{"back\\slash/", R"("back\\slash/")"},
        EscapeCase{"caf\xC3\xA9", R"("caf\u00E9")"}, EscapeCase{"\x01\x1F\x7F", R"("\u0001\u001F\u007F")"},
        EscapeCase{"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},
        EscapeCase{"\xE4\xB8\xAD\xE6\x96\x87", R"("\u4E2D\u6587")"}, EscapeCase{"bad\xFF", R"("bad\uFFFD")"},
        EscapeCase{"0123456789abcdef\"0123456789abcdef", R"("0123456789abcdef\"0123456789abcdef")"}));

// write fixes the argument's type as well as its value, since the same number can print
// differently: 1e10f gives 1E+10, but 1e10 gives 10000000000.0.
struct NumberCase {
  std::function<void(JsonWriter&)> write;
  const char* text;
};

class JsonWriterNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonWriterNumbers, UseTheGeneralFormat) {
  JsonWriter w;
  w.WriteArrayStart();
  GetParam().write(w);
  w.WriteArrayEnd();
  EXPECT_EQ(w.ToString(), "[" + std::string(GetParam().text) + "]");
}

// A float is rounded to 7 significant digits and a double to 15. The exponent form starts when the
// decimal exponent reaches that count or falls below -4: 1234567.0f has exponent 6 and stays
// plain, while 9999999.5f is stored as 10000000, has exponent 7 and prints as 1E+07. NaN and the
// infinities have no JSON form and become null, as do a null C string and an empty optional.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonWriterNumbers,
    testing::Values(
        NumberCase{[](JsonWriter& w) { w.Write(2.0f); }, "2.0"},
        NumberCase{[](JsonWriter& w) { w.Write(2.5); }, "2.5"},
        NumberCase{[](JsonWriter& w) { w.Write(1e20); }, "1E+20"},
        NumberCase{[](JsonWriter& w) { w.Write(1e10f); }, "1E+10"},
        NumberCase{[](JsonWriter& w) { w.Write(1e10); }, "10000000000.0"},
        NumberCase{[](JsonWriter& w) { w.Write(std::int64_t{3}); }, "3"},
        NumberCase{[](JsonWriter& w) { w.Write(true); }, "true"},
        NumberCase{[](JsonWriter& w) { w.Write(1.0); }, "1.0"},
        NumberCase{[](JsonWriter& w) { w.Write(100.0f); }, "100.0"},
        NumberCase{[](JsonWriter& w) { w.Write(0.5f); }, "0.5"},
        NumberCase{[](JsonWriter& w) { w.Write(123456789.0f); }, "1.234568E+08"},
        NumberCase{[](JsonWriter& w) { w.Write(0.0001f); }, "0.0001"},
        NumberCase{[](JsonWriter& w) { w.Write(0.00001f); }, "1E-05"},
        NumberCase{[](JsonWriter& w) { w.Write(0.1); }, "0.1"},
        NumberCase{[](JsonWriter& w) { w.Write(1.0f / 3.0f); }, "0.3333333"},
        NumberCase{[](JsonWriter& w) { w.Write(1.0 / 3.0); }, "0.333333333333333"},
        NumberCase{[](JsonWriter& w) { w.Write(-1.5e-7); }, "-1.5E-07"},
        NumberCase{[](JsonWriter& w) { w.Write(1e100); }, "1E+100"},
        NumberCase{[](JsonWriter& w) { w.Write(9999999.5f); }, "1E+07"},
        NumberCase{[](JsonWriter& w) { w.Write(1234567.0f); }, "1234567.0"},
        NumberCase{[](JsonWriter& w) { w.Write(-0.0f); }, "-0.0"},
        NumberCase{[](JsonWriter& w) { w.Write(std::numeric_limits<float>::quiet_NaN()); }, "null"},
        NumberCase{[](JsonWriter& w) { w.Write(std::numeric_limits<double>::infinity()); }, "null"},
        NumberCase{[](JsonWriter& w) { w.Write(-std::numeric_limits<float>::infinity()); }, "null"},
        NumberCase{[](JsonWriter& w) { w.Write(std::uint64_t{18446744073709551615ull}); },
                   "18446744073709551615"},
        NumberCase{[](JsonWriter& w) { w.Write(std::int64_t{-9223372036854775807 - 1}); },
                   "-9223372036854775808"},
        NumberCase{[](JsonWriter& w) { w.Write(static_cast<const char*>(nullptr)); }, "null"},
        NumberCase{[](JsonWriter& w) { w.Write(std::optional<std::string>()); }, "null"}));

// The writer's own number text must match the culture's general format (en-US), the one the rest
// of the system shows; only ".0" is added when there is neither a point nor an exponent.
template <class F> std::string ViaCulture(F v) {
  std::string s;
  Engine::AppendGeneral(s, v, Engine::CultureInfo::EnUS());
  // "2" becomes "2.0", while "2.5" and "1E+20" stay unchanged. The suffix keeps a whole
  // floating-point value distinct from an integer in the text.
  if (s.find('.') == std::string::npos && s.find('E') == std::string::npos) s += ".0";
  return s;
}

TEST(JsonWriterNumbers, MatchTheCultureGeneralFormat) {
  // The fixed seed repeats the same values on each run of a build, so a failure can be reproduced.
  std::mt19937_64 rng(12345);
  std::uniform_int_distribution<std::uint32_t> bits32;
  std::uniform_int_distribution<std::uint64_t> bits64;
  for (int i = 0; i < 200000; ++i) {
    // Random bits rather than random values spread the samples over the whole exponent range, very
    // small and very large numbers included. Some patterns are NaN or infinity; the checks below
    // skip them, as the table above covers their null output.
    const float f = std::bit_cast<float>(bits32(rng));
    const double d = std::bit_cast<double>(bits64(rng));
    if (std::isfinite(f)) {
      std::string s;
      Detail::AppendJsonNumber(s, f);
      // Stops at the first mismatch instead of reporting thousands. hexfloat prints the exact
      // value, which a rounded decimal could hide.
      ASSERT_EQ(s, ViaCulture(f)) << std::hexfloat << f;
    }
    if (std::isfinite(d)) {
      std::string s;
      Detail::AppendJsonNumber(s, d);
      ASSERT_EQ(s, ViaCulture(d)) << std::hexfloat << d;
    }
  }
  // Decimal-looking values, whose rounding sits near halves.
  for (int i = 0; i < 200000; ++i) {
    // Gives 0 to 99999.999 in steps of a thousandth, so 12345678 becomes 12345.678. That fits in a
    // double's 15 digits, but as a float it must be rounded to 7 and prints as 12345.68.
    const double d = static_cast<double>(bits64(rng) % 100000000) / 1000.0;
    std::string s1, s2;
    Detail::AppendJsonNumber(s1, d);
    ASSERT_EQ(s1, ViaCulture(d)) << d;
    Detail::AppendJsonNumber(s2, static_cast<float>(d));
    ASSERT_EQ(s2, ViaCulture(static_cast<float>(d))) << d;
  }
}

} // namespace
