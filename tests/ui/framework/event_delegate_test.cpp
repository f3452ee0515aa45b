/*
 * Checks callbacks and property access by name against two small components. The describe and
 * register macros publish selected members of EdBase and EdReceiver; EventDelegate and
 * PropertyReference then find them by name on the fixture's receiver. Tests read the outcome from
 * the receiver's counters and fields and from the log of the headless world. The last test covers
 * the helper functions with a world of its own.
 */
#include "ui/framework/event_delegate.h"

#include "platform/reflection/reflect.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EdTest::Deep {

// Holds the one Over that can be called without ambiguity; its describe lists are empty, so the
// name is published only by the registration below.
class EdBase : public Engine::Component {
public:
  int baseOver = 0;
  void Over() { ++baseOver; }
  BOOST_DESCRIBE_CLASS(EdBase, (Engine::Component), (), (), ())
};
PARKLINE_REFLECT_DECLARE(EdBase);

class EdReceiver : public EdBase {
public:
  // Raised by both Ping and NotRegistered, so a count of 0 proves that the unpublished method
  // never ran.
  int calls = 0;
  // The starting values 7 and "x" are expected by the argument and conversion tests.
  int score = 7;
  std::string label = "x";
  float ratio = 0.0f;
  // One "a|b" text per Take call, which shows both the values and the number of calls that got
  // through.
  std::vector<std::string> got;
  void Ping() { ++calls; }
  void Take(int a, std::string b) { got.push_back(std::to_string(a) + "|" + b); }
  // Published but not void, so the lookup finds it and must then refuse it with its own message.
  int Returns() { return 1; }
  void OverInt(int) {}
  void OverFloat(float) {}
  void NotRegistered() { ++calls; }
  // NotRegistered, calls and got are left out on purpose for the lookup: a name missing here and
  // in the registration cannot be found.
  BOOST_DESCRIBE_CLASS(EdReceiver, (EdBase), (score, label, ratio, Ping, Take, Returns), (), ())
};
PARKLINE_REFLECT_DECLARE(EdReceiver);

PARKLINE_REGISTER_COMPONENT(EdBase, "EdBase", Engine::Component) { type.Method("Over", &EdBase::Over); }
PARKLINE_REGISTER_COMPONENT(EdReceiver, "EdReceiver", EdBase) {
  // An overloaded name here: the lookup goes on to the base's Over.
  type.Method("Over", &EdReceiver::OverInt);
  type.Method("Over", &EdReceiver::OverFloat);
  // The property "Score" and the field "score" differ only in case and reach the same value, so
  // tests can exercise both kinds of member.
  type.Property(
      "Score", [](const EdReceiver& r) { return r.score; }, [](EdReceiver& r, int v) { r.score = v; });
}

} // namespace EdTest::Deep

namespace {

using EdTest::Deep::EdReceiver;
using Engine::LogLevel;
using Engine::Variant;
using Engine::Testing::HeadlessWorld;
using UI::EventDelegate;
using UI::EventDelegateList;
using UI::PropertyReference;
using Callback = UI::EventDelegate::Callback;

class EventDelegateTest : public ::testing::Test {
protected:
  void SetUp() override { Engine::Reflection::Register<EdReceiver>(); }
  HeadlessWorld h;
  // Initialised from h, so h has to stay declared above it.
  EdReceiver& recv = h->CreateObject("Receiver").AddComponent<EdReceiver>();
};

TEST_F(EventDelegateTest, LambdaStaysRawAndMethodKeepsTargetAndName) {
  int n = 0;
  EventDelegate raw(Callback([&] { ++n; }));
  EXPECT_TRUE(raw.IsRaw());
  EXPECT_EQ(raw.target(), nullptr);
  EXPECT_TRUE(raw.Execute());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(raw.ToString(), "[delegate]");

  EventDelegate method(Callback::Method(recv, "Ping"));
  EXPECT_FALSE(method.IsRaw());
  EXPECT_EQ(method.target(), &recv);
  EXPECT_EQ(method.methodName(), "Ping");
  EXPECT_TRUE(method.isValid());
  EXPECT_TRUE(method.Execute());
  EXPECT_EQ(recv.calls, 1);
  EXPECT_EQ(method.ToString(), "EdReceiver/Ping") << "only the part after the last dot of the type";
  // With the name emptied the target remains, so the text keeps the type and falls back to
  // "[delegate]" for the method.
  method.methodName("");
  EXPECT_EQ(method.ToString(), "EdReceiver/[delegate]");
}

// Two names are not found and one is found with the wrong return type; in each case the delegate
// is invalid and Execute returns false without a call.
TEST_F(EventDelegateTest, OnlyRegisteredVoidMethodsResolve) {
  struct Case {
    const char* name;
    const char* log;
  } cases[] = {
      {"NotRegistered", "Could not find method 'NotRegistered' on EdReceiver"},
      {"Nowhere", "Could not find method 'Nowhere' on EdReceiver"},
      {"Returns", "EdReceiver.Returns must have a 'void' return type."},
  };
  for (const Case& c : cases) {
    h.Log().Clear();
    EventDelegate d(&recv, c.name);
    EXPECT_FALSE(d.isValid()) << c.name;
    EXPECT_FALSE(d.Execute()) << c.name;
    // Both isValid and Execute ran, yet there is one error, so a failed lookup must be remembered
    // and not repeated.
    EXPECT_EQ(h.Log().Count(LogLevel::Error), 1u) << c.name << ": logged once per lookup";
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, c.log)) << c.name;
  }
  EXPECT_EQ(recv.calls, 0);
}

TEST_F(EventDelegateTest, OverloadedNameResolvesOnTheBase) {
  EventDelegate d(&recv, "Over");
  EXPECT_TRUE(d.Execute());
  // EdReceiver has two entries named "Over", so the call goes to the base and raises its counter.
  EXPECT_EQ(recv.baseOver, 1);
}

TEST_F(EventDelegateTest, ArgumentSourcesAndMismatch) {
  EventDelegate d(&recv, "Take");
  // One argument source exists per parameter of Take, typed from the signature, before any value
  // is assigned.
  auto& params = d.parameters();
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0]->expectedType->Name(), "int32");
  // A source names an object and a member on it; the value is read from there when the delegate
  // executes. Here that gives 7 and "x", recorded as "7|x".
  params[0]->obj = Variant(Engine::Ref<Engine::Component>(&recv));
  params[0]->field = "Score"; // a property first
  params[1]->obj = Variant(Engine::Ref<Engine::Component>(&recv));
  params[1]->field = "label"; // then a field
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(recv.got, (std::vector<std::string>{"7|x"}));

  params[0]->field = "label";
  // The member found earlier is kept, so the flag must be reset for the new field name to take
  // effect.
  params[0]->cached = false;
  EXPECT_FALSE(d.Execute()) << "a mismatch is no success";
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Error calling EdReceiver.Take"));
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Expected: int32, string"));
  // The message lists the types of the source objects, not of the values read from them, hence
  // EdReceiver twice.
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Received: EdReceiver, EdReceiver"));
  EXPECT_EQ(recv.got.size(), 1u);
}

TEST_F(EventDelegateTest, AddDeduplicatesAndKeepsTheFirstFlag) {
  EventDelegateList list;
  int n = 0;
  Callback cb([&] { ++n; });
  auto first = EventDelegate::Add(&list, cb, true);
  // The same callback is already listed, so the existing entry is returned and the false flag
  // given here has no effect on it.
  auto second = EventDelegate::Add(&list, cb, false);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(first->oneShot);
  EXPECT_EQ(list.size(), 1u);

  // Another lambda is another callback, even with the same body.
  EventDelegate::Add(&list, Callback([&] { ++n; }));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_TRUE(EventDelegate::Remove(&list, cb));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_FALSE(EventDelegate::Remove(&list, cb));

  EXPECT_EQ(EventDelegate::Add(&list, Callback()), nullptr) << "a missing callback adds nothing";
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(EventDelegate::Add(nullptr, cb), nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "Attempting to add a callback to a list that's null"));
  // A null list is tolerated by Execute and IsValid as well; neither may crash.
  EventDelegate::Execute(nullptr);
  EXPECT_FALSE(EventDelegate::IsValid(static_cast<const EventDelegateList*>(nullptr)));

  // Method entries compare by target and name; copies share the argument sources.
  auto byName = std::make_shared<EventDelegate>(&recv, "Take");
  // Creates the argument sources before the entry is added, so that the copy in the list can be
  // seen to carry both of them.
  byName->parameters();
  EventDelegate::Add(&list, byName);
  // Same target and name as the entry just added, so the size stays at 2: the second lambda plus
  // one "Take".
  EventDelegate::Add(&list, std::make_shared<EventDelegate>(&recv, "Take"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list.back(), byName) << "a copy is appended";
  EXPECT_EQ(list.back()->ParametersData().size(), 2u);
}

TEST_F(EventDelegateTest, ListRunsChangesInTheSamePass) {
  EventDelegateList list;
  std::vector<std::string> order;
  std::shared_ptr<EventDelegate> self;
  // The lambda captures self by reference because Add returns the entry only after the lambda
  // exists; self is set by the time the list runs.
  self = EventDelegate::Add(&list, Callback([&] {
    order.push_back("a");
    EventDelegate::Remove(&list, self);
  }));
  EventDelegate::Add(&list, Callback([&] { order.push_back("b"); }), true);
  EventDelegate::Add(&list, Callback([&] {
    order.push_back("c");
    EventDelegate::Add(&list, Callback([&] { order.push_back("appended"); }));
  }));
  // Entry a removes itself, so b moves into its place and must not be skipped; b leaves as a
  // one-shot; c appends an entry that still runs in this pass. That leaves c and the appended one.
  EventDelegate::Execute(&list);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "appended"}));
  ASSERT_EQ(list.size(), 2u) << "the self-removed and the one-shot entries are gone";
}

TEST_F(EventDelegateTest, RawEntriesCompareByCallback) {
  Callback a([] {});
  Callback b([] {});
  // ea and ea2 share one callback, while a and b have equal bodies but are separate callbacks.
  EventDelegate ea(a), eb(b), ea2(a);
  EXPECT_FALSE(ea.Equals(&eb));
  EXPECT_TRUE(ea.Equals(&ea2));
  EXPECT_TRUE(ea.Equals(a));
  EXPECT_FALSE(ea.Equals(b));
  EventDelegate empty;
  EXPECT_TRUE(empty.Equals(static_cast<const EventDelegate*>(nullptr)));
  // The hash ignores the callback, so equal hashes do not mean equal delegates; Equals must
  // decide.
  EXPECT_EQ(ea.GetHashCode(), empty.GetHashCode());
}

TEST_F(EventDelegateTest, IsEnabledFollowsTheTarget) {
  EventDelegate d(&recv, "Ping");
  EXPECT_TRUE(d.isEnabled());
  recv.SetEnabled(false);
  EXPECT_FALSE(d.isEnabled());
  // From here recv refers to a destroyed component, so the remaining checks go through the
  // delegate only.
  h->DestroyImmediate(recv.GetObject());
  EXPECT_FALSE(d.isValid());
  EXPECT_FALSE(d.Execute());
}

TEST_F(EventDelegateTest, PropertyReferenceConversions) {
  // Each case writes one value and checks both members. Text is parsed, 3.5 becomes 4 and 2.5
  // becomes 2 (halves go to the even number), and "x" cannot become an int, so score stays 7.
  struct Case {
    const char* member;
    Variant value;
    bool ok;
    int score;         // expected score afterwards (int member)
    const char* label; // expected label afterwards (text member)
  } cases[] = {
      {"score", Variant("42"), true, 42, "x"},   {"score", Variant(3.5), true, 4, "x"},
      {"score", Variant(2.5), true, 2, "x"},     {"score", Variant("x"), false, 7, "x"},
      {"Score", Variant("13"), true, 13, "x"},   {"label", Variant(5), true, 7, "5"},
      {"label", Variant(true), true, 7, "True"},
  };
  for (const Case& c : cases) {
    // Cases share one receiver, so both members are reset first; otherwise a write that failed
    // could be hidden by an earlier value.
    recv.score = 7;
    recv.label = "x";
    h.Log().Clear();
    PropertyReference ref(&recv, c.member);
    EXPECT_EQ(ref.Set(c.value), c.ok) << c.member << " <- " << c.value.ToString();
    EXPECT_EQ(recv.score, c.score) << c.member << " <- " << c.value.ToString();
    EXPECT_EQ(recv.label, c.label) << c.member << " <- " << c.value.ToString();
    if (!c.ok) {
      EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Unable to convert string to int32"));
    }
  }
  PropertyReference ref(&recv, "score");
  EXPECT_EQ(ref.GetPropertyType().Name(), "int32");
  // The last case reset score to 7 and wrote only label, so 7 is what the reference reads.
  EXPECT_EQ(ref.Get(), Variant(7));
  EXPECT_EQ(ref.ToString(), "EdReceiver.score");
  // No such member exists, so Cache fails and Set reports false instead of writing.
  PropertyReference none(&recv, "calls_missing");
  EXPECT_FALSE(none.Cache());
  EXPECT_FALSE(none.Set(Variant(1)));
  EXPECT_TRUE(PropertyReference().Equals(nullptr));
}

TEST(UIToolsTest, Helpers) {
  EXPECT_EQ(UI::UITools::RemoveSpaceInString(" a b  c "), "abc");
  EXPECT_EQ(UI::UITools::GetFuncName(nullptr, "X"), "<null>");
  HeadlessWorld h;
  // This test does not use the fixture, so it has to register the type itself.
  Engine::Reflection::Register<EdReceiver>();
  auto& o = h->CreateObject("T");
  auto& r = UI::UITools::AddMissingComponent<EdReceiver>(o);
  // The second call finds the component already there and returns it, so the addresses match.
  EXPECT_EQ(&UI::UITools::AddMissingComponent<EdReceiver>(o), &r);
  // The full type name is used here, with dots between namespaces, unlike the delegate's ToString,
  // which keeps just the last part.
  EXPECT_EQ(UI::UITools::GetFuncName(&r, "Ping"), "EdTest.Deep.EdReceiver/Ping");
}

} // namespace
