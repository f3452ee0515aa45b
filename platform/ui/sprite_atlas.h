#pragma once
// Sprite atlases: one texture and named sprites cut from it, loaded by resource path.
//
// "UI/Gallery" loads "UI/Gallery.atlas.json":
//   { "texture": "UI/GalleryTexture",                  // a picture resource (UI/GalleryTexture.png)
//     "sprites": [ { "name": "panel", "rect": [x, y, w, h],      // pixels, origin bottom-left
//                    "border": [left, bottom, right, top],        // nine-slice, pixels (optional)
//                    "pivot": [0.5, 0.5], "pixelsPerUnit": 100 } ] }   // (optional)
// A sprite also draws on a world-space SpriteRenderer. Names are unique; a repeated name keeps the
// first sprite (logged). Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::UI {

class SpriteAtlas {
public:
  explicit SpriteAtlas(std::shared_ptr<Texture2D> texture) : texture_(std::move(texture)) {}
  const std::shared_ptr<Texture2D>& GetTexture() const { return texture_; }
  // The sprite of that name, or null.
  std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
  // Adds a sprite cut from the texture; false (logged) for a repeated name.
  bool Add(std::string name, Rect rect, Vector4 border = {}, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f);
  int Count() const { return int(sprites_.size()); }
  const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }

private:
  std::shared_ptr<Texture2D> texture_;
  std::vector<std::shared_ptr<Sprite>> sprites_;
};

PARKLINE_REFLECT_DECLARE(SpriteAtlas);

// Registers the ".atlas.json" loader (the texture comes through the Texture2D loader).
void RegisterSpriteAtlasLoader();

} // namespace Engine::UI
