#include "client/services/notification_module.h"

#include "client/core/client.h"
#include "client/native/native_module.h"

#include <algorithm>

namespace GameClient {

namespace {
NativeModule* Native() {
  Client* client = Client::Ins();
  return client ? client->Native : nullptr;
}
} // namespace

void NotificationModule::Init(Action cb) {
  Clean();
  if (cb) cb();
}

void NotificationModule::AddRepeat(std::shared_ptr<NotificationInfo> info) {
  if (!info || std::find(RepeatDayMessage.begin(), RepeatDayMessage.end(), info) != RepeatDayMessage.end())
    return;
  RepeatDayMessage.push_back(std::move(info));
}

void NotificationModule::Register() {
  NativeModule* native = Native();
  if (!native) return;
  for (const auto& info : RepeatDayMessage)
    native->LocalNotification(info->Title, info->Message, info->TimeMillis, true);
}

void NotificationModule::Clean() {
  if (NativeModule* native = Native()) native->CleanNotification();
}

} // namespace GameClient
