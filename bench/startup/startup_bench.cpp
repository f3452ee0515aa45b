// Start-up as a player waits for it, and the HUD while a level is played.
// - BM_ProcessStartToPlayableLevel: from spawning the game (headless, saved level 1) to its line
//   "Level_1 can be played", the first frame in which the level takes touches (the launcher's 1.5 s
//   of game time are frames of the fixed headless delta, not waited out). Goal: under 300 ms.
// - BM_HudIdleFrame: one frame of a World whose launcher stack shows only the HUD ("UI/GameBoard")
//   and nothing changes. Goal: under 20 us and 0 allocations per frame.
#include "library/localization/localization.h"
#include "library/localization/localized_dict.h"
#include "library/localization/show_by_lang.h"
#include "platform/assets/assets.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/storage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "screens/launcher/mod_menu.h"
#include "screens/screens.h"
#include "tests/support/allocation_counter.h"
#include "ui/framework/ui_mod.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Spawns the game with its output on a pipe; -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, int& out) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  out = pipeFds[0];
  return pid;
}

void BM_ProcessStartToPlayableLevel(benchmark::State& state) {
  const fs::path data = fs::temp_directory_path() / ("parkline_bench_startup_" + std::to_string(::getpid()));
  ::setenv("PARKLINE_DATA_DIR", data.c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string marker = "Level_1 can be played";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int out = -1;
    const pid_t pid = Spawn({PARKLINE_GAME, "--headless", "--level", "1"}, out);
    if (pid < 0) {
      state.SkipWithError("the game could not be started");
      break;
    }
    std::string seen;
    char buffer[4096];
    bool found = false;
    for (ssize_t n; !found && (n = ::read(out, buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, std::size_t(n));
      found = seen.find(marker) != std::string::npos;
    }
    const auto end = std::chrono::steady_clock::now();
    ::kill(pid, SIGTERM);
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!found) {
      state.SkipWithError(("the level never became playable:\n" + seen).c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  fs::remove_all(data);
}
BENCHMARK(BM_ProcessStartToPlayableLevel)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_HudIdleFrame(benchmark::State& state) {
  Engine::Storage::SetAssetsRoot((fs::path(PARKLINE_SOURCE_DIR) / "assets").string());
  Engine::Screen::SetSize(540, 960);
  Screens::RegisterScreens();

  Engine::World world;
  Engine::World::SetCurrent(&world);
  // The HUD's labels read the English tables, as a player's would (the runner calls this more
  // than once: the tables are loaded afresh each time).
  VelPlugin::Localization::Localization::Init(VelPlugin::Localization::LanguageEnum::en);
  LocalizedDict::Ins().UnLoad();
  Screens::LoadTextTables();
  Engine::SceneObject& root = world.CreateObject("UIRoot");
  root.AddComponent<Engine::UI::Canvas>();
  // A plain stack: the launcher itself would start the client.
  auto& menu = root.AddComponent<VelUI::UIMod<>>();
  if (!VelUI::UIMod<>::GetTemplate("UI/GameBoard") || !menu.Cover({"UI/GameBoard"})) {
    state.SkipWithError("no HUD template \"UI/GameBoard\" yet");
    Engine::World::SetCurrent(nullptr);
    return;
  }
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f); // shown, tweens and layout settled

  const std::uint64_t before = Engine::Testing::NewCount();
  for (auto _ : state) world.Step(1.0f / 60.0f);
  state.counters["allocations_per_frame"] =
      double(Engine::Testing::NewCount() - before) / double(std::max<std::int64_t>(1, state.iterations()));
  Engine::World::SetCurrent(nullptr);
}
BENCHMARK(BM_HudIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
