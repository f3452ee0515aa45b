/*
 * Turns notification times into epoch milliseconds and hands them to the native scheduler. A time
 * is either a delay from now or a time of day on the local calendar. Register sends the collected
 * daily messages and Send a single one, both through Schedule, which drops a time that cannot be
 * resolved.
 */
#include "client/services/notification_module.h"

#include "client/core/client.h"
#include "client/native/native_module.h"
#include "platform/core/log.h"

#include <algorithm>
#include <chrono>

namespace GameClient {

namespace {
NativeModule* Native() {
  Client* client = Client::Ins();
  return client ? client->Native : nullptr;
}

std::int64_t Now() {
  if (NotificationTime::NowMillis) return NotificationTime::NowMillis();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::tm Local(std::time_t t) {
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::time_t FloorDiv(std::int64_t ms) {
  // Rounds down, where plain division would round towards zero: -1 ms gives -1 and -1001 ms gives
  // -2.
  return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}
} // namespace

bool NotificationTime::IsValid() const {
  return Hour >= -1 && Hour <= 23 && Minute >= -1 && Minute <= 59 && Second >= -1 && Second <= 59;
}

std::optional<std::tm> NotificationTime::ToDateTime() {
  const std::int64_t now = Now();
  // A delay takes precedence, so the time-of-day fields are not even checked. The product is
  // widened to 64 bits first: 3,000,000 seconds is already too many milliseconds for 32.
  if (AddSecond != 0) return Local(FloorDiv(now + std::int64_t(AddSecond) * 1000));
  if (!IsValid()) {
    Engine::Log::Error("NotificationTime: " + std::to_string(Hour) + ":" + std::to_string(Minute) + ":" +
                       std::to_string(Second) + " is no time of day; nothing scheduled");
    return std::nullopt;
  }
  std::tm today = Local(FloorDiv(now));
  // The values filled in are stored in the object, so a later call reuses them. At 14:37 with all
  // three at -1 the result is 14:00:00 today; the date does not move on when the time has passed.
  if (Hour == -1) Hour = today.tm_hour;
  if (Minute == -1) Minute = 0;
  if (Second == -1) Second = 0;
  today.tm_hour = Hour;
  today.tm_min = Minute;
  today.tm_sec = Second;
  // Lets mktime work out daylight saving for the target time, which may differ from the present.
  today.tm_isdst = -1;
  // Normalised (a time that falls in a daylight-saving gap moves on), as the native side would.
  const std::time_t t = std::mktime(&today);
  return Local(t);
}

std::optional<std::int64_t> NotificationTime::ToTimeMillis() {
  // Computed directly, because going through ToDateTime would lose the milliseconds.
  if (AddSecond != 0) return Now() + std::int64_t(AddSecond) * 1000;
  std::optional<std::tm> local = ToDateTime();
  if (!local) return std::nullopt;
  local->tm_isdst = -1;
  return std::int64_t(std::mktime(&*local)) * 1000;
}

void NotificationModule::Init(Action cb) {
  // Done before cb, so it cannot remove what cb schedules.
  Clean();
  if (cb) cb();
}

void NotificationModule::AddRepeat(std::shared_ptr<NotificationInfo> info) {
  // Compares pointers: the same object is added once, but two objects with equal text both stay.
  if (!info || std::find(RepeatDayMessage.begin(), RepeatDayMessage.end(), info) != RepeatDayMessage.end())
    return;
  RepeatDayMessage.push_back(std::move(info));
}

void NotificationModule::Register() {
  for (const auto& info : RepeatDayMessage) Schedule(info->Title, info->Message, info->Time, true);
}

void NotificationModule::Send(const std::shared_ptr<NotificationInfo>& info) {
  if (info) Schedule(info->Title, info->Message, info->Time, false);
}

void NotificationModule::Schedule(const std::string& title, const std::string& message,
                                  NotificationTime& time, bool isRepeatDay) {
  const std::optional<std::int64_t> millis = time.ToTimeMillis();
  if (!millis) return;
  if (NativeModule* native = Native()) native->LocalNotification(title, message, *millis, isRepeatDay);
}

void NotificationModule::Clean() {
  if (NativeModule* native = Native()) native->CleanNotification();
}

} // namespace GameClient
