// The remote-call client over loopback: calls per second on one connection (plain and behind the
// AES layer; pipelined with ReqNow, and one at a time through the queue), and the cost of one
// frame's drain with 1,000 queued messages, with allocations counted per message.
#include "library/ws/ws_client.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/headless_world.h"
#include "tests/support/loopback_ws.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Engine::Testing::LoopbackWsServer;
using VelPlugin::RPC::RPCReq;
using VelPlugin::RPC::RPCResp;
using VelPlugin::RPC::WsClient;

constexpr std::string_view kKey = "0123456789abcdef";
constexpr std::string_view kIv = "fedcba9876543210";

struct Rig {
  explicit Rig(bool aes)
      : server(aes ? LoopbackWsServer::Options{.aesKey = std::string(kKey), .aesIv = std::string(kIv)}
                   : LoopbackWsServer::Options{}) {
    client = WsClient::Create();
    client->URL = server.Url();
    // Wall time: the headless clock would age requests by a frame delta per busy-stepped frame.
    client->SetTimeSource([start = std::chrono::steady_clock::now()] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (aes) {
      client->EncryptKey = std::string(kKey);
      client->EncryptIV = std::string(kIv);
    }
    client->Connect();
    Engine::Testing::PumpUntil([&] { world.Step(); }, [&] { return client->IsConnected(); });
    world.Step();
  }
  Engine::Testing::HeadlessWorld world;
  LoopbackWsServer server;
  WsClient* client = nullptr;
};

// 500 calls in flight at once (ReqNow), answered by the echo server; items = calls.
void BM_PipelinedCalls(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  constexpr int kBatch = 500;
  auto param = VelPlugin::Data::Json::JObject::Parse(R"({"room":12,"name":"lobby"})");
  for (auto _ : state) {
    int done = 0;
    int failed = 0;
    for (int i = 0; i < kBatch; ++i)
      rig.client->ReqNow("Room.Echo", param, [&done](const RPCResp&) { ++done; });
    while (done < kBatch) rig.world.Step();
    if (failed > 0) {
      state.SkipWithError("calls failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetLabel(state.range(0) ? "aes" : "plain");
}
BENCHMARK(BM_PipelinedCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One queued call at a time (Req): each waits for the previous answer; items = calls.
void BM_QueuedCalls(benchmark::State& state) {
  Rig rig(state.range(0) != 0);
  constexpr int kBatch = 200;
  auto param = VelPlugin::Data::Json::JObject::Parse(R"({"room":12})");
  for (auto _ : state) {
    int done = 0;
    int failed = 0;
    for (int i = 0; i < kBatch; ++i)
      rig.client->Req("Room.Echo", param, [&done, &failed](const RPCResp& r) {
        ++done;
        if (!r.Success()) ++failed;
      });
    while (done < kBatch) rig.world.Step();
    if (failed > 0) {
      state.SkipWithError("calls failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetLabel(state.range(0) ? "aes" : "plain");
}
BENCHMARK(BM_QueuedCalls)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame's drain of 1,000 queued messages: "Pong" (kind 0) or a "Push" to a handler (kind 1).
// The texts are made before timing, as the I/O thread makes them.
void BM_DrainThousand(benchmark::State& state) {
  Rig rig(false);
  constexpr int kQueued = 1000;
  int handled = 0;
  rig.client->Router.Register("Room.Note", [&handled](const RPCReq&) { ++handled; });
  const std::string text =
      state.range(0) == 0 ? R"({"T":"Pong","P":0})" : R"({"T":"Push","ID":1,"A":"Room.Note","P":{"n":1}})";
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kQueued; ++i) rig.client->InjectForTest(WsClient::ActionKind::Message, text);
    const std::uint64_t before = Engine::Testing::NewCount();
    state.ResumeTiming();
    rig.client->Step();
    state.PauseTiming();
    allocations += Engine::Testing::NewCount() - before;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kQueued);
  state.counters["ns_per_message"] = benchmark::Counter(
      double(state.iterations() * kQueued), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_message"] = double(allocations) / double(state.iterations() * kQueued);
  state.SetLabel(state.range(0) == 0 ? "pong" : "push");
  benchmark::DoNotOptimize(handled);
}
BENCHMARK(BM_DrainThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
