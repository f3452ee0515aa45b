/*
 * Asks the world at wake to keep this object across scene loads, and registers the component type
 * through its own function.
 */
#include "game/utility/dont_destroy_this.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace Game {

PARKLINE_REGISTER_COMPONENT(DontDestroyThis, "DontDestroyThis", Engine::Component) {}

void DontDestroyThis::OnWake() { GetWorld().KeepAcrossLoads(GetObject()); }

void RegisterKeepAliveType() { Engine::Reflection::RegisterAll<DontDestroyThis>(); }

} // namespace Game
