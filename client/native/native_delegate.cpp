#include "client/native/native_delegate.h"

#include "client/core/client.h"
#include "platform/routines/routine.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"

namespace GameClient {

using VelPlugin::Data::Json::JObject;

namespace {
int& LastCallbackId() {
  static int id = 0;
  return id;
}

// Inputs by value: the routine outlives the call that started it.
Engine::Routine DeliverNextFrame(NativeCallback cb, std::string content) {
  co_await Engine::WaitFrames(1);
  cb(JObject::OptParse(content, nullptr));
}
} // namespace

std::uint64_t NativeEventListener::NextToken() {
  static std::uint64_t next = 0;
  return ++next;
}

int NativeDelegate::cbID() { return LastCallbackId(); }

void NativeDelegate::ResetCallbackIds() { LastCallbackId() = 0; }

int NativeDelegate::WrapCallback(NativeCallback cb) {
  if (!cb) return -1;
  const int id = ++LastCallbackId();
  cbList[id] = std::move(cb);
  return id;
}

void NativeDelegate::OnCallback(int id, const std::string& content) {
  auto found = cbList.find(id);
  if (found == cbList.end()) return;
  Client* client = Client::Ins();
  if (!client || client->IsBeingDestroyed() || client->GetObject().IsBeingDestroyed()) return;
  NativeCallback cb = std::move(found->second);
  cbList.erase(found);
  client->StartRoutine(DeliverNextFrame(std::move(cb), content));
}

void NativeDelegate::RegisterEvent(std::string_view evt, NativeEventListener listener) {
  if (!listener) return;
  auto found = evtList.find(evt);
  if (found == evtList.end())
    found = evtList.emplace(std::string(evt), std::vector<NativeEventListener>()).first;
  found->second.push_back(std::move(listener));
}

void NativeDelegate::RemoveEvent(std::string_view evt, const NativeEventListener& listener) {
  auto found = evtList.find(evt);
  if (found == evtList.end()) return;
  auto& chain = found->second;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (*it == listener) {
      chain.erase(std::next(it).base());
      return;
    }
}

void NativeDelegate::OnEvent(std::string_view evt, const std::string& content) {
  auto found = evtList.find(evt);
  if (found == evtList.end() || found->second.empty()) return;
  // Listeners may register or remove listeners while they run.
  const std::vector<NativeEventListener> chain = found->second;
  const auto data = JObject::OptParse(content, nullptr);
  // The host called in; nothing thrown here may go back into it, and one failing listener does
  // not keep the event from the others.
  for (const NativeEventListener& listener : chain) Engine::Guard([&] { listener(data); });
}

} // namespace GameClient
