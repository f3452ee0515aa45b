#pragma once
// Data bindings of the engine's render and physics components, so that scene and template files
// can place cameras, lights, colliders, bodies, mesh renderers and line renderers by name.
// Engine::Shapes::RegisterTypes() (primitive_mesh.h) registers them together with the primitive
// mesh. Fields, as named in data:
//   Camera          orthographic, orthographicSize, fieldOfView, nearClipPlane, farClipPlane, depth,
//                   backgroundColor, clearMode (0 colour, 1 depth, 2 nothing), cullingMask (bits)
//   Light           lightType (0 directional, 1 point), color, intensity, range
//   Collider        isTrigger (also on BoxCollider and SphereCollider)
//   BoxCollider     center, size
//   SphereCollider  center, radius
//   Rigidbody       mass, useGravity, isKinematic, drag, angularDrag, constraints (FrozenAxis bits)
//   Renderer        sortingOrder, sortingLayerName (on every renderer below)
//   SpriteRenderer  color, flipX, flipY (the sprite itself is set by code)
//   MeshFilter, MeshRenderer, LineRenderer   (no fields of their own)

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/renderer.h"

namespace Engine {

PARKLINE_REFLECT_DECLARE(Camera);
PARKLINE_REFLECT_DECLARE(Light);
PARKLINE_REFLECT_DECLARE(Collider);
PARKLINE_REFLECT_DECLARE(BoxCollider);
PARKLINE_REFLECT_DECLARE(SphereCollider);
PARKLINE_REFLECT_DECLARE(Rigidbody);
PARKLINE_REFLECT_DECLARE(Renderer);
PARKLINE_REFLECT_DECLARE(MeshFilter);
PARKLINE_REFLECT_DECLARE(MeshRenderer);
PARKLINE_REFLECT_DECLARE(LineRenderer);
PARKLINE_REFLECT_DECLARE(SpriteRenderer);

} // namespace Engine
