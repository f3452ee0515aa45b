// Mesh and texture ids, which GPU caches key on: unique, never reused when one is freed and
// another made in its place, and new for a copy (which is another object).
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace Engine {
namespace {

TEST(RenderId, EveryMeshAndTextureHasItsOwnIdEvenAtAFreedOnesAddress) {
  std::set<std::uint64_t> seen;
  for (int i = 0; i < 100; ++i) {
    auto mesh = std::make_unique<Mesh>();
    auto texture = std::make_unique<Texture2D>(2, 2);
    // The allocator hands freed memory back, often at the same address: the ids still differ.
    EXPECT_TRUE(seen.insert(mesh->Id()).second);
    EXPECT_TRUE(seen.insert(texture->Id()).second);
  }
}

TEST(RenderId, ACopyIsAnotherObjectWithAnotherId) {
  Mesh a("a");
  const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  a.SetVertices(v);
  const Mesh b = a;
  EXPECT_NE(a.Id(), b.Id());
  EXPECT_EQ(b.VertexCount(), 3);
  // Assigned over, a mesh holds other data: an old GPU copy under its old id must not match.
  Mesh c;
  const std::uint64_t before = c.Id();
  c = a;
  EXPECT_NE(c.Id(), before);
  EXPECT_NE(c.Id(), a.Id());

  Texture2D t(4, 4);
  const Texture2D u = t;
  EXPECT_NE(t.Id(), u.Id());
}

} // namespace
} // namespace Engine
