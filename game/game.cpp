/*
 * Connects the game to the client and to the seams through which level code reaches effects,
 * camera, progress and car models. The client gets factories that build the game's modules, and
 * the seams get small functions that look up their target at the moment of the call. No hook
 * therefore holds on to a manager or store, and each keeps working when the client or the scene's
 * manager is replaced.
 */
#include "game/game.h"

#include "client/core/client.h"
#include "game/camera/camera_shake.h"
#include "game/camera/tutorial.h"
#include "game/car/car_base.h"
#include "game/car/forklift_car.h"
#include "game/car/normal_car.h"
#include "game/effects/effect_burst.h"
#include "game/effects/effect_manager.h"
#include "game/level/game_manager.h"
#include "game/obstacles/obstacle.h"
#include "game/pool/pool.h"
#include "game/progress/game_module.h"
#include "game/props/props_pads.h"
#include "game/props/props_pickups.h"
#include "game/rewards/rewards_module.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/effect_mount_point.h"
#include "platform/reflection/registry.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace Game {

// Looked up on each call, not cached, so callers follow a restarted client.
GameClient::GameModule* ProgressStore() {
  GameClient::Client* client = GameClient::Client::Ins();
  return client ? client->Game.Get() : nullptr;
}

GameClient::RewardsModule* RewardsCatalogue() {
  GameClient::Client* client = GameClient::Client::Ins();
  return client ? client->Rewards : nullptr;
}

namespace {

// A hook that runs the store's operation when there is a store.
std::function<void()> OnStore(void (GameClient::GameModule::*operation)()) {
  // Only the member function pointer is captured; the store is found when the hook runs, so the
  // hook may be made before any client exists.
  return [operation] {
    if (GameClient::GameModule* store = ProgressStore()) (store->*operation)();
  };
}
} // namespace

void InstallClientModules() {
  // The store is a component, so the client's object owns it and the Game slot only refers to it.
  GameClient::Client::SetGameModuleFactory([](GameClient::Client& client) -> GameClient::BaseModule& {
    auto& store = client.GetObject().AddComponent<GameClient::GameModule>();
    client.Game = Engine::Ref<GameClient::GameModule>(store);
    return store;
  });
  GameClient::Client::SetRewardsModuleFactory(
      [](GameClient::Client& client) -> std::unique_ptr<GameClient::BaseModule> {
        auto rewards = std::make_unique<GameClient::RewardsModule>();
        // The slot is a plain pointer; ownership leaves with the returned unique_ptr, and the
        // catalogue's address stays the same through that move.
        client.Rewards = rewards.get();
        return rewards;
      });
}

Seams::Hooks GameHooks() {
  Seams::Hooks hooks;
  hooks.playEffect = [](std::string_view name, Engine::Vector3 position, Engine::Transform* parent) {
    if (FX::EffectManager* effects = FX::EffectManager::Ins()) effects->PlayEffect(name, position, parent);
  };
  hooks.shakeCamera = [](float seconds, float amplitude) {
    if (CameraShake* shaker = CameraShake::Ins()) shaker->ShakeFor(seconds, amplitude);
  };
  hooks.getTempCoin = OnStore(&GameClient::GameModule::GetTempCoin);
  hooks.getTempKey = OnStore(&GameClient::GameModule::GetTempKey);
  hooks.resetTempCoin = OnStore(&GameClient::GameModule::ResetTempCoin);
  hooks.resetTempKey = OnStore(&GameClient::GameModule::ResetTempKey);
  // An empty optional tells the caller that there is no store, which a count of 0 could not.
  hooks.rePlayNum = []() -> std::optional<int> {
    if (const GameClient::GameModule* store = ProgressStore()) return store->RePlayNum();
    return std::nullopt;
  };
  // A pooled model goes back for reuse and the function ends there. Only without a store or pool
  // is it destroyed, unless its destruction has already begun.
  hooks.despawnCarModel = [](Engine::SceneObject& model) {
    if (GameClient::GameModule* store = ProgressStore())
      if (BrimUtility::Pool* pool = store->carPool.Get()) {
        pool->Despawn(&model);
        return;
      }
    if (!model.IsBeingDestroyed()) model.GetWorld().Destroy(model);
  };
  // The car model chosen in the shop; model 1 without a client or catalogue.
  hooks.nowCarIndex = []() -> int {
    const GameClient::RewardsModule* rewards = RewardsCatalogue();
    return rewards ? rewards->nowCarIndex() : 1;
  };
  return hooks;
}

void RegisterGame() {
  Engine::LayerMask::SetLayerName(LayerCar, "Car");
  Engine::LayerMask::SetLayerName(LayerPlane, "Plane");
  Engine::LayerMask::SetLayerName(LayerPark, "Park");
  Engine::LayerMask::SetLayerName(LayerWall, "Wall");
  Engine::LayerMask::SetLayerName(LayerObstacle, "Obstacle");
  // A component type added to the game has to be added to this list too, since it is what hands
  // the types to the registry.
  Engine::Reflection::RegisterAll<GameManager, Car::CarBase, Car::NormalCar, Car::ForkliftCar, Road::RoadBase,
                                  Road::RoadEndPoint, FX::EffectMountPoint, BrimUtility::Pool,
                                  FX::EffectManager, FX::EffectObject, FX::EffectBurst, Props::PropsBase,
                                  Props::PropsCoin, Props::PropsKey, Props::PropsSpeedUp, Props::PropsFly,
                                  Props::PropsBtnWall, Props::PropsChangePark, Obstacle::Obstacle,
                                  Obstacle::ObstacleColumn, Obstacle::ObstacleStab, CameraShake, Tutorial>();
  InstallClientModules();
  const Seams::Hooks game = GameHooks();
  // The hooks are copied one by one into the current set, because assigning the whole struct would
  // empty those that others have filled. A hook newly added to GameHooks takes effect only once it
  // is copied here as well.
  Seams::Hooks& hooks = Seams::Current();
  hooks.playEffect = game.playEffect;
  hooks.shakeCamera = game.shakeCamera;
  hooks.getTempCoin = game.getTempCoin;
  hooks.getTempKey = game.getTempKey;
  hooks.resetTempCoin = game.resetTempCoin;
  hooks.resetTempKey = game.resetTempKey;
  hooks.rePlayNum = game.rePlayNum;
  hooks.despawnCarModel = game.despawnCarModel;
  hooks.nowCarIndex = game.nowCarIndex;
}

} // namespace Game
