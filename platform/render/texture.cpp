/*
 * Implements CPU pixel storage, atlas packing, render target sizes and sprite geometry. Pixel
 * writes to a Texture2D change just its array; Apply, Reinitialize and PackTextures also raise the
 * version and mark an upload as pending. Pixels are stored top row first while UVs count from the
 * bottom, so PackTextures flips y in the rectangles it returns. Sprites keep a pixel rectangle and
 * derive world size, bounds and UVs on demand.
 */
#include "platform/render/texture.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

bool ValidSize(int width, int height, const char* what) {
  if (width >= 1 && height >= 1 && width <= Texture::MaxSize && height <= Texture::MaxSize) return true;
  Log::Error(std::string(what) + " size " + std::to_string(width) + " x " + std::to_string(height) +
             " refused: each side must be 1.." + std::to_string(Texture::MaxSize));
  return false;
}

std::uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0; // also NaN
  if (v >= 1.0f) return 255;
  // 0.5 gives 127.5, which lround takes to 128. The returns above keep the result in 0..255, so
  // the cast cannot wrap.
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

} // namespace

Color32 Color32::FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, bool mipChain) : mipChain_(mipChain) {
  Reinitialize(width, height);
}

bool Texture2D::Reinitialize(int width, int height) {
  if (!ValidSize(width, height, "Texture")) {
    // A refused size leaves existing pixels, size and version alone; a texture without pixels
    // stays 0 x 0.
    if (pixels_.empty()) width_ = height_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(std::size_t(width) * std::size_t(height), Color32(0, 0, 0, 0));
  ++version_;
  uploadPending_ = true;
  return true;
}

bool Texture2D::SetPixel(int x, int y, Color color) { return SetPixel32(x, y, Color32::FromColor(color)); }

bool Texture2D::SetPixel32(int x, int y, Color32 color) {
  if (!Inside(x, y)) return false;
  // Rows lie end to end: in a texture 4 wide, pixel (1, 2) is at 2 * 4 + 1 = 9.
  pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = color;
  return true;
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color32 Texture2D::GetPixel32(int x, int y) const {
  if (!Inside(x, y)) return Color32(0, 0, 0, 0);
  return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Texture2D::Fill(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("Texture pixels refused: " + std::to_string(pixels.size()) + " given for a " +
               std::to_string(width_) + " x " + std::to_string(height_) + " texture");
    return false;
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  return true;
}

void Texture2D::Apply() {
  ++version_;
  uploadPending_ = true;
}

std::vector<Rect> Texture2D::PackTextures(std::span<const Texture2D* const> textures, int padding,
                                          int maxSize) {
  std::vector<Rect> rects(textures.size());
  padding = std::max(padding, 0);
  maxSize = std::clamp(maxSize, 1, MaxSize);

  // Tallest first, so each shelf wastes little height.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < textures.size(); ++i)
    if (textures[i] && !textures[i]->IsEmpty()) order.push_back(i);
  // Stable, so textures of equal height keep their input order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return textures[a]->Height() > textures[b]->Height();
  });

  struct Place {
    int x = -1, y = -1; // pixels from the top-left; -1 = not placed
  };
  std::vector<Place> places(textures.size());

  // Shelf layout into a side x side square; returns how many textures it placed.
  auto layout = [&](int side) {
    // Each trial starts afresh, as places still holds the result of the previous side.
    std::fill(places.begin(), places.end(), Place{});
    int x = 0, y = 0, shelf = 0;
    std::size_t placed = 0;
    for (std::size_t i : order) {
      const int w = textures[i]->Width(), h = textures[i]->Height();
      // Passed over for this side only; the smaller ones after it are still tried.
      if (w > side || h > side) continue;
      // Padding counts between neighbours, not at the edges: two 64 x 64 textures with padding 2
      // need 130 pixels, so side 128 holds one and side 256 holds both.
      if (x > 0 && x + w > side) { // next shelf
        y += shelf + padding;
        x = 0;
        shelf = 0;
      }
      if (y + h > side) continue;
      places[i] = {x, y};
      x += w + padding;
      shelf = std::max(shelf, h);
      ++placed;
    }
    return placed;
  };

  // The smallest power-of-two side (or maxSize) that holds all that maxSize holds.
  const std::size_t fitting = layout(maxSize);
  // Comparing with the count at maxSize, not the number of inputs, lets the search stop early when
  // some texture fits at no side. The layout call after the loop is needed because the loop can
  // reach maxSize without laying it out, leaving the places of a smaller side.
  int side = 1;
  while (side < maxSize && layout(side) < fitting) side = std::min(side * 2, maxSize);
  layout(side);

  // Built aside, so that this texture may be one of its own inputs.
  std::vector<Color32> out(std::size_t(side) * std::size_t(side), Color32(0, 0, 0, 0));
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const Texture2D* t = textures[i];
    if (!t || t->IsEmpty() || places[i].x < 0) {
      Log::Error("PackTextures: texture " + std::to_string(i) + " is missing or does not fit in " +
                 std::to_string(maxSize) + " x " + std::to_string(maxSize));
      // The rectangle keeps its default value, so the result still lines up with the inputs.
      continue;
    }
    const int w = t->Width(), h = t->Height();
    for (int row = 0; row < h; ++row)
      std::copy_n(t->pixels_.begin() + std::ptrdiff_t(row) * w, w,
                  out.begin() + std::ptrdiff_t(places[i].y + row) * side + places[i].x);
    const float s = float(side);
    // Places count from the top, UVs from the bottom. The second 64 x 64 texture, at x 66, y 0 on
    // side 256, gets v = (256 - 0 - 64) / 256 = 0.75 and a width and height of 0.25.
    rects[i] = Rect(float(places[i].x) / s, float(side - places[i].y - h) / s, float(w) / s, float(h) / s);
  }
  // Set after the copies, which need the old size when this texture is an input.
  width_ = height_ = side;
  pixels_.swap(out);
  Apply();
  return rects;
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int width, int height, int depthBits) {
  // Values other than 0 and 16 become 24, so 32 gives 24.
  depthBits_ = (depthBits == 0 || depthBits == 16) ? depthBits : 24;
  Resize(width, height);
}

bool RenderTexture::Resize(int width, int height) {
  if (!ValidSize(width, height, "Render texture")) return false;
  width_ = width;
  height_ = height;
  ++version_;
  return true;
}

// ---- Sprite ----

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<Sprite> s(new Sprite());
  if (texture) {
    const float w = float(texture->Width()), h = float(texture->Height());
    // Each edge is limited on its own: x from -10 to 50 on a texture 32 wide becomes 0 to 32, and
    // a rectangle wholly past the right edge ends with width 0. Without a texture it is kept as
    // given.
    const Rect limited = Rect::MinMaxRect(std::clamp(rect.XMin(), 0.0f, w), std::clamp(rect.YMin(), 0.0f, h),
                                          std::clamp(rect.XMax(), 0.0f, w), std::clamp(rect.YMax(), 0.0f, h));
    if (!(limited == rect))
      Log::Warning("Sprite rectangle limited to its " + std::to_string(texture->Width()) + " x " +
                   std::to_string(texture->Height()) + " texture");
    rect = limited;
  }
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // Zero, negative and NaN values fall back to 100, so WorldSize never divides by zero.
  s->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  s->border_ = border;
  return s;
}

Vector2 Sprite::WorldSize() const { return rect_.Size() / pixelsPerUnit_; }

Bounds Sprite::LocalBounds() const {
  const Vector2 size = WorldSize();
  // A 200 x 100 pixel sprite at 100 per unit is 2 x 1 units; a centre pivot places it from (-1,
  // -0.5) to (1, 0.5).
  const Vector2 lo{-pivot_.x * size.x, -pivot_.y * size.y};
  return Bounds::FromMinMax(Vector3(lo, 0.0f), Vector3(lo + size, 0.0f));
}

Vector4 Sprite::OuterUV() const {
  if (!texture_ || texture_->IsEmpty()) return {};
  // The texture's size is read at each call. Pixels 32 to 64 across a texture 128 wide give 0.25
  // to 0.5, with no flip since both count from the bottom-left.
  const float w = float(texture_->Width()), h = float(texture_->Height());
  return {rect_.XMin() / w, rect_.YMin() / h, rect_.XMax() / w, rect_.YMax() / h};
}

} // namespace Engine
