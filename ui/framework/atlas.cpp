/*
 * Gives sprites by name from an atlas made out of the toolkit's own. The registered loader loads
 * the toolkit atlas from the same path, FromSpriteAtlas copies its sprites and their names into
 * two aligned lists, and Build turns those into the map that GetSprite searches.
 */
#include "ui/framework/atlas.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"

#include <algorithm>

namespace VelUI {

void Atlas::Build() {
  // emplace replaces a map that is already there, so a rebuild keeps no entries from older lists.
  Dics.emplace();
  if (SpriteNames.size() != Sprites.size())
    Engine::Log::Error("Atlas: " + std::to_string(Sprites.size()) + " sprites but " +
                       std::to_string(SpriteNames.size()) + " names; only the named pairs are used");
  const std::size_t count = std::min(SpriteNames.size(), Sprites.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!Sprites[i]) {
      Engine::Log::Error("null sprite for " + SpriteNames[i]);
      continue;
    }
    Dics->try_emplace(SpriteNames[i], Sprites[i]); // a repeated name keeps its first sprite
  }
}

std::shared_ptr<Engine::Sprite> Atlas::GetSprite(std::string_view spriteName) {
  // Only a missing map is built here. After a change to the lists, Build must be called again
  // before lookups see it.
  if (!Dics) Build();
  auto found = Dics->find(spriteName);
  return found == Dics->end() ? nullptr : found->second;
}

std::shared_ptr<Atlas> Atlas::FromSpriteAtlas(std::shared_ptr<Engine::UI::SpriteAtlas> source) {
  auto atlas = std::make_shared<Atlas>();
  if (source) {
    for (const auto& sprite : source->Sprites()) {
      atlas->Sprites.push_back(sprite);
      atlas->SpriteNames.push_back(sprite->Name());
    }
  }
  // Moved only now, because the loop above still reads through source.
  atlas->SpriteAtlas = std::move(source);
  atlas->Build();
  return atlas;
}

PARKLINE_REGISTER_STRUCT(Atlas, "Atlas") {}

void RegisterAtlasLoader() {
  Engine::Reflection::Register<Atlas>();
  Engine::Assets::RegisterLoader<Atlas>(
      {".atlas.json"}, [](const std::filesystem::path&, std::string_view path) -> std::shared_ptr<Atlas> {
        auto source = Engine::Assets::Load<Engine::UI::SpriteAtlas>(path);
        if (!source) return nullptr; // the toolkit's loader logged why
        return Atlas::FromSpriteAtlas(std::move(source));
      });
}

} // namespace VelUI
