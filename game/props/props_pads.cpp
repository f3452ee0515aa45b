/*
 * Reacts to cars on three kinds of pad, each through the OnCarEnter call of the base trigger
 * handler. The fly and change-park pads act once per entry, while the button wall also handles the
 * exit, so its wall follows the forklift on and off.
 */
#include "game/props/props_pads.h"

#include "game/level/game_manager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Game::Props {

PARKLINE_REGISTER_COMPONENT(PropsFly, "PropsFly", PropsBase) {}
PARKLINE_REGISTER_COMPONENT(PropsBtnWall, "PropsBtnWall", PropsBase) {}
PARKLINE_REGISTER_COMPONENT(PropsChangePark, "PropsChangePark", PropsBase) {}

// ---- fly pad ----

void PropsFly::OnCarEnter(Car::CarBase& carBase) {
  Engine::Log::Info("Fly");
  carBase.Fly(4.0f);
  PlayMountedEffect("Effect_CarFly", true);
}

void PropsFly::ResetProps() { GetObject().SetActive(true); }

// ---- button wall ----

void PropsBtnWall::OnCarEnter(Car::CarBase& carBase) {
  if (carBase.IsForklift()) MoveWall(LoweredHeight, 1.0f, 2.0f);
}

// The base class handles entry only, so the exit repeats the car filter itself.
void PropsBtnWall::OnTriggerExit(Engine::Collider& other) {
  const Car::CarBase* car = CarOf(other);
  if (car && car->IsForklift()) MoveWall(RaisedHeight, 0.3f, 0.5f);
}

void PropsBtnWall::MoveWall(float height, float moveSeconds, float shakeSeconds) {
  Engine::SceneObject* w = wall.Get();
  if (!w) return;
  Engine::Transform& t = w->GetTransform();
  // A forklift may leave before the one-second lowering ends. Stopping the wall's running tweens
  // keeps the old move from pulling against the new one, which starts from the current height.
  Engine::Tween::KillAll(t);
  Engine::Tween::LocalMoveY(t, height, moveSeconds).SetEase(Engine::Ease::Linear);
  Engine::Tween::ShakeRotation(t, shakeSeconds, 0.5f, 10, 10.0f, true).SetEase(Engine::Ease::Linear);
}

// ---- change-park pad ----

void PropsChangePark::OnCarEnter(Car::CarBase& carBase) {
  Engine::Log::Info(carBase.Name() + " 触发变更停车位道具");
  if (GameManager* manager = GameManager::Ins()) manager->ChangeParkPoint();
}

} // namespace Game::Props
