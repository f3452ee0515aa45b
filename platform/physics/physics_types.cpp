/*
 * Binds the names used in scene and template data to getter and setter pairs, so a loaded value
 * goes through the same setter as one set from code. RegisterTypes hands the four bindings to the
 * reflection system in one call.
 */
#include "platform/physics/physics_types.h"

namespace Engine {

PARKLINE_REGISTER_COMPONENT(Collider, "Collider", Engine::Component) {
  type.Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
}

PARKLINE_REGISTER_COMPONENT(BoxCollider, "BoxCollider", Collider) {
  type.Property("center", &BoxCollider::Center, &BoxCollider::SetCenter);
  type.Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
}

PARKLINE_REGISTER_COMPONENT(SphereCollider, "SphereCollider", Collider) {
  type.Property("center", &SphereCollider::Center, &SphereCollider::SetCenter);
  type.Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
}

PARKLINE_REGISTER_COMPONENT(Rigidbody, "Rigidbody", Engine::Component) {
  type.Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass);
  type.Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
  type.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetIsKinematic);
  type.Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag);
  type.Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag);
  // The data name and the accessor names differ here: the string is what files hold, so changing
  // it breaks their lookup, while renaming the accessors does not.
  type.Property("constraints", &Rigidbody::FrozenAxes, &Rigidbody::SetFrozenAxes);
}

namespace Physics {
void RegisterTypes() { Reflection::RegisterAll<Collider, BoxCollider, SphereCollider, Rigidbody>(); }
} // namespace Physics

} // namespace Engine
