// Web requests driven by the per-frame walk: 200 concurrent GETs against a loopback server
// (requests per second), and the cost of one frame with 200 requests pending, over libcurl and
// over the hand-answered transport (the walk alone). No thread per request: one multi handle.
#include "library/net/http_manager.h"
#include "platform/net/fake_http.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_http.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using VelPlugin::Http::HttpManager;
using VelPlugin::Http::WWW;

constexpr int kConcurrent = 200;

void BM_ConcurrentGets(benchmark::State& state) {
  Engine::Testing::LoopbackHttpServer server;
  server.Script("/ping", Engine::Testing::LoopbackReply{.body = "pong"});
  Engine::Testing::HeadlessWorld world;
  const std::string url = server.BaseUrl() + "/ping";
  std::int64_t frames = 0;
  for (auto _ : state) {
    int done = 0;
    for (int i = 0; i < kConcurrent; ++i)
      HttpManager::SimpleGet(url, [&done](const std::string&, const WWW&) { ++done; });
    while (done < kConcurrent) {
      world.Step();
      ++frames;
    }
  }
  state.SetItemsProcessed(state.iterations() * kConcurrent);
  state.counters["frames_per_batch"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_ConcurrentGets)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame (transport poll + walk) with 200 requests waiting on a server that never answers.
void BM_FrameWith200PendingCurl(benchmark::State& state) {
  Engine::Testing::LoopbackHttpServer server;
  server.Script("/hang", Engine::Testing::LoopbackReply{.hang = true});
  Engine::Testing::HeadlessWorld world;
  for (int i = 0; i < kConcurrent; ++i)
    HttpManager::Get(
        server.BaseUrl() + "/hang", {}, [](float) {}, 0.0f);
  Engine::Testing::PumpUntil([&] { world.Step(); }, [&] { return server.RequestCount() >= kConcurrent; });
  for (int i = 0; i < 10; ++i) world.Step(); // connections settled
  for (auto _ : state) world.Step();
  state.counters["pending"] = double(HttpManager::ins()->PendingCount());
}
BENCHMARK(BM_FrameWith200PendingCurl)->Unit(benchmark::kMicrosecond);

// The walk alone: 200 pending requests on the hand-answered transport.
void BM_FrameWith200PendingWalkOnly(benchmark::State& state) {
  Engine::Testing::HeadlessWorld world;
  Engine::Net::FakeRequestFactory::Install(world.GetWorld());
  for (int i = 0; i < kConcurrent; ++i)
    HttpManager::Get(
        "http://127.0.0.1/x", {}, [](float) {}, 0.0f);
  world.Step();
  for (auto _ : state) world.Step();
  state.counters["pending"] = double(HttpManager::ins()->PendingCount());
}
BENCHMARK(BM_FrameWith200PendingWalkOnly)->Unit(benchmark::kMicrosecond);

// An empty World's frame, for reference.
void BM_EmptyFrame(benchmark::State& state) {
  Engine::Testing::HeadlessWorld world;
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
