/*
 * Registers the mount point component; the registration body adds nothing further.
 */
#include "game/seams/effect_mount_point.h"

namespace FX {

PARKLINE_REGISTER_COMPONENT(EffectMountPoint, "EffectMountPoint", Engine::Component) {}

} // namespace FX
