/*
 * Checks calls made to component methods by name, both scheduled on the world's scaled clock and
 * sent at once to the components of an object. Small component types note what reaches them in
 * counters and string lists, and one destroys another to test changes in the middle of a message.
 * The types must be registered before a name can be looked up, which the shared fixture does
 * before each test. Scheduled calls run only as the world is stepped, while SendMessage has
 * delivered by the time it returns.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/reflection/calls.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/world.h"

namespace CallsTest {

class Ticker : public Engine::Component {
public:
  int ticks = 0;
  std::vector<std::string> got;
  void Tick() { ++ticks; }
  void Hit(int power) { got.push_back("hit " + std::to_string(power)); }
  void Ping() { got.push_back("ping"); }
  // The three lists are the public, protected and private members that Boost.Describe exposes. A
  // method left out of them could not be found by name through the description, and got is left
  // out because the tests read it directly.
  BOOST_DESCRIBE_CLASS(Ticker, (Engine::Component), (ticks, Tick, Hit, Ping), (), ())
};
PARKLINE_REFLECT_DECLARE(Ticker);

// Inherits Hit.
class LoudTicker : public Ticker {
  // There is nothing of its own to list. Tick, Hit and Ping are reached through the base named
  // here.
  BOOST_DESCRIBE_CLASS(LoudTicker, (Ticker), (), (), ())
};
PARKLINE_REFLECT_DECLARE(LoudTicker);

// Hit with a parameter that an integer does not convert to.
class TextListener : public Engine::Component {
public:
  std::vector<std::string> got;
  void Hit(const std::string& text) { got.push_back(text); }
  BOOST_DESCRIBE_CLASS(TextListener, (Engine::Component), (Hit), (), ())
};
PARKLINE_REFLECT_DECLARE(TextListener);

// Destroys another component when hit.
class Destroyer : public Engine::Component {
public:
  // Held as a Ref so that Get() gives null when no victim is set or it is already destroyed, which
  // makes a further Hit do nothing.
  Engine::Ref<Engine::Component> victim;
  // DestroyImmediate rather than Destroy, so the victim is gone before the message reaches the
  // next component.
  void Hit(int) {
    if (Engine::Component* v = victim.Get()) GetWorld().DestroyImmediate(*v);
  }
  BOOST_DESCRIBE_CLASS(Destroyer, (Engine::Component), (Hit), (), ())
};
PARKLINE_REFLECT_DECLARE(Destroyer);

// Has no methods to call, so a message must pass it by without counting it.
class Bystander : public Engine::Component {
  BOOST_DESCRIBE_CLASS(Bystander, (Engine::Component), (), (), ())
};
PARKLINE_REFLECT_DECLARE(Bystander);

PARKLINE_REGISTER_COMPONENT(Ticker, "Ticker", Engine::Component) {}
// Names Ticker as the base, matching the description above. Lookups of inherited methods follow
// this link.
PARKLINE_REGISTER_COMPONENT(LoudTicker, "LoudTicker", Ticker) {}
PARKLINE_REGISTER_COMPONENT(TextListener, "TextListener", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(Destroyer, "Destroyer", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(Bystander, "Bystander", Engine::Component) {}

} // namespace CallsTest

namespace {

using namespace CallsTest;
using Engine::LogLevel;

// Frames of 1/8 s keep every scheduled time exact in binary.
constexpr float kFrame = 0.125f;

// Both test suites below are aliases of this class, so each test gets its own world and log.
class CallsTestBase : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before each test, so the same types are registered repeatedly within one process.
    Engine::Reflection::RegisterAll<Ticker, LoudTicker, TextListener, Destroyer, Bystander>();
  }

  // Steps frames until scaled time reaches t.
  void RunUntil(float t) {
    while (world.GetClock().Time() < t) world.Step(kFrame);
  }

  // Members are destroyed in reverse order, so log goes before world and is never left watching a
  // world that no longer exists.
  Engine::World world;
  Engine::LogCapture log;
};

using CallLaterTest = CallsTestBase;

TEST_F(CallLaterTest, FiresOnceAfterTheDelay) {
  Ticker& t = world.CreateObject("Ticker").AddComponent<Ticker>();
  ASSERT_TRUE(Engine::CallLater(t, "Tick", 0.5f));
  EXPECT_TRUE(Engine::IsCallPending(t, "Tick"));
  // Three frames end at 0.375, before the call is due at 0.5. The next check waits until 0.625,
  // which leaves one frame of slack after the due time.
  RunUntil(0.375f);
  EXPECT_EQ(t.ticks, 0);
  RunUntil(0.625f);
  EXPECT_EQ(t.ticks, 1);
  EXPECT_FALSE(Engine::IsCallPending(t, "Tick"));
  // Runs on well past the due time to show that a single call does not repeat.
  RunUntil(2.0f);
  EXPECT_EQ(t.ticks, 1);
}

TEST_F(CallLaterTest, TheDelayIsInScaledTime) {
  Ticker& t = world.CreateObject("Ticker").AddComponent<Ticker>();
  world.GetClock().SetTimeScale(0.5f);
  ASSERT_TRUE(Engine::CallLater(t, "Tick", 0.5f));
  // Counts frames instead of using RunUntil, which measures scaled time. Nine frames make 0.5625 s
  // scaled, just past the delay of 0.5.
  for (int i = 0; i < 7; ++i) world.Step(kFrame); // 0.875 s real, 0.4375 s scaled
  EXPECT_EQ(t.ticks, 0);
  for (int i = 0; i < 2; ++i) world.Step(kFrame); // 1.125 s real
  EXPECT_EQ(t.ticks, 1);
}

TEST_F(CallLaterTest, RepeatsEveryIntervalUntilCancelled) {
  Ticker& t = world.CreateObject("Ticker").AddComponent<Ticker>();
  ASSERT_TRUE(Engine::CallRepeating(t, "Tick", 0.25f, 0.5f)); // due at 0.25, 0.75, 1.25, ...
  // By 1.0 the calls due at 0.25 and 0.75 have run, and by 1.5 the one at 1.25 as well. Without
  // the cancel the next would come at 1.75.
  RunUntil(1.0f);
  EXPECT_EQ(t.ticks, 2);
  RunUntil(1.5f);
  EXPECT_EQ(t.ticks, 3);
  EXPECT_TRUE(Engine::IsCallPending(t, "Tick"));
  Engine::CancelCall(t, "Tick");
  EXPECT_FALSE(Engine::IsCallPending(t, "Tick"));
  RunUntil(3.0f);
  EXPECT_EQ(t.ticks, 3);
}

TEST_F(CallLaterTest, CancelCallsStopsEveryPendingCallOfTheComponent) {
  Ticker& t = world.CreateObject("Ticker").AddComponent<Ticker>();
  Ticker& other = world.CreateObject("Other").AddComponent<Ticker>();
  // One single and one repeating call to different methods, so cancelling has to cover both kinds.
  // The call on the other component must survive.
  Engine::CallLater(t, "Tick", 0.25f);
  Engine::CallRepeating(t, "Ping", 0.25f, 0.25f);
  Engine::CallLater(other, "Tick", 0.25f);
  // Without a method name the question is whether anything at all is pending for the component.
  EXPECT_TRUE(Engine::IsCallPending(t));
  Engine::CancelCalls(t);
  EXPECT_FALSE(Engine::IsCallPending(t));
  RunUntil(1.0f);
  EXPECT_EQ(t.ticks, 0);
  EXPECT_TRUE(t.got.empty());
  EXPECT_EQ(other.ticks, 1);
}

TEST_F(CallLaterTest, InheritedMethodsAreCalledByName) {
  LoudTicker& t = world.CreateObject("Loud").AddComponent<LoudTicker>();
  // A delay of 0 is accepted. Tick is described on Ticker alone, so the lookup has to go on to the
  // base type.
  ASSERT_TRUE(Engine::CallLater(t, "Tick", 0.0f));
  RunUntil(0.5f);
  EXPECT_EQ(t.ticks, 1);
}

TEST_F(CallLaterTest, RefusesWhatCannotBeCalled) {
  struct Case {
    const char* method;
    float interval; // < -1: CallLater, else CallRepeating
    const char* message;
  };
  // Hit does exist but takes an int, so it is refused like an unknown name. The interval -0.5 is
  // above -1, so that row goes to CallRepeating and is refused there for being negative.
  const Case cases[] = {
      {"Tock", -2.0f, "Ticker has no method \"Tock\" without arguments"},
      {"Hit", -2.0f, "Ticker has no method \"Hit\" without arguments"},
      {"Tock", 1.0f, "Ticker has no method \"Tock\" without arguments"},
      {"Tick", -0.5f, "must not be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Cleared for each row so that a message from an earlier one cannot satisfy the check.
    log.Clear();
    Ticker& t = world.CreateObject("Ticker").AddComponent<Ticker>();
    const bool scheduled = c.interval < -1.0f ? Engine::CallLater(t, c.method, 0.1f)
                                              : Engine::CallRepeating(t, c.method, 0.1f, c.interval);
    EXPECT_FALSE(scheduled);
    EXPECT_FALSE(Engine::IsCallPending(t));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
  }
}

TEST_F(CallLaterTest, ACallOfADestroyedComponentIsDropped) {
  Engine::SceneObject& object = world.CreateObject("Ticker");
  Ticker& t = object.AddComponent<Ticker>();
  // With no delay and no interval the call stays due all the time, so one would show up soon if it
  // outlived its component.
  Engine::CallRepeating(t, "Tick", 0.0f, 0.0f);
  // The object goes at the end of the frame, so t is not read after this. The log is the evidence
  // instead.
  world.Destroy(object);
  RunUntil(0.5f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(LogLevel::Exception), 0u);
}

using SendMessageTest = CallsTestBase;

TEST_F(SendMessageTest, ReachesEveryComponentThatHasTheMethod) {
  Engine::SceneObject& object = world.CreateObject("Target");
  Ticker& first = object.AddComponent<Ticker>();
  object.AddComponent<Bystander>();
  LoudTicker& loud = object.AddComponent<LoudTicker>();
  Ticker& disabled = object.AddComponent<Ticker>();
  disabled.SetEnabled(false);

  // The count of 3 takes in the inherited method on LoudTicker and the disabled Ticker, since
  // being disabled does not stop a message. Bystander is not counted.
  EXPECT_EQ(Engine::SendMessage(object, "Hit", Engine::Variant(3)), 3);
  EXPECT_EQ(first.got, (std::vector<std::string>{"hit 3"}));
  EXPECT_EQ(loud.got, (std::vector<std::string>{"hit 3"}));
  EXPECT_EQ(disabled.got, (std::vector<std::string>{"hit 3"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SendMessageTest, AMethodWithoutParametersIgnoresTheArgument) {
  Engine::SceneObject& object = world.CreateObject("Target");
  Ticker& t = object.AddComponent<Ticker>();
  // The string is dropped instead of being converted, so it cannot cause an error.
  EXPECT_EQ(Engine::SendMessage(object, "Ping", Engine::Variant("unused")), 1);
  EXPECT_EQ(Engine::SendMessage(object, "Ping"), 1);
  EXPECT_EQ(t.got, (std::vector<std::string>{"ping", "ping"}));
}

TEST_F(SendMessageTest, WithoutAReceiverNothingHappensUnlessOneIsRequired) {
  Engine::SceneObject& object = world.CreateObject("Target");
  object.AddComponent<Bystander>();
  // By default a message nobody takes just returns 0. RequireReceiver returns 0 too but also logs
  // an error.
  EXPECT_EQ(Engine::SendMessage(object, "Hit", Engine::Variant(1)), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(
      Engine::SendMessage(object, "Hit", Engine::Variant(1), Engine::SendMessageOptions::RequireReceiver), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage \"Hit\" has no receiver on \"Target\""));
}

TEST_F(SendMessageTest, AReceiverThatCannotTakeTheArgumentIsLoggedAndTheOthersStillReceive) {
  Engine::SceneObject& object = world.CreateObject("Target");
  TextListener& text = object.AddComponent<TextListener>();
  Ticker& t = object.AddComponent<Ticker>();
  // The result is 2 although TextListener never ran its method: a receiver counts once it has a
  // method of that name, even if the argument does not convert.
  EXPECT_EQ(Engine::SendMessage(object, "Hit", Engine::Variant(2)), 2);
  EXPECT_TRUE(text.got.empty());
  EXPECT_EQ(t.got, (std::vector<std::string>{"hit 2"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot convert int64 to string"));
}

TEST_F(SendMessageTest, AComponentDestroyedByAnEarlierReceiverIsSkipped) {
  Engine::SceneObject& object = world.CreateObject("Target");
  // The destroyer is added first because the test relies on it receiving the message before its
  // victim does.
  Destroyer& destroyer = object.AddComponent<Destroyer>();
  Ticker& victim = object.AddComponent<Ticker>();
  Ticker& survivor = object.AddComponent<Ticker>();
  destroyer.victim = Engine::Ref<Engine::Component>(victim);
  // Counts the destroyer and the survivor. The victim reference is dead from here on, so the test
  // looks at the remaining Ticker count instead.
  EXPECT_EQ(Engine::SendMessage(object, "Hit", Engine::Variant(1)), 2);
  EXPECT_EQ(survivor.got, (std::vector<std::string>{"hit 1"}));
  EXPECT_EQ(object.GetComponents<Ticker>().size(), 1u);
}

} // namespace
