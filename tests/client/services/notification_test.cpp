// Notifications: the times under two time zones, invalid times, and the module's native calls.
#include "client/services/notification_module.h"
#include "tests/client/client_fixture.h"

#include <cstdlib>
#include <ctime>

namespace ClientTest {
namespace {

using GameClient::NotificationInfo;
using GameClient::NotificationTime;

// Sets TZ for the test and puts the previous value back.
class TimeZone {
public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid once the environment changes.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library reread TZ; without it, local time conversions could go on using the zone
    // loaded before.
    tzset();
  }
  ~TimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

private:
  // Empty when TZ was not set at all, which differs from TZ set to an empty string. The destructor
  // then removes the variable.
  std::optional<std::string> old_;
};

// 2023-11-14 14:10:00 UTC.
constexpr std::int64_t kUtc1410 = 1699971000000;

class NotificationTest : public ClientFixture {
protected:
  void TearDown() override {
    // NowMillis is static and would outlive the test, so the fixed clock is dropped here before
    // the base fixture shuts down.
    NotificationTime::NowMillis = nullptr;
    ClientFixture::TearDown();
  }
  // The clock stands still at the given value, so tests can compare exact milliseconds. Calling it
  // again moves the clock.
  static void At(std::int64_t millis) {
    NotificationTime::NowMillis = [millis] { return millis; };
  }
};

TEST_F(NotificationTest, TimesUnderTwoZones) {
  struct Case {
    const char* zone;
    std::int64_t now;      // Unix ms
    std::int64_t expected; // Unix ms of "today 14:30:00" there
  };
  // 14:10 local in each zone: Shanghai is 8 hours ahead, so its 14:30 comes 8 hours earlier.
  for (const Case& c :
       {Case{"UTC", kUtc1410, kUtc1410 + 20 * 60 * 1000},
        Case{"Asia/Shanghai", kUtc1410 - 8 * 3600 * 1000, kUtc1410 + 20 * 60 * 1000 - 8 * 3600 * 1000}}) {
    TimeZone zone(c.zone);
    At(c.now);
    NotificationTime time;
    // Only the minute is given. The hour comes from the clock at the first conversion and is
    // written back into Hour.
    time.Minute = 30;
    EXPECT_EQ(time.ToTimeMillis(), c.expected) << c.zone;
    EXPECT_EQ(time.Hour, 14) << c.zone; // the current hour, kept
    auto local = time.ToDateTime();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->tm_hour, 14);
    EXPECT_EQ(local->tm_min, 30);
    EXPECT_EQ(local->tm_sec, 0);
    // Later, at 16:00, still today's 14:30 (it may lie in the past).
    At(c.now + (110 * 60) * 1000);
    // Hour now holds 14 from the first call. Had it been left unset, the clock at 16:00 would give
    // 16:30.
    EXPECT_EQ(time.ToTimeMillis(), c.expected) << c.zone;

    NotificationTime inAnHour;
    // AddSecond takes precedence over the time of day: 16:00 plus 3600 s is 17:00, and Hour = 3
    // has no influence.
    inAnHour.AddSecond = 3600;
    inAnHour.Hour = 3;
    EXPECT_EQ(inAnHour.ToTimeMillis(), c.now + (110 * 60) * 1000 + 3600 * 1000) << c.zone;
  }
}

TEST_F(NotificationTest, TheSameLocalTimeIsEightHoursApart) {
  At(kUtc1410);
  NotificationTime utc{.Hour = 9, .Minute = 0, .Second = 0};
  // Copied before either conversion, since ToTimeMillis can write fields back into the object it
  // is called on.
  NotificationTime shanghai = utc;
  std::optional<std::int64_t> a, b;
  {
    TimeZone zone("UTC");
    a = utc.ToTimeMillis();
  }
  {
    TimeZone zone("Asia/Shanghai");
    b = shanghai.ToTimeMillis();
  }
  ASSERT_TRUE(a && b);
  // 09:00 in Shanghai is 01:00 UTC, so the UTC result is the later one by 28,800,000 ms.
  EXPECT_EQ(*a - *b, 8 * 3600 * 1000);
}

TEST_F(NotificationTest, InvalidTimesScheduleNothing) {
  GameClient::Client& client = StartedClient();
  At(kUtc1410);
  // Drops the calls made during start-up, so the count of zero below speaks for Schedule alone.
  Host().ClearCalls();
  for (NotificationTime t : {NotificationTime{.Hour = 25}, NotificationTime{.Minute = 60},
                             NotificationTime{.Second = -2}, NotificationTime{.Hour = -7}}) {
    EXPECT_FALSE(t.ToTimeMillis());
    client.Notification->Schedule("t", "m", t);
  }
  EXPECT_EQ(Host().CountOf("localNotification"), 0);
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Error, "is no time of day"));
}

TEST_F(NotificationTest, ModuleCalls) {
  TimeZone zone("UTC");
  At(kUtc1410);
  // Unlike StartedClient, this leaves the native init unanswered, so the state before AnswerInit
  // can be checked.
  GameClient::Client& client = StartClient();
  EXPECT_EQ(Host().CountOf("cleanNotification"), 0); // before the native answer
  AnswerInit();
  Step();
  EXPECT_EQ(Host().CountOf("cleanNotification"), 1); // Init clears what was scheduled
  Host().ClearCalls();

  GameClient::NotificationModule& n = *client.Notification;
  n.Register();
  EXPECT_TRUE(Host().Calls().empty()); // nothing to repeat
  auto daily = std::make_shared<NotificationInfo>(NotificationInfo{"Park", "Come back", {.Hour = 20}});
  // The same object is added twice on purpose: the whole sequence must still give one call for it.
  n.AddRepeat(daily);
  n.AddRepeat(daily);
  n.Register();
  n.Send(std::make_shared<NotificationInfo>(NotificationInfo{"Once", "Soon", {.AddSecond = 60}}));
  ASSERT_EQ(Host().CountOf("localNotification"), 2);
  using GameClient::NativeValue;
  // 20:00 is 5 h 50 min after 14:10, and 1699971000000 + 21000000 = 1699992000000. The last
  // argument is true for the repeating notification and false for the single one.
  EXPECT_EQ(Host().Calls()[0].args,
            (GameClient::NativeArgs{NativeValue("Park"), NativeValue("Come back"),
                                    NativeValue(std::int64_t(1699992000000)), NativeValue(true)}));
  EXPECT_EQ(Host().Calls()[1].args,
            (GameClient::NativeArgs{NativeValue("Once"), NativeValue("Soon"), NativeValue(kUtc1410 + 60000),
                                    NativeValue(false)}));
}

} // namespace
} // namespace ClientTest
