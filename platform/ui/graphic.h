#pragma once
// Graphics: the drawn UI elements. Each builds its own mesh (in its rect transform's space,
// relative to the pivot) when marked dirty; mesh effects on the same object then change the
// vertex stream in component order. The canvas batches the result.
//   Graphic   base: colour, material (a shared default "UI/Default"), raycast target, hit filter
//   Image     a sprite: simple, nine-sliced or filled (horizontal, vertical, radial 90/180/360)
//   RawImage  a texture with a UV rectangle (a render texture of a camera, for previews)
// Masks clip the graphics below them:
//   RectMask2D  to its rectangle
//   Mask        to the rectangle of the graphic on its object, which draws unless
//               showMaskGraphic is off
// Both also clip hits. Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/reflection/reflect.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Camera;
}

namespace Engine::UI {

class RectTransform;
class Canvas;
class UISystem;
class SpriteAtlas;

struct UIVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv0;
};

// What a graphic's mesh build fills: vertices and triangles (three indices each, clockwise as seen
// by the viewer: lower-left, upper-left, upper-right).
class VertexHelper {
public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int CurrentVertCount() const { return int(vertices_.size()); }
  int CurrentIndexCount() const { return int(indices_.size()); }
  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int a, int b, int c);
  // Four corners in order lower-left, upper-left, upper-right, lower-right: two triangles.
  void AddQuad(const UIVertex (&corners)[4]);
  UIVertex GetVertex(int index) const { return vertices_[std::size_t(index)]; }
  void SetVertex(int index, const UIVertex& v) { vertices_[std::size_t(index)] = v; }

  // The triangles expanded: three vertices per triangle.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;
  // Replaces the content by a stream of triangles (three vertices each).
  void AddUIVertexTriangleStream(std::span<const UIVertex> stream);

  std::span<const UIVertex> Vertices() const { return vertices_; }
  std::span<const std::uint32_t> Indices() const { return indices_; }

private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

class Graphic : public Component {
public:
  ~Graphic() override;

  Color GetColor() const { return color_; }
  void SetColor(Color color);
  float Alpha() const { return color_.a; }
  void SetAlpha(float a);
  // Multiplies the colour when drawn: what the colour transitions of controls change, so the
  // authored colour stays as it is. White by default.
  Color TintColor() const { return tint_; }
  void SetTintColor(Color tint);

  // The material drawn: the one set, or the shared default UI material. Setting null restores the
  // default.
  const std::shared_ptr<Material>& GetMaterial() const;
  void SetMaterial(std::shared_ptr<Material> material);
  bool HasOwnMaterial() const { return material_ != nullptr; }
  // The texture the graphic samples (white when none).
  virtual const Texture* MainTexture() const { return nullptr; }
  // The same, kept alive while batches hold it.
  virtual std::shared_ptr<Texture> MainTextureShared() const { return nullptr; }

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on);
  // The per-graphic hit filter, asked after the rectangle test: whether a hit at this screen point
  // counts. camera is the canvas's event camera (null for overlays). Every point by default.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const;

  RectTransform* GetRectTransform() const;
  Canvas* GetCanvas() const;

  // Marks the mesh for a rebuild at the next update.
  void SetVerticesDirty();
  void SetMaterialDirty() { SetVerticesDirty(); }
  void SetAllDirty() { SetVerticesDirty(); }
  // Builds the mesh now (the update does this for dirty graphics).
  void Rebuild(VertexHelper& scratch);
  // The last built mesh.
  std::span<const UIVertex> MeshVertices() const { return vertices_; }
  std::span<const std::uint32_t> MeshIndices() const { return indices_; }
  // Changes with every rebuild.
  std::uint64_t MeshVersion() const { return meshVersion_; }
  bool IsDirty() const { return dirty_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BOOST_DESCRIBE_CLASS(Graphic, (Engine::Component), (), (), ())

protected:
  Graphic() = default;
  Graphic(const Graphic& other);
  // Fills the mesh: by default the rectangle in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // The rectangle's corners (lower-left, upper-right) in the graphic's space.
  Engine::Rect PixelAdjustedRect() const;
  Color32 VertexColor() const { return Color32::FromColor(DrawnColor()); }
  // The colour times the tint.
  Color DrawnColor() const { return color_ * tint_; }

private:
  friend class UISystem;
  Color color_ = Color::White();
  Color tint_ = Color::White();
  std::shared_ptr<Material> material_;
  bool raycastTarget_ = true;
  bool dirty_ = false;
  bool queued_ = false;
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::uint64_t meshVersion_ = 0;
  Connection dimensions_;
  Ref<RectTransform> dimensionsSource_; // what dimensions_ listens to
  UISystem* system_ = nullptr;
};

// Changes a graphic's vertex stream after it is built (on the graphic's object, in component order).
class MeshEffect : public Component {
public:
  virtual void ModifyMesh(VertexHelper& vh) = 0;
  void OnEnable() override;
  void OnDisable() override;

protected:
  MeshEffect() = default;
  MeshEffect(const MeshEffect& other) = default;
  // Marks the graphic on the object for a rebuild.
  void SetGraphicDirty();
};

enum class ImageType : std::uint8_t { Simple, Sliced, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Simple, Sliced, Filled)
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
// Fill origins, by method: Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
// Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right (Radial360: 1 right, 3 left).

class Image : public Graphic {
public:
  Image() = default;

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Drawn in place of the sprite while set.
  const std::shared_ptr<Sprite>& OverrideSprite() const {
    return overrideSprite_ ? overrideSprite_ : sprite_;
  }
  void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
  // Sprite by name from an atlas (data files: "atlas" and "spriteName").
  void SetSpriteFromAtlas(const std::shared_ptr<SpriteAtlas>& atlas, std::string_view name);
  // Data files name the atlas and the sprite apart; the sprite is looked up once both are known.
  const std::shared_ptr<SpriteAtlas>& Atlas() const { return atlas_; }
  void SetAtlas(std::shared_ptr<SpriteAtlas> atlas);
  const std::string& SpriteName() const { return spriteName_; }
  void SetSpriteName(std::string name);

  ImageType Type() const { return type_; }
  void SetType(ImageType type);
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  // 0..1 (limited).
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on);
  // Sliced: whether the centre part is drawn.
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on);
  // Simple and filled: keep the sprite's aspect, fitted inside the rectangle.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on);

  // Sprite pixels per canvas unit (sprite pixels per unit / canvas reference pixels per unit).
  float PixelsPerUnit() const;
  // Sizes the rectangle to the sprite's pixels (keeps the anchors' spread at zero).
  void SetNativeSize();

  const Texture* MainTexture() const override;
  std::shared_ptr<Texture> MainTextureShared() const override;
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Image(*this)); }

  BOOST_DESCRIBE_CLASS(Image, (Graphic), (), (), ())

protected:
  Image(const Image& other) = default;
  void OnPopulateMesh(VertexHelper& vh) override;

private:
  void Simple(VertexHelper& vh, Engine::Rect r, Vector4 uv);
  void Sliced(VertexHelper& vh, Engine::Rect r);
  void Filled(VertexHelper& vh, Engine::Rect r, Vector4 uv);
  Engine::Rect AspectRect(Engine::Rect r) const;

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> overrideSprite_;
  std::shared_ptr<SpriteAtlas> atlas_;
  std::string spriteName_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool fillCenter_ = true;
  bool preserveAspect_ = false;
};

class RawImage : public Graphic {
public:
  RawImage() = default;
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  // Part of the texture shown, in UV units; (0, 0, 1, 1) by default.
  Engine::Rect UVRect() const { return uvRect_; }
  void SetUVRect(Engine::Rect rect);
  // When set, the raw image shows what that camera draws: it gives the camera a render texture of
  // the rectangle's size in screen pixels (made when it wakes and when the size changes).
  const Ref<Camera>& SourceCamera() const { return sourceCamera_; }
  void SetSourceCamera(Ref<Camera> camera);

  const Texture* MainTexture() const override { return texture_.get(); }
  std::shared_ptr<Texture> MainTextureShared() const override { return texture_; }
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new RawImage(*this));
  }
  void RemapReferences(const CloneMap& map) override;
  void OnStart() override;
  BOOST_DESCRIBE_CLASS(RawImage, (Graphic), (), (), ())

protected:
  RawImage(const RawImage& other) = default;
  void OnPopulateMesh(VertexHelper& vh) override;

private:
  void MakeTarget();
  std::shared_ptr<Texture> texture_;
  Engine::Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
  Ref<Camera> sourceCamera_;
};

class RectMask2D : public Component {
public:
  RectMask2D() = default;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new RectMask2D(*this));
  }
  void OnEnable() override;
  void OnDisable() override;
  BOOST_DESCRIBE_CLASS(RectMask2D, (Engine::Component), (), (), ())

protected:
  RectMask2D(const RectMask2D& other) = default;
};

class Mask : public Component {
public:
  Mask() = default;
  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool on);
  std::unique_ptr<Component> Clone() const override { return std::unique_ptr<Component>(new Mask(*this)); }
  void OnEnable() override;
  void OnDisable() override;
  BOOST_DESCRIBE_CLASS(Mask, (Engine::Component), (), (), ())

protected:
  Mask(const Mask& other) = default;

private:
  bool showMaskGraphic_ = true;
};

PARKLINE_REFLECT_DECLARE(Graphic);
PARKLINE_REFLECT_DECLARE(Image);
PARKLINE_REFLECT_DECLARE(RawImage);
PARKLINE_REFLECT_DECLARE(RectMask2D);
PARKLINE_REFLECT_DECLARE(Mask);

} // namespace Engine::UI
