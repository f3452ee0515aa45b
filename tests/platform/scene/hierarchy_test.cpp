// Activation propagation, component queries and finds across the hierarchy, tags and layers.
#include "platform/scene/layers.h"
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

using Lines = std::vector<std::string>;

// Exercises a three-level tree of objects whose probes write each hook to one journal. Tests
// switch objects on and off or move them, then compare the journal with the expected walk, parents
// before children. The query tests add shape components and look them up from an object, its
// children, its parents or the whole world, with inactive objects skipped unless asked for. Since
// building the tree already writes wake and enable lines, a test that compares the journal empties
// it first with Take.
class Hierarchy : public ::testing::Test {
protected:
  Journal journal;
  HeadlessWorld h;
  World& world = h.GetWorld();
  // root -> child -> grandchild, each with a probe named after it.
  SceneObject& root = Make("root", nullptr);
  // Each object is built from the one declared above it, so the three declarations must stay in
  // this order.
  SceneObject& child = Make("child", &root);
  SceneObject& grandchild = Make("grandchild", &child);

  // A null parent makes a root object. The probe takes the object's name as its id, which is why
  // journal lines begin with that name. It is also called from the member initialisers, so journal
  // and world have to be declared above them.
  SceneObject& Make(const std::string& name, SceneObject* parent) {
    SceneObject& o = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o.AddComponent<Probe>(journal, name, false);
    return o;
  }
};

TEST_F(Hierarchy, ActivationPropagatesOnlyToObjectsWhoseOwnFlagIsOn) {
  struct Case {
    const char* name;
    bool rootSelf, childSelf, grandSelf;
    bool childInHierarchy, grandInHierarchy;
  };
  // An object is active only if its own flag and those of all its ancestors are on. In "child off"
  // the grandchild's own flag is on, yet it counts as inactive.
  const Case cases[] = {
      {"all on", true, true, true, true, true},
      {"root off", false, true, true, false, false},
      {"child off", true, false, true, false, false},
      {"grandchild off", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root.SetActive(c.rootSelf);
    child.SetActive(c.childSelf);
    grandchild.SetActive(c.grandSelf);
    EXPECT_EQ(root.ActiveInHierarchy(), c.rootSelf);
    EXPECT_EQ(child.ActiveInHierarchy(), c.childInHierarchy);
    EXPECT_EQ(grandchild.ActiveInHierarchy(), c.grandInHierarchy);
    EXPECT_EQ(child.ActiveSelf(), c.childSelf) << "the own flag never follows the parent";
    EXPECT_EQ(grandchild.GetComponent<Probe>()->IsActiveAndEnabled(), c.grandInHierarchy);
    root.SetActive(true);
    child.SetActive(true);
    grandchild.SetActive(true);
  }
}

TEST_F(Hierarchy, DeactivatingAParentDisablesDescendantsAndReactivatingEnablesThemWithoutAnotherWake) {
  // With its own flag off, the grandchild takes no part when the root is toggled below, so neither
  // list names it.
  grandchild.SetActive(false);
  journal.Take();
  root.SetActive(false);
  EXPECT_EQ(journal.Take(), (Lines{"root.Disable", "child.Disable"}));
  root.SetActive(true);
  EXPECT_EQ(journal.Take(), (Lines{"root.Enable", "child.Enable"}));
  grandchild.SetActive(true);
  EXPECT_EQ(journal.Take(), (Lines{"grandchild.Enable"}));
}

TEST_F(Hierarchy, ObjectsCreatedUnderAnInactiveParentWakeWhenItActivates) {
  root.SetActive(false);
  journal.Take();
  SceneObject& late = Make("late", &child);
  EXPECT_FALSE(late.ActiveInHierarchy());
  EXPECT_TRUE(journal.lines.empty());
  root.SetActive(true);
  // Objects that woke earlier only get Enable, while the new one gets Wake first. It comes after
  // the grandchild because it was added to the child later.
  EXPECT_EQ(journal.Take(),
            (Lines{"root.Enable", "child.Enable", "grandchild.Enable", "late.Wake", "late.Enable"}));
}

TEST_F(Hierarchy, ReparentingFollowsTheNewParentsActivity) {
  SceneObject& off = world.CreateObject("off");
  off.SetActive(false);
  journal.Take();
  grandchild.GetTransform().SetParent(&off.GetTransform());
  EXPECT_EQ(journal.Take(), (Lines{"grandchild.Disable"}));
  // Without a parent the object depends on its own flag alone, which was never switched off, so it
  // becomes active again.
  grandchild.GetTransform().SetParent(nullptr);
  EXPECT_EQ(journal.Take(), (Lines{"grandchild.Enable"}));
  EXPECT_EQ(grandchild.GetTransform().Parent(), nullptr);
}

TEST_F(Hierarchy, ReparentingUnderItsOwnSubtreeIsRefused) {
  // Accepting either call would close the parent chain into a loop. A refused move returns false
  // and leaves the old parent in place.
  EXPECT_FALSE(root.GetTransform().SetParent(&grandchild.GetTransform()));
  EXPECT_FALSE(root.GetTransform().SetParent(&root.GetTransform()));
  EXPECT_EQ(root.GetTransform().Parent(), nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "descendant"));
}

// Hooks run in the middle of a propagation may start another one (nested, on another tree or on
// the one being walked); the outer walk goes on over the objects it collected and skips what the
// nested one switched off.
TEST_F(Hierarchy, HooksThatChangeActivationDuringAPropagation) {
  // A second tree, larger than the first, so a nested walk collects more than the outer one.
  SceneObject& far = Make("far", nullptr);
  for (int i = 0; i < 30; ++i) Make("far" + std::to_string(i), &far);
  Lines farEnables{"far.Enable"};
  // The walk visits the parent and then its children in creation order, giving 31 lines in all.
  for (int i = 0; i < 30; ++i) farEnables.push_back("far" + std::to_string(i) + ".Enable");
  auto concat = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  struct Case {
    const char* name;
    bool switchOn; // root switched on (from off) or off (from on)
    // A pointer to member selects which of the probe's hooks the case fills, so one loop serves
    // both the enable and the disable cases.
    std::function<void(Probe&)> Probe::*hook;
    SceneObject* hookOwner;
    std::function<void()> action;
    Lines expected;
    bool grandchildActive;
  };
  // In each case the hook fires when the walk reaches the child, with the grandchild still to
  // come. A grandchild switched off at that point leaves no lines at all, because it was never
  // enabled. In the last case the root is on again before the walk gets to the grandchild, so it
  // is neither disabled nor enabled and simply stays active.
  const Case cases[] = {
      {"enable hook switches on another tree", true, &Probe::onEnable, &child, [&] { far.SetActive(true); },
       concat(concat({"root.Enable", "child.Enable"}, farEnables), {"grandchild.Enable"}), true},
      {"enable hook switches off an object below",
       true,
       &Probe::onEnable,
       &child,
       [&] { grandchild.SetActive(false); },
       {"root.Enable", "child.Enable"},
       false},
      {"enable hook switches off the root being walked",
       true,
       &Probe::onEnable,
       &child,
       [&] { root.SetActive(false); },
       {"root.Enable", "child.Enable", "root.Disable", "child.Disable"},
       false},
      {"disable hook switches the root back on",
       false,
       &Probe::onDisable,
       &child,
       [&] { root.SetActive(true); },
       {"root.Disable", "child.Disable", "root.Enable", "child.Enable"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    far.SetActive(false);
    // Puts the root in the opposite state, so that the switch under test is a real change and
    // starts a walk.
    root.SetActive(!c.switchOn);
    grandchild.SetActive(true);
    journal.Take();
    Probe& owner = *c.hookOwner->GetComponent<Probe>();
    // Installed only after the setup above, whose own switching would otherwise trigger the hook
    // too early.
    owner.*c.hook = [&c, &owner](Probe&) {
      owner.onEnable = nullptr; // once
      owner.onDisable = nullptr;
      c.action();
    };
    root.SetActive(c.switchOn);
    EXPECT_EQ(journal.Take(), c.expected);
    EXPECT_EQ(grandchild.ActiveInHierarchy(), c.grandchildActive);
    EXPECT_EQ(grandchild.GetComponent<Probe>()->IsActiveAndEnabled(), c.grandchildActive);
  }
}

// Has no tie to Component, so finding it on an object requires a lookup by dynamic type.
struct IShape {
  virtual ~IShape() = default;
  virtual int Corners() const = 0;
};
struct Shape : Component {};
struct Square : Shape, IShape {
  int Corners() const override { return 4; }
};
struct Circle : Shape {};

TEST_F(Hierarchy, ComponentQueriesFindDerivedTypesAndInterfacesInOrder) {
  Circle& circle = root.AddComponent<Circle>();
  Square& square = root.AddComponent<Square>();
  EXPECT_EQ(root.GetComponent<Shape>(), &circle) << "first in order, derived types count";
  EXPECT_EQ(root.GetComponent<Square>(), &square);
  ASSERT_NE(root.GetComponent<IShape>(), nullptr);
  EXPECT_EQ(root.GetComponent<IShape>()->Corners(), 4);
  EXPECT_EQ(root.GetComponents<Shape>().size(), 2u);
  // A plain query looks at the object itself and does not climb to the parent, where both shapes
  // sit.
  EXPECT_EQ(child.GetComponent<Shape>(), nullptr);
}

TEST_F(Hierarchy, ChildAndParentQueriesWalkDepthFirstObjectFirstAndSkipInactive) {
  Square& onChild = child.AddComponent<Square>();
  Square& onGrandchild = grandchild.AddComponent<Square>();
  SceneObject& second = Make("second", &root);
  Square& onSecond = second.AddComponent<Square>();
  EXPECT_EQ(root.GetComponentInChildren<Square>(), &onChild);
  // The grandchild comes before the second child because a branch is finished before its next
  // sibling is visited.
  EXPECT_EQ(root.GetComponentsInChildren<Square>(),
            (std::vector<Square*>{&onChild, &onGrandchild, &onSecond}));
  EXPECT_EQ(grandchild.GetComponentInParent<Square>(), &onGrandchild) << "the object itself first";
  EXPECT_EQ(grandchild.GetComponentInParent<Probe>()->Id(), "grandchild");

  child.SetActive(false);
  // Switching off the child hides the grandchild with it, which leaves only the second branch.
  EXPECT_EQ(root.GetComponentInChildren<Square>(), &onSecond);
  EXPECT_EQ(root.GetComponentInChildren<Square>(true), &onChild);
  EXPECT_EQ(grandchild.GetComponentInParent<Probe>()->Id(), "root")
      << "inactive objects of the chain are skipped";
  EXPECT_EQ(grandchild.GetComponentInParent<Probe>(true)->Id(), "grandchild");
}

TEST_F(Hierarchy, WorldFindsByNamePathTagAndTypeAmongActiveObjects) {
  grandchild.SetTag("Goal");
  child.AddComponent<Circle>();
  EXPECT_EQ(world.Find("grandchild"), &grandchild);
  // A name containing slashes is followed step by step from a root object, while a plain name
  // matches at any depth.
  EXPECT_EQ(world.Find("root/child/grandchild"), &grandchild);
  EXPECT_EQ(world.Find("child/grandchild"), nullptr) << "a path starts at a root";
  EXPECT_EQ(world.FindWithTag("Goal"), &grandchild);
  EXPECT_EQ(world.FindObjectOfType<Circle>(), child.GetComponent<Circle>());
  // Here the path is relative to the transform, so it does not include the root's own name.
  EXPECT_EQ(root.GetTransform().Find("child/grandchild"), &grandchild.GetTransform());

  child.SetActive(false);
  EXPECT_EQ(world.Find("grandchild"), nullptr);
  EXPECT_EQ(world.FindWithTag("Goal"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Circle>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Circle>(true), child.GetComponent<Circle>());
  // Only the root's probe is left, as the other two sit in the branch that was switched off.
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 1u);
}

TEST(Layers, NamesMasksAndRange) {
  // Layer names are shared by the whole process, so they are reset both before and after use to
  // keep other tests unaffected.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_TRUE(LayerMask::SetLayerName(9, "Car"));
  EXPECT_TRUE(LayerMask::SetLayerName(10, "Plane"));
  EXPECT_FALSE(LayerMask::SetLayerName(32, "Nope"));
  EXPECT_EQ(LayerMask::NameToLayer("Plane"), 10);
  EXPECT_EQ(LayerMask::NameToLayer("Missing"), -1);
  EXPECT_EQ(LayerMask::LayerToName(9), "Car");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  // Layers 9 and 10 set bits 0x200 and 0x400, together 0x600; the unknown name adds nothing.
  EXPECT_EQ(LayerMask::GetMask({"Car", "Plane", "Missing"}).value, 0x600u);
  EXPECT_EQ(LayerMask::FromLayer(31).value, 0x80000000u);
  // 0xE00 holds bits 9, 10 and 11, so layer 11 is in the mask and layer 8 is not.
  EXPECT_TRUE(LayerMask(0xE00).Contains(11));
  EXPECT_FALSE(LayerMask(0xE00).Contains(8));
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Car"), -1);

  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  o.SetLayer(11);
  // An out-of-range layer is logged and ignored, so the object keeps 11.
  o.SetLayer(32);
  EXPECT_EQ(o.Layer(), 11);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "outside 0..31"));
}

} // namespace
} // namespace Engine::Testing
