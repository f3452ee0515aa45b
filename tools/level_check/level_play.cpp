/*
 * Plays a level scene from loading to verdict with injected pointer events. Play and PlayNaive
 * take the same path: Load builds a new World and input system, Draw turns each route into a
 * press, moves and a release, and Drive steps on until there is an outcome, then gathers the
 * crashed cars and error lines. They share State, whose win count is raised by the hook that the
 * constructor installs. Draw and Drive use the camera and the game manager without testing them,
 * so they may run only after Load returned true.
 */
#include "tools/level_check/level_play.h"

#include "game/car/car_base.h"
#include "game/game.h"
#include "game/level/game_manager.h"
#include "game/road/road_end_point.h"
#include "game/seams/seams.h"
#include "platform/assets/assets.h"
#include "platform/assets/scene_files.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_injector.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/world.h"
#include "platform/shapes/primitive_mesh.h"
#include "platform/storage/storage.h"

namespace LevelCheck {

namespace {

constexpr float FrameDelta = 1.0f / 60.0f;
// Counted in steps of FrameDelta: 1800 frames are 30 seconds of game time, however fast the
// machine runs them.
constexpr int MaxDriveFrames = 60 * 30;

} // namespace

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
  case Outcome::Won: return "won";
  case Outcome::Crashed: return "crashed";
  case Outcome::Unfinished: return "unfinished";
  case Outcome::NoLevel: return "no-level";
  }
  return "?";
}

struct LevelPlay::State {
  Engine::LogCapture log{true};
  std::unique_ptr<Engine::World> world;
  Engine::InputInjector injector;
  std::unique_ptr<Engine::InputSystem> input;
  // Not owned. It belongs to the loaded scene, so Load fetches it anew for each World.
  Engine::Camera* camera = nullptr;
  int wins = 0;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(FrameDelta);
  }
  Engine::Vector2 ScreenOf(Engine::Vector3 p) const {
    const Engine::Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
};

LevelPlay::LevelPlay(std::filesystem::path assets) : state_(std::make_unique<State>()) {
  Engine::Shapes::RegisterTypes();
  Game::RegisterGame();
  Engine::Screen::SetSize(1080, 1920);
  Engine::Storage::SetAssetsRoot(assets.string());
  Game::Seams::Hooks hooks;
  // The hook keeps this object's address, so it must not outlive the object; the destructor's
  // Seams::Reset takes it out.
  hooks.showGamePassDialog = [this] { ++state_->wins; };
  hooks.nowCarIndex = [] { return 1; };
  Game::Seams::Install(std::move(hooks));
}

LevelPlay::~LevelPlay() {
  // The input system was built on the World, so it goes first. Clearing the current World
  // afterwards makes sure that a destroyed one does not stay current.
  state_->input.reset();
  state_->world.reset();
  Engine::World::SetCurrent(nullptr);
  Game::Seams::Reset();
}

bool LevelPlay::Load(const std::string& scene) {
  // A fresh World for every play, as a player gets it: no clock, physics or tween state carried over.
  state_->input.reset();
  state_->world.reset();
  Engine::WorldSettings settings;
  settings.headless = true;
  state_->world = std::make_unique<Engine::World>(settings);
  Engine::World::SetCurrent(state_->world.get());
  Engine::Assets::RegisterSceneFiles(state_->world->Scenes());
  state_->input = std::make_unique<Engine::InputSystem>(*state_->world, state_->injector);
  // Cleared before the scene loads, so errors logged while loading count among the complaints of
  // this play.
  state_->log.Clear();
  state_->wins = 0;
  if (!state_->world->Scenes().LoadScene(scene)) return false;
  state_->Step();
  Game::GameManager* manager = Game::GameManager::Ins();
  state_->camera = manager ? manager->gameCamera.Get() : nullptr;
  // These frames come on top of the step above: with afterLoad_ at 10, eleven frames pass before
  // the first press.
  state_->Step(afterLoad_);
  // Without a manager the camera is null too, so true also promises Drive a manager.
  return state_->camera != nullptr;
}

void LevelPlay::Draw(const Route& route) {
  Engine::SceneObject* car = state_->world->Find(route.car);
  if (!car) {
    // The log capture takes this line too, so Drive reports it among the complaints. The remaining
    // routes are still drawn.
    Engine::Log::Error("no car \"" + route.car + "\" in the level");
    return;
  }
  state_->injector.PointerDown(state_->ScreenOf(car->GetTransform().Position()));
  state_->Step();
  for (const Engine::Vector3& p : route.points) {
    // Each point is projected just before its move. Resting there for several frames also moves
    // the cars already under way: 20 points at 4 frames each take 80 steps.
    state_->injector.PointerMove(state_->ScreenOf(p));
    state_->Step(framesPerPoint_);
  }
  state_->injector.PointerUp();
  state_->Step(1 + betweenRoutes_);
}

Outcome LevelPlay::Drive() {
  Game::GameManager* manager = Game::GameManager::Ins();
  // A car launched earlier may have decided the level while later routes were being drawn; then no
  // step is run here.
  for (int i = 0; i < MaxDriveFrames && state_->wins == 0 && manager->state != Game::GameState::End; ++i)
    state_->Step();
  complaints_.clear();
  crashed_.clear();
  for (const auto& car : manager->carBases)
    if (car && car->state == Game::Car::CarState::Crash)
      crashed_ += (crashed_.empty() ? "" : ",") + car->Name();
  for (const auto& line : state_->log.Lines())
    if (line.Level == Engine::LogLevel::Error || line.Level == Engine::LogLevel::Exception)
      complaints_ += line.Message + "\n";
  // The win count is asked before the manager's state, so End means a crash only when no win was
  // counted.
  if (state_->wins > 0) return Outcome::Won;
  return manager->state == Game::GameState::End ? Outcome::Crashed : Outcome::Unfinished;
}

Outcome LevelPlay::Play(const std::string& scene, const std::vector<Route>& routes) {
  if (!Load(scene)) return Outcome::NoLevel;
  for (const Route& route : routes) Draw(route);
  return Drive();
}

Outcome LevelPlay::PlayNaive(const std::string& scene) {
  if (!Load(scene)) return Outcome::NoLevel;
  // All routes are laid out before the first is drawn, because drawing steps the World and the
  // launched cars leave their starting places.
  std::vector<Route> routes;
  for (const auto& ref : Game::GameManager::Ins()->carBases) {
    Game::Car::CarBase* car = ref.Get();
    if (!car || car->IsForklift() || !car->roadEndPoint) continue;
    // Points every half unit on the straight line from where it leaves the car, the spot's centre last.
    Route route{car->Name(), {}};
    const Engine::Vector3 from = car->GetTransform().Position();
    const Engine::Vector3 to = car->roadEndPoint->GetTransform().Position();
    const float length = Engine::Vector3::Distance(from, to);
    // With a length of 5 the points lie 1.8, 2.3, 2.8 and 3.3 from the car, as the limit is 3.4.
    // With a length of 3 the loop adds none and the route is the centre alone, so d / length is
    // never worked out for a zero length.
    for (float d = 1.8f; d < length - 1.6f; d += 0.5f)
      route.points.push_back(Engine::Vector3::Lerp(from, to, d / length));
    route.points.push_back(to);
    routes.push_back(std::move(route));
  }
  for (const Route& route : routes) Draw(route);
  return Drive();
}

} // namespace LevelCheck
