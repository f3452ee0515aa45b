/*
 * Writes instants as UTC text through a table of cases run by one parameterised test, and checks
 * that the current timestamp follows the system clock until a replacement clock is set.
 */
#include "screens/launcher/time_util.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct FormatCase {
  std::int64_t timestamp;
  const char* format; // nullptr: the default
  const char* expected;
};

class FormatTimeTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTimeTest, WritesTheUtcInstant) {
  const FormatCase& c = GetParam();
  const auto text = c.format ? TimeUtil::FormatTime(c.timestamp, std::string_view(c.format))
                             : TimeUtil::FormatTime(c.timestamp);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Instants, FormatTimeTest,
                         testing::Values(FormatCase{0, nullptr, "1970-01-01 00:00:00"},
                                         FormatCase{1700000000, nullptr, "2023-11-14 22:13:20"},
                                         FormatCase{951782400, nullptr, "2000-02-29 00:00:00"},
                                         FormatCase{-1, nullptr, "1969-12-31 23:59:59"},
                                         FormatCase{1700000000, "dd/MM/yyyy HH:mm", "14/11/2023 22:13"},
                                         FormatCase{1700000000, "yyyyMMdd", "20231114"}));

TEST(TimestampTest, IsTheSystemClockUnlessReplaced) {
  using namespace std::chrono;
  // The clock is read on both sides of the call, so the test still holds when a new second begins
  // between the readings.
  const auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  const auto stamp = TimeUtil::Timestamp();
  const auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  TimeUtil::Clock = [] { return std::int64_t(42); };
  EXPECT_EQ(TimeUtil::Timestamp(), 42);
  // Clock is shared by the whole process, so it is emptied again. Otherwise a test run later in
  // the same process would still get 42.
  TimeUtil::Clock = nullptr;
}

} // namespace
