#pragma once
// Meshes built in code.
//   PotSprite  a textured, vertex-coloured rectangle sized in pixels (100 pixels per world unit),
//              centred on its object; rebuilt in the late step of a frame in which a setting
//              changed. The level background is one.
//   QuadMask   a frame on a camera's near plane that covers the whole view except a rectangular
//              hole, which Set / SetByWorld move (screen pixels, origin bottom-left).
// The material and mesh each makes are its own and go with it. Main thread only.

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <array>
#include <memory>

namespace Engine {
class Camera;
class MeshFilter;
class MeshRenderer;
} // namespace Engine

namespace VelPlugin {

class PotSprite : public Engine::Component {
public:
  PotSprite() = default;
  ~PotSprite() override;

  // Vertex colour of all four corners.
  Engine::Color Color = Engine::Color::White();

  // Each setter marks a rebuild only when the value changes.
  Engine::Vector2 Size() const { return _size; }
  void Size(Engine::Vector2 size);
  const std::shared_ptr<Engine::Texture>& Texture() const { return _texture; }
  void Texture(std::shared_ptr<Engine::Texture> texture);
  // Alpha-blended ("Unlit/Sprite/Transparent") or opaque ("Unlit/Sprite/Opaque").
  bool Transparent() const { return _transparent; }
  void Transparent(bool transparent);

  // The mesh and material made at start (none before, or when the shader is missing).
  const std::shared_ptr<Engine::Mesh>& GetMesh() const { return mesh; }
  const std::shared_ptr<Engine::Material>& GetMaterial() const { return _material; }
  bool NeedsUpdate() const { return _needUpdate; }

  void OnStart() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  std::unique_ptr<Engine::Component> Clone() const override;

protected:
  PotSprite(const PotSprite& other);

private:
  void Rebuild();
  static const char* ShaderName(bool transparent);

  std::shared_ptr<Engine::Texture> _texture;
  Engine::Vector2 _size{100.0f, 100.0f};
  bool _transparent = false;
  bool _needUpdate = false;
  std::shared_ptr<Engine::Mesh> mesh;
  std::array<Engine::Vector3, 4> vertices{};
  std::array<std::uint32_t, 6> triangles{0, 1, 2, 2, 3, 0};
  std::array<Engine::Color, 4> colors{};
  std::array<Engine::Vector2, 4> uv{Engine::Vector2{0, 0}, Engine::Vector2{0, 1}, Engine::Vector2{1, 1},
                                    Engine::Vector2{1, 0}};
  std::shared_ptr<Engine::Material> _material;
  Engine::Ref<Engine::MeshRenderer> _renderer;
  Engine::Ref<Engine::MeshFilter> _filter;

public:
  BOOST_DESCRIBE_CLASS(PotSprite, (Engine::Component), (Color), (), ())
};

class QuadMask : public Engine::Component {
public:
  QuadMask() = default;
  ~QuadMask() override;

  // The camera whose view is masked; unset: the camera on this object.
  Engine::Ref<Engine::Camera> Camera;
  // The mask's material (set in code).
  std::shared_ptr<Engine::Material> Material;
  // Place the mask on the camera's near plane.
  bool UseCameraZ = true;

  // The hole at a rectangle of screen pixels (x, y of its lower-left corner, width, height).
  // Ignored before the mask has started or while it has no camera.
  void Set(Engine::Rect rect);
  // The hole of wh pixels centred on the screen point of a world position.
  void SetByWorld(Engine::Vector3 worldPos, Engine::Vector2 wh);
  // Writes the hole's corners from `rect` into the mesh.
  void UpdateMesh();

  // The view's corners at depth in front of cam: lower-left, upper-left, upper-right,
  // lower-right; in world space, or in relativeTo's space when given.
  static std::array<Engine::Vector3, 4> GetWorldCorners(const Engine::Camera& cam, float depth,
                                                        const Engine::Transform* relativeTo = nullptr);
  static Engine::Vector2 screenSize();

  // The hole in the mask's local units, and the mask's vertices (0-3 outer corners, 4-7 hole).
  const Engine::Rect& HoleRect() const { return rect; }
  const std::shared_ptr<Engine::Mesh>& GetMesh() const { return mesh; }
  Engine::Vector2 CornerScreen() const { return cornerScreen; }
  float ScreenRate() const { return screenRate; }
  bool Ready() const { return mesh != nullptr; }

  void OnStart() override;
  void OnDestroy() override;
  std::unique_ptr<Engine::Component> Clone() const override;
  void RemapReferences(const Engine::CloneMap& map) override;

protected:
  QuadMask(const QuadMask& other);

private:
  Engine::Rect rect{};
  std::shared_ptr<Engine::Mesh> mesh;
  std::array<Engine::Vector3, 8> verts{};
  Engine::Vector2 cornerScreen{};
  float screenRate = 0.0f;
  Engine::Ref<Engine::Camera> cam_;
  Engine::Ref<Engine::MeshFilter> _filter;

public:
  BOOST_DESCRIBE_CLASS(QuadMask, (Engine::Component), (Camera, UseCameraZ), (), ())
};

PARKLINE_REFLECT_DECLARE(PotSprite);
PARKLINE_REFLECT_DECLARE(QuadMask);

// Registers PotSprite and QuadMask by name (for scenes and templates).
void RegisterWidgetTypes();

} // namespace VelPlugin
