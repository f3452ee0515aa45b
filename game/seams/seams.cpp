/*
 * Routes level play's outside calls through one shared set of hooks. Most calls go through
 * CallIfSet, which skips an empty hook and guards a filled one; those that return a value start
 * from a default and let the hook overwrite it.
 */
#include "game/seams/seams.h"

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
} // namespace

Hooks& Current() { return Storage(); }
// The whole set is replaced, not merged: a hook left empty in the new set is empty afterwards,
// even if it was filled before.
void Install(Hooks hooks) { Storage() = std::move(hooks); }
void Reset() { Storage() = Hooks{}; }

void PlayEffect(std::string_view effectName, Engine::Vector3 position, Engine::Transform* parent) {
  CallIfSet(Storage().playEffect, effectName, position, parent);
}
void ShakeCamera(float seconds, float amplitude) { CallIfSet(Storage().shakeCamera, seconds, amplitude); }
void PlaySfx(std::string_view clip) { CallIfSet(Storage().playSfx, clip); }
void Vibrate() { CallIfSet(Storage().vibrate); }
void GetTempCoin() { CallIfSet(Storage().getTempCoin); }
void GetTempKey() { CallIfSet(Storage().getTempKey); }
void ResetTempCoin() { CallIfSet(Storage().resetTempCoin); }
void ResetTempKey() { CallIfSet(Storage().resetTempKey); }

std::optional<int> RePlayNum() {
  std::optional<int> count;
  // If the hook throws, the assignment does not happen and count stays nullopt.
  if (Storage().rePlayNum) Engine::Guard([&] { count = Storage().rePlayNum(); });
  return count;
}
void ShowGamePassDialog() { CallIfSet(Storage().showGamePassDialog); }

void DespawnCarModel(Engine::SceneObject& model) {
  if (Storage().despawnCarModel) {
    CallIfSet(Storage().despawnCarModel, model);
    // An installed hook takes over the model entirely, so the destruction below must not run as
    // well.
    return;
  }
  // A model already on its way out is not destroyed a second time.
  if (!model.IsBeingDestroyed()) model.GetWorld().Destroy(model);
}

int NowCarIndex() {
  // The first model is the answer both without a hook and when the hook throws.
  int index = 1;
  if (Storage().nowCarIndex) Engine::Guard([&] { index = Storage().nowCarIndex(); });
  return index;
}

} // namespace Game::Seams
