#include "game/seams/seams.h"

#include "client/core/client.h"
#include "game/camera/camera_shake.h"
#include "game/effects/effect_manager.h"
#include "game/progress/game_module.h"

#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <utility>

namespace Game::Seams {

namespace {
Hooks& Storage() {
  static Hooks hooks;
  return hooks;
}

template <class F, class... A> void CallIfSet(const F& fn, A&&... args) {
  if (fn) Engine::Guard([&] { fn(std::forward<A>(args)...); });
}

// The running client's progress store, when it has one.
GameClient::GameModule* ProgressStore() {
  GameClient::Client* client = GameClient::Client::Ins();
  return client ? client->Game.Get() : nullptr;
}

// The hook when one is installed, else the store's own operation.
void HookOrStore(const std::function<void()>& hook, void (GameClient::GameModule::*operation)()) {
  if (hook) {
    CallIfSet(hook);
    return;
  }
  if (GameClient::GameModule* store = ProgressStore()) Engine::Guard([&] { (store->*operation)(); });
}
} // namespace

Hooks& Current() { return Storage(); }
void Install(Hooks hooks) { Storage() = std::move(hooks); }
void Reset() { Storage() = Hooks{}; }

void PlayEffect(std::string_view effectName, Engine::Vector3 position, Engine::Transform* parent) {
  if (Storage().playEffect) {
    CallIfSet(Storage().playEffect, effectName, position, parent);
    return;
  }
  if (FX::EffectManager* effects = FX::EffectManager::Ins())
    Engine::Guard([&] { effects->PlayEffect(effectName, position, parent); });
}

void ShakeCamera(float seconds, float amplitude) {
  if (Storage().shakeCamera) {
    CallIfSet(Storage().shakeCamera, seconds, amplitude);
    return;
  }
  if (CameraShake* shaker = CameraShake::Ins()) shaker->ShakeFor(seconds, amplitude);
}
void PlaySfx(std::string_view clip) { CallIfSet(Storage().playSfx, clip); }
void Vibrate() { CallIfSet(Storage().vibrate); }
void GetTempCoin() { HookOrStore(Storage().getTempCoin, &GameClient::GameModule::GetTempCoin); }
void GetTempKey() { HookOrStore(Storage().getTempKey, &GameClient::GameModule::GetTempKey); }
void ResetTempCoin() { HookOrStore(Storage().resetTempCoin, &GameClient::GameModule::ResetTempCoin); }
void ResetTempKey() { HookOrStore(Storage().resetTempKey, &GameClient::GameModule::ResetTempKey); }

std::optional<int> RePlayNum() {
  std::optional<int> count;
  if (Storage().rePlayNum) {
    Engine::Guard([&] { count = Storage().rePlayNum(); });
  } else if (GameClient::GameModule* store = ProgressStore()) {
    Engine::Guard([&] { count = store->RePlayNum(); });
  }
  return count;
}
void ShowGamePassDialog() { CallIfSet(Storage().showGamePassDialog); }

void DespawnCarModel(Engine::SceneObject& model) {
  if (Storage().despawnCarModel) {
    CallIfSet(Storage().despawnCarModel, model);
    return;
  }
  if (GameClient::GameModule* store = ProgressStore())
    if (BrimUtility::Pool* pool = store->carPool.Get()) {
      Engine::Guard([&] { pool->Despawn(&model); });
      return;
    }
  if (!model.IsBeingDestroyed()) model.GetWorld().Destroy(model);
}

int NowCarIndex() {
  int index = 1;
  if (Storage().nowCarIndex) Engine::Guard([&] { index = Storage().nowCarIndex(); });
  return index;
}

} // namespace Game::Seams
