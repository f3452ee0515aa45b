#pragma once
// A car of the level: waits at its start, drives the route drawn for it by a path tween (not by
// physics), glides onto its own spot when it reaches it and crashes on contact. The level manager
// launches, relaunches and resets it and hears its crash and arrival callbacks.

#include "game/car/car_types.h"
#include "game/fwd.h"
#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection/reflect.h"
#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Car {

class CarBase : public Engine::Component {
public:
  // Pieces per section of the path a launch drives.
  static constexpr int PathResolution = 10;

  // ---- scene-set ----
  // The visible body, a child of the car: shakes while idle, rises when flying.
  Engine::Ref<Engine::Transform> body;
  CarType carType = CarType::Normal;
  CarState state = CarState::Init;
  // Units per second along the route; also sets the flight time.
  float velocity = 5.0f;
  float explosionPower = 500.0f;
  Engine::Ref<Road::RoadBase> roadBase;
  // The car's own spot; every car that is not a forklift has one.
  Engine::Ref<Road::RoadEndPoint> roadEndPoint;
  Engine::Ref<FX::EffectMountPoint> effectMountPoint;
  CarColor thisCarColor = CarColor::None;
  // Parent of the model instance.
  Engine::Ref<Engine::Transform> ModelBase;
  // Height of the idle shake.
  float sharkPower = 0.2f;

  // ---- run time ----
  std::vector<Engine::Vector3> wayPoints;
  Engine::Ref<Engine::Rigidbody> rig;
  Engine::Ref<Engine::BoxCollider> boxCollider;
  // Raised on a crash and on arrival, listeners keyed by their owner (the level manager); one that
  // throws is logged and the others still run.
  Engine::Signal<> OnCarCrash;
  Engine::Signal<> OnCarEnd;
  Engine::Vector3 initPos;
  Engine::Quaternion initRotation;
  float prvColliderPosY = 0.0f;
  Engine::Tween tweenCoreMove;
  std::string thiscolor;
  Engine::Ref<Engine::SceneObject> carModel;

  // ---- operations ----
  // Back to the start in Init, route kept, idle shake running again.
  void ResetCar();
  void ClearRoad();
  // Reloads the model with the selected car model number (not for forklifts).
  void RefreshModel();
  // Init and the idle shake.
  void Init();
  Engine::Routine LoadModel();

  virtual void Shark();
  // Lifts the body by height and lets it down again; the route keeps running.
  virtual void Fly(float height);
  virtual void ReadyToMove();
  // Launches along the road; only from Ready.
  virtual void StartMove();
  virtual void ContinueMove();
  virtual void PlaySpeedUpEff();
  // Route speed times rate for duration seconds of game time.
  virtual void ChangeVelocity(float rate, float duration);
  virtual void StopMove();
  virtual void PauseMove();

  // Forklifts need no model and are never needed for the win.
  virtual bool IsForklift() const { return false; }
  // The model path for the selected model number: "Prefabs/Cars/Car{n}{L}".
  std::string ModelPath() const;

  void OnWake() override;
  void OnTriggerEnter(Engine::Collider& other) override;
  void OnContactEnter(const Engine::Contact& contact) override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(CarBase, (Engine::Component),
                       (body, carType, state, velocity, explosionPower, roadBase, roadEndPoint,
                        effectMountPoint, thisCarColor, ModelBase, sharkPower, ResetCar, ClearRoad,
                        RefreshModel, Init, Shark, Fly, ReadyToMove, StartMove, ContinueMove, PlaySpeedUpEff,
                        ChangeVelocity, StopMove, PauseMove),
                       (), ())

protected:
  // Raises OnCarCrash or OnCarEnd.
  static void Raise(const Engine::Signal<>& callbacks);
  // The contact rules of the base car: another car or a wall crashes it.
  void BaseContact(const Engine::Contact& contact);
  // Crash: state, stop, optional push away from the contact point, the manager hears it.
  void Crash(const Engine::Contact* pushFrom);
  // Launch with what happens when the route has been driven to its end.
  void Launch(CarState whenDriven);
  // The first contact point, or the other body's position when the contact reports none.
  static Engine::Vector3 ContactPointOf(const Engine::Contact& contact);
  bool IsOwnSpot(const Engine::Collider& other) const;
  Engine::Transform* MountTransform() const;

private:
  void Turn(Engine::Vector3 target, float seconds);
  void EndFlight();
  void SetBodyHeight(float y);

  Engine::Tween shake_;
  Engine::Tween flight_;
  bool flying_ = false;
  float flightBaseY_ = 0.0f;    // body height when the running flight began
  std::uint32_t modelLoad_ = 0; // the latest model load; older ones are dropped on arrival
};
PARKLINE_REFLECT_DECLARE(CarBase);

} // namespace Game::Car
