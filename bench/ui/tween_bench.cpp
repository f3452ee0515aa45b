// 1,000 running UI tweeners (scale tweens playing back and forth on plain objects): the cost of
// one frame and of each tweener in it, and the allocations per frame. Goal: under 40 ns per
// tweener, 0 allocations. The frame time includes the World's own per-frame work.
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "tests/support/allocation_counter.h"
#include "ui/tween/tweens.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTweeners = 1000;

void BM_RunningUITweeners(benchmark::State& state) {
  Engine::World world;
  Engine::World::SetCurrent(&world);
  for (int i = 0; i < kTweeners; ++i) {
    auto& o = world.CreateObject("Tween");
    auto& t = o.AddComponent<UI::TweenScale>();
    t.style = UI::UITweener::Style::PingPong;
    t.easeType = UI::EaseType(i % 33);
    t.duration = 0.5f + float(i % 7) * 0.25f;
    t.to = {2.0f, 2.0f, 1.0f};
  }
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f); // started and warmed up
  const auto before = Engine::Testing::NewCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(Engine::Testing::NewCount() - before) / double(frames);
  state.counters["per_tweener"] = benchmark::Counter(
      double(frames) * kTweeners, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::World::SetCurrent(nullptr);
}

} // namespace

BENCHMARK(BM_RunningUITweeners)->Unit(benchmark::kMicrosecond);
