#pragma once
// Data bindings of the render components, so that scene and template files can place cameras,
// lights and renderers by name. Fields, as named in data:
//   Camera          orthographic, orthographicSize, fieldOfView, nearClipPlane, farClipPlane, depth,
//                   backgroundColor, clearMode (0 colour, 1 depth, 2 nothing), cullingMask (bits)
//   Light           lightType (0 directional, 1 point), color, intensity, range
//   Renderer        sortingOrder, sortingLayerName (on every renderer below)
//   SpriteRenderer  color, flipX, flipY (the sprite itself is set by code)
//   MeshFilter, MeshRenderer, LineRenderer   (no fields of their own)

#include "platform/reflection/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace Engine {

PARKLINE_REFLECT_DECLARE(Camera);
PARKLINE_REFLECT_DECLARE(Light);
PARKLINE_REFLECT_DECLARE(Renderer);
PARKLINE_REFLECT_DECLARE(MeshFilter);
PARKLINE_REFLECT_DECLARE(MeshRenderer);
PARKLINE_REFLECT_DECLARE(LineRenderer);
PARKLINE_REFLECT_DECLARE(SpriteRenderer);

namespace Render {
// Registers the bindings above. Call once at start-up, before loading scenes or templates.
void RegisterTypes();
} // namespace Render

} // namespace Engine
