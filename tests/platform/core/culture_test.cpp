/*
 * Checks culture-aware number formatting and parsing against fixed tables of input and expected
 * text. The tests start with the culture table and the process-wide current culture, then cover
 * general, fixed and integer output, then the parsers, and end with composite format strings. Rows
 * name a culture by its text, and Named turns that into the CultureInfo handed to the engine call.
 * Some tests rely instead on the current culture, which they change through a Scope so that the
 * old one is back when the block ends. One round trip feeds the formatters' output into the
 * parsers, tying the two halves together.
 */
#include "platform/core/culture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Engine::CultureInfo;

// Looks a culture up for tests that need a reference. An unknown name records a failure and falls
// back to the invariant culture, so the caller can finish without dereferencing null. EXPECT is
// needed here because the ASSERT macros return without a value and so do not compile in a function
// that returns something.
const CultureInfo& Named(const char* name) {
  const CultureInfo* c = CultureInfo::Find(name);
  EXPECT_NE(c, nullptr) << name;
  return c ? *c : CultureInfo::Invariant();
}

// Kept apart from the double constant so that calls with it choose the float overloads.
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Table ----------------------------------------------------------------------------------

TEST(CultureTable, EveryLanguageCultureHasItsSeparators) {
  // The separators are strings rather than single characters because some are not ASCII: fr-FR
  // groups with U+202F, while ru-RU and pt-PT group with U+00A0.
  struct Case {
    const char* name;
    const char* decimal;
    const char* group;
  };
  const Case cases[] = {
      {"zh-CN", ".", ","},      {"zh-TW", ".", ","},      {"en-US", ".", ","}, {"fr-FR", ",", "\u202F"},
      {"vi-VN", ",", "."},      {"ja-JP", ".", ","},      {"ko-KR", ".", ","}, {"de-DE", ",", "."},
      {"ru-RU", ",", "\u00A0"}, {"pt-PT", ",", "\u00A0"}, {"es-ES", ",", "."}, {"it-IT", ",", "."},
      {"nl-NL", ",", "."},      {"th-TH", ".", ","},
  };
  for (const Case& c : cases) {
    // Calls Find directly rather than through Named, because the fallback to the invariant culture
    // would hide a missing entry behind confusing separator mismatches. The ASSERT below ends the
    // whole test at the first missing name, before the pointer is used.
    const CultureInfo* info = CultureInfo::Find(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    EXPECT_EQ(info->Name, c.name);
    EXPECT_EQ(info->DecimalSeparator, c.decimal) << c.name;
    EXPECT_EQ(info->GroupSeparator, c.group) << c.name;
    EXPECT_EQ(info->NegativeSign, "-") << c.name;
    EXPECT_EQ(info->NaNSymbol, "NaN") << c.name;
    EXPECT_EQ(info->PositiveInfinitySymbol, "\u221E") << c.name;
    EXPECT_EQ(info->NegativeInfinitySymbol, "-\u221E") << c.name;
  }
}

TEST(CultureTable, FindIgnoresCaseAndKnowsTheInvariant) {
  // Compares addresses, not contents: a lookup has to return the same object as the accessor,
  // whatever the letter case of the name.
  EXPECT_EQ(CultureInfo::Find("EN-us"), &CultureInfo::EnUS());
  EXPECT_EQ(CultureInfo::Find(""), &CultureInfo::Invariant());
  EXPECT_EQ(CultureInfo::Find("xx-XX"), nullptr);
  // A bare language does not fall back to one of its regions, so "en" gives null although "en-US"
  // exists.
  EXPECT_EQ(CultureInfo::Find("en"), nullptr);
  EXPECT_EQ(CultureInfo::Invariant().PositiveInfinitySymbol, "Infinity");
  EXPECT_EQ(CultureInfo::Invariant().NegativeInfinitySymbol, "-Infinity");
}

TEST(CultureCurrent, DefaultsToEnUsAndScopesRestore) {
  // Holds only if no earlier test in the same process left another culture set, which is why the
  // tests here change it through Scope objects.
  EXPECT_EQ(&Engine::Culture::Current(), &CultureInfo::EnUS());
  {
    // While this object lives, calls without a culture argument use de-DE, so 0.5 is written as
    // "0,5" and "1,5" reads as 1.5.
    Engine::Culture::Scope de(Named("de-DE"));
    EXPECT_EQ(Engine::FormatGeneral(0.5), "0,5");
    EXPECT_EQ(Engine::ParseDouble("1,5"), 1.5);
    {
      // Scopes nest like a stack: when this one ends, de-DE must come back, not the en-US default
      // that was current at the start.
      Engine::Culture::Scope fr(Named("fr-FR"));
      EXPECT_EQ(Engine::Culture::Current().Name, "fr-FR");
    }
    EXPECT_EQ(Engine::Culture::Current().Name, "de-DE");
  }
  EXPECT_EQ(&Engine::Culture::Current(), &CultureInfo::EnUS());
}

TEST(CultureCurrent, IsProcessWideNotPerThread) {
  // Set on the main thread but expected to show on the worker. With a per-thread culture the
  // worker would still have the default and write "2.5".
  Engine::Culture::Scope de(Named("de-DE"));
  std::string seen;
  std::thread worker([&] { seen = Engine::FormatGeneral(2.5); });
  // The join has to come before seen is read, since the worker writes that string without a lock.
  worker.join();
  EXPECT_EQ(seen, "2,5");
}

// ---- General format ------------------------------------------------------------------------

struct FloatCase {
  // Stored as float so that the call picks the float overload, which keeps 7 significant digits.
  // As a double, 0.1f would show its extra digits.
  float value;
  const char* culture;
  const char* expected;
};

TEST(FormatGeneral, Float) {
  // Seven significant digits with trailing zeros dropped. The notation follows the decimal
  // exponent: 1234567 (exponent 6) stays plain while 12345678 (exponent 7) becomes 1.234568E+07,
  // and 0.0001 stays plain while 1e-5 becomes 1E-05. The exponent carries a sign and at least two
  // digits. Negative zero keeps its sign.
  const FloatCase cases[] = {
      {1.0f, "en-US", "1"},
      {100.0f, "en-US", "100"},
      {0.5f, "en-US", "0.5"},
      {0.1f, "en-US", "0.1"},
      {-2.5f, "en-US", "-2.5"},
      {1e10f, "en-US", "1E+10"},
      {123456789.0f, "en-US", "1.234568E+08"},
      {12345678.0f, "en-US", "1.234568E+07"},
      {1234567.0f, "en-US", "1234567"},
      {0.0001f, "en-US", "0.0001"},
      {0.00012345f, "en-US", "0.00012345"},
      {1e-5f, "en-US", "1E-05"},
      {1.0f / 3.0f, "en-US", "0.3333333"},
      {2.0f / 3.0f, "en-US", "0.6666667"},
      {9.9999996f, "en-US", "10"}, // rounding carries into a new digit
      {1.9999999f, "en-US", "2"},
      {0.99999994f, "en-US", "0.9999999"},
      {9999999.0f, "en-US", "9999999"},
      {1.0000001f, "en-US", "1"}, // the 8th digit is dropped
      {FLT_MAX, "en-US", "3.402823E+38"},
      {1.401298e-45f, "en-US", "1.401298E-45"},
      {0.0f, "en-US", "0"},
      {-0.0f, "en-US", "-0"},
      {0.5f, "de-DE", "0,5"},
      {-1234.5f, "de-DE", "-1234,5"},
      {123456789.0f, "fr-FR", "1,234568E+08"},
      {1e-7f, "ru-RU", "1E-07"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(Engine::FormatGeneral(c.value, Named(c.culture)), c.expected) << c.value << " " << c.culture;
}

struct DoubleCase {
  // The same layout as the float cases, but the double type selects the overload with 15
  // significant digits.
  double value;
  const char* culture;
  const char* expected;
};

TEST(FormatGeneral, Double) {
  // Fifteen digits hide binary noise: 0.1 + 0.2 is stored slightly above 0.3 yet prints as 0.3.
  // The notation is chosen after rounding, so 999999999999999.4 stays plain with 15 digits, while
  // 999999999999999.6 rounds up to 1E+15 and switches to the exponent form.
  const DoubleCase cases[] = {
      {1.0, "en-US", "1"},
      {0.1, "en-US", "0.1"},
      {0.1 + 0.2, "en-US", "0.3"},
      {1.0 / 3.0, "en-US", "0.333333333333333"},
      {123.456, "en-US", "123.456"},
      {1e14, "en-US", "100000000000000"},
      {1e15, "en-US", "1E+15"},
      {999999999999999.4, "en-US", "999999999999999"},
      {999999999999999.6, "en-US", "1E+15"},
      {123456789012345678.0, "en-US", "1.23456789012346E+17"},
      {1e20, "en-US", "1E+20"},
      {1e100, "en-US", "1E+100"},
      {0.0001, "en-US", "0.0001"},
      {1e-5, "en-US", "1E-05"},
      {2.5e-7, "en-US", "2.5E-07"},
      {-1.5e-300, "en-US", "-1.5E-300"},
      {DBL_MAX, "en-US", "1.79769313486232E+308"},
      {-0.0, "en-US", "-0"},
      {1.0 / 3.0, "de-DE", "0,333333333333333"},
      {-1e-10, "it-IT", "-1E-10"},
      {1234567.25, "ru-RU", "1234567,25"},
  };
  for (const DoubleCase& c : cases)
    EXPECT_EQ(Engine::FormatGeneral(c.value, Named(c.culture)), c.expected) << c.value << " " << c.culture;
}

TEST(FormatGeneral, NaNAndInfinitiesUseTheCultureTexts) {
  struct Case {
    const char* culture;
    const char* nan;
    const char* pos;
    const char* neg;
  };
  // The invariant culture spells infinity out, while the two named cultures use the U+221E sign.
  const Case cases[] = {
      {"", "NaN", "Infinity", "-Infinity"},
      {"en-US", "NaN", "\u221E", "-\u221E"},
      {"fr-FR", "NaN", "\u221E", "-\u221E"},
  };
  for (const Case& c : cases) {
    const CultureInfo& culture = Named(c.culture);
    EXPECT_EQ(Engine::FormatGeneral(kNaN, culture), c.nan);
    // A NaN with its sign bit set must print the same text, without a minus sign.
    EXPECT_EQ(Engine::FormatGeneral(-kNaN, culture), c.nan);
    EXPECT_EQ(Engine::FormatGeneral(kInf, culture), c.pos);
    EXPECT_EQ(Engine::FormatGeneral(-kInf, culture), c.neg);
    EXPECT_EQ(Engine::FormatGeneral(-kFloatInf, culture), c.neg);
    // The fixed format has to catch infinities before it deals with decimals: the requested two
    // places add nothing to the text.
    EXPECT_EQ(Engine::FormatFixed(kInf, 2, culture), c.pos);
  }
}

TEST(FormatGeneral, AppendKeepsWhatIsThere) {
  std::string out = "x=";
  // The two appended numbers run together because nothing is put between them: "x=" gains "0.25"
  // and then "1E+300". The de-DE call shows no comma since 1E+300 has no fraction.
  Engine::AppendGeneral(out, 0.25f, CultureInfo::EnUS());
  Engine::AppendGeneral(out, 1e300, Named("de-DE"));
  EXPECT_EQ(out, "x=0.251E+300");
}

// ---- Fixed and integer ---------------------------------------------------------------------

TEST(FormatFixed, RoundsTheExactBinaryValue) {
  struct Case {
    double value;
    int decimals;
    const char* culture;
    const char* expected;
  };
  // Rounding looks at the stored binary value, and an exact tie goes to the even digit. 0.125 is
  // exact in binary, so two decimals give 0.12, not 0.13; likewise 2.5 gives 2 and 3.5 gives 4.
  // The fixed format adds no group separators and no exponent, so 1e21 is written out as 22
  // digits.
  const Case cases[] = {
      {3.14159, 2, "en-US", "3.14"},
      {2.5, 0, "en-US", "2"}, // an exact half goes to even
      {3.5, 0, "en-US", "4"},
      {0.125, 2, "en-US", "0.12"},
      {1.005, 2, "en-US", "1.00"}, // 1.005 is stored just below the half
      {-1.5, 1, "en-US", "-1.5"},
      {-0.001, 2, "en-US", "-0.00"}, // keeps the sign, as the general format does for -0
      {1234567.891, 2, "en-US", "1234567.89"},
      {1e21, 0, "en-US", "1000000000000000000000"},
      {0.5, 2, "de-DE", "0,50"},
      {7.0, -3, "en-US", "7"}, // negative decimal counts mean none
  };
  for (const Case& c : cases)
    EXPECT_EQ(Engine::FormatFixed(c.value, c.decimals, Named(c.culture)), c.expected)
        << c.value << " F" << c.decimals;
}

TEST(FormatInteger, ExtremesAndCulture) {
  // The smallest signed value has no positive counterpart in 64 bits, so a formatter that simply
  // negates it would overflow.
  EXPECT_EQ(Engine::FormatInteger(std::numeric_limits<std::int64_t>::min(), CultureInfo::EnUS()),
            "-9223372036854775808");
  // Needs the unsigned overload: the same bits read as signed would print as -1.
  EXPECT_EQ(Engine::FormatInteger(std::numeric_limits<std::uint64_t>::max(), CultureInfo::EnUS()),
            "18446744073709551615");
  // Plain integer output is not grouped, even in a culture that has a group separator.
  EXPECT_EQ(Engine::FormatInteger(std::int64_t{-1234567}, Named("de-DE")), "-1234567");
}

// ---- Parsing -------------------------------------------------------------------------------

struct IntCase {
  const char* text;
  // Held as 64 bits so that one row type serves both ParseInt32 and ParseInt64. An empty value
  // means the text must be refused.
  std::optional<std::int64_t> expected;
};

TEST(ParseInt32, IntegerStyle) {
  // Accepted text is optional ASCII white space, at most one sign directly before the digits,
  // digits, and white space again. Separators, a decimal point, an exponent and hex prefixes are
  // refused. Values one past either limit give no result rather than wrapping: 2147483647 parses,
  // 2147483648 does not.
  const IntCase cases[] = {
      {"42", 42},
      {" 42 ", 42},
      {"\t-7\r\n", -7},
      {"\v+5\f", 5},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"4 2", std::nullopt},
      {"1,000", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12a", std::nullopt},
      {"\u0661", std::nullopt},   // non-ASCII digit
      {"\u00A042", std::nullopt}, // a no-break space is not white space here
  };
  // The result must not depend on the culture. In de-DE the point is the group separator, yet
  // "1.0" is still refused, because the integer style takes no groups.
  for (const char* culture : {"en-US", "de-DE", "fr-FR"})
    for (const IntCase& c : cases) {
      // The narrowing cast below loses nothing, because the rows that expect a value stay within
      // the 32-bit range.
      const auto got = Engine::ParseInt32(c.text, Named(culture));
      if (c.expected)
        EXPECT_EQ(got, std::optional<std::int32_t>(static_cast<std::int32_t>(*c.expected)))
            << "'" << c.text << "' " << culture;
      else
        EXPECT_FALSE(got.has_value()) << "'" << c.text << "' " << culture;
    }
}

TEST(ParseInt64, Limits) {
  // 18446744073709551616 is 2 to the power 64, which would wrap round to 0 in 64-bit arithmetic,
  // so it catches a parser that checks for overflow too late. The last row is one below the 32-bit
  // minimum and must pass here.
  const IntCase cases[] = {
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {" -2147483649 ", -2147483649LL},
  };
  for (const IntCase& c : cases)
    EXPECT_EQ(Engine::ParseInt64(c.text, CultureInfo::EnUS()), c.expected) << c.text;
}

struct DoubleParseCase {
  const char* culture;
  const char* text;
  // Empty for text that must be refused. NaN is a legal expectation too, and ExpectParsed compares
  // it in its own way.
  std::optional<double> expected;
};

// Picks the comparison from the expected value: refusal, NaN or an exact number. NaN needs its own
// branch because it is unequal to itself, so a plain EXPECT_EQ would fail even on a correct
// result.
void ExpectParsed(const std::optional<double>& got, const DoubleParseCase& c) {
  if (!c.expected) {
    EXPECT_FALSE(got.has_value()) << "'" << c.text << "' " << c.culture << " gave " << got.value_or(0);
  } else if (std::isnan(*c.expected)) {
    // A fatal failure here returns from this helper alone, so the caller's loop goes on to the
    // next row. It also keeps the empty optional from being dereferenced below.
    ASSERT_TRUE(got.has_value()) << "'" << c.text << "' " << c.culture;
    EXPECT_TRUE(std::isnan(*got)) << "'" << c.text << "' " << c.culture;
  } else {
    EXPECT_EQ(got, c.expected) << "'" << c.text << "' " << c.culture;
  }
}

TEST(ParseDouble, FloatStyleWithGroups) {
  const std::optional<double> none;
  // Group separators are skipped wherever they follow a digit in the integer part, so "1,2,3"
  // reads as 123. The same text can mean different numbers: "1.5" is 1.5 in en-US, 15 in de-DE,
  // and refused in fr-FR, where the point is no separator at all. Infinity is accepted only as the
  // culture writes it: en-US takes the sign and not the word, the invariant culture the reverse.
  const DoubleParseCase cases[] = {
      {"en-US", "1.5", 1.5},
      {"en-US", " -2.25 ", -2.25},
      {"en-US", "+3", 3.0},
      {"en-US", "1,234.5", 1234.5},
      {"en-US", "1,2,3", 123.0}, // group sizes are not checked
      {"en-US", "1,", 1.0},
      {"en-US", ",5", none},    // a group separator needs a digit before it
      {"en-US", "1.2,3", none}, // no group separators after the point
      {"en-US", ".5", 0.5},
      {"en-US", "5.", 5.0},
      {"en-US", ".", none},
      {"en-US", "", none},
      {"en-US", "-", none},
      {"en-US", "1.5.2", none},
      {"en-US", "1e3", 1000.0},
      {"en-US", "1E+3", 1000.0},
      {"en-US", "2.5e-3", 0.0025},
      {"en-US", "1e", none},
      {"en-US", "1e+", none},
      {"en-US", "e5", none},
      {"en-US", "1e5.5", none},
      {"en-US", "1 5", none},
      {"en-US", "0x1p3", none},
      {"en-US", "inf", none},
      {"en-US", "Infinity", none},
      {"en-US", "1e400", kInf}, // out of range is still a number
      {"en-US", "-1e400", -kInf},
      {"en-US", "1e-400", 0.0},
      {"en-US", "123456789012345678901234567890", 1.2345678901234568e29},
      {"en-US", "NaN", kNaN},
      {"en-US", " nan ", kNaN},
      {"en-US", "-NaN", kNaN},
      {"en-US", "\u221E", kInf},
      {"en-US", "+\u221E", kInf},
      {"en-US", "-\u221E", -kInf},
      {"", "Infinity", kInf},
      {"", "-infinity", -kInf},
      {"", "\u221E", none},
      {"de-DE", "1.234,5", 1234.5},
      {"de-DE", "1,5", 1.5},
      {"de-DE", "1.5", 15.0}, // a point is a group separator here
      {"de-DE", "-1,5e2", -150.0},
      {"de-DE", "1,2.3", none},
      {"fr-FR", "1\u202F234,5", 1234.5},
      {"fr-FR", "1 234,5", 1234.5}, // a plain space stands in for the no-break one
      {"fr-FR", "1.5", none},
      {"ru-RU", "-1\u00A0000\u00A0000,25", -1000000.25},
      {"ru-RU", "1 000", 1000.0},
      {"pt-PT", "0,001", 0.001},
  };
  for (const DoubleParseCase& c : cases) ExpectParsed(Engine::ParseDouble(c.text, Named(c.culture)), c);
}

TEST(ParseFloat, RangeOfSinglePrecision) {
  // Comparing an optional with a plain float fails when the optional is empty, so each equality
  // also proves that the text was accepted.
  EXPECT_EQ(Engine::ParseFloat("0.1", CultureInfo::EnUS()), 0.1f);
  EXPECT_EQ(Engine::ParseFloat("3.4028235e38", CultureInfo::EnUS()), FLT_MAX);
  // Fits a double but not a float. Values too large become a signed infinity and values too small,
  // such as 1e-50, become zero; neither counts as a parse error.
  EXPECT_EQ(Engine::ParseFloat("1e39", CultureInfo::EnUS()), kFloatInf);
  EXPECT_EQ(Engine::ParseFloat("-1e39", CultureInfo::EnUS()), -kFloatInf);
  EXPECT_EQ(Engine::ParseFloat("1e-50", CultureInfo::EnUS()), 0.0f);
  EXPECT_EQ(Engine::ParseFloat("0,25", Named("nl-NL")), 0.25f);
  EXPECT_FALSE(Engine::ParseFloat("abc", CultureInfo::EnUS()).has_value());
}

TEST(ParseDouble, ReadsBackWhatTheFormattersWrite) {
  // Each value needs at most 15 significant digits, so the general format loses nothing and the
  // first check can ask for exact equality.
  const double values[] = {0.0, 1.0, -1234.5, 0.001, 6.02214076e23, 1.25e-7, 123456789012.5};
  for (const CultureInfo* culture : {&CultureInfo::Invariant(), &Named("fr-FR"), &Named("de-DE"),
                                     &Named("ru-RU"), &Named("zh-CN"), &Named("pt-PT")}) {
    for (double v : values) {
      EXPECT_EQ(Engine::ParseDouble(Engine::FormatGeneral(v, *culture), *culture), v)
          << culture->Name << " " << v;
      // N3 writes groups and three decimals, which exercises the separators on the way back. The
      // temporary vector lives until the end of this full expression, so the pointer from data()
      // stays valid during the call.
      const std::string grouped =
          Engine::FormatArgs("{0:N3}", std::vector<Engine::FormatArg>{v}.data(), 1, *culture);
      const auto back = Engine::ParseDouble(grouped, *culture);
      ASSERT_TRUE(back.has_value()) << grouped;
      // Three decimals can be off by half of the last place, hence 0.0005. For 1.25e-7 the text
      // holds just zeros and reads back as 0, which is within that bound.
      EXPECT_NEAR(*back, v, 0.0005) << grouped;
    }
    EXPECT_EQ(Engine::ParseDouble(Engine::FormatGeneral(-kInf, *culture), *culture), -kInf);
    EXPECT_EQ(Engine::ParseInt64(Engine::FormatInteger(std::int64_t{-42}, *culture), *culture), -42);
  }
}

// ---- Composite formatting ------------------------------------------------------------------

struct FormatCase {
  const char* format;
  // Passed on as pointer and count. For a row without arguments the count is 0, and data() may
  // then be null.
  std::vector<Engine::FormatArg> args;
  const char* culture;
  const char* expected;
};

TEST(Format, Composite) {
  // A placeholder is {index,width:format} with the last two optional. A positive width pads on the
  // left, a negative one on the right, and longer text is not cut. Precision means different
  // things per letter: D3 is a minimum digit count without the sign, so -7 gives -007, while G3
  // counts significant digits, so 1234.5 gives 1.23E+03. Rounding comes before grouping: 999999.96
  // with N1 becomes 1,000,000.0, with a new group.
  const FormatCase cases[] = {
      {"plain", {}, "en-US", "plain"},
      {"{0}", {5}, "en-US", "5"},
      {"{1}-{0}-{1}", {"a", "b"}, "en-US", "b-a-b"},
      {"{0}/{1}/{2}", {true, false, std::string("s")}, "en-US", "True/False/s"},
      {"{0} {1}", {1.0, 1e20}, "en-US", "1 1E+20"},
      {"{0} {1}", {0.5f, -2.25}, "de-DE", "0,5 -2,25"},
      {"{0}", {std::numeric_limits<unsigned long long>::max()}, "en-US", "18446744073709551615"},
      {"{0}", {-7L}, "en-US", "-7"},
      {"[{0,5}]", {"ab"}, "en-US", "[   ab]"},
      {"[{0,-5}]", {"ab"}, "en-US", "[ab   ]"},
      {"[{0, 5}]", {1}, "en-US", "[    1]"},
      {"[{0,2}]", {"abcd"}, "en-US", "[abcd]"},
      {"[{0,4}]", {"\u4E2D\u6587"}, "en-US", "[  \u4E2D\u6587]"}, // width counts characters
      {"[{0,8:F1}]", {2.25}, "en-US", "[     2.2]"},
      {"[{0,-6:D3}]", {7}, "en-US", "[007   ]"},
      {"{0:F2}", {3.14159}, "en-US", "3.14"},
      {"{0:F2}", {3.14159}, "de-DE", "3,14"},
      {"{0:F}", {2.0}, "en-US", "2.00"},
      {"{0:f1}", {0.25f}, "en-US", "0.2"},
      {"{0:F2}", {5}, "en-US", "5.00"},
      {"{0:N0}", {1234567}, "en-US", "1,234,567"},
      {"{0:N0}", {1234567}, "de-DE", "1.234.567"},
      {"{0:N0}", {1234567.0}, "fr-FR", "1\u202F234\u202F567"},
      {"{0:N0}", {123}, "en-US", "123"},
      {"{0:N2}", {-1234.5}, "en-US", "-1,234.50"},
      {"{0:N}", {1234}, "en-US", "1,234.00"},
      {"{0:N1}", {999999.96}, "en-US", "1,000,000.0"},
      {"{0:D3}", {7}, "en-US", "007"},
      {"{0:D3}", {-7}, "en-US", "-007"},
      {"{0:D}", {1234}, "en-US", "1234"},
      {"{0:d5}", {42u}, "en-US", "00042"},
      {"{0:D2}", {12345}, "en-US", "12345"},
      {"{0:G}", {0.1f}, "en-US", "0.1"},
      {"{0:G3}", {1234.5}, "en-US", "1.23E+03"},
      {"{0:G3}", {0.5}, "de-DE", "0,5"},
      {"{0:G2}", {12345}, "en-US", "1.2E+04"},
      {"{0:G2}", {96}, "en-US", "96"},
      {"{0:G1}", {96}, "en-US", "1E+02"},
      {"{0:G}", {-12}, "en-US", "-12"},
      {"{0:F2}", {"text"}, "en-US", "text"}, // texts and bools ignore the format
      {"{0:D3}", {true}, "en-US", "True"},
      {"{0:X}", {"text"}, "en-US", "text"},
      {"{0:}", {1.5}, "en-US", "1.5"},
      {"{{0}}", {5}, "en-US", "{0}"},
      {"{{{0}}}", {5}, "en-US", "{5}"},
      {"}}{{", {}, "en-US", "}{"},
      {"{0}%", {50}, "en-US", "50%"},
      {"\u5F97\u5206{0}", {12}, "zh-CN", "\u5F97\u520612"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Engine::FormatArgs(c.format, c.args.data(), c.args.size(), Named(c.culture)), c.expected)
        << c.format << " " << c.culture;
}

TEST(Format, InitializerListUsesTheCurrentCulture) {
  Engine::Culture::Scope de(Named("de-DE"));
  // No culture is passed, so both placeholders follow the scope above. 2.25 is an exact tie at one
  // decimal and goes to the even digit, giving 2,2.
  EXPECT_EQ(Engine::Format("{0}|{1:F1}", {1.5, 2.25}), "1,5|2,2");
  EXPECT_EQ(Engine::FormatArg(2.5f).ToString(Engine::Culture::Current()), "2,5");
}

TEST(Format, MalformedFormatsThrow) {
  struct Case {
    const char* format;
    // The number of arguments the call claims to have, which may be smaller than the array behind
    // it.
    std::size_t args;
  };
  // Covers unclosed and stray braces, bad indexes, bad widths and bad format parts. Numbers too
  // long for an integer, such as the 20-digit index, must end in the same error and not wrap to a
  // valid index. "{0:X}" fails here because the argument is an integer; with a text argument the
  // format would be ignored.
  const Case cases[] = {
      {"{", 1},
      {"ab{0", 1},
      {"{0,", 1},
      {"{0,5", 1},
      {"{0:F2", 1},
      {"}", 1},
      {"a}b", 1},
      {"{0}}", 1},
      {"{a}", 1},
      {"{}", 1},
      {"{-1}", 1},
      {"{ 0}", 1},
      {"{0,x}", 1},
      {"{0,-}", 1},
      {"{0 x}", 1},
      {"{0:F{}", 1},
      {"{1}", 1},
      {"{0}", 0},
      {"{0:X}", 1},
      {"{0:F100}", 1},
      {"{0:Fx}", 1},
      {"{0:F-1}", 1},
      {"{99999999999999999999}", 1},
      {"{0,99999999}", 1},
  };
  // One shared integer argument serves each row. The "{0}" row passes a count of 0, so index 0
  // must be refused on the count alone.
  const std::vector<Engine::FormatArg> args(1, Engine::FormatArg(1));
  for (const Case& c : cases)
    EXPECT_THROW(Engine::FormatArgs(c.format, args.data(), c.args, CultureInfo::EnUS()), Engine::FormatError)
        << c.format;
}

TEST(Format, ErrorsSayWhatIsWrong) {
  struct Case {
    const char* format;
    std::vector<Engine::FormatArg> args;
    const char* message;
  };
  // Positions count from zero: in "ab {0" the brace is the fourth character and is reported as
  // position 3. The first row has two arguments, so index 2 is the first one out of range.
  const Case cases[] = {
      {"x {2}", {1, 2}, "argument index 2 is beyond the 2 arguments"},
      {"ab {0", {1}, "unclosed '{' at position 3"},
      {"a } b", {}, "'}' without a matching '{' at position 2"},
      {"{0:D2}", {1.5}, "needs an integer argument"},
  };
  for (const Case& c : cases) {
    // Written as try and catch because EXPECT_THROW checks the type but gives no access to the
    // message.
    try {
      Engine::FormatArgs(c.format, c.args.data(), c.args.size(), CultureInfo::EnUS());
      // Reached only when the call returned normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << c.format << " did not throw";
    } catch (const Engine::FormatError& e) {
      // Looks for a part of the message, so text around it may change without breaking the test.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

} // namespace
