#pragma once
// Where level play reaches systems that live outside it: effects, camera shake, sound, vibration,
// the progress store's attempt pickups, the level-complete dialog, the car pool and the selected car
// model. Each is a hook that start-up code (or a test) installs: Game::RegisterGame installs the
// game's own (Game::GameHooks), the app the rest. A hook that is not installed does nothing, so a
// level plays without any of those systems. A hook that throws is logged. Main thread only.

#include "platform/core/math.h"

#include <functional>
#include <optional>
#include <string_view>

namespace Engine {
class SceneObject;
class Transform;
} // namespace Engine

namespace Game::Seams {

struct Hooks {
  // An effect by resource name at a world position; attached to parent when one is given.
  std::function<void(std::string_view effectName, Engine::Vector3 position, Engine::Transform* parent)>
      playEffect;
  // A camera shake of seconds with an amplitude in units (ignored by the shaker while one runs).
  std::function<void(float seconds, float amplitude)> shakeCamera;
  // A sound effect by resource path ("Audio/Crash").
  std::function<void(std::string_view clip)> playSfx;
  // A short device vibration.
  std::function<void()> vibrate;
  // The progress store's attempt pickups: a coin (+2) and a key (+1) picked up, and back to 0.
  std::function<void()> getTempCoin;
  std::function<void()> getTempKey;
  std::function<void()> resetTempCoin;
  std::function<void()> resetTempKey;
  // The progress store's count of passes through all levels; nullopt when there is no store.
  std::function<std::optional<int>()> rePlayNum;
  // The level was won: opens the level-complete dialog.
  std::function<void()> showGamePassDialog;
  // Hands a car's old model to the car pool (which destroys an instance it did not spawn). Not
  // installed: the model is destroyed.
  std::function<void(Engine::SceneObject& model)> despawnCarModel;
  // The selected car model number (from 1).
  std::function<int()> nowCarIndex;
};

// The installed hooks (all empty until something installs them).
Hooks& Current();
// Replaces every hook.
void Install(Hooks hooks);
// Back to no hooks (tests).
void Reset();

// ---- the calls level play makes ----
void PlayEffect(std::string_view effectName, Engine::Vector3 position, Engine::Transform* parent);
void ShakeCamera(float seconds, float amplitude);
void PlaySfx(std::string_view clip);
void Vibrate();
void GetTempCoin();
void GetTempKey();
void ResetTempCoin();
void ResetTempKey();
// nullopt when no hook is installed or it has no store to ask.
std::optional<int> RePlayNum();
void ShowGamePassDialog();
void DespawnCarModel(Engine::SceneObject& model);
// 1 when no hook is installed.
int NowCarIndex();

} // namespace Game::Seams
