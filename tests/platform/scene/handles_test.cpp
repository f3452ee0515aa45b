// Weak handles: a destroyed target reads as none, also after its slot is reused.
#include "tests/platform/scene/probe.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace Engine::Testing {
namespace {

// Checks that a Ref follows its target's lifetime without keeping it alive. The tests take handles
// to objects, components and transforms, destroy the target or its whole world, and expect the
// handles to read as none from then on. Conversion to a base, checked casts, equality and hashing
// are covered as well.
struct Base : Component {
  int value = 1;
};
struct Derived : Base {};
struct Other : Component {};

TEST(Ref, ReadsAsNoneOnceTheTargetIsDestroyed) {
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  Derived& d = o.AddComponent<Derived>();
  Ref<SceneObject> object(o);
  Ref<Derived> component(d);
  Ref<Base> base = component; // converts to a base
  Ref<Transform> transform(o.GetTransform());
  ASSERT_TRUE(object && component && base && transform);
  EXPECT_EQ(base->value, 1);
  EXPECT_EQ(transform.Get(), &o.GetTransform());

  h->Destroy(o);
  EXPECT_TRUE(object) << "valid until the end of the frame";
  h.Step();
  // The transform and the converted base handle expire with the object as well, though neither was
  // taken from the object's own handle.
  for (bool alive : {bool(object), bool(component), bool(base), bool(transform)}) EXPECT_FALSE(alive);
  EXPECT_EQ(component.Get(), nullptr);
  EXPECT_TRUE(component == nullptr);
  // Access through a dead handle throws instead of reaching the removed component.
  EXPECT_THROW(component->value = 2, MissingReference);
}

TEST(Ref, ReusedSlotDoesNotResurrectAnOldHandle) {
  HeadlessWorld h;
  SceneObject& first = h->CreateObject("first");
  Ref<SceneObject> old(first);
  // Immediate destruction frees the slot before the second object is created; a deferred one would
  // still occupy it.
  h->DestroyImmediate(first);
  SceneObject& second = h->CreateObject("second");
  Ref<SceneObject> fresh(second);
  EXPECT_EQ(old.GetHandle().index, fresh.GetHandle().index) << "the slot is reused at once";
  EXPECT_FALSE(old);
  EXPECT_TRUE(fresh);
  // Both handles have the same index, so comparison and validity must depend on more than that.
  EXPECT_FALSE(old == fresh);
  EXPECT_EQ(fresh->Name(), "second");
}

TEST(Ref, DefaultAndNullReadAsNoneAndEqualityFollowsTheTarget) {
  HeadlessWorld h;
  Ref<SceneObject> none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  SceneObject& o = h->CreateObject("o");
  EXPECT_TRUE(Ref<SceneObject>(o) == Ref<SceneObject>(&o));
  // Equal handles must also hash alike, otherwise the set would keep both.
  std::unordered_set<Ref<SceneObject>> set{Ref<SceneObject>(o), Ref<SceneObject>(o)};
  EXPECT_EQ(set.size(), 1u);
}

TEST(Ref, CastChecksTheDynamicType) {
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  Ref<Component> asComponent(o.AddComponent<Derived>());
  EXPECT_TRUE(RefCast<Base>(asComponent));
  // The target is a Derived, which is a Base but not an Other, so this cast yields none.
  EXPECT_FALSE(RefCast<Other>(asComponent));
}

TEST(Ref, RefsIntoADestroyedWorldReadAsNone) {
  Ref<SceneObject> object;
  Ref<Base> component;
  {
    HeadlessWorld h;
    SceneObject& o = h->CreateObject("o");
    object = o;
    component = o.AddComponent<Base>();
  }
  // The handles outlive their world here, so testing them must not depend on that world still
  // existing.
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

TEST(Ref, ComponentMayHoldARefToItsOwnIncompleteType) {
  struct Node : Component {
    // Node is still incomplete at this point, so Ref must not need the size or bases of its target
    // type merely to be declared as a member.
    Ref<Node> next;
  };
  HeadlessWorld h;
  SceneObject& o = h->CreateObject("o");
  Node& a = o.AddComponent<Node>();
  Node& b = o.AddComponent<Node>();
  a.next = b;
  EXPECT_EQ(a.next.Get(), &b);
  h->DestroyImmediate(b);
  EXPECT_FALSE(a.next);
}

} // namespace
} // namespace Engine::Testing
