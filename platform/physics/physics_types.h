#pragma once
// Data bindings of the physics components, so that scene and template files can place colliders
// and bodies by name. Fields, as named in data:
//   Collider        isTrigger (also on BoxCollider and SphereCollider)
//   BoxCollider     center, size
//   SphereCollider  center, radius
//   Rigidbody       mass, useGravity, isKinematic, drag, angularDrag, constraints (FrozenAxis bits)

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection/reflect.h"

namespace Engine {

PARKLINE_REFLECT_DECLARE(Collider);
PARKLINE_REFLECT_DECLARE(BoxCollider);
PARKLINE_REFLECT_DECLARE(SphereCollider);
PARKLINE_REFLECT_DECLARE(Rigidbody);

namespace Physics {
// Registers the bindings above. Call once at start-up, before loading scenes or templates.
void RegisterTypes();
} // namespace Physics

} // namespace Engine
