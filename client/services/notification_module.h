#pragma once
// Local notifications through the native layer: the repeating ones are scheduled when the app goes
// to the background, and every scheduled one is cleared at start and when it comes back.
// For now the entries carry their time as Unix milliseconds.

#include "client/core/base_module.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameClient {

struct NotificationInfo {
  std::string Title;
  std::string Message;
  std::int64_t TimeMillis = 0; // when it is due, Unix milliseconds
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
  // Removes every scheduled notification (the client calls it when the app is resumed).
  void Clean();
};

} // namespace GameClient
