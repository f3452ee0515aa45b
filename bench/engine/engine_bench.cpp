// Cost of a frame of the engine core: 10,000 objects each with one per-frame component, reported
// as nanoseconds per component per frame and heap allocations per frame once warm (the program
// counts every allocation by replacing the global operator new).
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "tests/support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

using namespace Engine;

struct Spinner : Component {
  float angle = 0.0f;
  void OnFrame() override { angle += GetWorld().GetClock().DeltaTime() * 90.0f; }
};

// Per-frame work plus a routine that waits a frame at a time and a repeating call.
struct Busy : Component {
  int ticks = 0;
  int calls = 0;
  void OnFrame() override { ++ticks; }
  // Resumed every frame; the awaitable lives in the coroutine frame, so waiting allocates nothing.
  Routine Loop() {
    while (true) {
      co_await WaitFrames(1);
      ++ticks;
    }
  }
};

// Objects with a moving transform, the common case for cars and tweens.
struct Mover : Component {
  void OnFrame() override {
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + Vector3(0.01f, 0, 0));
  }
};

template <class T> void Populate(World& world, int count) {
  for (int i = 0; i < count; ++i) world.CreateObject("o").AddComponent<T>();
}

// Warms the World up (starts done, lists at size), then times its frames and counts what they
// allocate.
void MeasureFrames(benchmark::State& state, World& world, int components) {
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
  const std::uint64_t before = Engine::Testing::NewCount();
  for (auto _ : state) world.Step(1.0f / 60.0f);
  const std::uint64_t allocs = Engine::Testing::NewCount() - before;
  const double frames = double(state.iterations());
  state.counters["ns_per_component"] =
      benchmark::Counter(frames * components, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = benchmark::Counter(double(allocs) / frames);
}

void BM_FramePerFrameComponents(benchmark::State& state) {
  const int count = int(state.range(0));
  World world;
  Populate<Spinner>(world, count);
  MeasureFrames(state, world, count);
}
BENCHMARK(BM_FramePerFrameComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutinesAndCalls(benchmark::State& state) {
  const int count = int(state.range(0));
  World world;
  for (int i = 0; i < count; ++i) {
    Busy& b = world.CreateObject("o").AddComponent<Busy>();
    b.StartRoutine(b.Loop());
    b.ScheduleCall("Tick", 0.0f, 0.0f, [&b] { ++b.calls; });
  }
  MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameWithRoutinesAndCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameMovingTransforms(benchmark::State& state) {
  const int count = int(state.range(0));
  World world;
  Populate<Mover>(world, count);
  MeasureFrames(state, world, count);
}
BENCHMARK(BM_FrameMovingTransforms)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Loading a scene of many root objects (each with a component that wakes and starts) and loading an
// empty one over it, which destroys them all: both ways stay linear in the number of objects.
struct Marker : Component {
  int woke = 0;
  void OnWake() override { ++woke; }
  void OnStart() override { ++woke; }
};

void BM_LoadAndUnloadScene(benchmark::State& state) {
  const int count = int(state.range(0));
  World world;
  World::SetCurrent(&world);
  world.Scenes().RegisterScene("Big", [count](SceneBuilder& b) {
    for (int i = 0; i < count; ++i) b.CreateObject("o").AddComponent<Marker>();
  });
  world.Scenes().RegisterScene("Empty", [](SceneBuilder&) {});
  for (auto _ : state) {
    world.Scenes().LoadScene("Big");
    world.Step(1.0f / 60.0f);
    world.Scenes().LoadScene("Empty");
    world.Step(1.0f / 60.0f);
  }
  state.counters["ns_per_object"] = benchmark::Counter(
      double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  World::SetCurrent(nullptr);
}
BENCHMARK(BM_LoadAndUnloadScene)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
