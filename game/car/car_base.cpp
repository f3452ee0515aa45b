/*
 * Takes a car from its idle shake along its road, and on into its own end spot or a crash.
 * ReadyToMove must come before StartMove, because Launch refuses any other state. Launch drives a
 * path tween; OnTriggerEnter ends it at the spot and BaseContact ends it on a hit. The state field
 * decides which of these steps may act. Shake, path and flight each have their own tween handle,
 * and ResetCar returns the car to the pose taken on waking.
 */
#include "game/car/car_base.h"

#include "game/level/game_manager.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/effect_mount_point.h"
#include "game/seams/seams.h"
#include "library/resources/uresources.h"
#include "platform/assets/instantiate.h"
#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_manager.h"

#include <string>
#include <unordered_set>

namespace Game::Car {

PARKLINE_REGISTER_COMPONENT(CarBase, "CarBase", Engine::Component) {}

namespace {
// The car model catalogue holds models 1..12.
constexpr int FirstModel = 1;
constexpr int LastModel = 12;
// Flight time at a speed that cannot give one.
constexpr float FallbackFlightTime = 0.4f;

// Model paths that were asked for and not found in this World: every car of a level asks for
// one, so a missing model (or all of them) is logged once per path, not once per car.
struct MissingModels {
  // The set belongs to the World as a service, so all cars of one World share it.
  explicit MissingModels(Engine::World&) {}
  std::unordered_set<std::string> paths;
};
} // namespace

// Each callback runs inside Guard, so one that throws is logged and does not break the physics or
// tween step that raised the event.
void CarBase::Raise(const Engine::Signal<>& callbacks) {
  callbacks.EmitThrough([](const auto& call) {
    Engine::Guard(call);
    return true;
  });
}

// ---- waking ----

void CarBase::OnWake() {
  // With a manager the car only registers here; without one it calls Init itself, so it still gets
  // a state and its idle shake.
  if (GameManager* manager = GameManager::Ins()) {
    manager->AddCar(*this);
  } else {
    Engine::Log::Error("Car " + Name() + " found no level manager to register with");
    Init();
  }

  wayPoints.clear();
  wayPoints.reserve(Road::RoadBase::ReservedPoints);
  rig = Engine::Ref<Engine::Rigidbody>(GetComponent<Engine::Rigidbody>());
  boxCollider = Engine::Ref<Engine::BoxCollider>(GetComponent<Engine::BoxCollider>());
  // The rest pose that ResetCar restores: position in world space, rotation in local space.
  initPos = GetTransform().Position();
  initRotation = GetTransform().LocalRotation();
  // The collider's rest height, from which a flight lifts it and to which it returns.
  prvColliderPosY = boxCollider ? boxCollider->Center().y : 0.0f;

  // The letter ends the model path, so it must be set before ModelPath is called below. Fork has
  // none because forklifts leave before a model is loaded.
  switch (thisCarColor) {
  case CarColor::Red:
  case CarColor::Bule:
  case CarColor::Green:
  case CarColor::Yellow: thiscolor = std::string(ColorLetter(thisCarColor)); break;
  case CarColor::Fork: thiscolor.clear(); break;
  default:
    thiscolor.clear();
    Engine::Log::Error("未对汽车颜色属性赋值");
    break;
  }

  if (IsForklift()) return;
  const std::string path = ModelPath();
  if (auto model = VelPlugin::Update::UResources::Load<Engine::ObjectTemplate>(path)) {
    Engine::Transform* parent = ModelBase ? ModelBase.Get() : &GetTransform();
    carModel = Engine::Ref<Engine::SceneObject>(Engine::Instantiate(*model, parent));
  } else if (GetWorld().Service<MissingModels>().paths.insert(path).second) {
    Engine::Log::Error("Car model \"" + path + "\" was not found; cars that use it have no model");
  }
}

// The callbacks of the path and flight tweens capture this car, so they must not outlive it.
void CarBase::OnDestroy() {
  shake_.Kill();
  flight_.Kill();
  tweenCoreMove.Kill();
}

std::string CarBase::ModelPath() const {
  int index = Seams::NowCarIndex();
  // An index outside the catalogue falls back to the first model: 0 or 13 both give
  // "Prefabs/Cars/Car1" plus the colour letter.
  if (index < FirstModel || index > LastModel) index = FirstModel;
  return "Prefabs/Cars/Car" + std::to_string(index) + thiscolor;
}

// ---- idle and reset ----

void CarBase::Init() {
  state = CarState::Init;
  Shark();
}

void CarBase::Shark() {
  Engine::Transform* b = body.Get();
  if (shake_) {
    shake_.Kill();
    // A shake killed midway leaves the body squashed; start the next one from rest.
    if (b) b->SetLocalScale(Engine::Vector3::One());
  }
  if (!b) return;
  // Loops without end and changes only the vertical scale, so it runs until it is killed here, in
  // StopMove or in OnDestroy.
  shake_ = Engine::Tween::ShakeScale(*b, 0.2f, Engine::Vector3{0.0f, sharkPower, 0.0f}, 1, 0.0f, false)
               .SetLoops(-1);
}

void CarBase::ResetCar() {
  state = CarState::Init;
  // Tweens are stopped before the pose is restored; one still running would move the car away
  // again.
  tweenCoreMove.Kill();
  Engine::Tween::KillAll(GetTransform());
  EndFlight();
  GetTransform().SetPosition(initPos);
  GetTransform().SetLocalRotation(initRotation);
  if (Engine::Rigidbody* r = rig.Get()) {
    // Speed left over from a crash push would otherwise carry the car off its start position.
    r->SetVelocity(Engine::Vector3::Zero());
    r->SetAngularVelocity(Engine::Vector3::Zero());
  }
  Shark();
}

void CarBase::ClearRoad() {
  if (Road::RoadBase* road = roadBase.Get()) road->Clear();
}

// ---- driving ----

void CarBase::ReadyToMove() { state = CarState::Ready; }

// A car that reaches the end of its path without entering its spot or crashing ends as Stopped.
void CarBase::StartMove() { Launch(CarState::Stopped); }

void CarBase::Launch(CarState whenDriven) {
  if (state != CarState::Ready) {
    Engine::Log::Info("Car " + Name() + " is not ready to move.");
    return;
  }
  state = CarState::Moving;

  wayPoints.clear();
  // Road points give only x and z; the car keeps its present height, so a road drawn higher or
  // lower does not lift or sink it.
  const float height = GetTransform().Position().y;
  if (Road::RoadBase* road = roadBase.Get(); road && road->linePoints)
    for (const Engine::LinePoint& p : *road->linePoints)
      wayPoints.push_back({p.position.x, height, p.position.z});

  tweenCoreMove.Kill();
  // The path tween itself does not rotate the car, so the first turn, toward the second point, is
  // started here.
  if (wayPoints.size() >= 2) Turn(wayPoints[1], 0.5f);

  Engine::PathOptions options;
  options.resolution = PathResolution;
  options.lookAt = Engine::LookAxes::None;
  options.rigidBody = true;
  // Speed-based, so velocity is units per second and not a duration: a path of 10 units at
  // velocity 5 takes 2 seconds.
  tweenCoreMove = Engine::Tween::Path(GetTransform(), wayPoints, velocity, options)
                      .SetSpeedBased()
                      .SetEase(Engine::Ease::Linear)
                      .OnWaypoint([this](int p) {
                        // Look two waypoints ahead so the turn starts before the bend.
                        if (p > 0 && std::size_t(p) + 2 < wayPoints.size())
                          Turn(wayPoints[std::size_t(p) + 2], 0.2f);
                      })
                      .OnComplete([this, whenDriven] {
                        // A car that has already gone to End or Crash keeps that state.
                        if (state == CarState::Moving) state = whenDriven;
                      });

  if (Engine::Transform* mount = MountTransform())
    Seams::PlayEffect("Effect_Smoke", mount->Position(), mount);
}

void CarBase::Turn(Engine::Vector3 target, float seconds) {
  Engine::Tween::LookAt(GetTransform(), target, seconds, Engine::LookAxes::VerticalOnly);
}

void CarBase::StopMove() {
  tweenCoreMove.Kill();
  // Turns are separate tweens on the transform, so killing the path alone would leave the car
  // rotating.
  Engine::Tween::KillAll(GetTransform());
  if (Engine::Transform* b = body.Get()) {
    Engine::Tween::KillAll(*b);
    b->SetLocalPosition(Engine::Vector3::Zero());
    b->SetLocalScale(Engine::Vector3::One());
  }
  shake_ = {};
  flight_ = {};
}

void CarBase::PauseMove() {
  if (tweenCoreMove) tweenCoreMove.Pause();
}

void CarBase::ContinueMove() {
  if (tweenCoreMove) tweenCoreMove.Play();
}

void CarBase::ChangeVelocity(float rate, float duration) {
  if (!tweenCoreMove) return;
  // Only the playback of the path changes. The velocity field stays as it was, so the flight time
  // worked out in Fly does not follow the boost.
  tweenCoreMove.SetTimeScale(rate);
  // Tied to the car, so killing the car's tweens also cancels the return to normal speed.
  Engine::Tween::DelayedCall(GetObject(), duration, [this] { tweenCoreMove.SetTimeScale(1.0f); });
}

void CarBase::PlaySpeedUpEff() {
  if (Engine::Transform* mount = MountTransform())
    Seams::PlayEffect("Effect_SpeedUp", mount->Position(), mount);
}

Engine::Transform* CarBase::MountTransform() const {
  const FX::EffectMountPoint* mount = effectMountPoint.Get();
  return mount ? mount->mountEffect.Get() : nullptr;
}

// ---- flight ----

void CarBase::Fly(float height) {
  Engine::Transform* b = body.Get();
  if (!b) return;
  // Velocity 10 gives 0.2 s up, then a 0.2 s wait and 0.3 s down. Zero or negative velocity uses
  // the fallback, which also avoids a division by zero.
  const float d = velocity > 0.0f ? 2.0f / velocity : FallbackFlightTime;
  if (flying_) {
    // A second lift starts from the rest height, not from wherever the first one has got to.
    flight_.Kill();
  } else {
    // Taken only when no flight is running, so repeated lifts share one base and do not climb
    // higher each time.
    flightBaseY_ = b->Position().y;
    flying_ = true;
  }
  Engine::TweenManager& tweens = Engine::TweenManager::Of(GetWorld());
  // The body is looked up again on each read because it can disappear during the flight; the base
  // height then stands in for it.
  auto get = [this] { return body ? body->Position().y : flightBaseY_; };
  auto set = [this](float y) { SetBodyHeight(y); };
  flight_ = Engine::Tween::To(tweens, get, set, flightBaseY_ + height, d)
                .SetEase(Engine::Ease::Flash)
                .SetTarget(b->GetObject())
                .OnComplete([this, d] {
                  Engine::Transform* bodyNow = body.Get();
                  if (!bodyNow) return;
                  Engine::TweenManager& m = Engine::TweenManager::Of(GetWorld());
                  // The descent takes over the same handle, so killing flight_ stops whichever
                  // half is running.
                  flight_ = Engine::Tween::To(
                                m, [this] { return body ? body->Position().y : flightBaseY_; },
                                [this](float y) { SetBodyHeight(y); }, flightBaseY_, d + 0.1f)
                                .SetDelay(0.2f)
                                .SetEase(Engine::Ease::Flash)
                                .SetTarget(bodyNow->GetObject())
                                .OnComplete([this] {
                                  // Lands on the exact base height and collider centre, then lets
                                  // the next lift record a new base.
                                  SetBodyHeight(flightBaseY_);
                                  if (Engine::BoxCollider* c = boxCollider.Get()) {
                                    Engine::Vector3 centre = c->Center();
                                    centre.y = prvColliderPosY;
                                    c->SetCenter(centre);
                                  }
                                  flying_ = false;
                                });
                });
}

void CarBase::SetBodyHeight(float y) {
  Engine::Transform* b = body.Get();
  if (!b) return;
  Engine::Vector3 p = b->Position();
  p.y = y;
  b->SetPosition(p);
  if (Engine::BoxCollider* c = boxCollider.Get()) {
    Engine::Vector3 centre = c->Center();
    // The collider rises by as much as the body: with base 1, rest centre 0.5 and y 3, the centre
    // goes to 2.5.
    centre.y = prvColliderPosY + (y - flightBaseY_);
    c->SetCenter(centre);
  }
}

void CarBase::EndFlight() {
  flight_.Kill();
  // Outside a flight the body and collider are left alone.
  if (!flying_) return;
  flying_ = false;
  if (Engine::Transform* b = body.Get()) b->SetLocalPosition(Engine::Vector3::Zero());
  if (Engine::BoxCollider* c = boxCollider.Get()) {
    Engine::Vector3 centre = c->Center();
    centre.y = prvColliderPosY;
    c->SetCenter(centre);
  }
}

// ---- model ----

void CarBase::RefreshModel() {
  if (IsForklift()) return;
  StartRoutine(LoadModel());
}

Engine::Routine CarBase::LoadModel() {
  if (Engine::SceneObject* model = carModel.Get()) Seams::DespawnCarModel(*model);
  carModel.Reset();
  // Numbers this request. If a second refresh starts before the first load answers, the first
  // one's number no longer matches and its model is dropped, so the car does not end up with two.
  const std::uint32_t load = ++modelLoad_;
  co_await Engine::WaitFrames(1);
  // The load can finish after the car is gone, so the callback holds a reference it can test
  // instead of using this.
  Engine::Ref<CarBase> self(this);
  VelPlugin::Update::UResources::LoadAsync<Engine::ObjectTemplate>(
      ModelPath(), [self, load](const VelPlugin::Update::Asset& asset) {
        CarBase* car = self.Get();
        if (!car || car->IsBeingDestroyed() || load != car->modelLoad_) return;
        auto model = asset.As<Engine::ObjectTemplate>();
        if (!model) return;
        Engine::Transform* parent = car->ModelBase ? car->ModelBase.Get() : &car->GetTransform();
        car->carModel = Engine::Ref<Engine::SceneObject>(Engine::Instantiate(*model, parent));
      });
}

// ---- physics callbacks ----

bool CarBase::IsOwnSpot(const Engine::Collider& other) const {
  const Road::RoadEndPoint* spot = roadEndPoint.Get();
  // Objects are compared, not colliders, so any collider on the spot's object counts, and the
  // spots of other cars are driven through.
  return spot && &spot->GetObject() == &other.GetObject();
}

void CarBase::OnTriggerEnter(Engine::Collider& other) {
  if (state != CarState::Moving || !IsOwnSpot(other)) return;
  Road::RoadEndPoint& spot = *roadEndPoint;
  // Set before anything else, so another trigger from the same spot is ignored. OnCarEnd comes
  // later, when the 0.4 s move into the spot completes.
  state = CarState::End;
  StopMove();
  const Engine::Vector3 target = spot.GetTransform().Position();
  Engine::Tween::LookAt(GetTransform(), target, 0.4f, Engine::LookAxes::All);
  Engine::Tween::Move(GetTransform(), target, 0.4f).SetEase(Engine::Ease::Linear).OnComplete([this] {
    Raise(OnCarEnd);
  });
  spot.PlayEff();
}

Engine::Vector3 CarBase::ContactPointOf(const Engine::Contact& contact) {
  // Uses the first contact point, then the other body's position, then the other object's, and the
  // world origin if none is there.
  if (contact.pointCount > 0) return contact.points[0].point;
  if (const Engine::Rigidbody* other = contact.rigidbody.Get()) return other->GetTransform().Position();
  if (const Engine::SceneObject* other = contact.object.Get()) return other->GetTransform().Position();
  return Engine::Vector3::Zero();
}

void CarBase::Crash(const Engine::Contact* pushFrom) {
  state = CarState::Crash;
  StopMove();
  // A hit by another car passes its contact and gets a push; a wall passes null, and the car just
  // stops.
  if (pushFrom) {
    const Engine::Vector3 c = ContactPointOf(*pushFrom);
    // The centre of the push is put at height 0, whatever the height of the contact.
    if (Engine::Rigidbody* r = rig.Get())
      r->AddExplosionForce(explosionPower, Engine::Vector3{c.x, 0.0f, c.z}, 200.0f);
  }
}

void CarBase::OnContactEnter(const Engine::Contact& contact) { BaseContact(contact); }

void CarBase::BaseContact(const Engine::Contact& contact) {
  // A crashed car ignores further contacts, so OnCarCrash is raised once per crash. Ready, Stopped
  // and End are not excluded: a waiting or parked car can still be hit.
  if (state == CarState::Init || state == CarState::Crash) return;
  const Engine::SceneObject* other = contact.object.Get();
  if (!other) return;
  const int layer = other->Layer();
  if (layer == Engine::LayerMask::NameToLayer("Car")) {
    Crash(&contact);
    Seams::PlayEffect("Effect_CarCrash", ContactPointOf(contact), nullptr);
    Raise(OnCarCrash);
  } else if (layer == Engine::LayerMask::NameToLayer("Wall")) {
    Crash(nullptr);
    Raise(OnCarCrash);
  }
}

} // namespace Game::Car
