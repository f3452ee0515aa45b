#include "game/game.h"

#include "game/car/car_base.h"
#include "game/car/forklift_car.h"
#include "game/car/normal_car.h"
#include "game/level/game_manager.h"
#include "game/progress/client_modules.h"
#include "game/props/register.h"
#include "game/road/road_base.h"
#include "game/road/road_end_point.h"
#include "game/seams/effect_mount_point.h"
#include "platform/reflection/registry.h"
#include "platform/scene/layers.h"

namespace Game {

void RegisterGame() {
  Engine::LayerMask::SetLayerName(LayerCar, "Car");
  Engine::LayerMask::SetLayerName(LayerPlane, "Plane");
  Engine::LayerMask::SetLayerName(LayerPark, "Park");
  Engine::LayerMask::SetLayerName(LayerWall, "Wall");
  Engine::LayerMask::SetLayerName(LayerObstacle, "Obstacle");
  Engine::Reflection::RegisterAll<GameManager, Car::CarBase, Car::NormalCar, Car::ForkliftCar, Road::RoadBase,
                                  Road::RoadEndPoint, FX::EffectMountPoint>();
  RegisterProps();
  InstallClientModules();
}

} // namespace Game
