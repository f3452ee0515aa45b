#pragma once
// Gives the image widget on its object its sprite when it wakes: the sprite spriteName, or, with
// an atlas path, that sprite of the atlas (both language folder first); with autoResize the image
// then takes the sprite's own size.

#include <functional>
#include <string>
#include <string_view>

#include "library/localization/ui_targets.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace VelPlugin::UI {

class ImageSpriteReassign : public Engine::Component {
public:
  // The sprite of that name in an atlas; set by the UI toolkit's atlas. Unset: no sprite.
  static inline std::function<Update::Asset(const Update::Asset& atlas, std::string_view spriteName)>
      getAtlasSprite;

  std::string atlasPath;
  std::string spriteName;
  bool autoResize = false;
  Engine::Ref<Engine::Component> image; // the image widget found by ReAssign

  void OnWake() override { ReAssign(); }
  void ReAssign();

  std::unique_ptr<Engine::Component> Clone() const override {
    return std::make_unique<ImageSpriteReassign>(*this);
  }
  ImageSpriteReassign() = default;
  ImageSpriteReassign(const ImageSpriteReassign& other)
      : Engine::Component(other), atlasPath(other.atlasPath), spriteName(other.spriteName),
        autoResize(other.autoResize) {}

  BOOST_DESCRIBE_CLASS(ImageSpriteReassign, (Engine::Component), (atlasPath, spriteName, autoResize), (), ())
};
PARKLINE_REFLECT_DECLARE(ImageSpriteReassign);

} // namespace VelPlugin::UI
