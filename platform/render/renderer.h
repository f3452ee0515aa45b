#pragma once
// Renderers: components that put something of their object on screen, drawn by every camera whose
// culling mask has the object's layer. Each has materials, a sorting layer and order, and bounds.
//   MeshRenderer    draws the mesh of the MeshFilter on its object, sub-mesh i with material i
//   SpriteRenderer  draws a sprite as a quad in the object's XY plane, tinted by a colour
//   LineRenderer    (line_renderer.h) a flat ribbon through points
//   ParticleSystem  (particle_system.h) billboards
// Lights are plain data components that the render stage hands to the backend.
// Main thread only.

#include "platform/core/math.h"
#include "platform/render/fwd.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// What a renderer hands the render stage for one frame.
struct RendererDraw {
  const Mesh* mesh = nullptr;                // geometry, or null
  const ParticleSystem* particles = nullptr; // billboards, or null
  const Texture* mainTexture = nullptr;      // replaces the material's "_MainTex" when set (sprites)
  bool worldSpace = false;                   // geometry is in world space already
};

class Renderer : public Component {
public:
  ~Renderer() override;

  // ---- materials ----
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
  }
  // The first material, or null.
  const std::shared_ptr<Material>& SharedMaterial() const;
  // Replaces the first material (adds one when there is none).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its first material, made on the first call from the shared one
  // (or from the default material) and put in its place; the shared material stays unchanged.
  Material& GetMaterial();
  // The material drawn where none is set: null (nothing drawn) unless the renderer type has one.
  virtual std::shared_ptr<Material> DefaultMaterial() const { return nullptr; }

  // ---- sorting ----
  int SortingLayerId() const { return sortingLayerId_; }
  void SetSortingLayerId(int id);
  std::string SortingLayerName() const;
  // An unknown name is logged and changes nothing.
  void SetSortingLayerName(std::string_view name);
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // ---- bounds ----
  // In the object's own space (or in world space for a world-space draw).
  virtual Bounds LocalBounds() const = 0;
  // Box around the local bounds placed by the object's transform.
  virtual Bounds WorldBounds() const;

  // ---- for the render stage ----
  // Fills what to draw this frame; false when there is nothing.
  virtual bool GetDraw(RendererDraw& out) = 0;
  // The enabled renderers on active objects of a World, in the order they were enabled.
  static std::span<Renderer* const> All(const World& world);

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

protected:
  Renderer() = default;
  Renderer(const Renderer& other);

private:
  void Unregister();
  std::vector<std::shared_ptr<Material>> materials_;
  bool ownsFirstMaterial_ = false;
  int sortingLayerId_ = 0;
  int sortingOrder_ = 0;
  World* registeredIn_ = nullptr;
};

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
  MeshFilter() = default;
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // This filter's own mesh, made on the first call: a copy of the shared mesh (or a new empty one),
  // put in its place. Edit it freely; other filters sharing the old mesh are not affected.
  Mesh& GetMesh();

  std::unique_ptr<Component> Clone() const override;

protected:
  MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}

private:
  std::shared_ptr<Mesh> mesh_;
  bool ownsMesh_ = false;
};

class MeshRenderer : public Renderer {
public:
  MeshRenderer() = default;
  Bounds LocalBounds() const override;
  bool GetDraw(RendererDraw& out) override;
  std::unique_ptr<Component> Clone() const override;

protected:
  MeshRenderer(const MeshRenderer& other) : Renderer(other) {}

private:
  const Mesh* FilterMesh() const;
  mutable Ref<MeshFilter> filter_;
};

// A sprite on a quad in the object's XY plane, facing -z (towards a camera that looks along +z),
// placed by the sprite's pivot and sized by its pixels per unit. Drawn with "Unlit/Sprite/Transparent"
// unless given a material; the sprite's texture replaces the material's main texture.
class SpriteRenderer : public Renderer {
public:
  SpriteRenderer() = default;
  ~SpriteRenderer() override;

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Vertex colour of the quad; white by default.
  Color GetColor() const { return color_; }
  void SetColor(Color color);
  bool FlipX() const { return flipX_; }
  void SetFlipX(bool flip);
  bool FlipY() const { return flipY_; }
  void SetFlipY(bool flip);

  // The quad as last built (rebuilt when drawn after a change).
  const Mesh& QuadMesh();

  std::shared_ptr<Material> DefaultMaterial() const override;
  Bounds LocalBounds() const override;
  bool GetDraw(RendererDraw& out) override;
  std::unique_ptr<Component> Clone() const override;

protected:
  SpriteRenderer(const SpriteRenderer& other);

private:
  void Rebuild();
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
  std::unique_ptr<Mesh> quad_;
  bool dirty_ = true;
};

enum class LightType : std::uint8_t { Directional, Point };

// A light: directional lights shine along their object's forward; point lights from its position
// out to their range.
class Light : public Component {
public:
  Light() = default;
  ~Light() override;

  LightType Type() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  // White by default.
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  // 1 by default; negative values count as 0.
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity > 0.0f ? intensity : 0.0f; }
  // Point lights: reach in world units; 10 by default.
  float Range() const { return range_; }
  void SetRange(float range) { range_ = range > 0.0f ? range : 0.0f; }

  // The enabled lights on active objects of a World, in the order they were enabled.
  static std::span<Light* const> All(const World& world);

  std::unique_ptr<Component> Clone() const override;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

protected:
  Light(const Light& other)
      : Component(other), type_(other.type_), color_(other.color_), intensity_(other.intensity_),
        range_(other.range_) {}

private:
  void Unregister();
  LightType type_ = LightType::Directional;
  Color color_ = Color::White();
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  World* registeredIn_ = nullptr;
};

namespace Detail {
// One shared built-in material per shader name (made on first use).
std::shared_ptr<Material> BuiltInMaterial(std::string_view shaderName);
} // namespace Detail

} // namespace Engine
