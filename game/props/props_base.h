#pragma once
// Props: trigger objects of the level that act on a car driving through them. The trigger handler
// hands a car (an object on layer "Car" carrying a CarBase) to OnCarEnter and then plays the
// prop's trigger effect; anything else that enters is ignored. Props that take part in relaunch and
// undo register with the level manager when they wake, and it resets them. Main thread only.

#include "game/car/car_base.h"
#include "game/seams/effect_mount_point.h"
#include "game/seams/level_objects.h"
#include "platform/physics/fwd.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <string_view>

namespace Game::Props {

class PropsBase : public Seams::LevelProps {
public:
  // Where the prop's effects are played (scene-set).
  Engine::Ref<FX::EffectMountPoint> effectMountPoint;

  virtual void PlayTriggerEffect() = 0;
  virtual void OnCarEnter(Car::CarBase& carBase) = 0;
  void ResetProps() override = 0;

  void OnTriggerEnter(Engine::Collider& other) override;

  BOOST_DESCRIBE_CLASS(PropsBase, (), (effectMountPoint, PlayTriggerEffect, ResetProps), (), ())

protected:
  PropsBase() = default;
  PropsBase(const PropsBase& other) : Seams::LevelProps(other), effectMountPoint(other.effectMountPoint) {}

  // The car of the collider's object when that object lies on layer "Car" and carries one.
  static Car::CarBase* CarOf(const Engine::Collider& other);
  // Plays an effect at the mount point's position, attached to its mountEffect (or, with
  // onMountItself, to the mount point's own transform). Nothing without a mount point.
  void PlayMountedEffect(std::string_view effectName, bool onMountItself = false) const;
  // Endless linear turns of the local rotation to eulerTo (past 360 degrees) taking secondsPerTurn.
  void StartSpin(Engine::Vector3 eulerTo, float secondsPerTurn);
  void StopSpin();

private:
  Engine::Tween spin_;
};
PARKLINE_REFLECT_DECLARE(PropsBase);

} // namespace Game::Props
