/*
 * Components that adapt scene objects to the current language as they wake: they switch objects on
 * or off, fill in texts and assign fonts and sprites. Nothing here listens for a language change,
 * so the language has to be set before the objects wake. The font and sprite components keep a
 * reference to the widget they found, and TextFontFix passes rebuilt font textures on to the texts
 * below it. PathUtil only works on path strings.
 */
#include <algorithm>

#include "library/localization/font_components.h"
#include "library/localization/image_sprite_reassign.h"
#include "library/localization/localization.h"
#include "library/localization/localized_util.h"
#include "library/localization/lresources.h"
#include "library/localization/path_util.h"
#include "library/localization/show_by_lang.h"
#include "library/localization/text_helper.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace VelPlugin::Localization {

PARKLINE_REGISTER_COMPONENT(ShowByLang, "ShowByLang", Engine::Component) {}

void ShowByLang::OnWake() {
  const bool listed = std::find(langs.begin(), langs.end(), Localization::Language()) != langs.end();
  // With show off the list names the languages to hide in: langs of zh and zht and a current
  // language of en give listed false, so active is true. An empty list counts as not listed.
  const bool active = show ? listed : !listed;
  if (Targets.empty()) {
    GetObject().SetActive(active);
    return;
  }
  for (const Engine::Ref<Engine::SceneObject>& target : Targets)
    if (Engine::SceneObject* object = target.Get()) object->SetActive(active);
}

void ShowByLang::RemapReferences(const Engine::CloneMap& map) {
  for (Engine::Ref<Engine::SceneObject>& target : Targets) map.Remap(target);
}

// Lists the same components that have a PARKLINE_REGISTER_COMPONENT line here; a new one belongs
// in both places.
void RegisterTypes() {
  Engine::Reflection::RegisterAll<ShowByLang, VelLocalization::TextHelper, UI::TextFontReassign,
                                  UI::TextFontFix, UI::ImageSpriteReassign>();
}

} // namespace VelPlugin::Localization

namespace VelLocalization {

PARKLINE_REGISTER_COMPONENT(TextHelper, "TextHelper", Engine::Component) {}

void TextHelper::OnWake() {
  // Without a key the widget keeps the text it already has.
  if (Key.empty()) return;
  if (auto* text = GetComponent<VelPlugin::UI::ILocalizedText>()) {
    text->SetText(LocalizedUtil::ToLocalized(Key));
  } else if (auto* label = GetComponent<Engine::UI::Text>()) {
    // The UI toolkit's own text widget (screen templates).
    label->SetText(LocalizedUtil::ToLocalized(Key));
  }
}

void TextHelper::DebugClean() {
  if (auto* text = GetComponent<VelPlugin::UI::ILocalizedText>()) {
    text->SetText("");
    text->SetFont({});
  }
}

void TextHelper::DebugRecover() {
  auto* text = GetComponent<VelPlugin::UI::ILocalizedText>();
  // Puts the stored text back only into an empty widget, so a text set since DebugClean is kept.
  // The font that DebugClean took away is not restored here.
  if (text && text->GetText().empty()) text->SetText(OriginStringValue);
}

} // namespace VelLocalization

namespace VelPlugin::UI {

PARKLINE_REGISTER_COMPONENT(TextFontReassign, "TextFontReassign", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(TextFontFix, "TextFontFix", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(ImageSpriteReassign, "ImageSpriteReassign", Engine::Component) {}

namespace {

// The widget of interface I on the component's object, with the component that implements it.
template <class I> I* FindWidget(const Engine::Component& self, Engine::Ref<Engine::Component>& keep) {
  I* widget = self.GetComponent<I>();
  // The cast goes sideways from the interface to the component that implements it. It gives null
  // when there is no widget, which also drops a reference kept from an earlier call.
  keep = Engine::Ref<Engine::Component>(dynamic_cast<Engine::Component*>(widget));
  return widget;
}

template <class I> I* KeptWidget(const Engine::Ref<Engine::Component>& keep) {
  return dynamic_cast<I*>(keep.Get());
}

} // namespace

void TextFontReassign::ReAssign() {
  ILocalizedText* widget = FindWidget<ILocalizedText>(*this, text);
  if (!widget) return;
  widget->SetFont(onFontReq ? onFontReq(fontPath) : Localization::LResources::Load(fontPath));
}

void TextFontReassign::UpdateFont(const Update::Asset& font) {
  ILocalizedText* widget = KeptWidget<ILocalizedText>(text);
  // Works on the widget kept by ReAssign, so nothing happens before that has run. The test of font
  // itself keeps an empty font from matching a widget that has none.
  if (widget && font && widget->GetFont() == font) widget->FontTextureChanged();
}

void TextFontFix::OnWake() {
  // The listener holds a reference instead of this, so a call that comes when the component is
  // gone finds null and returns. The texts are looked up at each event, which includes those added
  // after waking.
  Engine::Ref<TextFontFix> self(*this);
  listener_ = FontTextureRebuilt::Add([self](const Update::Asset& font) {
    TextFontFix* fix = self.Get();
    if (!fix) return;
    for (TextFontReassign* reassign : fix->GetObject().GetComponentsInChildren<TextFontReassign>())
      reassign->UpdateFont(font);
  });
}

void TextFontFix::OnDestroy() { FontTextureRebuilt::Remove(listener_); }

void ImageSpriteReassign::ReAssign() {
  ILocalizedImage* widget = FindWidget<ILocalizedImage>(*this, image);
  if (!widget) return;
  Update::Asset sprite;
  if (atlasPath.empty()) {
    // Without an atlas, spriteName is itself the resource path. If the atlas doesn't load or
    // getAtlasSprite is unset, sprite stays empty and is still set below, replacing the old one.
    sprite = Localization::LResources::Load(spriteName);
  } else if (Update::Asset atlas = Localization::LResources::Load(atlasPath)) {
    if (getAtlasSprite) sprite = getAtlasSprite(atlas, spriteName);
  }
  widget->SetSprite(sprite);
  if (autoResize) widget->SetNativeSize();
}

// Gives the part of path after the innermost folder whose name ends in "Resources", or "" when
// there is none. "Assets/Resources/Fonts/a.ttf" is searched from the right: "Fonts" doesn't match,
// "Resources" does, so the result is "Fonts/a.ttf", or "Fonts/a" without the extension.
// "MyResources" matches too.
std::string PathUtil::GetResourcePath(std::string_view path, bool withExt) {
  std::string file(path);
  std::replace(file.begin(), file.end(), '\\', '/');
  std::size_t end = file.rfind('/'); // the folder is file[0, end)
  // end > 0 matters because end - 1 would wrap around at 0 and rfind would search the whole string
  // again.
  for (int level = 0; level < 100 && end != std::string::npos && end > 0; ++level) {
    const std::size_t start = file.rfind('/', end - 1);
    const std::size_t nameStart = start == std::string::npos ? 0 : start + 1;
    const std::string_view folder = std::string_view(file).substr(nameStart, end - nameStart);
    if (folder.size() >= 9 && folder.substr(folder.size() - 9) == "Resources") {
      std::string relative = file.substr(end + 1);
      if (!withExt) {
        const std::size_t slash = relative.rfind('/');
        const std::size_t dot = relative.rfind('.');
        // Only a dot in the file name starts an extension: in "v1.2/icon" the dot at 2 lies before
        // the slash at 4, so nothing is cut.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) relative.resize(dot);
      }
      return relative;
    }
    end = start;
  }
  return "";
}

} // namespace VelPlugin::UI
