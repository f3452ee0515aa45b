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

EventConnection& EventConnection::operator=(EventConnection&& other) noexcept {
  if (this != &other) {
    Disconnect();
    eventId_ = std::exchange(other.eventId_, 0);
    token_ = std::exchange(other.token_, 0);
  }
  return *this;
}

void EventConnection::Disconnect() {
  const std::uint64_t token = std::exchange(token_, 0);
  if (token == 0) return;
  if (EventModule* bus = Bus()) bus->RemoveRegistration(eventId_, token);
}

void ClientEvent::Register(EventListener listener) {
  if (EventModule* bus = Bus()) bus->Register(*this, std::move(listener));
}

EventConnection ClientEvent::Connect(EventListener listener) {
  EventModule* bus = Bus();
  if (!bus || !listener) return EventConnection();
  return EventConnection(ID, bus->Register(*this, std::move(listener)));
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

std::uint64_t EventModule::Register(const ClientEvent& evt, EventListener listener) {
  if (!listener) return 0;
  const std::uint64_t token = nextToken_++;
  evtMap[evt.ID].push_back({std::move(listener), token});
  return token;
}

void EventModule::Remove(const ClientEvent& evt, const EventListener& listener) {
  auto found = evtMap.find(evt.ID);
  if (found == evtMap.end()) return;
  Chain& chain = found->second;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (it->listener == listener) {
      chain.erase(std::next(it).base());
      return;
    }
}

void EventModule::RemoveRegistration(int eventId, std::uint64_t token) {
  auto found = evtMap.find(eventId);
  if (found == evtMap.end()) return;
  Chain& chain = found->second;
  for (auto it = chain.begin(); it != chain.end(); ++it)
    if (it->token == token) {
      chain.erase(it);
      return;
    }
}

void EventModule::RemoveAll(const ClientEvent& evt) { evtMap.erase(evt.ID); }

void EventModule::RemoveAll() { evtMap.clear(); }

void EventModule::Trigger(ClientEvent& evt, const EventArgs& args) {
  auto found = evtMap.find(evt.ID);
  if (found == evtMap.end() || found->second.empty()) return;
  // A listener may register or remove listeners while the chain runs.
  std::vector<EventListener> chain;
  chain.reserve(found->second.size());
  for (const Registration& r : found->second) chain.push_back(r.listener);
  for (const EventListener& listener : chain)
    if (!Engine::Guard([&] { listener(evt, args); })) return;
}

} // namespace GameClient
