#pragma once
// What the localisation components need of UI widgets, until the UI toolkit lands: its text and
// image components implement these interfaces (next to Engine::Component), and its font module
// raises FontTextureRebuilt. Fonts, sprites and atlases travel as type-erased assets.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/resources/asset.h"

namespace VelPlugin::UI {

// A text widget.
class ILocalizedText {
public:
  virtual ~ILocalizedText() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(std::string text) = 0;
  virtual Update::Asset GetFont() const = 0;
  // An empty asset removes the font.
  virtual void SetFont(Update::Asset font) = 0;
  // The font's glyph texture was rebuilt: the widget rebuilds its mesh.
  virtual void FontTextureChanged() = 0;
};

// An image widget.
class ILocalizedImage {
public:
  virtual ~ILocalizedImage() = default;
  virtual Update::Asset GetSprite() const = 0;
  virtual void SetSprite(Update::Asset sprite) = 0;
  // Sizes the widget to its sprite's own pixel size.
  virtual void SetNativeSize() = 0;
};

// The engine's global "font texture rebuilt" notice, with the font. Main thread only.
class FontTextureRebuilt {
public:
  using Listener = std::function<void(const Update::Asset& font)>;
  using ListenerId = std::uint64_t;
  static ListenerId Add(Listener listener);
  static void Remove(ListenerId id);
  // Calls every listener (one that throws is logged, the others still run).
  static void Raise(const Update::Asset& font);
};

} // namespace VelPlugin::UI
