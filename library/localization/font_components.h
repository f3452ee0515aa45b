#pragma once
// Fonts for text widgets: TextFontReassign gives its text widget the font at fontPath (language
// folder first) when it wakes; TextFontFix tells the reassigned texts below it when a font's
// glyph texture was rebuilt.

#include <functional>
#include <string>

#include "library/localization/ui_targets.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace VelPlugin::UI {

class TextFontReassign : public Engine::Component {
public:
  // When set, fonts come from here (font path -> font) instead of the resources.
  static inline std::function<Update::Asset(const std::string& fontPath)> onFontReq;

  std::string fontPath;
  Engine::Ref<Engine::Component> text; // the text widget found by ReAssign

  void OnWake() override { ReAssign(); }
  // Finds the text widget and sets its font: onFontReq(fontPath) when that hook is set, else the
  // resource at fontPath (language folder first).
  void ReAssign();
  // When the text uses font, it is told that the font's texture changed.
  void UpdateFont(const Update::Asset& font);

  std::unique_ptr<Engine::Component> Clone() const override {
    return std::make_unique<TextFontReassign>(*this);
  }
  TextFontReassign() = default;
  TextFontReassign(const TextFontReassign& other) : Engine::Component(other), fontPath(other.fontPath) {}

  BOOST_DESCRIBE_CLASS(TextFontReassign, (Engine::Component), (fontPath), (), ())
};
PARKLINE_REFLECT_DECLARE(TextFontReassign);

class TextFontFix : public Engine::Component {
public:
  void OnWake() override;
  void OnDestroy() override;
  std::unique_ptr<Engine::Component> Clone() const override { return std::make_unique<TextFontFix>(); }

private:
  FontTextureRebuilt::ListenerId listener_ = 0;
};
PARKLINE_REFLECT_DECLARE(TextFontFix);

} // namespace VelPlugin::UI
