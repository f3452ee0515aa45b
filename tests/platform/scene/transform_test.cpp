// Local and world placement through parents, reparenting with and without keeping the world
// placement, and sibling order.
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

namespace Engine::Testing {
namespace {

// Compares each axis with a small tolerance, since rotations go through floating-point
// trigonometry and rarely give exact values.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The references follow the objects they come from, and the child is created under the parent's
// transform, so the order of these members must stay.
class Placement : public ::testing::Test {
protected:
  HeadlessWorld h;
  SceneObject& parent = h->CreateObject("parent");
  SceneObject& child = h->CreateObject("child", &parent.GetTransform());
  Transform& p = parent.GetTransform();
  Transform& c = child.GetTransform();
};

TEST_F(Placement, WorldValuesComposeThroughTheParent) {
  struct Case {
    const char* name;
    Vector3 parentPos, parentEuler, parentScale, childLocal, expectedWorld;
  };
  // Scale applies first, then rotation, then translation. In the last case the child at (0, 0, 1)
  // is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved by 10 to (12, 0, 0).
  const Case cases[] = {
      {"translation", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
      {"yaw 90 turns +x to -z", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
      {"scale", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
      {"all three", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {12, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    p.SetLocalPosition(k.parentPos);
    p.SetLocalEulerAngles(k.parentEuler);
    p.SetLocalScale(k.parentScale);
    c.SetLocalPosition(k.childLocal);
    ExpectNear(c.Position(), k.expectedWorld);
    ExpectNear(c.InverseTransformPoint(c.Position()), {0, 0, 0});
    // Goes the other way: writing the expected world position must give back the local one.
    c.SetPosition(k.expectedWorld);
    ExpectNear(c.LocalPosition(), k.childLocal);
  }
}

TEST_F(Placement, WorldRotationAndEulerAnglesReadBackInZeroTo360) {
  p.SetLocalEulerAngles({0, 90, 0});
  c.SetLocalEulerAngles({0, 180, 0});
  ExpectNear(c.EulerAngles(), {0, 270, 0});
  c.SetRotation(Quaternion::Identity());
  // The parent is turned by 90, so no world rotation needs a local yaw of -90, which reads back as
  // 270.
  ExpectNear(c.LocalEulerAngles(), {0, 270, 0});
  ExpectNear(c.Forward(), {0, 0, 1});
}

TEST_F(Placement, SetParentKeepsWorldPlacementOrLocalValues) {
  p.SetLocalPosition({5, 0, 0});
  p.SetLocalScale({2, 2, 2});
  SceneObject& other = h->CreateObject("other");
  Transform& o = other.GetTransform();
  o.SetLocalPosition({1, 1, 1});

  ASSERT_TRUE(o.SetParent(&p, true));
  ExpectNear(o.Position(), {1, 1, 1});
  // The world position (1, 1, 1) less the parent's (5, 0, 0) is (-4, 1, 1), and dividing by the
  // parent's scale of 2 gives these numbers. The local scale has to halve as well for the world
  // scale to stay 1.
  ExpectNear(o.LocalPosition(), {-2, 0.5f, 0.5f});
  ExpectNear(o.LossyScale(), {1, 1, 1});

  ASSERT_TRUE(o.SetParent(nullptr, false));
  ExpectNear(o.LocalPosition(), {-2, 0.5f, 0.5f});
  ExpectNear(o.Position(), {-2, 0.5f, 0.5f});
}

TEST_F(Placement, ChildrenStayInOrderAndSiblingIndexMovesThem) {
  SceneObject& second = h->CreateObject("second", &p);
  SceneObject& third = h->CreateObject("third", &p);
  ASSERT_EQ(p.ChildCount(), 3);
  EXPECT_EQ(third.GetTransform().SiblingIndex(), 2);
  third.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(p.GetChild(0), &third.GetTransform());
  EXPECT_EQ(p.GetChild(1), &c);
  // An index past the last child gives null.
  EXPECT_EQ(p.GetChild(3), nullptr);
  second.GetTransform().SetParent(nullptr);
  EXPECT_EQ(p.ChildCount(), 2);
  EXPECT_EQ(second.GetScene(), parent.GetScene()) << "a detached child stays in its scene";
}

TEST_F(Placement, MovingAParentMarksTheSubtreeAsChanged) {
  // Building the hierarchy may already have set the flags, so both are cleared before the move.
  c.SetHasChanged(false);
  p.SetHasChanged(false);
  p.Translate({0, 1, 0});
  EXPECT_TRUE(c.HasChanged());
  ExpectNear(c.Position(), {0, 1, 0});
}

} // namespace
} // namespace Engine::Testing
