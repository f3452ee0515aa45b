// Cost of one tween update with 10,000 live tweens: time per tween per update, and heap
// allocations per update (expected: none once warm).
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/allocation_counter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace Engine;

constexpr float FrameDelta = 1.0f / 60.0f;

enum class Mix { Moves, Mixed };

struct Scene {
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  std::vector<Transform*> targets;
  float value = 0.0f;
  int callbacks = 0;

  // only >= 0: every tween is case `only` of the mixed workload (its cost alone).
  Scene(int count, Mix mix, int only = -1) {
    tweens.Reserve(count * 2);
    const Vector3 route[] = {{1, 0, 1}, {2, 0, 0}, {3, 0, 1}, {4, 0, 0}};
    for (int i = 0; i < count; ++i) {
      Transform& t = world.CreateObject("t").GetTransform();
      t.SetPosition({float(i % 100), 0.0f, float(i / 100)});
      targets.push_back(&t);
      // Phases spread over the loop, so loops do not all end in the same frame.
      const float length = 1.0f + float(i % 7) * 0.1f;
      if (mix == Mix::Moves) {
        Tween::Move(t, t.Position() + Vector3(0, 1, 0), length).SetLoops(-1, LoopMode::YoYo);
        continue;
      }
      switch (only >= 0 ? only : i % 8) {
      case 0:
        Tween::Move(t, {1, 2, 3}, length).SetLoops(-1, LoopMode::YoYo).OnUpdate([this] { ++callbacks; });
        break;
      case 1: Tween::LocalRotate(t, {0, 360, 0}, length, RotationMode::Beyond360).SetLoops(-1); break;
      case 2: Tween::ShakeScale(t, 0.2f, Vector3(0, 0.2f, 0), 1, 0.0f, false).SetLoops(-1); break;
      case 3: Tween::Path(t, route, 5.0f).SetSpeedBased().SetEase(Ease::Linear).SetLoops(-1); break;
      case 4: Tween::Jump(t, t.Position(), 2.5f, 1, length).SetLoops(-1); break;
      case 5:
        Tween::To(
            tweens, [this] { return value; }, [this](float v) { value = v; }, 1.0f, length)
            .SetLoops(-1, LoopMode::YoYo)
            .SetTarget(t.GetObject());
        break;
      case 6:
        Sequence::Create(world)
            .Append(Tween::Scale(t, 0.9f, 0.5f))
            .AppendCallback([this] { ++callbacks; })
            .Append(Tween::Scale(t, 1.1f, 0.5f))
            .SetLoops(-1);
        break;
      case 7:
        Tween::LookAt(t, {50, 0, 50}, length, LookAxes::VerticalOnly).SetLoops(-1, LoopMode::YoYo);
        break;
      }
    }
    for (int i = 0; i < 120; ++i) tweens.Update(FrameDelta); // warm
  }
};

void Run(benchmark::State& state, Mix mix, int only = -1) {
  const int count = int(state.range(0));
  auto scene = std::make_unique<Scene>(count, mix, only);
  long allocated = 0; // inside the updates only, not by the benchmark's own bookkeeping
  for (auto _ : state) {
    const long before = static_cast<long>(Engine::Testing::NewCount());
    scene->tweens.Update(FrameDelta);
    allocated += static_cast<long>(Engine::Testing::NewCount()) - before;
    benchmark::ClobberMemory();
  }
  const double frames = double(state.iterations());
  state.counters["tweens"] = double(scene->tweens.ActiveCount());
  state.counters["per_tween"] =
      benchmark::Counter(double(count) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_update"] = double(allocated) / frames;
}

void BM_TweenUpdateMoves(benchmark::State& state) { Run(state, Mix::Moves); }
void BM_TweenUpdateMixed(benchmark::State& state) { Run(state, Mix::Mixed); }

// The mixed workload's parts one at a time, to see where its time goes.
void BM_TweenUpdateMixedPart(benchmark::State& state) {
  static constexpr const char* parts[] = {"move+callback", "turn",   "shake",    "path",
                                          "jump",          "getset", "sequence", "look-at"};
  const int part = int(state.range(1));
  state.SetLabel(parts[part]);
  Run(state, Mix::Mixed, part);
}

// The same, through the World's frame (the tweens stage plus the rest of an empty frame).
void BM_WorldFrameWithTweens(benchmark::State& state) {
  const int count = int(state.range(0));
  auto scene = std::make_unique<Scene>(count, Mix::Moves);
  long allocated = 0;
  for (auto _ : state) {
    const long before = static_cast<long>(Engine::Testing::NewCount());
    scene->world.Step(FrameDelta);
    allocated += static_cast<long>(Engine::Testing::NewCount()) - before;
  }
  const double frames = double(state.iterations());
  state.counters["per_tween"] =
      benchmark::Counter(double(count) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocated) / frames;
}

BENCHMARK(BM_TweenUpdateMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenUpdateMixed)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenUpdateMixedPart)
    ->ArgsProduct({{10000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrameWithTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
