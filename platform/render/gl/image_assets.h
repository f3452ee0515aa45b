#pragma once
// Pictures as resources: "UI/Atlas" loads "UI/Atlas.png" (or .jpg) under the asset root as a
// Texture2D, or as a Sprite covering the whole picture (pivot in the middle, 100 pixels per
// unit), once RegisterImageLoaders() has run. Decoding goes through SDL2_image.

#include "platform/reflection/reflect.h"
#include "platform/render/texture.h"

namespace Engine {

// The data bindings of the picture types (asset fields of type Texture2D or Sprite).
PARKLINE_REFLECT_DECLARE(Texture2D);
PARKLINE_REFLECT_DECLARE(Sprite);

// Registers both types and their loaders with the assets. Call once at start-up.
void RegisterImageLoaders();

} // namespace Engine
