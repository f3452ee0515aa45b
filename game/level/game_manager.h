#pragma once
// The rules of one level scene: the lists of the level's cars, obstacles, props and spots; the
// pointer read once per frame and turned into a car's route; launch and relaunch, crash and arrival,
// the win, undo, reset and the spot rotation. One per level scene, reached as GameManager::Ins().
// The cars, spots, obstacles and props register when they wake, so the manager must wake first.

#include "client/core/client_event.h"
#include "game/car/car_base.h"
#include "game/fwd.h"
#include "game/seams/level_objects.h"
#include "library/core/singleton.h"
#include "platform/physics/physics.h"
#include "platform/reflection/reflect.h"
#include "platform/render/camera.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

#include <boost/describe/enum.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Game {

enum class GameState : std::int32_t {
  Init = 0,    // only for a moment inside ResetGame
  Playing = 1, // at least one launch since the last reset
  End = 2,     // the attempt ended in a crash or a win
  Ready = 3,   // waiting for the player, no car driving
};
BOOST_DESCRIBE_ENUM(GameState, Init, Playing, End, Ready)

class GameManager : public VelPlugin::Singleton<GameManager> {
public:
  // Layers the ray cast sees: 9 "Car", 10 "Plane", 11 the spots.
  static constexpr std::uint32_t RayLayerMask = 0xE00;
  static constexpr float RayDistance = 100.0f;
  static constexpr int HitCapacity = 10;
  // Route points closer than this to the last one are skipped (squared: 0.3 units).
  static constexpr float MinPointSpacingSqr = 0.09f;

  // Raised by ResetGame with no arguments.
  static inline GameClient::ClientEvent OnResetGame;
  // Raised by Undo with one argument, the car whose route was erased (Car::CarBase*).
  static inline GameClient::ClientEvent OnUndo;

  // ---- scene-set ----
  // The level's orthographic camera; rays are cast from it.
  Engine::Ref<Engine::Camera> gameCamera;
  // Height of route points (plus 0.01 per car index).
  float roadHeight = 0.5f;
  // The route-hint picture, shown by ActivateTips.
  Engine::Ref<Engine::SceneObject> RoadTips;

  // ---- registered objects and state ----
  // In registration order; a car's position here is its car index.
  std::vector<Engine::Ref<Car::CarBase>> carBases;
  std::vector<Engine::Ref<Seams::LevelObstacle>> obstacles;
  std::vector<Engine::Ref<Seams::LevelProps>> propsBases;
  GameState state = GameState::Ready;
  // The chosen car, whose route the pointer draws.
  Engine::Ref<Car::CarBase> carBase;
  std::array<Engine::RaycastHit, HitCapacity> raycastHits{};
  // Cars whose routes a touch started, latest last; each at most once.
  std::vector<Engine::Ref<Car::CarBase>> drawRoadCars;
  std::vector<Engine::Ref<Road::RoadEndPoint>> roadEndPoint;
  bool isShowTips = false;

  // ---- registration (the level objects call these when they wake) ----
  // Subscribes to the car's crash and arrival callbacks, puts it in Init and starts its idle shake.
  void AddCar(Car::CarBase& car);
  void AddProps(Seams::LevelProps& props);
  void AddObstacle(Seams::LevelObstacle& obstacle);
  void AddroadEndPoint(Road::RoadEndPoint& point);

  // ---- play ----
  // Launches the chosen car and relaunches every other car that has left Init.
  void EndRoad();
  // Rewinds a running attempt, or erases the latest started route when nothing runs.
  void Undo();
  // The whole level back to its start, every route erased.
  void ResetGame();
  void OnCarCrash();
  void OnCarEnd();
  // Every spot moves one place along the list, cyclically.
  void ChangeParkPoint();
  // Every spot back to its start position.
  void ChangeParkPointBack();
  // Every car that is not a forklift reloads its model.
  void RefreshMod();
  void ActivateTips();
  void Init();

  // The car index (position in carBases), or -1.
  int IndexOf(const Car::CarBase& car) const;
  // Height of the route points of the car with that index.
  float RouteHeight(int carIndex) const { return roadHeight + 0.01f * float(carIndex); }
  // True once the level was won: the pointer is no longer read until the scene is replaced.
  bool IsWon() const { return won_; }

  void OnFrame() override;

  BOOST_DESCRIBE_CLASS(GameManager, (),
                       (roadHeight, RoadTips, state, isShowTips, EndRoad, Undo, ResetGame, ChangeParkPoint,
                        ChangeParkPointBack, RefreshMod, ActivateTips, Init),
                       (), ())

protected:
  void RegisterInstance() override;
  void ReleaseInstance() override;

private:
  void HandlePointer();
  void RelaunchCar(Car::CarBase& car);
  // The camera set in the scene, else the main camera; applies the size rule when first found.
  Engine::Camera* ResolveCamera();
  void ApplyCameraSize(Engine::Camera& camera) const;

  bool won_ = false;
};
PARKLINE_REFLECT_DECLARE(GameManager);

// The screen-ratio rule of the level camera: 12 for 1.3333334 < height / width <= 1.7777778, else 14.
float LevelCameraSize(int screenWidth, int screenHeight);

} // namespace Game
