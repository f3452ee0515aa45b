/*
 * Runs levels one after another on top of the scene loader and the game's hooks. Start installs
 * the hooks and the scene listener, then Open requests a level; the listener marks it loaded and
 * may begin autoplay, the win hook records the win, and Frame feeds autoplay and opens the next
 * level after the delay. The flags loaded_ and wonHere_ tie these callbacks together, and times
 * are compared on the unscaled clock.
 */
#include "apps/parkline/level_driver.h"

#include "client/core/persistent_object.h"
#include "game/level/game_manager.h"
#include "game/seams/seams.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"

#include <cstdio>

namespace Parkline {

namespace {

// Seconds between the win and the next level (the level-complete dialog's time, roughly).
constexpr double NextLevelDelay = 2.0;
// Game seconds autoplay may take before the run counts as failed.
constexpr double AutoplayTimeout = 90.0;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Flushed at once so that a program reading the output through a pipe sees each line as it
  // happens.
  std::fflush(stdout);
}

} // namespace

LevelDriver::LevelDriver(Engine::Application& app, Options options)
    : app_(app), options_(std::move(options)) {}

LevelDriver::~LevelDriver() {
  // The listener captures this object, so it has to go before the object does; zero means Start
  // never registered one.
  if (listener_) app_.GetWorld().Scenes().RemoveLoadedListener(listener_);
  // Only the hooks installed here; the game's own stay.
  Game::Seams::Hooks& hooks = Game::Seams::Current();
  hooks.playSfx = nullptr;
  hooks.showGamePassDialog = nullptr;
}

// Counts consecutive scenes from Level_1, so a gap ends it: with levels 1, 2 and 4 the result is
// 2.
int LevelDriver::LevelCount() const {
  int n = 0;
  while (app_.GetWorld().Scenes().HasScene(SceneName(n + 1))) ++n;
  return n;
}

void LevelDriver::PlaySfx(const std::string& path) {
  if (!sfx_) return;
  if (auto clip = Engine::Assets::Load<Engine::AudioClip>(path)) sfx_->PlayOneShot(clip);
}

bool LevelDriver::Start() {
  Engine::World& world = app_.GetWorld();
  sfx_ = &GameClient::CreatePersistent<Engine::AudioSource>(world, "Audio");
  keep_ = &sfx_->GetObject();
  sfx_->SetPlayOnWake(false);
  Engine::SceneObject& musicObject = world.CreateObject("Music", &keep_->GetTransform());
  auto& music = musicObject.AddComponent<Engine::AudioSource>();
  music.SetPlayOnWake(false);
  music.SetLoop(true);
  music.SetVolume(0.5f);
  music.SetClip(Engine::Assets::Load<Engine::AudioClip>("Audio/Music"));
  music.Play();

  // Effects, the camera shake and the progress store are the game's hooks (Game::RegisterGame).
  Game::Seams::Hooks& hooks = Game::Seams::Current();
  hooks.playSfx = [this](std::string_view clip) { PlaySfx(std::string(clip)); };
  hooks.showGamePassDialog = [this] { OnWin(); };

  listener_ = world.Scenes().AddLoadedListener([this](Engine::Scene scene, Engine::LoadSceneMode) {
    // Other scenes may load too; only the one Open asked for counts.
    if (scene.Name() != SceneName(level_)) return;
    loaded_ = true;
    wonHere_ = false;
    levelStart_ = app_.GetWorld().GetClock().UnscaledTimeAsDouble();
    loadedFrame_ = app_.GetWorld().GetClock().FrameCount();
    Say("Level " + std::to_string(level_) + " started");
    if (!options_.autoplay) return;
    std::string error;
    // Without a readable solution no touches are made, and unless the level is won some other way
    // the run ends through the timeout in Frame.
    if (auto routes = Game::ReadSolution(Game::SolutionFile(SceneName(level_)), &error))
      autoplay_.Begin(std::move(*routes));
    else
      Engine::Log::Error("Autoplay: " + error);
  });
  if (LevelCount() == 0) {
    Engine::Log::Error("No level scenes under " + Engine::Assets::Root().string() + "/Scenes");
    return false;
  }
  return Open(options_.level);
}

void LevelDriver::OnWin() {
  PlaySfx("Audio/PassSuccess");
  if (!loaded_ || wonHere_) return;
  wonHere_ = true;
  wonAt_ = app_.GetWorld().GetClock().UnscaledTimeAsDouble();
  ++wins_;
  Say("Level " + std::to_string(level_) + " won");
  // Both take effect after this frame has been drawn.
  if (!options_.screenshot.empty()) app_.ScreenshotAndQuit(options_.screenshot);
  // Levels open in order and wrap round, so as many wins as levels means each was won once: with
  // three levels starting at 2, the wins are 2, 3 and 1.
  if (options_.headless && options_.frames == 0 && wins_ >= LevelCount()) app_.RequestQuit();
}

bool LevelDriver::Open(int level) {
  if (!app_.GetWorld().Scenes().HasScene(SceneName(level))) {
    Engine::Log::Error("There is no level " + std::to_string(level));
    return false;
  }
  // Set before the load is requested, because the listener compares the scene name with level_;
  // clearing loaded_ keeps Frame from driving the level until then. A level that does not exist
  // returns above, leaving the running one untouched.
  level_ = level;
  loaded_ = false;
  autoplay_.Cancel();
  return app_.GetWorld().Scenes().LoadSceneAsync(SceneName(level)) != nullptr;
}

void LevelDriver::Frame() {
  Engine::World& world = app_.GetWorld();
  const double now = world.GetClock().UnscaledTimeAsDouble();
  const std::uint64_t frame = world.GetClock().FrameCount();
  Game::GameManager* manager = Game::GameManager::Ins();

  if (options_.stats && now - double(lastStats_) >= 5.0) {
    // Truncated to whole seconds: a print at 5.3 stores 5, so the next is due at 10.0.
    lastStats_ = std::uint64_t(now);
    const auto& s = app_.Stats();
    std::printf("stats: %.1f frames per second, %.2f ms CPU per frame (%llu frames)\n", s.FramesPerSecond(),
                s.cpuMsPerFrame, static_cast<unsigned long long>(s.frames));
    std::fflush(stdout);
  }
  if (!loaded_ || !manager) return;

  Engine::Camera* camera = manager->gameCamera ? manager->gameCamera.Get() : Engine::Camera::Main(world);
  autoplay_.Frame(world, camera, app_.Injector());

  if (wonHere_ && now - wonAt_ >= NextLevelDelay) {
    const int next = world.Scenes().HasScene(SceneName(level_ + 1)) ? level_ + 1 : 1;
    Open(next);
    return;
  }
  if (!options_.screenshot.empty() && !options_.autoplay && frame == loadedFrame_ + 5)
    app_.ScreenshotAndQuit(options_.screenshot);
  if (options_.autoplay && !wonHere_ && now - levelStart_ > AutoplayTimeout) {
    Engine::Log::Error("Autoplay: level " + std::to_string(level_) + " was not won in time");
    exitCode_ = 3;
    if (!options_.screenshot.empty())
      app_.ScreenshotAndQuit(options_.screenshot);
    else
      app_.RequestQuit();
  }
}

} // namespace Parkline
