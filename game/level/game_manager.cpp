/*
 * Runs a level: it turns the held pointer into a route for one car, launches the cars and decides
 * between crash and win. Cars, obstacles, props and spots register themselves through the Add
 * methods and are held as references that may go empty, so the loops test each one. Holding the
 * pointer picks a car and adds points to its road; releasing it, leaving the level or reaching the
 * car's spot goes to EndRoad, which starts the attempt. The cars' callbacks then move the state to
 * End, where a press resets the level unless it was won.
 */
#include "game/level/game_manager.h"

#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/seams.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/reflection/reflect_refs.h"
#include "platform/render/screen.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"

#include <algorithm>

namespace Game {

PARKLINE_REGISTER_COMPONENT(GameManager, "GameManager", Engine::Component) {
  // The camera is exposed as its scene object: reading gives the object that holds it, writing
  // looks for a Camera component on the value given.
  type.Property(
      "gameCamera", [](const GameManager& m) { return Engine::Reflection::ObjectOf(m.gameCamera); },
      [](GameManager& m, const Engine::Variant& v, std::string* error) {
        return Engine::Reflection::ComponentFrom(v, "Camera", m.gameCamera, error);
      });
}

float LevelCameraSize(int screenWidth, int screenHeight) {
  // Height over width, for portrait screens: 1000 x 1600 gives 1.6 and size 12, while 1080 x 2400
  // gives 2.22 and size 14. A 3:4 screen sits on the excluded lower bound and also gets 14.
  const float r = float(screenHeight) / float(screenWidth);
  return (r > 1.3333334f && r <= 1.7777778f) ? 12.0f : 14.0f;
}

// ---- lifecycle ----

void GameManager::RegisterInstance() {
  Singleton<GameManager>::RegisterInstance();
  if (Engine::Camera* camera = gameCamera.Get()) ApplyCameraSize(*camera);
  carBases.clear();
  obstacles.clear();
  propsBases.clear();
  roadEndPoint.clear();
  for (Engine::RaycastHit& hit : raycastHits) hit = Engine::RaycastHit{};
  drawRoadCars.clear();
  state = GameState::Ready;
}

void GameManager::ReleaseInstance() {
  Singleton<GameManager>::ReleaseInstance();
  // The callbacks added in AddCar capture this manager, so they have to go before it does; a car
  // that outlives it would otherwise call into a dead object.
  for (const auto& ref : carBases)
    if (Car::CarBase* car = ref.Get()) {
      car->OnCarCrash.RemoveOwner(this);
      car->OnCarEnd.RemoveOwner(this);
    }
  OnResetGame.RemoveAll();
  OnUndo.RemoveAll();
}

void GameManager::ApplyCameraSize(Engine::Camera& camera) const {
  camera.SetOrthographicSize(LevelCameraSize(Engine::Screen::Width(), Engine::Screen::Height()));
}

Engine::Camera* GameManager::ResolveCamera() {
  if (Engine::Camera* camera = gameCamera.Get()) return camera;
  // Not set in the scene: the main camera, sized by the same rule when it is first taken.
  Engine::Camera* main = Engine::Camera::Main(GetWorld());
  if (!main) return nullptr;
  gameCamera = Engine::Ref<Engine::Camera>(main);
  ApplyCameraSize(*main);
  return main;
}

// ---- registration ----

void GameManager::AddCar(Car::CarBase& car) {
  carBases.emplace_back(&car);
  // Keyed by this manager, which lets ReleaseInstance remove exactly these two listeners and leave
  // those of others.
  car.OnCarCrash.Add(this, [this] { OnCarCrash(); });
  car.OnCarEnd.Add(this, [this] { OnCarEnd(); });
  car.state = Car::CarState::Init;
  car.Shark();
  // Each car drives one path at a time, but a relaunch starts the next before the last one is
  // swept: two path tables per car, each as long as a road makes room for.
  Engine::TweenManager::Of(GetWorld())
      .ReservePaths(2 * int(carBases.size()), Road::RoadBase::ReservedPoints, Car::CarBase::PathResolution);
}

void GameManager::AddProps(Seams::LevelProps& props) { propsBases.emplace_back(&props); }
void GameManager::AddObstacle(Seams::LevelObstacle& obstacle) { obstacles.emplace_back(&obstacle); }
void GameManager::AddroadEndPoint(Road::RoadEndPoint& point) { roadEndPoint.emplace_back(&point); }

int GameManager::IndexOf(const Car::CarBase& car) const {
  for (std::size_t i = 0; i < carBases.size(); ++i)
    if (carBases[i].Get() == &car) return int(i);
  // Not registered. The result goes straight into RouteHeight, so a car should be added before its
  // route is drawn.
  return -1;
}

// ---- pointer ----

void GameManager::OnFrame() {
  if (won_) return;
  HandlePointer();
}

void GameManager::HandlePointer() {
  // After a crash the level waits here for a fresh press. ResetGame has by then returned the cars
  // to Init and emptied the list of drawn routes, so the Undo that follows finds no car or route
  // to take back and only resets props, pickups and spots.
  if (state == GameState::Init || state == GameState::End) {
    if (Engine::Input::PointerPressed()) {
      ResetGame();
      Undo();
    }
    return;
  }

  if (Engine::Input::PointerHeld()) {
    Engine::Camera* camera = ResolveCamera();
    if (!camera) return;
    const Engine::Vector2 pointer = Engine::Input::PointerPosition();
    const Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3{pointer.x, pointer.y, 0.0f});
    // Clears the last frame's hits, so the buffer keeps no references to objects the ray no longer
    // meets.
    for (Engine::RaycastHit& hit : raycastHits) hit = Engine::RaycastHit{};
    const int count =
        Engine::Physics::Raycast(GetWorld(), ray, raycastHits.data(), HitCapacity, RayDistance, RayLayerMask);

    // Hits come nearest first: a car in front of the ground wins, else the ground under the finger.
    const int carLayer = Engine::LayerMask::NameToLayer("Car");
    const int planeLayer = Engine::LayerMask::NameToLayer("Plane");
    const Engine::RaycastHit* touch = nullptr;
    const Engine::RaycastHit* ground = nullptr;
    for (int i = 0; i < count && !touch; ++i) {
      const Engine::SceneObject* o = raycastHits[std::size_t(i)].object.Get();
      if (!o) continue;
      if (o->Layer() == carLayer)
        touch = &raycastHits[std::size_t(i)];
      else if (!ground && o->Layer() == planeLayer)
        ground = &raycastHits[std::size_t(i)];
    }
    if (!touch) touch = ground;

    // The chosen car's own spot anywhere along the ray ends its route there.
    Car::CarBase* chosen = carBase.Get();
    // Tested before the nearest touch is used, so the spot counts even when a car or the ground
    // lies in front of it. The last point is the spot's centre, not the place touched.
    if (chosen) {
      if (const Road::RoadEndPoint* spot = chosen->roadEndPoint.Get()) {
        for (int i = 0; i < count; ++i) {
          if (raycastHits[std::size_t(i)].object.Get() != &spot->GetObject()) continue;
          const Engine::Vector3 at = spot->GetTransform().Position();
          if (Road::RoadBase* road = chosen->roadBase.Get())
            road->AddPosition({at.x, RouteHeight(IndexOf(*chosen)), at.z});
          EndRoad();
          return;
        }
      }
    }

    if (!touch) {
      // Dragging off everything ends the route like a release does.
      if (chosen) EndRoad();
      return;
    }

    const Engine::SceneObject* hitObject = touch->object.Get();
    if (!chosen && hitObject->Layer() == carLayer) {
      // The collider may sit on a part of the car; the car component is on it or above it.
      chosen = hitObject->GetComponentInParent<Car::CarBase>(true);
      if (!chosen) return;
      if (!chosen->roadBase) {
        Engine::Log::Error("Car " + chosen->Name() + " has no road; it cannot be chosen");
        return;
      }
      carBase = Engine::Ref<Car::CarBase>(chosen);
      // A waiting car starts a new route from where it stands. One that has already driven keeps
      // its route, which is why only this branch clears the road.
      if (chosen->state == Car::CarState::Init) {
        chosen->ClearRoad();
        const Engine::Vector3 at = chosen->GetTransform().Position();
        chosen->roadBase->AddPosition({at.x, RouteHeight(IndexOf(*chosen)), at.z});
        // The list keeps the order in which routes were first drawn, each car once, so Undo can
        // take back the latest.
        if (std::find(drawRoadCars.begin(), drawRoadCars.end(), carBase) == drawRoadCars.end())
          drawRoadCars.push_back(carBase);
      } else if (chosen->state == Car::CarState::Moving || chosen->state == Car::CarState::Stopped) {
        return;
      }
    }

    if (chosen && hitObject->Layer() == planeLayer) {
      Road::RoadBase* road = chosen->roadBase.Get();
      if (!road) return;
      const Engine::Vector3 p{touch->point.x, RouteHeight(IndexOf(*chosen)), touch->point.z};
      // Compares squared distances to save a root. With fewer than two points on the road the test
      // is skipped, so the first dragged point is taken however near it is.
      if (road->LinePointsCount() >= 2 && (p - road->GetLastPosition()).SqrMagnitude() < MinPointSpacingSqr)
        return;
      // A moving car's route is not changed under it; a stopped car's is extended from its last
      // point and driven again in full after EndRoad.
      if (chosen->state != Car::CarState::Moving) road->AddPosition(p);
    }
    return;
  }

  if (Engine::Input::PointerReleased()) EndRoad();
}

// ---- play ----

void GameManager::RelaunchCar(Car::CarBase& car) {
  // The order matters: StartMove launches only from Ready, and the reset puts the car back at its
  // start first.
  car.ResetCar();
  car.ReadyToMove();
  car.StartMove();
}

void GameManager::EndRoad() {
  Car::CarBase* chosen = carBase.Get();
  if (!chosen) {
    carBase.Reset();
    return;
  }
  state = GameState::Playing;
  for (const auto& ref : carBases) {
    Car::CarBase* car = ref.Get();
    // Every car that has left Init starts over together with the chosen one. If A has parked, B
    // was just drawn and C never launched, A and B drive while C goes on waiting.
    if (car && car != chosen && car->state != Car::CarState::Init) RelaunchCar(*car);
  }
  for (const auto& ref : obstacles)
    if (Seams::LevelObstacle* obstacle = ref.Get()) obstacle->OnUndo(nullptr);
  for (const auto& ref : propsBases)
    if (Seams::LevelProps* props = ref.Get()) props->ResetProps();
  // Spots that were swapped during the last attempt return before the chosen car sets off.
  ChangeParkPointBack();
  RelaunchCar(*chosen);
  carBase.Reset();
  Seams::ResetTempCoin();
  Seams::ResetTempKey();
}

void GameManager::Undo() {
  bool rewound = false;
  for (const auto& ref : carBases) {
    Car::CarBase* car = ref.Get();
    if (!car || car->state == Car::CarState::Init) continue;
    rewound = true;
    car->ResetCar();
    // Obstacles are told once for each rewound car: two cars and three obstacles make six calls.
    for (const auto& o : obstacles)
      if (Seams::LevelObstacle* obstacle = o.Get()) obstacle->OnUndo(car);
  }
  // Routes are taken back only when no car had to be rewound. After an attempt the first Undo
  // therefore returns the cars with their routes kept, and the next one removes the latest route.
  if (!rewound && !drawRoadCars.empty()) {
    Car::CarBase* top = drawRoadCars.back().Get();
    if (!top) {
      // The car is gone, so its entry is dropped without telling the listeners.
      drawRoadCars.pop_back();
    } else if (top->state == Car::CarState::Init) {
      top->ClearRoad();
      drawRoadCars.pop_back();
      OnUndo.Trigger(top);
    }
  }
  for (const auto& ref : propsBases)
    if (Seams::LevelProps* props = ref.Get()) props->ResetProps();
  state = GameState::Ready;
  Seams::ResetTempCoin();
  Seams::ResetTempKey();
  ChangeParkPointBack();
}

void GameManager::ResetGame() {
  // Init holds while everything is put back: an arrival reported meanwhile cannot win the level,
  // and listeners of OnResetGame see this state. Ready follows last.
  state = GameState::Init;
  drawRoadCars.clear();
  carBase.Reset();
  for (const auto& ref : carBases)
    if (Car::CarBase* car = ref.Get()) {
      car->ResetCar();
      car->ClearRoad();
    }
  OnResetGame.Trigger();
  for (const auto& ref : obstacles)
    if (Seams::LevelObstacle* obstacle = ref.Get()) obstacle->ResetGame();
  ChangeParkPointBack();
  state = GameState::Ready;
}

void GameManager::OnCarCrash() {
  // When two cars hit each other both report a crash; only the first one shakes, vibrates and
  // sounds.
  if (state == GameState::End) return;
  state = GameState::End;
  Seams::ShakeCamera(0.2f, 0.2f);
  Seams::Vibrate();
  Seams::PlaySfx("Audio/Crash");
  Engine::Log::Info("Car crashed. Game Over.");
}

void GameManager::OnCarEnd() {
  // Played before the checks, so an arrival is heard even when it no longer counts.
  Seams::PlaySfx("Audio/getPoint");
  if (state == GameState::Init || state == GameState::End || won_) return;
  for (const auto& ref : carBases) {
    const Car::CarBase* car = ref.Get();
    // One ordinary car that is not parked is enough to go on. With two ordinary cars and a
    // forklift, the second ordinary arrival wins wherever the forklift is.
    if (car && car->state != Car::CarState::End && !car->IsForklift()) return;
  }
  state = GameState::End;
  // Stops OnFrame from handling the pointer, so a press on the dialog does not reset the level
  // behind it.
  won_ = true;
  carBase.Reset();
  Seams::ShowGamePassDialog();
}

void GameManager::ChangeParkPoint() {
  Road::RoadEndPoint* first = nullptr;
  Road::RoadEndPoint* previous = nullptr;
  Engine::Vector3 firstPosition;
  // Moves each spot to the place of the next and the last to the first: A, B, C at 1, 2, 3 end up
  // at 2, 3, 1. Every position is read before it is overwritten, except the first, which is why
  // that one is saved. A single spot stays put.
  for (const auto& ref : roadEndPoint) {
    Road::RoadEndPoint* spot = ref.Get();
    if (!spot) continue;
    if (!first) {
      first = spot;
      firstPosition = spot->GetTransform().Position();
    } else {
      previous->GetTransform().SetPosition(spot->GetTransform().Position());
    }
    previous = spot;
  }
  if (previous && previous != first) previous->GetTransform().SetPosition(firstPosition);
}

void GameManager::ChangeParkPointBack() {
  for (const auto& ref : roadEndPoint)
    if (Road::RoadEndPoint* spot = ref.Get()) spot->ResetPOS();
}

void GameManager::RefreshMod() {
  for (const auto& ref : carBases)
    if (Car::CarBase* car = ref.Get(); car && !car->IsForklift()) car->RefreshModel();
}

void GameManager::ActivateTips() {
  // Remembered even when there is no tips object to show.
  isShowTips = true;
  if (Engine::SceneObject* tips = RoadTips.Get()) tips->SetActive(true);
}

// Sets Ready, not GameState::Init, in which a press would be taken as a reset instead of starting
// a route.
void GameManager::Init() { state = GameState::Ready; }

} // namespace Game
