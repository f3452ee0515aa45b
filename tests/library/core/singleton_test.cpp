// The single-instance base: registered when woken, last one to wake wins, cleared only when the
// registered instance is destroyed, never created by the accessor.
#include "library/core/singleton.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace VelPlugin {
namespace {

using Engine::SceneObject;
using Engine::Testing::HeadlessWorld;

struct Manager : Singleton<Manager> {};

// Reads the instance in its own wake, as level objects do when they register with their manager.
struct Reader : Engine::Component {
  Manager* seen = reinterpret_cast<Manager*>(1);
  void OnWake() override { seen = Manager::Ins(); }
};

// A subclass with its own wake and destroy steps, calling the base first.
struct Tip : Singleton<Tip> {
  Tip* seenInOwnStep = nullptr;
  bool released = false;
  void RegisterInstance() override {
    Singleton::RegisterInstance();
    seenInOwnStep = Ins();
    GetObject().SetActive(false);
  }
  void ReleaseInstance() override {
    Singleton::ReleaseInstance();
    released = true;
  }
};

TEST(Singleton, InstanceFollowsWakeAndDestructionOfTheRegisteredOne) {
  HeadlessWorld h;
  EXPECT_EQ(Manager::Ins(), nullptr) << "empty before any instance wakes";
  SceneObject& a = h->CreateObject("a");
  SceneObject& b = h->CreateObject("b");
  Manager& first = a.AddComponent<Manager>();
  EXPECT_EQ(Manager::Ins(), &first);
  Manager& second = b.AddComponent<Manager>();
  EXPECT_EQ(Manager::Ins(), &second) << "the one that woke last wins";
  h->Destroy(a);
  h.Step();
  EXPECT_EQ(Manager::Ins(), &second) << "destroying an instance that is not registered changes nothing";
  h->Destroy(b);
  h.Step();
  EXPECT_EQ(Manager::Ins(), nullptr);
}

TEST(Singleton, ReadInAWakeBeforeTheSingletonWokeIsEmpty) {
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  Reader& early = o.AddComponent<Reader>();
  o.AddComponent<Manager>();
  Reader& late = o.AddComponent<Reader>();
  EXPECT_EQ(early.seen, nullptr);
  EXPECT_EQ(late.seen, Manager::Ins());
}

TEST(Singleton, InactiveObjectRegistersOnlyOnceActivated) {
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  o.SetActive(false);
  Manager& m = o.AddComponent<Manager>();
  EXPECT_EQ(Manager::Ins(), nullptr) << "never searched for or created by the accessor";
  o.SetActive(true);
  EXPECT_EQ(Manager::Ins(), &m);
}

TEST(Singleton, SubclassStepsRunAfterTheBaseOperation) {
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  Tip& tip = o.AddComponent<Tip>();
  EXPECT_EQ(tip.seenInOwnStep, &tip);
  EXPECT_FALSE(o.ActiveSelf());
  Engine::Ref<Tip> ref(tip);
  h->DestroyImmediate(o);
  EXPECT_EQ(Tip::Ins(), nullptr);
  EXPECT_FALSE(ref);
}

// Derives from the single-instance base of another class by mistake.
struct NotAManager : Singleton<Manager> {};

TEST(Singleton, AComponentThatIsNoTIsNotRegistered) {
  HeadlessWorld h;
  Manager& real = h->CreateObject("real").AddComponent<Manager>();
  SceneObject& wrong = h->CreateObject("wrong");
  wrong.AddComponent<NotAManager>();
  EXPECT_EQ(Manager::Ins(), &real);
  EXPECT_TRUE(h.Log().Contains(Engine::LogLevel::Error, "is not of the class its Singleton base names"));
  h->DestroyImmediate(wrong);
  EXPECT_EQ(Manager::Ins(), &real);
}

TEST(Singleton, ClearedWithItsSceneAndWithTheWorld) {
  {
    HeadlessWorld h;
    h.RegisterScene("Level", [](Engine::SceneBuilder& b) { b.CreateObject("m").AddComponent<Manager>(); });
    h.RegisterScene("Other", [](Engine::SceneBuilder&) {});
    h.LoadScene("Level");
    ASSERT_NE(Manager::Ins(), nullptr);
    h.LoadScene("Other");
    EXPECT_EQ(Manager::Ins(), nullptr);
    h.LoadScene("Level");
    ASSERT_NE(Manager::Ins(), nullptr);
  }
  EXPECT_EQ(Manager::Ins(), nullptr) << "a World going away destroys its objects properly";
}

} // namespace
} // namespace VelPlugin
