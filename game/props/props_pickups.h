#pragma once
// The pickups of a level: coins and keys add to the attempt's pickups and come back at the next
// launch; a speed-up doubles a car's route speed for a second and, once taken, stays hidden for the
// rest of the level.

#include "game/props/props_base.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"

namespace Game::Props {

// +2 attempt coins, once per attempt; registers with the level manager.
class PropsCoin : public PropsBase {
public:
  // The pickup sequence has been played in this attempt (the coin is taken).
  bool isPlayedEffect = false;
  // World rotation and position when it woke.
  Engine::Quaternion Initrotation;
  Engine::Vector3 InitPos;
  Engine::Ref<Engine::BoxCollider> _boxCollider;
  // The pickup sequence: effect, a hop in place, gone.
  Engine::Sequence tween;

  void PlayTriggerEffect() override;
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override;

  void OnWake() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PropsCoin, (PropsBase), (isPlayedEffect, Initrotation, InitPos), (), ())

private:
  void Spin();
};
PARKLINE_REFLECT_DECLARE(PropsCoin);

// +1 attempt key; vanishes at once; registers with the level manager.
class PropsKey : public PropsBase {
public:
  // World rotation when it woke.
  Engine::Quaternion initRotation;

  void PlayTriggerEffect() override {}
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override;

  void OnWake() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PropsKey, (PropsBase), (initRotation), (), ())

private:
  // Taken in this attempt: a second car in the same physics step counts nothing.
  bool taken_ = false;
};
PARKLINE_REFLECT_DECLARE(PropsKey);

// Doubles the route speed of every car that enters for 1 s; does not register, so once taken it
// stays hidden for the rest of the level.
class PropsSpeedUp : public PropsBase {
public:
  bool isPlayedEffect = false;

  void PlayTriggerEffect() override;
  void OnCarEnter(Car::CarBase& carBase) override;
  void ResetProps() override;

  void OnWake() override;
  void OnDisable() override;

  BOOST_DESCRIBE_CLASS(PropsSpeedUp, (PropsBase), (isPlayedEffect), (), ())

private:
  Engine::Sequence sequence_;
};
PARKLINE_REFLECT_DECLARE(PropsSpeedUp);

} // namespace Game::Props
