/*
 * Turns a raw trigger contact into a car event for the concrete props and gives them shared
 * helpers for effects and spinning. OnTriggerEnter filters the collider through CarOf, then calls
 * the prop's OnCarEnter and PlayTriggerEffect in that order. StartSpin and StopSpin share one
 * tween handle.
 */
#include "game/props/props_base.h"

#include "game/seams/seams.h"
#include "platform/physics/collider.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

namespace Game::Props {

PARKLINE_REGISTER_COMPONENT(PropsBase, "PropsBase", Engine::Component) {}

void PropsBase::OnTriggerEnter(Engine::Collider& other) {
  Car::CarBase* car = CarOf(other);
  if (!car) return;
  OnCarEnter(*car);
  PlayTriggerEffect();
}

Car::CarBase* PropsBase::CarOf(const Engine::Collider& other) {
  const Engine::SceneObject& o = other.GetObject();
  if (o.Layer() != Engine::LayerMask::NameToLayer("Car")) return nullptr;
  return o.GetComponent<Car::CarBase>();
}

void PropsBase::PlayMountedEffect(std::string_view effectName, bool onMountItself) const {
  const FX::EffectMountPoint* mount = effectMountPoint.Get();
  if (!mount) return;
  Engine::Transform* parent = onMountItself ? &mount->GetTransform() : mount->mountEffect.Get();
  Seams::PlayEffect(effectName, mount->GetTransform().Position(), parent);
}

void PropsBase::StartSpin(Engine::Vector3 eulerTo, float secondsPerTurn) {
  // Ends the previous turn first; otherwise two endless tweens would drive the same rotation and
  // the handle to the older one would be lost.
  spin_.Kill();
  // Beyond360 matters because a target of 360 degrees equals the starting pose and would otherwise
  // give no visible turn.
  spin_ = Engine::Tween::LocalRotate(GetTransform(), eulerTo, secondsPerTurn, Engine::RotationMode::Beyond360)
              .SetEase(Engine::Ease::Linear)
              .SetLoops(-1);
}

void PropsBase::StopSpin() { spin_.Kill(); }

} // namespace Game::Props
