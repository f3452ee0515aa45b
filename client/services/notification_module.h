#pragma once
// Local notifications through the native layer: the repeating ones are scheduled when the app goes
// to the background, and every scheduled one is cleared at start and when it comes back.
// Times are local wall-clock times (the process's time zone). Main thread only.

#include "client/core/base_module.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameClient {

// When a notification is due: today at Hour:Minute:Second (local time), or, when AddSecond is
// not 0, that many seconds from now.
class NotificationTime {
public:
  int Hour = -1;   // -1: the current hour (kept once read)
  int Minute = -1; // -1: 0
  int Second = -1; // -1: 0
  int AddSecond = 0;

  // The clock: Unix milliseconds (the system clock unless a test sets it).
  static inline std::function<std::int64_t()> NowMillis;

  // Hour 0-23, Minute and Second 0-59 (or -1); AddSecond any value.
  bool IsValid() const;
  // The local date and time; unset fields take their values here and keep them. nullopt (logged)
  // when the fields are no valid time of day.
  std::optional<std::tm> ToDateTime();
  // That local time as Unix milliseconds; nullopt (logged) for an invalid time.
  std::optional<std::int64_t> ToTimeMillis();
};

struct NotificationInfo {
  std::string Title;
  std::string Message;
  NotificationTime Time;
};

class NotificationModule : public BaseModule {
public:
  // Scheduled again every day once the app goes to the background.
  std::vector<std::shared_ptr<NotificationInfo>> RepeatDayMessage;

  // Clears every scheduled notification, then calls cb.
  void Init(Action cb) override;
  void Ready() override {}
  void Destroy() override {}

  // Adds info unless that same entry is already there.
  void AddRepeat(std::shared_ptr<NotificationInfo> info);
  // Schedules every repeating entry (the client calls it when the app is paused).
  void Register();
  // Schedules info once.
  void Send(const std::shared_ptr<NotificationInfo>& info);
  // The native "localNotification"; an invalid time is refused (logged) and nothing is scheduled.
  void Schedule(const std::string& title, const std::string& message, NotificationTime& time,
                bool isRepeatDay = false);
  // Removes every scheduled notification (the client calls it when the app is resumed).
  void Clean();
};

} // namespace GameClient
