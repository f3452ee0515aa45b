#pragma once
// The sprite atlas asset through which screens find sprites by name. The shared UI atlas is the
// resource "UI" (UResources::Load<Atlas>("UI"), or LResources for language-specific images); it is
// read from "UI.atlas.json", the same file the toolkit's SpriteAtlas reads, and its sprites are
// listed there in order. Main thread only.

#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"
#include "platform/ui/sprite_atlas.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VelUI {

class Atlas {
public:
  // The toolkit atlas this asset was made from (kept for the texture's lifetime, not looked at).
  std::shared_ptr<Engine::UI::SpriteAtlas> SpriteAtlas;
  // Index-aligned: SpriteNames[i] names Sprites[i].
  std::vector<std::shared_ptr<Engine::Sprite>> Sprites;
  std::vector<std::string> SpriteNames;
  // Name -> sprite, built at run time (on load and on demand).
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::optional<std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>, NameHash, std::equal_to<>>>
      Dics;

  // Rebuilds Dics: a missing sprite is logged and skipped, a repeated name keeps its first sprite;
  // with fewer names than sprites (or the other way) only the pairs that both lists hold count.
  void Build();
  // The sprite of exactly that name, or null.
  std::shared_ptr<Engine::Sprite> GetSprite(std::string_view spriteName);
  void OnBeforeSerialize() {}

  // Makes the asset from a toolkit atlas: every sprite, in order, under its own name.
  static std::shared_ptr<Atlas> FromSpriteAtlas(std::shared_ptr<Engine::UI::SpriteAtlas> atlas);
};
PARKLINE_REFLECT_DECLARE(Atlas);

// Registers the type and its ".atlas.json" loader (after the toolkit's atlas loader).
void RegisterAtlasLoader();

} // namespace VelUI
