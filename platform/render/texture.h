#pragma once
// Textures with CPU-side pixels, render targets and sprites.
//
// Pixel rows: Texture2D pixel (x, y) counts y from the TOP row (row 0 is the top of the picture),
// as pictures are stored and as code that draws into a texture thinks of it. Texture coordinates
// (UVs) and sprite rectangles count from the BOTTOM-left corner (v = 0 is the bottom row), as the
// meshes and the GPU use them. A GPU backend therefore uploads the rows bottom first.
//
// Textures are shared through std::shared_ptr; a material or sprite keeps its texture alive.
// Main thread only.

#include "platform/core/math.h"
#include "platform/render/render_id.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// 8-bit RGBA colour, 255 = 1.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Channels limited to 0..1 and rounded to the nearest step.
  static Color32 FromColor(Color c);
  constexpr Color ToColor() const { return Color::FromRGBA32(r, g, b, a); }

  friend constexpr bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };
enum class WrapMode : std::uint8_t { Repeat, Clamp };

// What every texture has: a size, sampling settings and a version that changes whenever the GPU
// copy must be refreshed.
class Texture {
public:
  virtual ~Texture() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  FilterMode Filter() const { return filter_; }
  void SetFilter(FilterMode mode) { filter_ = mode; }
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode mode) { wrap_ = mode; }

  // Bumped by every change that a GPU copy must follow (Apply, a new size).
  std::uint64_t Version() const { return version_; }
  // Unique for the process, never reused (a copy gets its own): what GPU caches key on.
  std::uint64_t Id() const { return id_.Value(); }

  // Largest width or height accepted.
  static constexpr int MaxSize = 16384;

protected:
  Texture() = default;
  Texture(const Texture&) = default;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Repeat;
  std::uint64_t version_ = 1;
  RenderId id_;
};

// RGBA8 texture whose pixels live on the CPU. Pixel writes are gathered until Apply(), which marks
// the GPU copy out of date (a backend uploads it before the next draw and clears the mark).
class Texture2D : public Texture {
public:
  // A texture of width x height pixels, all transparent black (0, 0, 0, 0). Sizes outside
  // 1..MaxSize are refused (logged) and give an empty 0 x 0 texture.
  Texture2D(int width, int height, bool mipChain = false);
  Texture2D(const Texture2D&) = default;

  bool MipChain() const { return mipChain_; }
  bool IsEmpty() const { return pixels_.empty(); }

  // Pixel (x, y), y from the top row. Outside the texture: no change and false.
  bool SetPixel(int x, int y, Color color);
  bool SetPixel32(int x, int y, Color32 color);
  // Outside the texture: transparent black.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Every pixel to one colour.
  void Fill(Color32 color);
  // All pixels, row after row, top row first (width * height of them).
  std::span<const Color32> Pixels32() const { return pixels_; }
  // Replaces all pixels; false (logged, nothing changed) unless there are exactly width * height.
  bool SetPixels32(std::span<const Color32> pixels);

  // New size, all pixels transparent black; refused (logged, false) like the constructor's sizes.
  bool Reinitialize(int width, int height);

  // Makes the pixel changes visible: the GPU copy is refreshed before the next draw.
  void Apply();
  bool UploadPending() const { return uploadPending_; }
  // Called by a backend once it holds the current pixels.
  void MarkUploaded() { uploadPending_ = false; }

  // Copies each texture into this one, laid out in shelves with padding pixels between them, within
  // maxSize x maxSize; this texture takes the smallest power-of-two size that holds them. Returns
  // each texture's rectangle in UV units (bottom-left origin), one per input, in input order.
  // Textures that do not fit (or are null) get an empty rectangle and are logged. Applies.
  std::vector<Rect> PackTextures(std::span<const Texture2D* const> textures, int padding, int maxSize);

private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::vector<Color32> pixels_;
  bool mipChain_ = false;
  bool uploadPending_ = true;
};

// A texture that cameras draw into. Data only on the CPU side: its size and depth-buffer bits; a
// backend creates the GPU target.
class RenderTexture : public Texture {
public:
  // Sizes outside 1..MaxSize are refused (logged) and give 0 x 0; depthBits is 0, 16 or 24.
  RenderTexture(int width, int height, int depthBits = 24);

  int DepthBits() const { return depthBits_; }
  // New size (refused like the constructor's); the backend recreates the target.
  bool Resize(int width, int height);

private:
  int depthBits_ = 24;
};

// A picture cut from a texture: its rectangle in texture pixels (origin bottom-left), the pivot
// (0..1 within the rectangle; (0.5, 0.5) is the centre), the nine-slice border in pixels
// (left, bottom, right, top) and pixels per world unit.
class Sprite {
public:
  // A rectangle that does not lie inside the texture is limited to it (logged).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                        Vector4 border = {});

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  const Rect& TextureRect() const { return rect_; }
  Vector2 Pivot() const { return pivot_; }
  Vector4 Border() const { return border_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }

  // Size in world units: the rectangle divided by pixels per unit.
  Vector2 WorldSize() const;
  // Box of the sprite in its object's space (z extent 0), the pivot at the origin.
  Bounds LocalBounds() const;
  // The rectangle in UV units: (uMin, vMin, uMax, vMax); zeros without a texture.
  Vector4 OuterUV() const;

private:
  Sprite() = default;
  std::string name_;
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_;
  float pixelsPerUnit_ = 100.0f;
};

} // namespace Engine
