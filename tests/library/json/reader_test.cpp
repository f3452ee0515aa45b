/*
 * Tests the reader that turns JSON text into a stream of tokens, and the lexer beneath it. Small
 * helpers turn a stream into a list of strings or return the message of the error that ended it,
 * and tables of cases run through them for rejected, accepted, number and string input. Error
 * texts are compared exactly, so their wording is part of the contract. The reader moves one token
 * for each Read and its accessors describe the current token, so the number and order of Read
 * calls in a test matter. Floats are also compared with std::from_chars.
 */
#include "library/json/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace VelPlugin::Data::Json;

// One token of a stream, printed for comparison: "Int:1", "PropertyName:a", "ArrayEnd".
std::string Describe(const JsonReader& r) {
  // Indexed by the numeric value of the token, so the names have to stay in the order of the
  // JsonToken values.
  static const char* const kNames[] = {"None",     "ObjectStart", "PropertyName", "ObjectEnd", "ArrayStart",
                                       "ArrayEnd", "Int",         "Long",         "Float",     "Double",
                                       "String",   "Boolean",     "Null"};
  std::string s = kNames[static_cast<int>(r.Token())];
  // The value holds one alternative, so at most one of the tests below adds text, and a token
  // without a value prints as its bare name. The extra u marks an unsigned value, which would
  // otherwise look like a signed one.
  const JsonValue v = r.Value();
  if (const auto* t = std::get_if<std::string>(&v)) s += ":" + *t;
  if (const auto* i = std::get_if<std::int32_t>(&v)) s += ":" + std::to_string(*i);
  if (const auto* l = std::get_if<std::int64_t>(&v)) s += ":" + std::to_string(*l);
  if (const auto* u = std::get_if<std::uint64_t>(&v)) s += ":u" + std::to_string(*u);
  if (const auto* f = std::get_if<float>(&v)) s += ":" + std::to_string(*f);
  if (const auto* d = std::get_if<double>(&v)) s += ":" + std::to_string(*d);
  if (const auto* b = std::get_if<bool>(&v)) s += *b ? ":true" : ":false";
  return s;
}

// Collects tokens until Read returns false. An exception is not caught here and fails the calling
// test.
std::vector<std::string> Tokens(const std::string& text) {
  JsonReader r(text);
  std::vector<std::string> out;
  while (r.Read()) out.push_back(Describe(r));
  return out;
}

// The message of the JsonException that reading the whole text raises, or "" when none.
std::string ReadError(const std::string& text) {
  // The tokens read before the failure are dropped; just the message comes back. Turning what()
  // into a string stops at the first NUL, so a raw NUL in a message would cut it short.
  try {
    JsonReader r(text);
    while (r.Read()) {
    }
  } catch (const JsonException& e) {
    return e.what();
  }
  return "";
}

TEST(JsonReader, ANulCharacterShowsReadablyInTheMessage) {
  using namespace std::string_literals;
  // The s suffix keeps the whole literal. As plain C strings the first text would end after the
  // bracket, and the last would be empty and not a single NUL.
  for (const std::string& text : {"[\0]"s, "[1\0]"s, "{\"a\":tr\0e}"s, "\0"s}) {
    // PrintToString escapes the NUL, so the trace shows the full text.
    SCOPED_TRACE(testing::PrintToString(text));
    const std::string message = ReadError(text);
    EXPECT_EQ(message, "Invalid character '\\u0000' in input string");
    EXPECT_EQ(message.find('\0'), std::string::npos);
  }
  // Inside a string a NUL is content like any other character.
  EXPECT_EQ(ReadError("[\"a\0b\"]"s), "");
}

TEST(JsonReader, TokenStreamOfAnObject) {
  // A property name and a string both carry text but are different kinds. The 2.5 shows as
  // 2.500000 because std::to_string writes six decimals.
  EXPECT_EQ(
      Tokens(R"({"a":[1,2.5,"s"],"b":null})"),
      (std::vector<std::string>{"ObjectStart", "PropertyName:a", "ArrayStart", "Int:1", "Float:2.500000",
                                "String:s", "ArrayEnd", "PropertyName:b", "Null", "ObjectEnd"}));
  EXPECT_EQ(Tokens("{}"), (std::vector<std::string>{"ObjectStart", "ObjectEnd"}));
  EXPECT_EQ(Tokens("[ true , false ]"),
            (std::vector<std::string>{"ArrayStart", "Boolean:true", "Boolean:false", "ArrayEnd"}));
}

// Both fields are C strings, so a text containing a NUL cannot be a row here and has its own test
// above.
struct RejectCase {
  const char* text;
  const char* message;
};

class JsonReaderRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(JsonReaderRejects, WithTheExactMessage) { EXPECT_EQ(ReadError(GetParam().text), GetParam().message); }

// The message tells which stage refused the text. "Invalid token" means a whole token in the wrong
// place, with punctuation shown as its character code: [1,] fails at the bracket, code 93.
// "Invalid character" means one that cannot start or continue a token, as the 1 after the leading
// zero in [01]. Text that ends inside an open value has its own message, and so has a number out
// of range: 18446744073709551616 is 2^64, one more than the unsigned maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderRejects,
    testing::Values(
        // Grammar
        RejectCase{"123 ", "Invalid token 'Number' in input string"},
        RejectCase{"true", "Invalid token 'True' in input string"},
        RejectCase{"null ", "Invalid token 'Null' in input string"},
        RejectCase{"\"text\"", "Invalid token '34' in input string"},
        RejectCase{"[1,]", "Invalid token '93' in input string"},
        RejectCase{"{\"a\":1,}", "Invalid token '125' in input string"},
        RejectCase{"{\"a\" 1}", "Invalid token 'Number' in input string"},
        RejectCase{"{\"a\":}", "Invalid token '125' in input string"},
        RejectCase{"[1 2]", "Invalid token 'Number' in input string"},
        RejectCase{"[true1]", "Invalid token 'Number' in input string"},
        RejectCase{"{1 :2}", "Invalid token 'Number' in input string"},
        RejectCase{"{1:2}", "Invalid character ':' in input string"},   // a number ends at , ] } or space
        RejectCase{"[1] 2 ", "Invalid token 'Number' in input string"}, // a further value is read on
        RejectCase{"[1]]", "Invalid token '93' in input string"},
        RejectCase{"[,1]", "Invalid token '44' in input string"},
        RejectCase{"{\"a\"::1}", "Invalid token '58' in input string"},
        // Characters
        RejectCase{"{a:1}", "Invalid character 'a' in input string"},
        RejectCase{"[01]", "Invalid character '1' in input string"},
        RejectCase{"[-]", "Invalid character ']' in input string"},
        RejectCase{"[1.]", "Invalid character ']' in input string"},
        RejectCase{"[.5]", "Invalid character '.' in input string"},
        RejectCase{"[+1]", "Invalid character '+' in input string"},
        RejectCase{"[1/*c*/]", "Invalid character '/' in input string"},
        RejectCase{"[1] q", "Invalid character 'q' in input string"},
        RejectCase{"[1] /x", "Invalid character 'x' in input string"},
        RejectCase{"[tx]", "Invalid character 'x' in input string"},
        RejectCase{"[\"\\q\"]", "Invalid character 'q' in input string"},
        RejectCase{"[\"\\u12G4\"]", "Invalid character 'G' in input string"},
        RejectCase{"[1e5-]", "Invalid character '-' in input string"},
        RejectCase{"[é]", "Invalid character 'é' in input string"},
        RejectCase{"\xEF\xBB\xBF[]", "Invalid character '\xEF\xBB\xBF' in input string"},
        // The end of the text inside a literal, after a minus, a leading zero, a point, an exponent
        // mark, an escape backslash or a slash shows as U+FFFF.
        RejectCase{"[tru", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[-", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[0", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[1.", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[1e", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[\"\\", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[1] /", "Invalid character '\xEF\xBF\xBF' in input string"},
        RejectCase{"[1] tr", "Invalid character '\xEF\xBF\xBF' in input string"},
        // Unfinished values
        RejectCase{"[", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[1", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[1.5", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[\"abc", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[\"\\u12", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"{\"a\"", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[1, /* open", "Input doesn't evaluate to proper JSON text"},
        RejectCase{"[1, // line", "Input doesn't evaluate to proper JSON text"},
        // Numbers that no kind holds
        RejectCase{"[1e+]", "Invalid number '1e+' in input string"},
        RejectCase{"[1e999]", "Invalid number '1e999' in input string"},
        RejectCase{"[-1e400]", "Invalid number '-1e400' in input string"},
        RejectCase{"[18446744073709551616]", "Invalid number '18446744073709551616' in input string"},
        RejectCase{"[-9223372036854775809]", "Invalid number '-9223372036854775809' in input string"},
        RejectCase{"[123456789012345678901234567890]",
                   "Invalid number '123456789012345678901234567890' in input string"}));

class JsonReaderAccepts : public testing::TestWithParam<const char*> {};

TEST_P(JsonReaderAccepts, ToTheEnd) { EXPECT_EQ(ReadError(GetParam()), "") << GetParam(); }

// A number needs a following character to end it. So "123" runs into the end of the text and is
// dropped without error, while "123 " in the table above is a complete token in a wrong place. An
// unclosed comment is likewise accepted after a finished value but rejected inside an open array.
INSTANTIATE_TEST_SUITE_P(Cases, JsonReaderAccepts,
                         testing::Values("", "   \n\t ", "// only a comment", "/* only */", "123", "[1 ,2]",
                                         "[1] 2", "[1] /* open", "[1] [2] {}", "{'a':'b'}", "[\"raw\ttab\"]",
                                         "[0, -0, 0.0, -0.5e-3, 1E+2]", "/*a*/[/*b*/1 //c\n,2]",
                                         "[1]\r\n// trailing", "[\"a\\/b\"]"));

// Text without a container gives no token at all: the first Read returns false, and the token and
// value stay at their initial empty state.
TEST(JsonReader, NothingToReadLeavesTokenNone) {
  for (const char* text : {"", "  ", "// c", "/* c */", "123"}) {
    JsonReader r{std::string(text)};
    EXPECT_FALSE(r.Read()) << text;
    EXPECT_EQ(r.Token(), JsonToken::None);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.Value()));
    EXPECT_TRUE(r.EndOfInput());
  }
}

TEST(JsonReader, ReadsSeveralTopLevelValuesAndReportsTheirEnds) {
  JsonReader r{std::string("[1] {\"a\":true}")};
  ASSERT_TRUE(r.Read());
  EXPECT_FALSE(r.EndOfJson());
  ASSERT_TRUE(r.Read()); // 1
  ASSERT_TRUE(r.Read()); // ]
  EXPECT_EQ(r.Token(), JsonToken::ArrayEnd);
  // The first value is complete, but another follows, so the end of the value and the end of the
  // input are reported separately.
  EXPECT_TRUE(r.EndOfJson());
  EXPECT_FALSE(r.EndOfInput());
  ASSERT_TRUE(r.Read());
  EXPECT_EQ(r.Token(), JsonToken::ObjectStart);
  EXPECT_FALSE(r.EndOfJson());
  // These three reads deliver the name a, the value true and the closing brace.
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  EXPECT_EQ(r.Token(), JsonToken::ObjectEnd);
  // Both flags are set as soon as the last brace is delivered, without one more Read, because the
  // reader has already looked ahead and found nothing.
  EXPECT_TRUE(r.EndOfInput());
  EXPECT_TRUE(r.EndOfJson());
  EXPECT_FALSE(r.Read());
  EXPECT_EQ(r.Token(), JsonToken::ObjectEnd); // an exhausted Read leaves the last token
}

TEST(JsonReader, LookaheadErrorFailsTheReadOfTheClosingBracket) {
  // The first two reads deliver the bracket and the 1. The third would deliver the closing
  // bracket, but it also lexes what follows, and q starts no token.
  JsonReader r{std::string("[1] q")};
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  EXPECT_THROW(r.Read(), JsonException);
  // A failed reader stays failed.
  EXPECT_THROW(r.Read(), JsonException);
}

// The broken parts lie past the one token that is looked at. A string is lexed as opening quote,
// text and closing quote, so the quote alone is seen and the missing end or bad escape goes
// unnoticed. For the last text that token is the opening brace.
TEST(JsonReader, OnlyOneTokenBeyondAValueIsLexed) {
  // A reader that stops after the first value never sees what lies behind the next token.
  for (const char* text : {"[1] \"open", "[1] 'x\\q", "[1] [", "[1] {\"a\" 1}"}) {
    JsonReader r{std::string(text)};
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read()) << text;
    EXPECT_EQ(r.Token(), JsonToken::ArrayEnd);
    EXPECT_TRUE(r.EndOfJson());
  }
}

TEST(JsonReader, CloseEndsReading) {
  JsonReader r{std::string("[1,2]")};
  ASSERT_TRUE(r.Read());
  // The array is still open here, yet closing makes both end flags true and the next Read returns
  // false without an error.
  r.Close();
  EXPECT_TRUE(r.EndOfInput());
  EXPECT_TRUE(r.EndOfJson());
  EXPECT_FALSE(r.Read());
}

TEST(JsonReader, SwitchesTurnTheExtensionsOff) {
  JsonReader noComments{std::string("[1, // c\n 2]")};
  // The switch is set before the first Read, so it holds for the whole text. The bracket and the 1
  // are delivered normally, and the slash then counts as an ordinary character that starts no
  // token.
  noComments.SetAllowComments(false);
  ASSERT_TRUE(noComments.Read());
  ASSERT_TRUE(noComments.Read());
  try {
    noComments.Read();
    FAIL();
  } catch (const JsonException& e) {
    EXPECT_STREQ(e.what(), "Invalid character '/' in input string");
  }
  JsonReader noQuotes{std::string("['a']")};
  noQuotes.SetAllowSingleQuotedStrings(false);
  try {
    // Even the first Read fails: it would deliver the opening bracket, but the token after it is
    // lexed in the same call.
    noQuotes.Read();
    FAIL();
  } catch (const JsonException& e) {
    EXPECT_STREQ(e.what(), "Invalid character ''' in input string");
  }
  // This setting was not touched and still reads as on.
  EXPECT_TRUE(noQuotes.SkipNonMembers());
}

TEST(JsonReader, ReadsAStreamAndDeletesItWhenOwned) {
  auto* in = new std::istringstream("{\"k\": 'v'}");
  // The second argument hands the stream to the reader, so nothing in this test deletes it.
  JsonReader r(in, true);
  // The comma expression reads the first token and then passes the reader on for printing.
  EXPECT_EQ(Describe((r.Read(), r)), "ObjectStart");
  EXPECT_TRUE(r.Read());
  EXPECT_EQ(std::get<std::string>(r.Value()), "k");
  r.Close(); // deletes the stream; LeakSanitizer checks that it went
  // A null stream is refused at construction, before any Read.
  EXPECT_THROW(JsonReader(nullptr), std::invalid_argument);
}

// One row of the number table. The expected value is a double for all four kinds and is converted
// to the type of the kind when compared.
struct NumberCase {
  const char* text;
  JsonToken token;
  double value;
};

class JsonReaderNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonReaderNumbers, AreClassifiedPreferringSingleFloats) {
  const NumberCase& c = GetParam();
  // The brackets are needed: a bare number is not accepted at the top level, and the closing
  // bracket is what ends the digits. The second Read delivers the number.
  JsonReader r{"[" + std::string(c.text) + "]"};
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  ASSERT_EQ(r.Token(), c.token) << c.text;
  switch (c.token) {
  case JsonToken::Int: EXPECT_EQ(r.IntValue(), static_cast<std::int32_t>(c.value)); break;
  // The comparison is made in double, which holds about 16 digits, so 9223372036854775807 is
  // compared as 2^63. This checks the magnitude and sign, not the last digits.
  case JsonToken::Long: EXPECT_EQ(static_cast<double>(r.LongValue()), c.value); break;
  case JsonToken::Float: EXPECT_EQ(r.FloatValue(), static_cast<float>(c.value)) << c.text; break;
  case JsonToken::Double: EXPECT_EQ(r.DoubleValue(), c.value); break;
  default: FAIL();
  }
}

// Digits alone give Int up to 32 bits and Long beyond. A point or an exponent gives Float, even
// for 1e5 or for more digits than a float can keep. Double is used when the magnitude is too large
// for a float: 3.4028234e38 still fits, 1e39 does not. Values too small become zero, and 0e999 is
// zero despite its exponent.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderNumbers,
    testing::Values(NumberCase{"0", JsonToken::Int, 0}, NumberCase{"-0", JsonToken::Int, 0},
                    NumberCase{"2147483647", JsonToken::Int, 2147483647.0},
                    NumberCase{"-2147483648", JsonToken::Int, -2147483648.0},
                    NumberCase{"2147483648", JsonToken::Long, 2147483648.0},
                    NumberCase{"-2147483649", JsonToken::Long, -2147483649.0},
                    NumberCase{"9223372036854775807", JsonToken::Long, 9223372036854775807.0},
                    NumberCase{"-9223372036854775808", JsonToken::Long, -9223372036854775808.0},
                    NumberCase{"0.1", JsonToken::Float, 0.1}, NumberCase{"1e5", JsonToken::Float, 1e5},
                    NumberCase{"1E-2", JsonToken::Float, 1e-2}, NumberCase{"2.5e+3", JsonToken::Float, 2.5e3},
                    NumberCase{"1.234567890123456", JsonToken::Float, 1.234567890123456},
                    NumberCase{"-65.613616999999977", JsonToken::Float, -65.613616999999977},
                    NumberCase{"0.000000000000000000000000000001", JsonToken::Float, 1e-30},
                    NumberCase{"123456789012345678901234.5", JsonToken::Float, 1.2345678901234568e23},
                    NumberCase{"3.4028234e38", JsonToken::Float, 3.4028234e38},
                    NumberCase{"1e-40", JsonToken::Float, 1e-40}, // subnormal
                    NumberCase{"1e-50", JsonToken::Float, 0},     // too small rounds to zero
                    NumberCase{"1e-999", JsonToken::Float, 0}, NumberCase{"1e39", JsonToken::Double, 1e39},
                    NumberCase{"-1.5e300", JsonToken::Double, -1.5e300},
                    NumberCase{"0e999", JsonToken::Float, 0}));

// Values from 2^63 up to 2^64-1 are reported as Long too, so the kind alone does not tell how to
// read them; the flag and the type held in Value do.
TEST(JsonReader, UnsignedLongAboveTheSignedRange) {
  JsonReader r{std::string("[18446744073709551615]")};
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  EXPECT_EQ(r.Token(), JsonToken::Long);
  EXPECT_TRUE(r.LongIsUnsigned());
  EXPECT_EQ(std::get<std::uint64_t>(r.Value()), 18446744073709551615ull);
}

TEST(JsonReader, ExactFloatRoundingAgreesWithTheStandardParser) {
  // Digit strings near float midpoints, where a double-then-float conversion could round twice.
  const char* const texts[] = {"1.00000005960464477539062",   "1.0000000596046447753906249",
                               "1.0000000596046447753906251", "16777217.0",
                               "0.3333333432674407958984375", "340282356779733661637539395458142568448.0"};
  // 1 + 2^-24 lies half way between 1 and the next float. The third text is just above it, so it
  // must round up to 1 + 2^-23. A double cannot hold the small excess, lands on the midpoint, and
  // would then round to even, which is 1.
  for (const char* text : texts) {
    JsonReader r{"[" + std::string(text) + "]"};
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read());
    const std::string_view t(text);
    float expected = 0;
    std::from_chars(t.data(), t.data() + t.size(), expected);
    // The last text is half way between the largest float and 2^128 and rounds out of the float
    // range. A Double token is accepted there, and the two values are not compared.
    if (r.Token() == JsonToken::Float) {
      EXPECT_EQ(r.FloatValue(), expected) << text;
    } else {
      EXPECT_EQ(r.Token(), JsonToken::Double) << text;
    }
  }
}

TEST(JsonReader, FractionsRoundLikeTheStandardParser) {
  // Random decimals of every length and scale, compared with std::from_chars.
  std::mt19937_64 rng(7);
  // The generator has a fixed seed, so the same texts are tried in each run and a failure can be
  // repeated.
  for (int i = 0; i < 100000; ++i) {
    // One to twenty digits: twenty can exceed what a 64-bit integer holds, so both short and very
    // long mantissas occur.
    const int digits = 1 + static_cast<int>(rng() % 20);
    std::string mantissa;
    for (int k = 0; k < digits; ++k) mantissa.push_back(static_cast<char>('0' + rng() % 10));
    const int point = static_cast<int>(rng() % (digits + 1));
    std::string text = (rng() & 1) ? "-" : "";
    // The digits are fitted to what the grammar allows: no leading zeros, and at least one digit
    // on either side of the point. With mantissa 0072 and the point at 2, the integer part 00
    // shrinks to 0 and the text is 0.72.
    std::string intPart = mantissa.substr(0, point);
    while (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, 1);
    text += intPart.empty() ? "0" : intPart;
    text += "." + (point < digits ? mantissa.substr(point) : "0");
    // About half the texts get an exponent from -50 to 39, which reaches past both ends of the
    // float range.
    if (rng() & 1) text += "e" + std::to_string(static_cast<int>(rng() % 90) - 50);
    JsonReader r{"[" + text + "]"};
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read()) << text;
    float expected = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
    // When from_chars reports a value out of range it gives no float to compare with, so those
    // texts are only checked for being read without an error.
    if (res.ec == std::errc()) {
      ASSERT_EQ(r.Token(), JsonToken::Float) << text;
      // Comparing bits also tells -0.0 from 0.0, which == treats as equal.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(r.FloatValue()), std::bit_cast<std::uint32_t>(expected)) << text;
    }
  }
}

// One row of the string table: the JSON text with its quotes, and the expected UTF-8.
struct StringCase {
  const char* text;
  const char* value;
};

class JsonReaderStrings : public testing::TestWithParam<StringCase> {};

TEST_P(JsonReaderStrings, DecodeToUtf8) {
  JsonReader r{"[" + std::string(GetParam().text) + "]"};
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  ASSERT_EQ(r.Token(), JsonToken::String);
  EXPECT_EQ(std::get<std::string>(r.Value()), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReaderStrings,
    testing::Values(StringCase{R"('it\'s')", "it's"}, StringCase{R"("say \"hi\"")", "say \"hi\""},
                    StringCase{R"('a "b"')", "a \"b\""}, StringCase{R"("\b\f\n\r\t\/\\")", "\b\f\n\r\t/\\"},
                    StringCase{R"("\u00e9")", "é"}, StringCase{R"("\u00E9\u4e2d")", "é中"},
                    StringCase{R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"}, // one supplementary character
                    StringCase{R"("\uD83D")", "\xEF\xBF\xBD"},           // lone high surrogate
                    StringCase{R"("\uDE00x")", "\xEF\xBF\xBDx"},         // lone low surrogate
                    StringCase{R"("\uD83Dx")", "\xEF\xBF\xBDx"},
                    StringCase{R"("\uD83D\uD83D\uDE00")", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                    StringCase{"\"line\nfeed\"", "line\nfeed"}, StringCase{"\"caf\xC3\xA9\"", "café"},
                    StringCase{"\"bad\xFFutf\"", "bad\xEF\xBF\xBDutf"},
                    StringCase{"\"\xED\xA0\x80\"",
                               "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // encoded surrogate
                    StringCase{"\"cut\xE4\xB8\"", "cut\xEF\xBF\xBD"},
                    StringCase{"\"a very long plain string that is longer than sixteen bytes\"",
                               "a very long plain string that is longer than sixteen bytes"}));

TEST(JsonReader, NulInsideAStringIsKept) {
  JsonReader r{std::string("[\"a\\u0000b\"]")};
  ASSERT_TRUE(r.Read());
  ASSERT_TRUE(r.Read());
  // The length is given because a view made from the literal alone would end at the NUL and hold
  // just "a".
  EXPECT_EQ(r.StringValue(), std::string_view("a\0b", 3));
}

// The limit counts open brackets, so it is hit at the 513th, before any closing one is needed. The
// last text has 1048576 brackets and no end, yet it reports the depth and not an unfinished text.
TEST(JsonReader, NestingIsBoundedAt512) {
  const std::string ok = std::string(512, '[') + std::string(512, ']');
  EXPECT_EQ(ReadError(ok), "");
  const std::string deep = std::string(513, '[') + std::string(513, ']');
  EXPECT_EQ(ReadError(deep), "JSON nesting deeper than 512 levels");
  // Far deeper input fails the same way instead of exhausting anything.
  EXPECT_EQ(ReadError(std::string(1 << 20, '[')), "JSON nesting deeper than 512 levels");
}

TEST(Lexer, DeliversAStringAsThreeTokens) {
  Lexer lexer("'ab' 12");
  std::vector<int> tokens;
  std::vector<std::string> values;
  while (lexer.NextToken()) {
    tokens.push_back(lexer.Token());
    values.emplace_back(lexer.StringValue());
  }
  // Both quotes are reported as the double quote character although the text uses single ones, so
  // later stages deal with one kind. The text is in the middle token. The 12 gives no token, as
  // nothing follows to end it.
  EXPECT_EQ(tokens, (std::vector<int>{'"', static_cast<int>(ParserToken::CharSeq), '"'}));
  EXPECT_EQ(values[1], "ab");
  EXPECT_TRUE(lexer.EndOfInput()); // the number ran into the end of the text
}

// Grammar symbols have names, while punctuation is shown as its decimal character code. A comma is
// 44, the form seen in messages such as "Invalid token '44' in input string".
TEST(ParserTokenName, NamesSymbolsAndNumbersCharacters) {
  EXPECT_EQ(ParserTokenName(static_cast<int>(ParserToken::CharSeq)), "CharSeq");
  EXPECT_EQ(ParserTokenName(static_cast<int>(ParserToken::Epsilon)), "Epsilon");
  EXPECT_EQ(ParserTokenName(','), "44");
}

} // namespace
