/*
 * Keeps the named sprites cut from one texture and builds such an atlas from a JSON file. The
 * registered loader reads and parses the file, loads the texture through Assets and hands the
 * sprite entries to Add, which cuts the sprite and appends it. An unusable root or texture ends
 * the load with null, while an entry without a proper name or rect is logged and skipped. Add asks
 * GetSprite first, so names in the list stay unique.
 */
#include "platform/ui/sprite_atlas.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/reflection/reflect.h"
#include "platform/render/gl/image_assets.h"

#include <boost/json.hpp>

namespace Engine::UI {

// Linear search in insertion order. The result shares ownership, so a sprite the caller holds
// outlives the atlas.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s->Name() == name) return s;
  return nullptr;
}

bool SpriteAtlas::Add(std::string name, Rect rect, Vector4 border, Vector2 pivot, float pixelsPerUnit) {
  if (GetSprite(name)) {
    Log::Error("Sprite atlas: the sprite name \"" + name + "\" is used twice; the first one is kept");
    return false;
  }
  // Zero, negative and NaN scales fail the comparison and become 100 pixels per unit; 50 stays 50.
  auto sprite = Sprite::Create(texture_, rect, pivot, pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f, border);
  if (!sprite) return false;
  sprite->SetName(std::move(name));
  sprites_.push_back(std::move(sprite));
  return true;
}

PARKLINE_REGISTER_STRUCT(SpriteAtlas, "SpriteAtlas") {}

namespace {
// Copies a JSON array into out, which must have room for count floats. The length must match
// exactly: three numbers for a four-number rect give false, and so does a missing value (null v).
bool Numbers(const boost::json::value* v, float* out, std::size_t count) {
  if (!v || !v->is_array() || v->as_array().size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& e = v->as_array()[i];
    if (!e.is_number()) return false;
    // Integer and floating kinds are both converted, so 10 and 10.5 are equally good.
    out[i] = float(e.to_number<double>());
  }
  return true;
}
} // namespace

void RegisterSpriteAtlasLoader() {
  Reflection::Register<SpriteAtlas>();
  Assets::RegisterLoader<SpriteAtlas>(
      {".atlas.json"},
      [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<SpriteAtlas> {
        const std::string where = "Sprite atlas \"" + std::string(path) + "\"";
        auto text = Assets::ReadFile(file);
        if (!text) return nullptr;
        boost::system::error_code ec;
        boost::json::parse_options options;
        options.allow_comments = true;
        options.allow_trailing_commas = true;
        const boost::json::value doc = boost::json::parse(*text, ec, {}, options);
        // Nulls carry a parse error, a root that is not an object and a missing key down to the
        // single test below.
        const boost::json::object* o = ec ? nullptr : doc.if_object();
        const boost::json::value* tex = o ? o->if_contains("texture") : nullptr;
        if (!tex || !tex->is_string()) {
          Log::Error(where + ": needs \"texture\", the resource path of its picture");
          return nullptr;
        }
        auto texture = Assets::Load<Texture2D>(std::string_view(tex->as_string()));
        if (!texture) {
          Log::Error(where + ": the picture \"" + std::string(tex->as_string()) + "\" cannot be loaded");
          return nullptr;
        }
        auto atlas = std::make_shared<SpriteAtlas>(texture);
        if (const auto* list = o->if_contains("sprites"); list && list->is_array()) {
          std::size_t index = 0;
          for (const auto& entry : list->as_array()) {
            // The index also advances for rejected entries, so the third entry of the file is
            // reported as sprites[2] whatever came before it.
            const std::string at = where + " sprites[" + std::to_string(index++) + "]";
            const auto* e = entry.if_object();
            const auto* name = e ? e->if_contains("name") : nullptr;
            float r[4], b[4] = {0, 0, 0, 0}, p[2] = {0.5f, 0.5f};
            // name is null when the entry is not an object, so the test stops before e is
            // dereferenced.
            if (!name || !name->is_string() || !Numbers(e->if_contains("rect"), r, 4)) {
              Log::Error(at + ": needs \"name\" and \"rect\" [x, y, width, height]");
              continue;
            }
            if (e->if_contains("border") && !Numbers(e->if_contains("border"), b, 4))
              Log::Error(at + ": \"border\" is [left, bottom, right, top]; ignored");
            if (e->if_contains("pivot") && !Numbers(e->if_contains("pivot"), p, 2))
              Log::Error(at + ": \"pivot\" is [x, y]; ignored");
            float ppu = 100.0f;
            if (const auto* v = e->if_contains("pixelsPerUnit"); v && v->is_number())
              ppu = float(v->to_number<double>());
            // A false result drops just this sprite; the loop goes on with the next entry.
            atlas->Add(std::string(name->as_string()), Rect(r[0], r[1], r[2], r[3]),
                       Vector4(b[0], b[1], b[2], b[3]), Vector2(p[0], p[1]), ppu);
          }
        }
        return atlas;
      });
}

} // namespace Engine::UI
