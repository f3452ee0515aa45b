/*
 * Connects .png and .jpg files to the asset system as textures and sprites, with the sprite loader
 * asking the assets for the texture of the same path before it cuts a sprite from it.
 */
#include "platform/render/gl/image_assets.h"

#include "platform/assets/assets.h"
#include "platform/render/gl/gl_backend.h"

namespace Engine {

PARKLINE_REGISTER_STRUCT(Texture2D, "Texture2D") {}
PARKLINE_REGISTER_STRUCT(Sprite, "Sprite") {}

void RegisterImageLoaders() {
  Reflection::RegisterAll<Texture2D, Sprite>();
  Assets::RegisterLoader<Texture2D>({".png", ".jpg"},
                                    [](const std::filesystem::path& file, std::string_view path) {
                                      return LoadPicture(file, std::string(path));
                                    });
  Assets::RegisterLoader<Sprite>(
      {".png", ".jpg"},
      [](const std::filesystem::path& file, std::string_view path) -> std::shared_ptr<Sprite> {
        // The sprite shares the texture of the same path.
        auto texture = Assets::Load<Texture2D>(path);
        // Decodes the file directly when the assets yield no texture; the sprite fails only if
        // this fails too.
        if (!texture) texture = LoadPicture(file, std::string(path));
        if (!texture) return nullptr;
        // The rectangle is in pixels: a 64 x 32 picture gives Rect(0, 0, 64, 32).
        auto sprite =
            Sprite::Create(texture, Rect(0.0f, 0.0f, float(texture->Width()), float(texture->Height())));
        if (sprite) sprite->SetName(std::string(path));
        return sprite;
      });
}

} // namespace Engine
