// Parse scans common tokens itself and leaves the rest to the lexer; printing writes straight into
// a buffer in whole words. These cases sit on the edges of those shortcuts: word and block
// boundaries, the end of the text, number shapes at the limits of each path, and keys shared
// between objects. The token stream (JsonReader + ParseToken) is the reference for parsing.

#include "library/json/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace VelPlugin::Data::Json;

// An exact picture of a tree: kinds, bit patterns of floats, texts byte by byte, member order.
void Dump(const JToken& t, std::string& out) {
  if (t.IsObject()) {
    out += "{";
    for (const JMember m : *t.AsObject()) {
      out += "k" + std::to_string(m.Key.size()) + ":" + std::string(m.Key) + "=";
      Dump(*m.Value, out);
      out += ",";
    }
    out += "}";
    return;
  }
  if (t.IsArray()) {
    out += "[";
    for (const JTokenPtr& e : *t.AsArray()) {
      Dump(*e, out);
      out += ",";
    }
    out += "]";
    return;
  }
  const JPlainValue v = t.GetValue();
  if (const auto* s = std::get_if<std::string>(&v))
    out += "s" + std::to_string(s->size()) + ":" + *s;
  else if (const auto* i = std::get_if<std::int32_t>(&v))
    out += "i" + std::to_string(*i);
  else if (const auto* l = std::get_if<std::int64_t>(&v))
    out += "l" + std::to_string(*l);
  else if (const auto* f = std::get_if<float>(&v))
    out += "f" + std::to_string(std::bit_cast<std::uint32_t>(*f));
  else if (const auto* d = std::get_if<double>(&v))
    out += "d" + std::to_string(std::bit_cast<std::uint64_t>(*d));
  else if (const auto* b = std::get_if<bool>(&v))
    out += *b ? "T" : "F";
  else
    out += t.IsNull() ? "null" : "none";
}

std::string ViaParse(std::string_view text) {
  try {
    const JTokenPtr t = JToken::Parse(text);
    if (!t) return "(none)";
    std::string out;
    Dump(*t, out);
    return out;
  } catch (const JsonException& e) {
    return std::string("!") + e.what();
  }
}

std::string ViaReader(std::string_view text) {
  try {
    JsonReader reader = JsonReader::OverText(text);
    reader.Read();
    const JTokenPtr t = JToken::ParseToken(reader);
    if (!t) return "(none)";
    std::string out;
    Dump(*t, out);
    return out;
  } catch (const JsonException& e) {
    return std::string("!") + e.what();
  }
}

// The text twice: at the end of the input, and with plenty of input after it (the word-wise
// number scanner needs 40 readable bytes). A tree that builds prints as the writer prints it.
void ExpectSameBuild(const std::string& text) {
  EXPECT_EQ(ViaParse(text), ViaReader(text)) << text;
  const std::string padded = text + std::string(64, ' ');
  EXPECT_EQ(ViaParse(padded), ViaReader(padded)) << padded;
  try {
    if (const JTokenPtr t = JToken::Parse(text)) {
      JsonWriter w;
      t->Write(w);
      EXPECT_EQ(t->ToString(), w.ToString()) << text;
    }
  } catch (const JsonException&) {
  }
}

TEST(JsonFastParse, NumberShapesAgreeWithTheTokenStream) {
  const char* const numbers[] = {
      // integers around the Int / Long limits and the word boundaries of the scanner
      "0", "-0", "7", "1234567", "12345678", "123456789", "999999999999999", "1000000000000000",
      "123456789012345678", "1234567890123456789", "2147483647", "2147483648", "-2147483648", "-2147483649",
      "9223372036854775807", "-9223372036854775808", "-9223372036854775809", "9223372036854775808",
      "18446744073709551615", "18446744073709551616",
      // fractions with every digit count on both sides of the word boundaries
      "0.5", "-0.5", "1.5", "65.613616999999977", "-65.613616999999977", "43.420273000000009", "0.1",
      "1234567.1234567", "12345678.5", "1.1234567890123456", "1.12345678901234567", "0.0000000000000000001",
      "1843.0000000000000001", "1843.999999999999999", "1844.999999999999999",
      "0.00000000000000000000000000000000000000000001",
      // exponents, signs and float / double limits
      "1e5", "1E-2", "2.5e+3", "1e38", "3.4028235e38", "3.4028236e38", "1e39", "1e-45", "1e-46", "1.4e-45",
      "1e-50", "1e9999", "1.0e0001", "1.0e00001", "0e5", "0.0", "-0.0e-7", "16777217.0",
      "1.00000005960464477539062", "1.0000000596046447753906251",
      // malformed: the lexer reports each one
      "01", "-", "-x", "1.", "1.e5", ".5", "+1", "1e", "1e+", "1e-", "1x", "1.5x", "1e5x", "0x10", "1..2",
      "00.5", "-01", "1e+5e5"};
  for (const char* number : numbers) {
    const std::string n(number);
    for (const std::string& text : {"[" + n + "]", "[" + n + ",1]", "[" + n + " ]", "[" + n + "\n,2]",
                                    "{\"k\":" + n + "}", "{\"k\":" + n + " ,\"j\":0}", "[" + n})
      ExpectSameBuild(text);
  }
}

TEST(JsonFastParse, GeneratedNumbersAgreeWithTheTokenStreamAndTheStandardParser) {
  std::mt19937_64 rng(20240601);
  auto digits = [&](int n, bool leadingNonZero) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
    if (leadingNonZero && n > 1 && s[0] == '0') s[0] = '1';
    return s;
  };
  for (int i = 0; i < 40000; ++i) {
    std::string text = (rng() & 1) ? "-" : "";
    const int intDigits = 1 + static_cast<int>(rng() % 20);
    text += digits(intDigits, true);
    const bool fraction = rng() % 4 != 0;
    if (fraction) text += "." + digits(1 + static_cast<int>(rng() % 24), false);
    if (rng() % 3 == 0) {
      text += (rng() & 1) ? "e" : "E";
      const int sign = static_cast<int>(rng() % 3);
      if (sign) text += sign == 1 ? "+" : "-";
      text += std::to_string(rng() % 60);
    }
    const std::string doc = "[" + text + "," + text + "]" + std::string(rng() % 50, ' ');
    const std::string got = ViaParse(doc);
    ASSERT_EQ(got, ViaReader(doc)) << doc;
    if (got.size() > 2 && got[1] == 'f') {
      float expected = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), expected).ec != std::errc()) continue;
      ASSERT_EQ(got.substr(2, got.find(',') - 2), std::to_string(std::bit_cast<std::uint32_t>(expected)))
          << doc;
    }
  }
}

TEST(JsonFastParse, StringsWithEveryByteAndEveryBreakPosition) {
  // Each byte value at each offset of a 40-byte body, so every special byte meets every word and
  // block position of the string scanner.
  for (int c = 0; c < 256; ++c) {
    for (int at = 0; at < 40; at += 3) {
      std::string body(40, 'a');
      body[static_cast<std::size_t>(at)] = static_cast<char>(c);
      ExpectSameBuild("[\"" + body + "\"]");
      ExpectSameBuild("{\"" + body + "\":1}");
    }
  }
  // Escapes, multi-byte characters and broken UTF-8 straddling a 16-byte block.
  const char* const pieces[] = {"\\n",
                                "\\u00e9",
                                "\\uD83D\\uDE00",
                                "\\uD83D",
                                "\\\"",
                                "\xC3\xA9",
                                "\xE4\xB8\xAD",
                                "\xF0\x9F\x98\x80",
                                "\xC3",
                                "\xE4\xB8",
                                "\xF0\x9F\x98",
                                "\xED\xA0\x80",
                                "\x80",
                                "\xFF",
                                "\\q"};
  for (const char* piece : pieces) {
    for (int at = 10; at < 20; ++at) {
      const std::string body = std::string(static_cast<std::size_t>(at), 'x') + piece + "tail";
      ExpectSameBuild("[\"" + body + "\",'" + body + "']");
      ExpectSameBuild("{\"" + body + "\":\"" + body + "\"}");
    }
  }
  // A string or name that runs to the end of the text.
  for (const char* text : {"[\"abc", "[\"abc\\", "[\"ab\xC3", "{\"abc", "{\"a\":\"b", "[\"\"", "{\"\":"})
    ExpectSameBuild(text);
}

TEST(JsonFastParse, GrammarErrorsAndRelaxationsAgreeWithTheTokenStream) {
  const char* const texts[] = {"",
                               " ",
                               "// only a comment",
                               "/* open",
                               "[]",
                               "{}",
                               "[1,]",
                               "{\"a\":1,}",
                               "{\"a\" 1}",
                               "{a:1}",
                               "[1 2]",
                               "[1] q",
                               "[1] 2",
                               "[1] 2x",
                               "[1] /",
                               "[1] tru",
                               "[tru]",
                               "[truex]",
                               "[true1]",
                               "[nul]",
                               "[null,false,true]",
                               "[1/*c*/]",
                               "[/*c*/1]",
                               "[/*c*/]",
                               "[ // c\n ]",
                               "[[ /*c*/ ],/**/[]]",
                               "{/*c*/}",
                               "[/*c*/,1]",
                               "[1,/*c*/2]",
                               "{/*c*/\"a\"/*d*/:/*e*/1/*f*/}",
                               "{'a':'it\\'s'}",
                               "['x',\"y\"]",
                               "{\"a\":}",
                               "{\"a\":1 \"b\":2}",
                               "[}",
                               "{]",
                               "{\"a\":[}",
                               "[[[[]]]]",
                               "{\"a\":{\"b\":{}}}",
                               "\"top\"",
                               "5 ",
                               "true ",
                               "[1e+, 2]",
                               "[18446744073709551616]",
                               "[18446744073709551615]",
                               "[18446744073709551615 x]",
                               "[1]\n// tail comment",
                               "[1] {",
                               "[\"a\" \"b\"]",
                               "{\"a\"",
                               "{\"a\":",
                               "{\"a\":1",
                               "[1,",
                               "{,}",
                               "[,1]"};
  for (const char* text : texts) ExpectSameBuild(text);
}

TEST(JsonFastParse, KeysSharedAcrossObjectsAndRepeatedWithinOne) {
  // A repeated key replaces the value in its first position; the same key inside a nested object
  // is a different member.
  const JTokenPtr t = JToken::Parse(R"({"a":1,"b":{"a":2,"c":3,"a":4},"a":5,"c":[{"a":6},{"a":7}]})");
  EXPECT_EQ(t->ToString(), R"({"a":5,"b":{"a":4,"c":3},"c":[{"a":6},{"a":7}]})");
  EXPECT_EQ(t["b"]["a"]->Name(), "a");

  // A key spelt with an escape is the same key as its plain spelling.
  EXPECT_EQ(JToken::Parse(R"({"A":1,"\u0041":2,"B":3})")->ToString(), R"({"A":2,"B":3})");

  // Keys that agree in their first sixteen bytes, or differ only in the last one, or hold a NUL.
  std::string text = "{";
  std::vector<std::string> keys;
  for (int len = 0; len <= 40; ++len) {
    for (char last : {'x', 'y'}) {
      std::string k = std::string(static_cast<std::size_t>(len), 'k');
      if (len) k.back() = last;
      if (len == 0 && last == 'y') continue;
      keys.push_back(k);
    }
  }
  keys.push_back(std::string("nul\0a", 5));
  keys.push_back(std::string("nul\0b", 5));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) text += ",";
    text += "\"" + (keys[i].find('\0') != std::string::npos ? "nul\\u0000" + keys[i].substr(4) : keys[i]) +
            "\":" + std::to_string(i);
  }
  text += "," + std::string("\"") + keys[5] + "\":-1}"; // repeats one of them
  const JObjectPtr o = JObject::Parse(text);
  ASSERT_TRUE(o);
  ASSERT_EQ(o->Count(), static_cast<int>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const JTokenPtr v = (*o)[keys[i]];
    ASSERT_FALSE(v->IsNone()) << i;
    EXPECT_EQ(v->AsInt(), i == 5 ? -1 : static_cast<int>(i)) << i;
  }
  ExpectSameBuild(text);
}

// Key texts carry a count that is not atomic, so two trees may be used on two threads only when
// they share no key text: objects of one parse, and a copy or merge target and its source.
TEST(JsonFastParse, TreesShareNoKeyTexts) {
  auto keyData = [](const JTokenPtr& object) { return (*object->AsObject()->begin()).Key.data(); };
  const JTokenPtr doc = JToken::Parse(R"([{"k":1},{"k":2},{"k":{"k":3}}])");
  EXPECT_NE(keyData(doc[0]), keyData(doc[1]));
  EXPECT_NE(keyData(doc[1]), keyData(doc[2]));
  EXPECT_NE(keyData(doc[2]), keyData(doc[2]["k"]));

  const JTokenPtr copy = doc[0]->Copy();
  EXPECT_EQ(copy->ToString(), R"({"k":1})");
  EXPECT_NE(keyData(copy), keyData(doc[0]));

  const JObjectPtr target = JObject::New();
  target->Merge(doc[2]->AsObject());
  EXPECT_EQ(target->ToString(), R"({"k":{"k":3}})");
  EXPECT_NE(keyData(target), keyData(doc[2]));
  EXPECT_NE(keyData(target["k"]), keyData(doc[2]["k"]));
}

TEST(JsonFastParse, LargeParsedObjectsFindTheirMembersAndStayEditable) {
  std::string text = "{";
  for (int i = 0; i < 300; ++i) text += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  const JObjectPtr o = JObject::Parse(text);
  ASSERT_EQ(o->Count(), 300);
  for (int i = 0; i < 300; i += 7) EXPECT_EQ((*o)["m" + std::to_string(i)]->AsInt(), i);
  EXPECT_TRUE((*o)["m300"]->IsNone());
  o->Set("m5", JTokenPtr(-5));
  o->Set("extra", JTokenPtr(1));
  EXPECT_TRUE(o->Remove("m0"));
  EXPECT_EQ(o->Count(), 300);
  EXPECT_EQ((*o)["m5"]->AsInt(), -5);
  EXPECT_EQ((*o)["extra"]->AsInt(), 1);
  EXPECT_TRUE((*o)["m0"]->IsNone());
}

TEST(JsonFastParse, ParsedContainersGrowShrinkAndClear) {
  // Parsed containers may hold their items in their own block; growing, clearing and refilling
  // them must neither lose nor free anything twice (the sanitizer build checks the latter).
  const JArrayPtr a = JArray::Parse("[1,2,3]");
  for (int i = 0; i < 100; ++i) a->Add(JTokenPtr(i));
  EXPECT_EQ(a->Count(), 103);
  EXPECT_EQ(a->First()->AsInt(), 1);
  EXPECT_EQ(a->Last()->AsInt(), 99);
  a->Clear();
  a->Add(JTokenPtr("x"));
  EXPECT_EQ(a->ToString(), R"(["x"])");

  const JArrayPtr b = JArray::Parse("[[1],[2,3]]");
  b[1].Get()->Set(0, JTokenPtr(9));
  b[0]->AsArray()->Insert(0, JTokenPtr(0));
  b[0]->AsArray()->RemoveAt(1);
  EXPECT_EQ(b->ToString(), "[[0],[9,3]]");

  const JObjectPtr o = JObject::Parse(R"({"a":1,"b":2})");
  for (int i = 0; i < 20; ++i) o->Set("k" + std::to_string(i), JTokenPtr(i));
  EXPECT_EQ(o->Count(), 22);
  EXPECT_EQ((*o)["a"]->AsInt(), 1);
  EXPECT_EQ((*o)["k19"]->AsInt(), 19);
  o->Clear();
  o->Set("z", JTokenPtr(true));
  EXPECT_EQ(o->ToString(), R"({"z":true})");

  // A parsed node shared into another tree outlives the tree it came from.
  JTokenPtr kept;
  {
    const JTokenPtr doc = JToken::Parse(R"({"list":[1,2],"obj":{"x":1}})");
    kept = doc["obj"];
    doc["list"]->AsArray()->Add(JTokenPtr(3));
  }
  EXPECT_EQ(kept->ToString(), R"({"x":1})");
  EXPECT_EQ(kept->Name(), "obj");
}

TEST(JsonFastParse, NodesKeptFromALargeDocumentOutliveIt) {
  // Node memory is counted per page; a block freed twice, or not at all, frees a page under live
  // nodes or keeps it forever. Nodes kept from a document spanning many pages must stay intact
  // while the rest is freed and the memory is reused.
  auto text = [](int tag) {
    std::string t = "[";
    for (int i = 0; i < 20000; ++i)
      t += (i ? ",[" : "[") + std::to_string(i + tag) + ",{\"k\":\"v" + std::to_string(i) + "\"}]";
    return t + "]";
  };
  std::vector<JTokenPtr> kept;
  {
    const JTokenPtr doc = JToken::Parse(text(0));
    for (int i : {0, 777, 9999, 19999}) kept.push_back(doc[i]);
  }
  for (int round = 1; round <= 3; ++round) {
    const JTokenPtr other = JToken::Parse(text(round * 100000));
    EXPECT_EQ(other->Count(), 20000);
  }
  const int at[] = {0, 777, 9999, 19999};
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(kept[i]->ToString(),
              "[" + std::to_string(at[i]) + ",{\"k\":\"v" + std::to_string(at[i]) + "\"}]");
}

// The escaping rule, one UTF-8 character at a time.
std::string ReferenceEscape(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  auto unit = [&](unsigned u) {
    return std::string("\\u") + kHex[(u >> 12) & 15] + kHex[(u >> 8) & 15] + kHex[(u >> 4) & 15] +
           kHex[u & 15];
  };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      out += c == '\b' ? "\\b" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\f' ? "\\f" : "\\r";
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      out += unit(c);
      ++i;
    } else {
      // Only whole, well-formed sequences are used below, so no U+FFFD case is needed here.
      const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      char32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      if (cp >= 0x10000) {
        out += unit(0xD800 + ((cp - 0x10000) >> 10));
        out += unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        out += unit(cp);
      }
      i += static_cast<std::size_t>(len);
    }
  }
  return out;
}

TEST(JsonFastPrint, EscapesEveryByteAtEveryWordPosition) {
  for (int c = 0; c < 0x80; ++c) {
    for (std::size_t len = 1; len <= 40; ++len) {
      for (std::size_t at = 0; at < len; at += 5) {
        std::string text(len, 'a');
        text[at] = static_cast<char>(c);
        JArrayPtr a = JArray::New();
        a->Add(JTokenPtr(text));
        ASSERT_EQ(a->ToString(), "[\"" + ReferenceEscape(text) + "\"]") << c << " " << len << " " << at;
        JObjectPtr o = JObject::New();
        o->Set(text, JTokenPtr(0));
        ASSERT_EQ(o->ToString(), "{\"" + ReferenceEscape(text) + "\":0}") << c << " " << len << " " << at;
      }
    }
  }
}

TEST(JsonFastPrint, LongTextsAcrossThePieceBoundaries) {
  // Printing escapes long texts in pieces of a few kilobytes; a character may straddle a piece.
  const char* const chars[] = {"\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "\xC3\xA9", "\"", "\x01", "z"};
  for (const char* ch : chars) {
    for (std::size_t before : {4093u, 4094u, 4095u, 4096u, 8189u, 8190u}) {
      std::string text(before, 'p');
      for (int i = 0; i < 3000; ++i) text += ch;
      JArrayPtr a = JArray::New();
      a->Add(JTokenPtr(text));
      const std::string expected = "[\"" + ReferenceEscape(text) + "\"]";
      ASSERT_EQ(a->ToString(), expected) << before;
      JsonWriter w;
      a->Write(w);
      ASSERT_EQ(w.ToString(), expected) << before;
      ASSERT_EQ(JToken::Parse(expected)->AsArray()->First()->AsString(), text);
    }
  }
  // Invalid UTF-8 in a long text still comes out as U+FFFD, piece by piece.
  std::string bad(5000, 'q');
  bad[4095] = '\xE4';
  bad[4096] = '\xB8';
  JArrayPtr a = JArray::New();
  a->Add(JTokenPtr(bad));
  EXPECT_EQ(a->ToString(), "[\"" + std::string(4095, 'q') + "\\uFFFD" + std::string(903, 'q') + "\"]");
}

TEST(JsonFastPrint, IntegersAtEveryDigitCount) {
  JArrayPtr a = JArray::New();
  std::string expected = "[";
  auto add = [&](auto v) {
    a->Add(JTokenPtr(v));
    if (expected.size() > 1) expected += ",";
    expected += std::to_string(v);
  };
  for (int k = 0; k <= 18; ++k) {
    std::int64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    for (std::int64_t v : {p - 1, p, p + 1, -p, -(p - 1)}) {
      if (v >= INT32_MIN && v <= INT32_MAX) add(static_cast<int>(v));
      add(static_cast<long long>(v));
    }
  }
  add(static_cast<int>(INT32_MIN));
  add(static_cast<int>(INT32_MAX));
  add(static_cast<long long>(INT64_MIN));
  add(static_cast<long long>(INT64_MAX));
  expected += "]";
  EXPECT_EQ(a->ToString(), expected);
}

TEST(JsonFastPrint, FloatsAtRoundingTiesAndFormatBoundaries) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{1234567.5f, "1234568.0"},
                        {1234568.5f, "1234568.0"},
                        {0.5f, "0.5"},
                        {999999.94f, "999999.9"},
                        {9999999.0f, "9999999.0"},
                        {9999999.5f, "1E+07"},
                        {1e7f, "1E+07"},
                        {16777216.0f, "1.677722E+07"},
                        {0.0001f, "0.0001"},
                        {0.00012345678f, "0.0001234568"},
                        {0.00001f, "1E-05"},
                        {1e-6f, "1E-06"},
                        {1.5e-6f, "1.5E-06"},
                        {123.456f, "123.456"},
                        {-65.61362f, "-65.61362"},
                        {100.0f, "100.0"},
                        {1000000.0f, "1000000.0"},
                        {3.4028235e38f, "3.402823E+38"},
                        {1.17549435e-38f, "1.175494E-38"},
                        {1e-45f, "1.401298E-45"},
                        {-0.0f, "-0.0"}};
  for (const Case& c : cases) {
    JArrayPtr a = JArray::New();
    a->Add(JTokenPtr(c.value));
    EXPECT_EQ(a->ToString(), "[" + std::string(c.text) + "]") << c.text;
  }
}

} // namespace
