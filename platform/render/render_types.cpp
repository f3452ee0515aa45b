/*
 * Binds the render components' properties to the names used in scene and template files. Each
 * registration block pairs a name with a getter and a setter, and RegisterTypes submits the types
 * together. Values go through the components' own setters, so their checks and change tracking
 * apply to loaded data too. The strings are part of the data format: renaming one breaks files
 * that use it.
 */
#include "platform/render/render_types.h"

#include "platform/core/log.h"

#include <cstdint>
#include <string>

namespace Engine {

PARKLINE_REGISTER_COMPONENT(Camera, "Camera", Engine::Component) {
  type.Property("orthographic", &Camera::Orthographic, &Camera::SetOrthographic);
  type.Property("orthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize);
  type.Property("fieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView);
  type.Property("nearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane);
  type.Property("farClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane);
  type.Property("depth", &Camera::Depth, &Camera::SetDepth);
  type.Property("backgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor);
  // Stored as an int, so a number from data is checked before the cast. The range test relies on
  // the modes being numbered without gaps from 0 to Nothing; 7 is logged and the old mode stays.
  type.Property(
      "clearMode", [](const Camera& c) { return int(c.ClearMode()); },
      [](Camera& c, int mode) {
        if (mode >= 0 && mode <= int(CameraClear::Nothing)) {
          c.SetClearMode(CameraClear(mode));
        } else {
          Log::Error("Camera on \"" + c.Name() + "\": clearMode " + std::to_string(mode) +
                     " is none of 0 (colour), 1 (depth), 2 (nothing); left as it was");
        }
      });
  // The mask travels as its raw bits, so any value is accepted.
  type.Property(
      "cullingMask", [](const Camera& c) { return c.CullingMask().value; },
      [](Camera& c, std::uint32_t bits) { c.SetCullingMask(LayerMask(bits)); });
}

PARKLINE_REGISTER_COMPONENT(Light, "Light", Engine::Component) {
  type.Property(
      "lightType", [](const Light& l) { return int(l.Type()); },
      [](Light& l, int kind) {
        // Compares with the two known kinds, so a kind added to the enum is refused here until it
        // is listed.
        if (kind == int(LightType::Directional) || kind == int(LightType::Point)) {
          l.SetType(LightType(kind));
        } else {
          Log::Error("Light on \"" + l.Name() + "\": lightType " + std::to_string(kind) +
                     " is none of 0 (directional), 1 (point); left as it was");
        }
      });
  type.Property("color", &Light::GetColor, &Light::SetColor);
  type.Property("intensity", &Light::Intensity, &Light::SetIntensity);
  type.Property("range", &Light::Range, &Light::SetRange);
}

PARKLINE_REGISTER_COMPONENT(Renderer, "Renderer", Engine::Component) {
  type.Property("sortingOrder", &Renderer::SortingOrder, &Renderer::SetSortingOrder);
  // The layer is bound by name, not by id. SetSortingLayerName logs an unknown name and keeps the
  // current layer.
  type.Property("sortingLayerName", &Renderer::SortingLayerName,
                [](Renderer& r, const std::string& name) { r.SetSortingLayerName(name); });
}

PARKLINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter", Engine::Component) {}

PARKLINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", Renderer) {}

PARKLINE_REGISTER_COMPONENT(LineRenderer, "LineRenderer", Renderer) {}

// The setters mark the quad for rebuilding when the value changes, so loaded values show at the
// next draw.
PARKLINE_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer", Renderer) {
  type.Property("color", &SpriteRenderer::GetColor, &SpriteRenderer::SetColor);
  type.Property("flipX", &SpriteRenderer::FlipX, &SpriteRenderer::SetFlipX);
  type.Property("flipY", &SpriteRenderer::FlipY, &SpriteRenderer::SetFlipY);
}

namespace Render {
void RegisterTypes() {
  Reflection::RegisterAll<Camera, Light, Renderer, MeshFilter, MeshRenderer, LineRenderer, SpriteRenderer>();
}
} // namespace Render

} // namespace Engine
