/*
 * Obstacles record their start pose as they wake, and launch, undo and reset all lead to the
 * virtual ResetPos. The column and stab versions replace the base one without calling it. So a
 * plain obstacle gets back its pose, columns their sunk height, and a stab its active state.
 */
#include "game/obstacles/obstacle.h"

#include "game/level/game_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/layers.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Game::Obstacle {

PARKLINE_REGISTER_COMPONENT(Obstacle, "Obstacle", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(ObstacleColumn, "ObstacleColumn", Obstacle) {}
PARKLINE_REGISTER_COMPONENT(ObstacleStab, "ObstacleStab", Obstacle) {}

// ---- obstacle ----

void Obstacle::OnWake() {
  if (GameManager* manager = GameManager::Ins()) manager->AddObstacle(*this);
  // Position is kept in world space but rotation in local space; ResetPos must write each back in
  // the same space.
  initPos = GetTransform().Position();
  initRotation = GetTransform().LocalRotation();
}

void Obstacle::ResetPos() {
  GetTransform().SetPosition(initPos);
  GetTransform().SetLocalRotation(initRotation);
  // A pushed obstacle would otherwise go on sliding or spinning from its start.
  if (Engine::Rigidbody* body = GetComponent<Engine::Rigidbody>()) {
    body->SetVelocity(Engine::Vector3::Zero());
    body->SetAngularVelocity(Engine::Vector3::Zero());
  }
}

// Deactivating keeps the object alive, which lets ObstacleStab::ResetPos bring it back.
void Obstacle::DestroyThis() { GetObject().SetActive(false); }

// ---- columns ----

void ObstacleColumn::ResetPos() {
  for (const auto& ref : column) {
    Engine::SceneObject* c = ref.Get();
    if (!c) continue;
    // A rise lasts 1.25 s, so a reset may come midway; left running, it would compete with the
    // sinking tween for the same height.
    Engine::Tween::KillAll(c->GetTransform());
    Engine::Tween::LocalMoveY(c->GetTransform(), SunkHeight, 0.1f).SetEase(Engine::Ease::Linear);
  }
}

void ObstacleColumn::OnTriggerEnter(Engine::Collider& other) {
  if (other.GetObject().Layer() != Engine::LayerMask::NameToLayer("Car")) return;
  // From -30 to -2 is 28 units; InExpo puts nearly all of that travel at the end of the 1.25 s.
  for (const auto& ref : column)
    if (Engine::SceneObject* c = ref.Get())
      Engine::Tween::LocalMoveY(c->GetTransform(), RisenHeight, 1.25f).SetEase(Engine::Ease::InExpo);
}

// ---- stab ----

void ObstacleStab::ResetPos() { GetObject().SetActive(true); }

} // namespace Game::Obstacle
