// A scene's root objects: order kept through removals (which leave gaps the list closes later),
// sibling indices among the live roots, and re-inserting at a position.
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> names;
  for (const SceneObject* o : scene.RootObjects()) names.push_back(o->Name());
  return names;
}

TEST(RootList, RemovalsKeepTheOrderAndTheIndicesOfTheRest) {
  HeadlessWorld h;
  World& world = h.GetWorld();
  // Enough roots that the list closes its gaps at least once on the way.
  constexpr int Count = 300;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < Count; ++i) objects.push_back(&world.CreateObject(std::to_string(i)));
  const Scene scene = objects[0]->GetScene();
  // Remove all but every third, front to back, checking order and indices as the gaps grow.
  std::vector<std::string> expected;
  for (int i = 0; i < Count; ++i) {
    if (i % 3 == 0) {
      expected.push_back(std::to_string(i));
      continue;
    }
    world.DestroyImmediate(*objects[std::size_t(i)]);
    if (i % 50 == 1) {
      ASSERT_EQ(scene.RootCount(), int(expected.size()) + (Count - 1 - i));
    }
  }
  EXPECT_EQ(scene.RootCount(), Count / 3);
  EXPECT_EQ(RootNames(scene), expected);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(world.Find(expected[k])->GetTransform().SiblingIndex(), int(k));
}

TEST(RootList, AMovedOrReparentedRootTakesItsNewPlace) {
  HeadlessWorld h;
  World& world = h.GetWorld();
  std::vector<SceneObject*> o;
  for (const char* name : {"a", "b", "c", "d", "e"}) o.push_back(&world.CreateObject(name));
  const Scene scene = o[0]->GetScene();
  world.DestroyImmediate(*o[1]); // a gap before the moves
  o[4]->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"e", "a", "c", "d"}));
  o[0]->GetTransform().SetAsLastSibling();
  EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"e", "c", "d", "a"}));
  EXPECT_EQ(o[3]->GetTransform().SiblingIndex(), 2);
  // Under a parent and back: it leaves the roots and comes back at the end.
  o[2]->GetTransform().SetParent(&o[3]->GetTransform());
  EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"e", "d", "a"}));
  o[2]->GetTransform().SetParent(nullptr);
  EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"e", "d", "a", "c"}));
  h.Step();
  EXPECT_EQ(RootNames(scene), (std::vector<std::string>{"e", "d", "a", "c"}));
}

} // namespace
} // namespace Engine::Testing
