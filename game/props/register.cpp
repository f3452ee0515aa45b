/*
 * Passes each listed type to the reflection registry in a single RegisterAll call. The template
 * sees only the types named here, so a derived component such as PropsCoin has its own entry
 * beside PropsBase, and a new component needs both an entry and its header.
 */
#include "game/props/register.h"

#include "game/camera/camera_shake.h"
#include "game/camera/tutorial.h"
#include "game/effects/effect_burst.h"
#include "game/effects/effect_manager.h"
#include "game/obstacles/obstacle.h"
#include "game/pool/pool.h"
#include "game/props/props_pads.h"
#include "game/props/props_pickups.h"
#include "platform/reflection/registry.h"

namespace Game {

void RegisterProps() {
  Engine::Reflection::RegisterAll<BrimUtility::Pool, FX::EffectManager, FX::EffectObject, FX::EffectBurst,
                                  Props::PropsBase, Props::PropsCoin, Props::PropsKey, Props::PropsSpeedUp,
                                  Props::PropsFly, Props::PropsBtnWall, Props::PropsChangePark,
                                  Obstacle::Obstacle, Obstacle::ObstacleColumn, Obstacle::ObstacleStab,
                                  CameraShake, Tutorial>();
}

} // namespace Game
