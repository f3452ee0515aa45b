/*
 * Holds the process-wide physics settings and forwards ray casts to the simulation of a World. The
 * layer matrix and gravity are function-local statics, built on first use and shared by all
 * Worlds. Ray casts without a World argument use the current one and end in the same array
 * overload. The allocation hooks count what Bullet requests.
 */
#include "platform/physics/physics.h"

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace Engine {

namespace {

// Row a, bit b: layers a and b collide.
std::array<std::uint32_t, 32>& Matrix() {
  static std::array<std::uint32_t, 32> rows = [] {
    std::array<std::uint32_t, 32> r;
    r.fill(0xFFFFFFFFu);
    return r;
  }();
  return rows;
}

Vector3& GravityValue() {
  static Vector3 gravity{0.0f, -9.81f, 0.0f};
  return gravity;
}

// Relaxed order is enough, because the counter guards no other data.
std::atomic<std::uint64_t> allocations{0};

void* CountingAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
// Does not lower the counter, which is a running total and not the number of live blocks.
void CountingFree(void* block) { std::free(block); }

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

} // namespace

namespace Detail {

bool LayersCollide(int layerA, int layerB) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
  return (Matrix()[std::size_t(layerA)] >> unsigned(layerB)) & 1u;
}

// Bullet's default allocator is malloc/free too, so blocks from before the switch free the same way.
void InstallAllocationCounter() {
  // The static initializer runs once, so repeated calls install the hooks a single time.
  static const bool installed = [] {
    btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
    return true;
  }();
  (void)installed;
}

} // namespace Detail

namespace Physics {

int Raycast(World& world, const Ray& ray, RaycastHit* hits, int capacity, float maxDistance,
            std::uint32_t layerMask) {
  // Looks up a simulation without creating one; a World that has none gives no hits.
  Detail::PhysicsWorld* physics = Detail::PhysicsWorld::Find(world);
  if (!physics) return 0;
  return physics->Raycast(ray, hits, capacity, maxDistance, layerMask);
}

bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  // A local result keeps the caller's hit untouched on a miss. Capacity 1 yields the nearest hit.
  RaycastHit nearest;
  if (Raycast(world, ray, &nearest, 1, maxDistance, layerMask) != 1) return false;
  hit = nearest;
  return true;
}

int Raycast(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance, std::uint32_t layerMask) {
  World* world = World::Current();
  return world ? Raycast(*world, ray, hits, capacity, maxDistance, layerMask) : 0;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  World* world = World::Current();
  return world ? Raycast(*world, ray, hit, maxDistance, layerMask) : false;
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  auto& rows = Matrix();
  // Both rows are changed to keep the matrix symmetric, so the order of the layers does not
  // matter. For layers 3 and 5 bitA is 8 and bitB is 32: ignoring clears 32 in row 3 and 8 in row
  // 5.
  const std::uint32_t bitA = 1u << unsigned(layerA), bitB = 1u << unsigned(layerB);
  if (ignore) {
    rows[std::size_t(layerA)] &= ~bitB;
    rows[std::size_t(layerB)] &= ~bitA;
  } else {
    rows[std::size_t(layerA)] |= bitB;
    rows[std::size_t(layerB)] |= bitA;
  }
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
  // Refused layers report false, in line with LayersCollide treating them as colliding.
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("Physics.GetIgnoreLayerCollision: layers must be 0..31");
    return false;
  }
  return !Detail::LayersCollide(layerA, layerB);
}

void ResetLayerCollisions() { Matrix().fill(0xFFFFFFFFu); }

Vector3 Gravity() { return GravityValue(); }

void SetGravity(Vector3 gravity) { GravityValue() = gravity; }

std::uint64_t EngineAllocationCount() { return allocations.load(std::memory_order_relaxed); }

} // namespace Physics
} // namespace Engine
