// Physics costs of the level loop on a 30-car level layout (ground, walls, parking spots, cars):
// the per-frame touch ray cast into a 10-hit buffer, and one fixed step with all 30 cars driven by
// their route tweens (rigid-body paths, as the game drives them). Reports nanoseconds per call and
// allocations per call (operator new plus the physics engine's).

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "tests/support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

std::uint64_t Allocations() { return Testing::NewCount() + Physics::EngineAllocationCount(); }

struct Level {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<Transform*> cars;
  std::vector<Vector3> starts;

  Level() {
    World::SetCurrent(world.get());
    LayerMask::SetLayerName(9, "Car");
    LayerMask::SetLayerName(10, "Plane");
    LayerMask::SetLayerName(11, "Wall");
    Box("Plane", {0, -0.5f, 0}, {40, 1, 40}, 10, false);
    Box("WallWest", {-20, 1, 0}, {1, 2, 40}, 11, false);
    Box("WallEast", {20, 1, 0}, {1, 2, 40}, 11, false);
    Box("WallSouth", {0, 1, -20}, {40, 2, 1}, 11, false);
    Box("WallNorth", {0, 1, 20}, {40, 2, 1}, 11, false);
    for (int i = 0; i < 4; ++i) Box("Island", {float(i) * 8 - 12, 1, 0}, {2, 2, 2}, 11, false);
    for (int i = 0; i < 30; ++i) {
      const float x = float(i % 6) * 6 - 15, z = float(i / 6) * 7 - 15;
      Box("Spot", {x, 0.05f, z + 3}, {1.5f, 0.1f, 2.5f}, 10, true);
      SceneObject& car = Box("Car", {x, 0.5f, z}, {1, 1, 2}, 9, false);
      Rigidbody& rb = car.AddComponent<Rigidbody>();
      rb.SetIsKinematic(true);
      rb.SetUseGravity(false);
      cars.push_back(&car.GetTransform());
      starts.push_back({x, 0.5f, z});
    }
    world->Step(0.02f);
  }
  ~Level() { World::SetCurrent(nullptr); }

  SceneObject& Box(const char* name, Vector3 position, Vector3 size, int layer, bool trigger) {
    SceneObject& o = world->CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    BoxCollider& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return o;
  }

  // Every car drives a closed loop from its start and back, without end, turning along its route.
  void Drive() {
    PathOptions options;
    options.rigidBody = true;
    options.lookAt = LookAxes::VerticalOnly;
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const Vector3 s = starts[i];
      const Vector3 route[] = {s + Vector3{1.5f, 0, 1}, s + Vector3{0, 0, 2}, s + Vector3{-1.5f, 0, 1}, s};
      Tween::Path(*cars[i], route, 3.5f, options).SetSpeedBased().SetEase(Ease::Linear).SetLoops(-1);
    }
  }
};

void BM_Raycast10HitsOnLevel(benchmark::State& state) {
  Level level;
  RaycastHit hits[10];
  // Touches on every car and every spot, and on open ground, from a camera 30 units up.
  std::vector<Ray> rays;
  for (const Vector3& start : level.starts) {
    rays.emplace_back(Vector3{start.x, 30, start.z}, Vector3::Down());
    rays.emplace_back(Vector3{start.x, 30, start.z + 3}, Vector3::Down());
    rays.emplace_back(Vector3{start.x + 3, 30, start.z + 3}, Vector3::Down());
  }
  std::size_t next = 0;
  long total = 0;
  Physics::Raycast(rays[0], hits, 10, 100.0f, 0xE00u);
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    for (RaycastHit& h : hits) h = RaycastHit{};
    const int n = Physics::Raycast(rays[next], hits, 10, 100.0f, 0xE00u);
    benchmark::DoNotOptimize(n);
    total += n;
    next = (next + 1) % rays.size();
  }
  const double iterations = double(state.iterations());
  state.counters["allocs"] = double(Allocations() - before) / iterations;
  state.counters["hits"] = double(total) / iterations;
}
BENCHMARK(BM_Raycast10HitsOnLevel);

void BM_FixedStep30DrivenCars(benchmark::State& state) {
  Level level;
  level.Drive();
  for (int frame = 0; frame < 400; ++frame) level.world->Step(0.02f); // warm up: pairs, manifolds, lists
  const std::uint64_t before = Allocations();
  const std::uint64_t beforeEngine = Physics::EngineAllocationCount();
  for (auto _ : state) {
    level.world->Step(0.02f); // one frame = one fixed step: route tweens, pose sync, step, contacts
  }
  state.counters["allocs"] = double(Allocations() - before) / double(state.iterations());
  state.counters["engine"] =
      double(Physics::EngineAllocationCount() - beforeEngine) / double(state.iterations());
}
BENCHMARK(BM_FixedStep30DrivenCars);

} // namespace

BENCHMARK_MAIN();
