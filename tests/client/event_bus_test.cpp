// The event bus: ids, registration rules, listener identity, failures, connections and restarts.
#include "tests/client/client_fixture.h"

#include "client/core/client_event.h"

#include <any>
#include <stdexcept>

namespace {

using namespace ClientTest;
using GameClient::ClientEvent;
using GameClient::EventArgs;
using GameClient::EventListener;

class EventBus : public ClientFixture {};

struct Counter {
  int calls = 0;
  std::vector<int> values;
  // any_cast throws on a type mismatch, so an event sent to this listener must have an int as its
  // first argument or no arguments.
  void OnEvent(ClientEvent&, const EventArgs& args) {
    ++calls;
    if (!args.empty()) values.push_back(std::any_cast<int>(args[0]));
  }
  // Has the same signature as OnEvent, so two listeners of one owner can differ by method alone.
  void Other(ClientEvent&, const EventArgs&) { calls += 100; }
};

int freeCalls = 0;
void FreeListener(ClientEvent&, const EventArgs&) { ++freeCalls; }

TEST(ClientEventIds, EachEventTakesTheNextId) {
  // The counter is shared by the whole process and other events may have moved it, so ids are
  // compared with this start value. EvtID holds the last id given out, not the next one.
  const int before = ClientEvent::EvtID;
  ClientEvent a;
  ClientEvent b;
  EXPECT_EQ(a.ID, before + 1);
  EXPECT_EQ(b.ID, before + 2);
  EXPECT_EQ(ClientEvent::EvtID, b.ID);
}

TEST(ClientEventNoClient, NothingHappensAndNothingIsRemembered) {
  // This test does not use the fixture, and it needs a process in which no client is alive.
  ASSERT_EQ(GameClient::Client::Ins(), nullptr);
  ClientEvent evt;
  int calls = 0;
  EventListener listener = [&](ClientEvent&, const EventArgs&) { ++calls; };
  evt.Register(listener);
  // Connect still returns an object, but one that owns no registration.
  EXPECT_FALSE(evt.Connect(listener).Owns());
  evt.Trigger(1);
  evt.Remove(listener);
  evt.RemoveAll();
  EXPECT_EQ(calls, 0);
}

TEST_F(EventBus, RegistrationsBeforeTheClientAreNotRemembered) {
  ClientEvent evt;
  int calls = 0;
  evt.Register([&](ClientEvent&, const EventArgs&) { ++calls; });
  StartedClient();
  // The listener was dropped at Register, not queued, so starting a client later does not bring it
  // back.
  evt.Trigger();
  EXPECT_EQ(calls, 0);
}

TEST_F(EventBus, AClientWithoutItsModulesBehavesLikeNoClient) {
  GameClient::Client::Create(); // not started: no event module yet
  ClientEvent evt;
  int calls = 0;
  evt.Register([&](ClientEvent&, const EventArgs&) { ++calls; });
  evt.Trigger();
  EXPECT_EQ(calls, 0);
}

TEST_F(EventBus, ListenersRunInOrderWithTheEventAndItsArguments) {
  StartedClient();
  ClientEvent evt;
  std::vector<std::string> trace;
  evt.Register([&](ClientEvent& e, const EventArgs& args) {
    // Comparing addresses proves that the listener gets the triggering event itself and not a
    // copy.
    EXPECT_EQ(&e, &evt);
    // Inside a lambda this assertion leaves only the lambda, which is enough to guard the two
    // reads below.
    ASSERT_EQ(args.size(), 2u);
    trace.push_back("first " + std::to_string(std::any_cast<int>(args[0])) + " " +
                    std::any_cast<std::string>(args[1]));
  });
  evt.Register([&](ClientEvent&, const EventArgs&) { trace.push_back("second"); });
  // The explicit std::string matters: any_cast needs the exact type, and a bare literal would be
  // held as a character pointer.
  evt.Trigger(7, std::string("coins"));
  EXPECT_EQ(trace, (std::vector<std::string>{"first 7 coins", "second"}));
}

TEST_F(EventBus, TriggeringWithoutListenersDoesNothing) {
  StartedClient();
  ClientEvent evt;
  evt.Trigger();
  int calls = 0;
  EventListener listener = [&](ClientEvent&, const EventArgs&) { ++calls; };
  evt.Register(listener);
  evt.Remove(listener);
  evt.Trigger(); // an entry with an empty chain
  EXPECT_EQ(calls, 0);
}

TEST_F(EventBus, RemoveTakesOneOccurrenceOfTheSameListener) {
  StartedClient();
  ClientEvent evt;
  Counter counter;
  evt.Register({&counter, &Counter::OnEvent});
  evt.Register({&counter, &Counter::OnEvent});
  evt.Trigger(1);
  EXPECT_EQ(counter.calls, 2);
  // Two equal registrations are two entries, so the first trigger counts 2. Removing one leaves 1,
  // which brings the count to 3, and the second removal leaves none.
  evt.Remove({&counter, &Counter::OnEvent}); // a new listener of the same owner and method
  evt.Trigger(2);
  EXPECT_EQ(counter.calls, 3);
  evt.Remove({&counter, &Counter::OnEvent});
  evt.Trigger(3);
  EXPECT_EQ(counter.calls, 3);
}

TEST_F(EventBus, ListenerIdentity) {
  Counter a;
  Counter b;
  auto lambda = [](ClientEvent&, const EventArgs&) {};
  int captured = 0;
  // A callable with captures cannot be compared by content. Its listener equals only copies of
  // itself, so whoever wants to remove it later must keep the EventListener and not build it
  // again.
  EventListener withCapture = [&captured](ClientEvent&, const EventArgs&) { ++captured; };
  EventListener copy = withCapture;
  struct Case {
    const char* name;
    EventListener x;
    EventListener y;
    bool equal;
  };
  // Owner and method must both match, and a free function equals itself. The captureless lambda is
  // turned into a listener twice and still compares equal, unlike the two listeners built from
  // separate capturing lambdas.
  const Case cases[] = {
      {"same owner and method", {&a, &Counter::OnEvent}, {&a, &Counter::OnEvent}, true},
      {"other owner", {&a, &Counter::OnEvent}, {&b, &Counter::OnEvent}, false},
      {"other method", {&a, &Counter::OnEvent}, {&a, &Counter::Other}, false},
      {"same free function", FreeListener, FreeListener, true},
      {"free function and method", FreeListener, {&a, &Counter::OnEvent}, false},
      {"copies of a callable", withCapture, copy, true},
      {"two listeners of equal callables", EventListener(withCapture),
       EventListener([&captured](ClientEvent&, const EventArgs&) { ++captured; }), false},
      {"a captureless lambda", lambda, lambda, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.x == c.y, c.equal);
  }
}

TEST_F(EventBus, RemovingRemovesTheLastOccurrence) {
  StartedClient();
  ClientEvent evt;
  std::vector<std::string> trace;
  EventListener a = [&](ClientEvent&, const EventArgs&) { trace.push_back("a"); };
  EventListener b = [&](ClientEvent&, const EventArgs&) { trace.push_back("b"); };
  evt.Register(a);
  evt.Register(b);
  evt.Register(a);
  // The chain is a, b, a. Taking the last a leaves a, b, while taking the first would leave b, a.
  evt.Remove(a);
  evt.Trigger();
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventBus, AThrowingListenerIsLoggedAndEndsThatTrigger) {
  StartedClient();
  ClientEvent evt;
  std::vector<int> ran;
  evt.Register([&](ClientEvent&, const EventArgs&) { ran.push_back(1); });
  evt.Register([&](ClientEvent&, const EventArgs&) {
    ran.push_back(2);
    // The exception does not leave Trigger: it is logged, and the third listener is skipped for
    // this trigger only.
    throw std::runtime_error("listener two failed");
  });
  evt.Register([&](ClientEvent&, const EventArgs&) { ran.push_back(3); });
  evt.Trigger();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(Log().Contains(Engine::LogLevel::Exception, "listener two failed"));
  evt.Trigger(); // the chain is intact
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(EventBus, RemoveAllDropsOnlyThatEventsChain) {
  StartedClient();
  ClientEvent first;
  ClientEvent second;
  int calls = 0;
  first.Register([&](ClientEvent&, const EventArgs&) { ++calls; });
  // The different weight shows which chain ran: 10 means only the second event's, 11 would mean
  // both.
  second.Register([&](ClientEvent&, const EventArgs&) { calls += 10; });
  first.RemoveAll();
  first.Trigger();
  second.Trigger();
  EXPECT_EQ(calls, 10);
}

TEST_F(EventBus, ChangesDuringATriggerTakeEffectFromTheNextOne) {
  StartedClient();
  ClientEvent evt;
  std::vector<std::string> trace;
  EventListener late = [&](ClientEvent&, const EventArgs&) { trace.push_back("late"); };
  EventListener self;
  self = [&](ClientEvent& e, const EventArgs&) {
    trace.push_back("self");
    // The chain grows while it is being run. The new entry must wait for the next trigger, so the
    // first trace holds only "self".
    e.Register(late);
  };
  evt.Register(self);
  evt.Trigger();
  EXPECT_EQ(trace, (std::vector<std::string>{"self"}));
  // Without this removal the second trigger would run self again and register late once more.
  evt.Remove(self);
  evt.Trigger();
  EXPECT_EQ(trace, (std::vector<std::string>{"self", "late"}));
}

TEST_F(EventBus, AConnectionRemovesExactlyItsRegistration) {
  StartedClient();
  ClientEvent evt;
  Counter counter;
  evt.Register({&counter, &Counter::OnEvent});
  {
    // The same listener is now registered twice, once plainly and once through the connection. The
    // end of this block destroys the connection and takes one entry away, so the next trigger adds
    // 1 to the count and not 2.
    GameClient::EventConnection connection = evt.Connect({&counter, &Counter::OnEvent});
    EXPECT_TRUE(connection.Owns());
    evt.Trigger(1);
    EXPECT_EQ(counter.calls, 2);
  }
  evt.Trigger(2);
  EXPECT_EQ(counter.calls, 3); // the plain registration stays
}

TEST_F(EventBus, AConnectionFromAnEarlierClientLeavesTheNewOneAlone) {
  GameClient::Client& old = StartedClient();
  ClientEvent evt;
  int calls = 0;
  EventListener listener = [&](ClientEvent&, const EventArgs&) { ++calls; };
  GameClient::EventConnection stale = evt.Connect(listener);
  // The old client is gone only after the next frame, so the step must come before a new client is
  // started.
  old.Destroy();
  Step();
  ASSERT_EQ(GameClient::Client::Ins(), nullptr);
  Host().ClearCalls();
  StartedClient();
  evt.Register(listener);
  // The new client holds an equal listener, so a removal that went by equality alone would take
  // it. The count of 1 shows that the stale connection left it in place.
  stale.Disconnect();
  evt.Trigger();
  EXPECT_EQ(calls, 1);
}

} // namespace
