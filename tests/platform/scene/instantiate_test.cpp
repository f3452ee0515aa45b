// Deep copies of live objects: structure, settings, placement, reference remapping and wake order.
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// Checks that World::Instantiate builds an independent copy of an object and everything below it.
// Components are duplicated through Clone, or through a copier function if they have none;
// RemapReferences then points their handles at the copied counterparts, and only after that do the
// copies wake. The tests compare names, flags, positions, handles and journal lines of the copy
// with the source, and check the null result and error for a destroyed source.
struct Wheel : Component {
  int size = 1;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Wheel>(*this); }
};

struct Car : Component {
  Ref<Wheel> wheel;         // inside the copied hierarchy: points at the copy's wheel
  Ref<SceneObject> outside; // outside it: kept
  // Stays at -1 if the wheel reference is empty when the component wakes.
  int wheelSizeAtWake = -1;
  // Reading through the reference during wake shows whether fields and references were already in
  // place by then.
  void OnWake() override {
    if (Wheel* w = wheel.Get()) wheelSizeAtWake = w->size;
  }
  // The copy constructor also copies both handles, so the clone still points at the source's wheel
  // until RemapReferences runs.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Car>(*this); }
  // Each handle is offered to the map, which redirects it if its target was copied as well and
  // otherwise leaves it alone. A handle missing from this list would go on pointing into the
  // source.
  void RemapReferences(const CloneMap& map) override {
    map.Remap(wheel);
    map.Remap(outside);
  }
};

// Does not override Clone, which makes it the component that cannot be duplicated without outside
// help.
struct Uncopyable : Component {};

class Instantiate : public ::testing::Test {
protected:
  Journal journal;
  HeadlessWorld h;
  World& world = h.GetWorld();
};

TEST_F(Instantiate, CopiesTheHierarchyComponentsAndRemapsInnerReferences) {
  SceneObject& road = world.CreateObject("road");
  SceneObject& car = world.CreateObject("car");
  car.SetTag("Player");
  car.SetLayer(9);
  SceneObject& body = world.CreateObject("body", &car.GetTransform());
  Wheel& wheel = body.AddComponent<Wheel>();
  wheel.size = 5;
  Car& c = car.AddComponent<Car>();
  c.wheel = wheel;
  c.outside = road;
  SceneObject& hidden = world.CreateObject("hidden", &car.GetTransform());
  // An inactive child is still copied, and its own flag must come along as off.
  hidden.SetActive(false);

  SceneObject* copy = world.Instantiate(car);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "car");
  EXPECT_EQ(copy->Tag(), "Player");
  EXPECT_EQ(copy->Layer(), 9);
  ASSERT_EQ(copy->GetTransform().ChildCount(), 2);
  EXPECT_FALSE(copy->GetTransform().GetChild(1)->GetObject().ActiveSelf());
  Car* cc = copy->GetComponent<Car>();
  ASSERT_NE(cc, nullptr);
  Wheel* copiedWheel = copy->GetComponentInChildren<Wheel>();
  ASSERT_NE(copiedWheel, nullptr);
  EXPECT_NE(copiedWheel, &wheel);
  EXPECT_EQ(cc->wheel.Get(), copiedWheel);
  EXPECT_EQ(cc->outside.Get(), &road);
  // The source woke inside AddComponent, before its wheel was set, and so holds -1. The 5 can
  // therefore only come from the copy's own wake.
  EXPECT_EQ(cc->wheelSizeAtWake, 5) << "the copy wakes once it is complete";
  EXPECT_EQ(copiedWheel->size, 5);
}

TEST_F(Instantiate, WakesTheCopiesInOrderAfterTheWholeCopyExists) {
  SceneObject& src = world.CreateObject("src");
  src.AddComponent<Probe>(journal, "a", false);
  SceneObject& kid = world.CreateObject("kid", &src.GetTransform());
  kid.AddComponent<Probe>(journal, "b", false);
  // Copied probes write to the same journal under the same ids, so the source's lines must be
  // cleared first.
  journal.Take();
  SceneObject* copy = world.Instantiate(src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(journal.Take(), (Lines{"a.Wake", "a.Enable", "b.Wake", "b.Enable"}));
}

TEST_F(Instantiate, ComponentsThatCannotBeCopiedAreLeftOutWithAnError) {
  SceneObject& src = world.CreateObject("src");
  src.AddComponent<Uncopyable>();
  src.AddComponent<Wheel>();
  SceneObject* copy = world.Instantiate(src);
  ASSERT_NE(copy, nullptr);
  // The missing component does not stop the copy: the wheel is still there, and it is the one that
  // is counted.
  EXPECT_EQ(copy->ComponentCount(), 1);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "cannot be copied"));
}

TEST_F(Instantiate, CopierFillsInForComponentsWithoutClone) {
  SetComponentCopier({[](const Component& c) -> std::unique_ptr<Component> {
                        if (dynamic_cast<const Uncopyable*>(&c)) return std::make_unique<Uncopyable>();
                        // Returning null tells the caller that this copier does not handle the
                        // type.
                        return nullptr;
                      },
                      nullptr});
  SceneObject& src = world.CreateObject("src");
  src.AddComponent<Uncopyable>();
  SceneObject* copy = world.Instantiate(src);
  // The copier is global, so it is removed before the assertion below, which would leave the test
  // early on failure.
  SetComponentCopier({});
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetComponent<Uncopyable>(), nullptr);
}

TEST_F(Instantiate, PlacementUnderAParentKeepsLocalOrWorldValues) {
  SceneObject& parent = world.CreateObject("parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  SceneObject& src = world.CreateObject("src");
  src.GetTransform().SetLocalPosition({1, 2, 3});

  // With false the source's position is taken as local, so the copy ends up at (11, 2, 3) in the
  // world. With true the world position is kept, which makes the local one (-9, 2, 3).
  SceneObject* local = world.Instantiate(src, &parent.GetTransform(), false);
  SceneObject* kept = world.Instantiate(src, &parent.GetTransform(), true);
  SceneObject* placed =
      world.Instantiate(src, Vector3{0, 5, 0}, Quaternion::Identity(), &parent.GetTransform());
  ASSERT_TRUE(local && kept && placed);
  EXPECT_EQ(local->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(kept->GetTransform().Position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(placed->GetTransform().Position(), (Vector3{0, 5, 0}));
  EXPECT_EQ(local->GetTransform().Parent(), &parent.GetTransform());
}

TEST_F(Instantiate, InactiveSourceGivesAnInactiveCopyThatWakesWhenActivated) {
  SceneObject& src = world.CreateObject("src");
  src.AddComponent<Probe>(journal, "p", false);
  src.SetActive(false);
  journal.Take();
  SceneObject* copy = world.Instantiate(src);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(journal.lines.empty());
  copy->SetActive(true);
  // The source had already woken, but that state is not carried over, so the copy goes through its
  // own first wake.
  EXPECT_EQ(journal.Take(), (Lines{"p.Wake", "p.Enable"}));
}

TEST_F(Instantiate, DestroyedSourceGivesNothing) {
  SceneObject& src = world.CreateObject("src");
  SceneObject* copy = nullptr;
  world.DestroyImmediate(src);
  copy = world.Instantiate(src); // memory is kept until the end of the frame
  EXPECT_EQ(copy, nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "destroyed"));
}

} // namespace
} // namespace Engine::Testing
