/*
 * Loads outline font faces, shapes runs of text, rasterises single glyphs and packs the results
 * into a texture that grows on demand. Font::Open builds the FreeType and HarfBuzz objects over
 * one file buffer; Shape yields glyph indices and advances in font units, and Rasterize turns such
 * an index into coverage bytes at a pixel size. GlyphAtlas::Request joins the two halves: it looks
 * a glyph up by index, size and weight, and on a miss rasterises, places and writes it. Texture
 * changes are batched until ApplyPending, while a separate flag records that earlier UVs no longer
 * hold. The last part registers the loader that turns a small JSON description into an Open call.
 */
#include "platform/ui/font.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/reflection/reflect.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <boost/json.hpp>
#include <cstring>

namespace Engine::UI {

// Shape and Rasterize are const yet change what is held here (the HarfBuzz buffer, the face's size
// and glyph slot), so two calls on one font must not overlap.
struct Font::Impl {
  std::string data; // the file, kept for both libraries
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_blob_t* blob = nullptr;
  hb_face_t* hbFace = nullptr;
  hb_font_t* hbFont = nullptr;
  hb_buffer_t* buffer = nullptr;
  // Size last set on the face, 0 before the first; it lets Rasterize skip setting the same size
  // again.
  int pixelSize = 0;

  // Each handle is tested because Open may give up half way. Dependents go before what they were
  // made from, and data, being a member, is freed only after this body has released the objects
  // that read it.
  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    if (hbFont) hb_font_destroy(hbFont);
    if (hbFace) hb_face_destroy(hbFace);
    if (blob) hb_blob_destroy(blob);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int faceIndex, std::string name) {
  auto data = Assets::ReadFile(file);
  if (!data || data->empty()) {
    Log::Error("Font \"" + file.string() + "\" cannot be read");
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& s = *font->impl_;
  // The bytes must reach their final home before either library sees them: both keep pointers into
  // this buffer instead of copying it, so data must not be changed or reassigned while the font
  // lives.
  s.data = std::move(*data);
  if (FT_Init_FreeType(&s.library) != 0 ||
      FT_New_Memory_Face(s.library, reinterpret_cast<const FT_Byte*>(s.data.data()), FT_Long(s.data.size()),
                         FT_Long(faceIndex), &s.face) != 0 ||
      !FT_IS_SCALABLE(s.face)) {
    Log::Error("Font \"" + file.string() + "\" is not a scalable font file (face " +
               std::to_string(faceIndex) + ")");
    return nullptr;
  }
  s.blob = hb_blob_create(s.data.data(), unsigned(s.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  s.hbFace = hb_face_create(s.blob, unsigned(faceIndex));
  s.hbFont = hb_font_create(s.hbFace);
  // With the HarfBuzz scale equal to the units per em, shaped advances come out in font units. A
  // caller multiplies by size / em: an advance of 512 in a 2048 em at size 20 is 5. A face that
  // reports no em gets 1000, which keeps that division defined.
  const int upem = int(s.face->units_per_EM > 0 ? s.face->units_per_EM : 1000);
  hb_font_set_scale(s.hbFont, upem, upem);
  s.buffer = hb_buffer_create();
  font->unitsPerEm_ = float(upem);
  font->ascender_ = float(s.face->ascender);
  font->descender_ = float(s.face->descender);
  // The face's height covers ascent, descent and gap together, so the gap is what remains: height
  // 1300 with ascender 900 and descender -300 leaves 100. A height below the sum counts as no gap.
  font->lineGap_ = std::max(0.0f, float(s.face->height - (s.face->ascender - s.face->descender)));
  font->name_ = name.empty() ? file.filename().string() : std::move(name);
  return font;
}

const std::shared_ptr<Font>& Font::Default() {
  // Opened on the first call and kept until exit. A failure is kept too: later calls return the
  // same null pointer without trying or logging again.
  static const std::shared_ptr<Font> font = [] {
    auto f = Open("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0, "WenQuanYi Micro Hei");
    if (!f) Log::Error("The default font (fonts-wqy-microhei) is not installed: texts draw nothing");
    return f;
  }();
  return font;
}

bool Font::HasGlyph(char32_t codePoint) const {
  // Index 0 is the face's "missing glyph" picture, so it means the code point is not covered.
  return FT_Get_Char_Index(impl_->face, FT_ULong(codePoint)) != 0;
}

void Font::Shape(std::span<const char32_t> codePoints, std::vector<ShapedGlyph>& out) const {
  if (codePoints.empty()) return;
  hb_buffer_t* b = impl_->buffer;
  // One buffer serves every call, so the previous run has to be emptied out first.
  hb_buffer_clear_contents(b);
  hb_buffer_add_utf32(b, reinterpret_cast<const std::uint32_t*>(codePoints.data()), int(codePoints.size()), 0,
                      int(codePoints.size()));
  hb_buffer_set_direction(b, HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(b);
  hb_buffer_set_direction(b, HB_DIRECTION_LTR);
  hb_shape(impl_->hbFont, b, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
  // After shaping, the codepoint field holds a glyph index, not a character. Glyphs and code
  // points need not match one to one: a ligature of code points 3 and 4 gives one glyph with
  // cluster 3.
  for (unsigned i = 0; i < count; ++i)
    out.push_back({info[i].codepoint, info[i].cluster, float(pos[i].x_advance), float(pos[i].x_offset),
                   float(pos[i].y_offset)});
}

bool Font::Rasterize(std::uint32_t glyph, int pixelSize, bool bold, Bitmap& out) const {
  Impl& s = *impl_;
  pixelSize = std::clamp(pixelSize, 1, 512);
  if (s.pixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(s.face, 0, FT_UInt(pixelSize)) != 0) return false;
    s.pixelSize = pixelSize;
  }
  // Embedded bitmaps are refused so that the slot holds an outline, which the bold step below
  // needs.
  if (FT_Load_Glyph(s.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = s.face->glyph;
  if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Synthetic bold: the outline grows by a share of the size (26.6 units).
    FT_Outline_Embolden(&slot->outline, FT_Pos(pixelSize * 64 / 24));
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.width = int(bm.width);
  out.height = int(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(std::size_t(out.width) * std::size_t(out.height));
  // Rows are copied one at a time because FreeType's pitch may exceed the width, while coverage is
  // packed tightly. A blank glyph has no bytes to point at, skips the copy and still counts as
  // success.
  for (int y = 0; y < out.height; ++y)
    if (out.width > 0)
      std::memcpy(&out.coverage[std::size_t(y * out.width)], bm.buffer + y * bm.pitch,
                  std::size_t(out.width));
  return true;
}

// ---------------------------------------------------------------- GlyphAtlas

GlyphAtlas::GlyphAtlas(std::shared_ptr<Font> font, int initialSize)
    : font_(std::move(font)), texture_(std::make_shared<Texture2D>(std::clamp(initialSize, 16, MaxSize),
                                                                   std::clamp(initialSize, 16, MaxSize))) {
  texture_->SetName("Glyphs of " + (font_ ? font_->Name() : std::string("?")));
  texture_->SetWrap(WrapMode::Clamp);
  // Transparent white rather than transparent black: filtering at a glyph's edge then changes only
  // alpha and does not darken the colour.
  texture_->Fill(Color32(255, 255, 255, 0));
  texture_->Apply();
}

// Packs glyphs left to right on shelves as tall as their tallest glyph, with one free pixel around
// each so that neighbours do not bleed in. A 20 pixel wide glyph at x 1 puts the next at x 22. On
// failure x and y are untouched, but a new shelf may already have been opened.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  const int W = texture_->Width(), H = texture_->Height();
  // Tested first, since no new shelf can help a glyph wider than the texture.
  if (w + 2 > W) return false;
  if (shelfX_ + w + 1 > W) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > H) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

bool GlyphAtlas::Grow() {
  const int W = texture_->Width(), H = texture_->Height();
  if (W >= MaxSize && H >= MaxSize) return false;
  // Wider first, then taller, so the shelves already placed stay valid.
  const int nw = W <= H ? std::min(W * 2, MaxSize) : W;
  const int nh = W <= H ? H : std::min(H * 2, MaxSize);
  const auto old = texture_->Pixels32();
  std::vector<Color32> grown(std::size_t(nw) * std::size_t(nh), Color32(255, 255, 255, 0));
  // Each row keeps its x and y but starts elsewhere in the longer array: row 3 moves from offset
  // 768 to 1536 when the width goes from 256 to 512.
  for (int y = 0; y < H; ++y)
    std::copy(old.begin() + std::ptrdiff_t(y) * W, old.begin() + std::ptrdiff_t(y + 1) * W,
              grown.begin() + std::ptrdiff_t(y) * nw);
  texture_->Reinitialize(nw, nh);
  texture_->SetPixels32(grown);
  // The old shelves end at the old width: new glyphs start on a fresh shelf below them when the
  // atlas grew in height, or continue to the right when it grew in width.
  if (nh > H) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  // Stored rectangles are in pixels and still hold, but UV divides by the texture size, so UVs
  // handed out earlier are now wrong.
  rebuilt_ = true;
  pending_ = true;
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Request(std::uint32_t glyph, int pixelSize, bool bold) {
  // Glyph index in the low 32 bits, pixel size above it, weight in the top bit.
  const std::uint64_t key =
      std::uint64_t(glyph) | (std::uint64_t(std::uint32_t(pixelSize)) << 32) | (std::uint64_t(bold) << 63);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  // A glyph that fails or has no pixels falls through with an empty rectangle and is cached like
  // any other, so it is not rasterised on each request.
  if (font_ && font_->Rasterize(glyph, pixelSize, bold, scratch_) && scratch_.width > 0 &&
      scratch_.height > 0) {
    int x = 0, y = 0;
    bool placed = Place(scratch_.width, scratch_.height, x, y);
    while (!placed && Grow()) placed = Place(scratch_.width, scratch_.height, x, y);
    if (!placed) {
      // Full at the largest size: start over; the texts rebuilt after the event ask again for
      // only what they show.
      glyphs_.clear();
      texture_->Fill(Color32(255, 255, 255, 0));
      shelfX_ = shelfY_ = 1;
      shelfH_ = 0;
      rebuilt_ = true;
      placed = Place(scratch_.width, scratch_.height, x, y);
    }
    if (placed) {
      for (int row = 0; row < scratch_.height; ++row)
        for (int col = 0; col < scratch_.width; ++col)
          texture_->SetPixel32(
              x + col, y + row,
              Color32(255, 255, 255, scratch_.coverage[std::size_t(row * scratch_.width + col)]));
      g.x = x;
      g.y = y;
      g.width = scratch_.width;
      g.height = scratch_.height;
      pending_ = true;
    }
    g.left = scratch_.left;
    g.top = scratch_.top;
  }
  // Adding to the map does not move its elements, so the reference outlives later requests until
  // one of them clears the atlas.
  return glyphs_.emplace(key, g).first->second;
}

Vector4 GlyphAtlas::UV(const Glyph& g) const {
  const float W = float(texture_->Width()), H = float(texture_->Height());
  // Rows count from the top while v runs upward, hence the flip. In a 256 high texture, y 1 and
  // height 20 give v from 1 - 21/256 = 0.918 to 1 - 1/256 = 0.996.
  return {float(g.x) / W, 1.0f - float(g.y + g.height) / H, float(g.x + g.width) / W, 1.0f - float(g.y) / H};
}

void GlyphAtlas::ApplyPending() {
  // However many glyphs were added since the last call, the texture is applied once, and not at
  // all when nothing changed.
  if (!pending_) return;
  pending_ = false;
  texture_->Apply();
}

// ---------------------------------------------------------------- loader

namespace {
// Accepts "truetype/a.ttf"; refuses "", "/a.ttf", "../a.ttf" and "./a.ttf", as well as names with
// a backslash or a null character. The text alone is judged; the disk is not consulted.
bool SafeRelative(const std::string& p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
    return false;
  for (const auto& part : std::filesystem::path(p))
    if (part == ".." || part == ".") return false;
  return true;
}
} // namespace

PARKLINE_REGISTER_STRUCT(Font, "Font") {}

void RegisterFontLoader() {
  Reflection::Register<Font>();
  Assets::RegisterLoader<Font>(
      {".font.json"}, [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Font> {
        auto text = Assets::ReadFile(file);
        if (!text) return nullptr;
        boost::system::error_code ec;
        boost::json::parse_options options;
        options.allow_comments = true;
        options.allow_trailing_commas = true;
        // Errors are reported through ec instead of thrown, so malformed text and a valid document
        // that is not an object end in the same message below.
        const boost::json::value doc = boost::json::parse(*text, ec, {}, options);
        const boost::json::object* o = ec ? nullptr : doc.if_object();
        if (!o) {
          Log::Error("Font \"" + std::string(path) + "\": not a JSON object");
          return nullptr;
        }
        int index = 0;
        // An "index" that is absent or not an integer leaves face 0.
        if (const auto* i = o->if_contains("index"); i && i->is_int64()) index = int(i->as_int64());
        std::filesystem::path where;
        // "file" wins when both keys are usable; when it is missing or refused, "system" is tried
        // before giving up.
        if (const auto* f = o->if_contains("file");
            f && f->is_string() && SafeRelative(std::string(f->as_string()))) {
          where = Assets::Root() / std::string(f->as_string());
        } else if (const auto* s = o->if_contains("system");
                   s && s->is_string() && SafeRelative(std::string(s->as_string()))) {
          where = std::filesystem::path("/usr/share/fonts") / std::string(s->as_string());
        } else {
          Log::Error(
              "Font \"" + std::string(path) +
              "\": needs \"file\" (under the asset root) or \"system\" (under /usr/share/fonts), a relative "
              "path without \"..\"");
          return nullptr;
        }
        return Font::Open(where, index, std::string(path));
      });
}

} // namespace Engine::UI
