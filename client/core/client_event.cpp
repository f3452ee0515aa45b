#include "client/core/client_event.h"

#include "client/core/client.h"
#include "platform/scene/guard.h"

namespace GameClient {

namespace {
// The event module of the running client, or nullptr (no client, or no modules yet).
EventModule* Bus() {
  Client* client = Client::Ins();
  return client ? client->Event : nullptr;
}
} // namespace

std::uint64_t EventListener::NextToken() {
  static std::uint64_t next = 0;
  return ++next;
}

void ClientEvent::Register(EventListener listener) {
  if (EventModule* bus = Bus()) bus->Register(*this, std::move(listener));
}

EventConnection ClientEvent::Connect(EventListener listener) {
  EventModule* bus = Bus();
  return bus ? bus->Connect(*this, std::move(listener)) : EventConnection();
}

void ClientEvent::Remove(const EventListener& listener) {
  if (EventModule* bus = Bus()) bus->Remove(*this, listener);
}

void ClientEvent::RemoveAll() {
  if (EventModule* bus = Bus()) bus->RemoveAll(*this);
}

void ClientEvent::TriggerArgs(const EventArgs& args) {
  if (EventModule* bus = Bus()) bus->Trigger(*this, args);
}

// The chain holds the EventListener itself, so Remove can find it again by its identity.
void EventModule::Register(const ClientEvent& evt, EventListener listener) {
  if (listener) evtMap[evt.ID].Add(std::move(listener));
}

EventConnection EventModule::Connect(const ClientEvent& evt, EventListener listener) {
  if (!listener) return EventConnection();
  return evtMap[evt.ID].Connect(std::move(listener));
}

void EventModule::Remove(const ClientEvent& evt, const EventListener& listener) {
  auto found = evtMap.find(evt.ID);
  if (found == evtMap.end()) return;
  found->second.RemoveLast([&](const Chain::Listener& fn) {
    const EventListener* held = fn.target<EventListener>();
    return held && *held == listener;
  });
}

void EventModule::RemoveAll(const ClientEvent& evt) { evtMap.erase(evt.ID); }

void EventModule::RemoveAll() { evtMap.clear(); }

void EventModule::Trigger(ClientEvent& evt, const EventArgs& args) {
  auto found = evtMap.find(evt.ID);
  if (found == evtMap.end()) return;
  // A listener may register or remove listeners, or drop the whole chain, while it runs.
  found->second.EmitThrough([](const auto& call) { return Engine::Guard(call); }, evt, args);
}

} // namespace GameClient
