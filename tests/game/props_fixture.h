#pragma once
// The headless level of level_fixture.h with props and obstacles placed in code, and seams that
// keep the attempt's pickups the way the progress store does (+2 per coin, +1 per key, back to 0
// at every launch and undo).

#include "tests/game/level_fixture.h"

#include "game/camera/camera_shake.h"
#include "game/camera/tutorial.h"
#include "game/effects/effect_manager.h"
#include "game/obstacles/obstacle.h"
#include "game/props/props_pads.h"
#include "game/props/props_pickups.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

#include <cmath>
#include <string>
#include <vector>

namespace GameTest {

class PropsLevelTest : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    Game::Seams::Hooks& hooks = Calls().Behind();
    hooks.getTempCoin = [this] {
      tempCoin += 2;
      ++coinPickups;
    };
    hooks.getTempKey = [this] {
      ++tempKey;
      ++keyPickups;
    };
    hooks.resetTempCoin = [this] { tempCoin = 0; };
    hooks.resetTempKey = [this] { tempKey = 0; };
  }

  // A prop of type T on a trigger (1.2 x 1 x 1.2, standing on the ground) at pos, with an effect
  // mount point above it; fields are set by init before it wakes.
  template <class T, class Init = void (*)(T&)>
  T& AddProps(
      const std::string& name, Vector3 pos, Init init = [](T&) {}) {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& o = World().CreateObject(name);
    o.GetTransform().SetPosition(pos);
    auto& trigger = o.AddComponent<Engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    trigger.SetSize({1.2f, 1.0f, 1.2f});
    trigger.SetCenter({0.0f, 0.5f, 0.0f});
    Engine::SceneObject& mountObject = World().CreateObject("EffectMount", &o.GetTransform());
    mountObject.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    Engine::SceneObject& attach = World().CreateObject("Attach", &mountObject.GetTransform());
    auto& mount = mountObject.AddComponent<FX::EffectMountPoint>();
    mount.mountEffect = Engine::Ref<Engine::Transform>(&attach.GetTransform());
    T& props = o.AddComponent<T>();
    props.effectMountPoint = Engine::Ref<FX::EffectMountPoint>(&mount);
    init(props);
    return props;
  }

  // A solid obstacle block of type T (layer "Obstacle") at pos; body: a dynamic rigid body.
  template <class T>
  T& AddObstacle(const std::string& name, Vector3 pos, Game::Seams::ObstacleType type, bool body = false) {
    Engine::World::BuildScope scope(World());
    Engine::SceneObject& o = World().CreateObject(name);
    o.SetLayer(Game::LayerObstacle);
    o.GetTransform().SetPosition(pos);
    o.AddComponent<Engine::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    if (body) o.AddComponent<Engine::Rigidbody>().SetUseGravity(false);
    T& obstacle = o.AddComponent<T>();
    obstacle.type = type;
    return obstacle;
  }

  // Whole frames until at least that much time has passed.
  void StepSeconds(float seconds) { Step(int(std::ceil(seconds * 60.0f))); }

  Engine::Collider& ColliderOf(const std::string& car) { return *Car(car).GetComponent<Engine::Collider>(); }

  // The attempt's pickups as the progress store keeps them.
  int tempCoin = 0;
  int tempKey = 0;
  // How often a pickup was credited, over all attempts.
  int coinPickups = 0;
  int keyPickups = 0;
};

} // namespace GameTest
