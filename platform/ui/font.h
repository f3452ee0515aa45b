#pragma once
// Dynamic fonts: outline font files rasterised with FreeType and shaped with HarfBuzz.
//
// A Font is a loaded font face (shared by every World); the glyph pictures live in a GlyphAtlas per
// World and font (UISystem::AtlasFor), one RGBA texture (white, coverage in alpha) that glyphs are
// added to as texts ask for them. When it is full it grows (doubling, up to 4096 x 4096, keeping
// the glyphs where they are); at the largest size it is cleared and refilled. Either way the
// World's FontTextureRebuilt event follows, once per font and update, and the texts using the font
// are rebuilt.
//
// Resource files: "Fonts/Default" loads "Fonts/Default.font.json":
//   { "file": "Fonts/Extra.ttf" }                       a font file under the asset root, or
//   { "system": "truetype/wqy/wqy-microhei.ttc", "index": 0 }   one under /usr/share/fonts
// Main thread only.

#include "platform/core/math.h"
#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

struct ShapedGlyph {
  std::uint32_t glyph = 0;   // glyph index in the face
  std::uint32_t cluster = 0; // index of the first code point it came from
  float advance = 0.0f;      // in font units
  float xOffset = 0.0f, yOffset = 0.0f;
};

class Font {
public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens a font file (a face of a collection by index); nullptr (logged) when it cannot.
  static std::shared_ptr<Font> Open(const std::filesystem::path& file, int faceIndex = 0,
                                    std::string name = {});
  // The project's default font: the CJK and Latin face shipped by the system packages.
  static const std::shared_ptr<Font>& Default();

  const std::string& Name() const { return name_; }
  float UnitsPerEm() const { return unitsPerEm_; }
  // In font units (descender negative).
  float Ascender() const { return ascender_; }
  float Descender() const { return descender_; }
  float LineGap() const { return lineGap_; }
  // Line height for a size, in the size's units: (ascender - descender + line gap) * size / em.
  float LineHeight(float size) const { return (ascender_ - descender_ + lineGap_) * size / unitsPerEm_; }
  bool HasGlyph(char32_t codePoint) const;

  // Shapes a run of code points (left to right); clusters are indices into codePoints. Appends.
  void Shape(std::span<const char32_t> codePoints, std::vector<ShapedGlyph>& out) const;

  struct Bitmap {
    int width = 0, height = 0;
    int left = 0, top = 0; // bearing from the pen on the baseline, pixels (top: up)
    std::vector<std::uint8_t> coverage;
  };
  // Rasterises a glyph at a pixel size (synthetic bold when asked); false when it cannot.
  bool Rasterize(std::uint32_t glyph, int pixelSize, bool bold, Bitmap& out) const;

private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  float unitsPerEm_ = 1000.0f;
  float ascender_ = 800.0f, descender_ = -200.0f, lineGap_ = 0.0f;
};

// One World's glyph pictures of one font.
class GlyphAtlas {
public:
  explicit GlyphAtlas(std::shared_ptr<Font> font, int initialSize = 256);

  struct Glyph {
    // Rectangle in texture pixels, y from the top row; empty for blank glyphs (spaces).
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0; // bearing, pixels
  };
  // The glyph at that pixel size and weight, rasterised into the texture when new. Its UVs are
  // valid until the atlas is rebuilt.
  const Glyph& Request(std::uint32_t glyph, int pixelSize, bool bold);

  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  // UV rectangle (uMin, vMin, uMax, vMax) of a glyph.
  Vector4 UV(const Glyph& g) const;
  // Set when the texture grew or was cleared since the flag was last taken.
  bool TakeRebuilt() {
    const bool r = rebuilt_;
    rebuilt_ = false;
    return r;
  }
  // Makes the glyphs added since the last call visible on the GPU.
  void ApplyPending();
  int GlyphCount() const { return int(glyphs_.size()); }
  static constexpr int MaxSize = 4096;

private:
  bool Place(int w, int h, int& x, int& y);
  bool Grow();

  std::shared_ptr<Font> font_;
  std::shared_ptr<Texture2D> texture_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool rebuilt_ = false;
  bool pending_ = false;
  Font::Bitmap scratch_;
};

PARKLINE_REFLECT_DECLARE(Font);

// The data binding and resource loader of Font (".font.json").
void RegisterFontLoader();

} // namespace Engine::UI
