/*
 * Runs the pickups from waking through being taken to being hidden or reset. Coins and keys
 * register with the GameManager and restore their starting state in ResetProps, using a flag to
 * count once per attempt. Coins and speed-ups play a tween sequence before they hide, and
 * OnDisable stops the tweens they hold.
 */
#include "game/props/props_pickups.h"

#include "game/level/game_manager.h"
#include "game/seams/seams.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"

namespace Game::Props {

PARKLINE_REGISTER_COMPONENT(PropsCoin, "PropsCoin", PropsBase) {}
PARKLINE_REGISTER_COMPONENT(PropsKey, "PropsKey", PropsBase) {}
PARKLINE_REGISTER_COMPONENT(PropsSpeedUp, "PropsSpeedUp", PropsBase) {}

namespace {
constexpr Engine::Vector3 CoinTurn{90.0f, 360.0f, 0.0f};
constexpr float CoinTurnSeconds = 2.0f;
// Used by the key and the speed-up alike: 360 degrees in 3 seconds is 120 degrees per second.
constexpr Engine::Vector3 KeyTurn{0.0f, 360.0f, 0.0f};
constexpr float KeyTurnSeconds = 3.0f;
constexpr float HopPower = 2.5f;
} // namespace

// ---- coin ----

void PropsCoin::OnWake() {
  if (GameManager* manager = GameManager::Ins()) manager->AddProps(*this);
  // Recorded before the spin starts, so a reset returns to the placed pose and not to some angle
  // within a turn.
  Initrotation = GetTransform().Rotation();
  InitPos = GetTransform().Position();
  _boxCollider = Engine::Ref<Engine::BoxCollider>(GetComponent<Engine::BoxCollider>());
  Spin();
}

void PropsCoin::Spin() { StartSpin(CoinTurn, CoinTurnSeconds); }

void PropsCoin::OnCarEnter(Car::CarBase& /*carBase*/) {
  // The flag must be read before PlayTriggerEffect sets it. The base handler calls
  // PlayTriggerEffect again after this method, and the flag turns that second call into a no-op.
  if (!isPlayedEffect) Seams::GetTempCoin();
  PlayTriggerEffect();
  // The coin stays visible during its 0.2 second hop, so the collider is switched off at once to
  // keep other cars from triggering it.
  if (Engine::BoxCollider* c = _boxCollider.Get()) c->SetEnabled(false);
}

void PropsCoin::PlayTriggerEffect() {
  if (isPlayedEffect) return;
  isPlayedEffect = true;
  tween.Kill();
  Engine::Transform& t = GetTransform();
  tween = Engine::Sequence::Create(GetWorld());
  tween.AppendCallback([this] { PlayMountedEffect("Effect_GetCoinandKey"); })
      .Append(Engine::Tween::Jump(t, t.Position(), HopPower, 1, 0.2f))
      .AppendCallback([this] { GetObject().SetActive(false); })
      .SetTarget(GetObject());
}

void PropsCoin::ResetProps() {
  // Running tweens go first, since a hop or spin still alive would overwrite the restored pose.
  // The new spin starts last, from that pose.
  tween.Kill();
  Engine::Tween::KillAll(GetTransform());
  GetObject().SetActive(true);
  if (Engine::BoxCollider* c = _boxCollider.Get()) c->SetEnabled(true);
  GetTransform().SetPositionAndRotation(InitPos, Initrotation);
  isPlayedEffect = false;
  Spin();
}

void PropsCoin::OnDisable() {
  tween.Kill();
  StopSpin();
}

// ---- key ----

void PropsKey::OnWake() {
  if (GameManager* manager = GameManager::Ins()) manager->AddProps(*this);
  initRotation = GetTransform().Rotation();
  StartSpin(KeyTurn, KeyTurnSeconds);
}

void PropsKey::OnCarEnter(Car::CarBase& carBase) {
  Engine::Log::Info(carBase.Name() + " 触发钥匙道具");
  if (!taken_) {
    taken_ = true;
    Seams::GetTempKey();
  }
  // Hiding the object ends its spin through OnDisable, which is why ResetProps has to start the
  // spin again.
  GetObject().SetActive(false);
}

void PropsKey::ResetProps() {
  Engine::Tween::KillAll(GetTransform());
  GetObject().SetActive(true);
  GetTransform().SetRotation(initRotation);
  taken_ = false;
  StartSpin(KeyTurn, KeyTurnSeconds);
}

void PropsKey::OnDisable() { StopSpin(); }

// ---- speed-up ----

void PropsSpeedUp::OnWake() { StartSpin(KeyTurn, KeyTurnSeconds); }

void PropsSpeedUp::OnCarEnter(Car::CarBase& carBase) {
  // Not guarded by isPlayedEffect: a second car entering during the half-second hop is boosted
  // too, while the effect plays only once.
  carBase.ChangeVelocity(2.0f, 1.0f);
  carBase.PlaySpeedUpEff();
  PlayTriggerEffect();
}

void PropsSpeedUp::PlayTriggerEffect() {
  if (isPlayedEffect) return;
  isPlayedEffect = true;
  Engine::Transform& t = GetTransform();
  sequence_ = Engine::Sequence::Create(GetWorld());
  sequence_.AppendCallback([this] { PlayMountedEffect("Effect_SpeedUpProns"); })
      .Append(Engine::Tween::Jump(t, t.Position(), HopPower, 1, 0.5f))
      .SetTarget(GetObject())
      .OnComplete([this] { GetObject().SetActive(false); });
}

void PropsSpeedUp::ResetProps() {
  GetObject().SetActive(true);
  // Disabling stopped its turning.
  StartSpin(KeyTurn, KeyTurnSeconds);
}

void PropsSpeedUp::OnDisable() {
  sequence_.Kill();
  StopSpin();
}

} // namespace Game::Props
