// Data bindings of the toolkit's components.
#include "platform/ui/animation_curve.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"

#include "platform/core/utf8.h"
#include "platform/render/camera.h"
#include "platform/render/gl/image_assets.h"
#include "platform/render/render_types.h"

namespace Engine::UI {

// Binds property names used by data to a getter and setter pair on the component. The body
// receives the registration object as type, and a write by name runs the setter, with whatever
// marking or clamping that setter does, instead of storing into a field. The strings are what data
// refers to: a C++ method can be renamed freely, but changing a string leaves data that still uses
// the old name without a match.
PARKLINE_REGISTER_COMPONENT(RectTransform, "RectTransform", Engine::Component) {
  type.Property("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
  type.Property("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
  type.Property("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
  type.Property("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
  type.Property("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
}

PARKLINE_REGISTER_COMPONENT(Canvas, "Canvas", Engine::Component) {
  type.Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode);
  type.Property("worldCamera", &Canvas::WorldCamera, &Canvas::SetWorldCamera);
  type.Property("planeDistance", &Canvas::PlaneDistance, &Canvas::SetPlaneDistance);
  type.Property("overrideSorting", &Canvas::OverrideSorting, &Canvas::SetOverrideSorting);
  // The setter is wrapped in a lambda so the binding sees a plain const std::string& parameter and
  // no return value. The getter stays a member pointer, so the two halves of one property may take
  // different forms.
  type.Property("sortingLayerName", &Canvas::SortingLayerName,
                [](Canvas& c, const std::string& name) { c.SetSortingLayerName(name); });
  type.Property("sortingOrder", &Canvas::SortingOrder, &Canvas::SetSortingOrder);
}

// The empty body still registers the type under its name, but binds no property of it, so nothing
// on a scaler can be set by name through this block. The other empty blocks below work the same
// way.
PARKLINE_REGISTER_COMPONENT(CanvasScaler, "CanvasScaler", Engine::Component) {}

PARKLINE_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup", Engine::Component) {
  type.Property("alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha);
  type.Property("interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable);
  type.Property("blocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
  type.Property("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

PARKLINE_REGISTER_COMPONENT(GraphicRaycaster, "GraphicRaycaster", Engine::Component) {}

// Color and raycastTarget are bound once here. Image, RawImage and Text give Graphic as their base
// in the third macro argument and do not repeat them, so a property meant for every graphic
// belongs in this block.
PARKLINE_REGISTER_COMPONENT(Graphic, "Graphic", Engine::Component) {
  type.Property("color", &Graphic::GetColor, &Graphic::SetColor);
  type.Property("raycastTarget", &Graphic::RaycastTarget, &Graphic::SetRaycastTarget);
}

PARKLINE_REGISTER_COMPONENT(Image, "Image", Graphic) {
  type.Property("sprite", &Image::GetSprite, &Image::SetSprite);
  type.Property("atlas", &Image::Atlas, &Image::SetAtlas);
  type.Property("spriteName", &Image::SpriteName, &Image::SetSpriteName);
  // The string "type" is the image's own property and has nothing to do with the registration
  // object of the same name that the call is made on.
  type.Property("type", &Image::Type, &Image::SetType);
  type.Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod);
  type.Property("fillOrigin", &Image::FillOrigin, &Image::SetFillOrigin);
  type.Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount);
  type.Property("fillClockwise", &Image::FillClockwise, &Image::SetFillClockwise);
  type.Property("fillCenter", &Image::FillCenter, &Image::SetFillCenter);
  type.Property("preserveAspect", &Image::PreserveAspect, &Image::SetPreserveAspect);
}

PARKLINE_REGISTER_COMPONENT(RawImage, "RawImage", Graphic) {
  // The property is narrower than the component: SetTexture and GetTexture deal in Texture here,
  // while data sees a Texture2D. The getter's cast gives null both when no texture is set and when
  // the texture is of another kind, so a null read does not prove that the image is empty. Writing
  // converts the Texture2D pointer up to its base and moves it in.
  type.Property(
      "texture", [](const RawImage& r) { return std::dynamic_pointer_cast<Texture2D>(r.GetTexture()); },
      [](RawImage& r, std::shared_ptr<Texture2D> t) { r.SetTexture(std::move(t)); });
  // The rectangle travels as a Vector4 in the order x, y, width, height, so the last two numbers
  // are a size and not the far corner. For example (0.5, 0, 0.5, 1) starts at x 0.5 and ends at
  // 0.5 + 0.5 = 1, covering the half with the larger x. Getter and setter must keep the same
  // order, or a value read and written back would change.
  type.Property(
      "uvRect",
      [](const RawImage& r) {
        const Rect u = r.UVRect();
        return Vector4(u.x, u.y, u.width, u.height);
      },
      [](RawImage& r, Vector4 v) { r.SetUVRect(Rect(v.x, v.y, v.z, v.w)); });
  type.Property("sourceCamera", &RawImage::SourceCamera, &RawImage::SetSourceCamera);
}

PARKLINE_REGISTER_COMPONENT(Text, "Text", Graphic) {
  // The lambda fixes the setter's form to a const std::string& parameter, as the sorting layer
  // name does on Canvas.
  type.Property("text", &Text::GetText, [](Text& t, const std::string& s) { t.SetText(s); });
  type.Property("font", &Text::GetFont, &Text::SetFont);
  type.Property("fontSize", &Text::FontSize, &Text::SetFontSize);
  type.Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle);
  type.Property("lineSpacing", &Text::LineSpacing, &Text::SetLineSpacing);
  type.Property("alignment", &Text::Alignment, &Text::SetAlignment);
  type.Property("horizontalOverflow", &Text::HorizontalOverflow, &Text::SetHorizontalOverflow);
  type.Property("verticalOverflow", &Text::VerticalOverflow, &Text::SetVerticalOverflow);
  type.Property("supportRichText", &Text::SupportRichText, &Text::SetSupportRichText);
  type.Property("maxVisibleCharacters", &Text::MaxVisibleCharacters, &Text::SetMaxVisibleCharacters);
}

PARKLINE_REGISTER_COMPONENT(RectMask2D, "RectMask2D", Engine::Component) {}

PARKLINE_REGISTER_COMPONENT(Mask, "Mask", Engine::Component) {
  type.Property("showMaskGraphic", &Mask::ShowMaskGraphic, &Mask::SetShowMaskGraphic);
}

// A value type, not a component: it is registered because Selectable exposes a whole block through
// its "colors" property. Its body binds no members, so the single colours have no names of their
// own here.
PARKLINE_REGISTER_STRUCT(ColorBlock, "ColorBlock") {}

// Shared base of Button, Toggle, Slider, Scrollbar and InputField, which name it in their third
// argument. Interactable, transition, colors and targetGraphic are therefore bound only here.
PARKLINE_REGISTER_COMPONENT(Selectable, "Selectable", Engine::Component) {
  type.Property("interactable", &Selectable::Interactable, &Selectable::SetInteractable);
  type.Property("transition", &Selectable::GetTransition, &Selectable::SetTransition);
  type.Property("colors", &Selectable::Colors, &Selectable::SetColors);
  type.Property("targetGraphic", &Selectable::TargetGraphic, &Selectable::SetTargetGraphic);
}

PARKLINE_REGISTER_COMPONENT(Button, "Button", Selectable) {}

PARKLINE_REGISTER_COMPONENT(Toggle, "Toggle", Selectable) {
  type.Property("isOn", &Toggle::IsOn, &Toggle::SetIsOn);
  // The data name "graphic" leads to CheckGraphic, not to the targetGraphic that comes from
  // Selectable. A toggle thus has two separate graphic references, and data has to use the right
  // name for each.
  type.Property("graphic", &Toggle::CheckGraphic, &Toggle::SetCheckGraphic);
  type.Property("group", &Toggle::Group, &Toggle::SetGroup);
}

PARKLINE_REGISTER_COMPONENT(ToggleGroup, "ToggleGroup", Engine::Component) {
  type.Property("allowSwitchOff", &ToggleGroup::AllowSwitchOff, &ToggleGroup::SetAllowSwitchOff);
}

PARKLINE_REGISTER_COMPONENT(Slider, "Slider", Selectable) {
  type.Property("direction", &Slider::Direction, &Slider::SetDirection);
  type.Property("minValue", &Slider::MinValue, &Slider::SetMinValue);
  type.Property("maxValue", &Slider::MaxValue, &Slider::SetMaxValue);
  type.Property("wholeNumbers", &Slider::WholeNumbers, &Slider::SetWholeNumbers);
  type.Property("value", &Slider::Value, &Slider::SetValue);
  type.Property("fillRect", &Slider::FillRect, &Slider::SetFillRect);
  type.Property("handleRect", &Slider::HandleRect, &Slider::SetHandleRect);
}

// Direction, value and handleRect share their names with Slider's properties but are bound again,
// because the common base Selectable has none of them. A change to one block does not carry over
// to the other.
PARKLINE_REGISTER_COMPONENT(Scrollbar, "Scrollbar", Selectable) {
  type.Property("direction", &Scrollbar::Direction, &Scrollbar::SetDirection);
  type.Property("value", &Scrollbar::Value, &Scrollbar::SetValue);
  type.Property("size", &Scrollbar::Size, &Scrollbar::SetSize);
  type.Property("numberOfSteps", &Scrollbar::NumberOfSteps, &Scrollbar::SetNumberOfSteps);
  type.Property("handleRect", &Scrollbar::HandleRect, &Scrollbar::SetHandleRect);
}

// Registered as a value type for the "padding" property of LayoutGroup, again without named
// members.
PARKLINE_REGISTER_STRUCT(RectOffset, "RectOffset") {}

PARKLINE_REGISTER_COMPONENT(LayoutElement, "LayoutElement", Engine::Component) {
  type.Property("ignoreLayout", &LayoutElement::IgnoreLayout, &LayoutElement::SetIgnoreLayout);
  type.Property("minWidth", &LayoutElement::MinWidth, &LayoutElement::SetMinWidth);
  type.Property("minHeight", &LayoutElement::MinHeight, &LayoutElement::SetMinHeight);
  type.Property("preferredWidth", &LayoutElement::PreferredWidth, &LayoutElement::SetPreferredWidth);
  type.Property("preferredHeight", &LayoutElement::PreferredHeight, &LayoutElement::SetPreferredHeight);
  type.Property("flexibleWidth", &LayoutElement::FlexibleWidth, &LayoutElement::SetFlexibleWidth);
  type.Property("flexibleHeight", &LayoutElement::FlexibleHeight, &LayoutElement::SetFlexibleHeight);
}

PARKLINE_REGISTER_COMPONENT(LayoutGroup, "LayoutGroup", Engine::Component) {
  type.Property("padding", &LayoutGroup::Padding, &LayoutGroup::SetPadding);
  type.Property("childAlignment", &LayoutGroup::ChildAlignment, &LayoutGroup::SetChildAlignment);
}

// Middle layer between LayoutGroup and the two concrete groups below. Both of those have empty
// bodies, so all five properties that set them up beyond padding and childAlignment are bound
// here, through the short alias G.
PARKLINE_REGISTER_COMPONENT(HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup", LayoutGroup) {
  using G = HorizontalOrVerticalLayoutGroup;
  type.Property("spacing", &G::Spacing, &G::SetSpacing);
  type.Property("childControlWidth", &G::ChildControlWidth, &G::SetChildControlWidth);
  type.Property("childControlHeight", &G::ChildControlHeight, &G::SetChildControlHeight);
  type.Property("childForceExpandWidth", &G::ChildForceExpandWidth, &G::SetChildForceExpandWidth);
  type.Property("childForceExpandHeight", &G::ChildForceExpandHeight, &G::SetChildForceExpandHeight);
}

PARKLINE_REGISTER_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup", HorizontalOrVerticalLayoutGroup) {
}
PARKLINE_REGISTER_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup", HorizontalOrVerticalLayoutGroup) {}

PARKLINE_REGISTER_COMPONENT(GridLayoutGroup, "GridLayoutGroup", LayoutGroup) {
  type.Property("cellSize", &GridLayoutGroup::CellSize, &GridLayoutGroup::SetCellSize);
  // The grid derives straight from LayoutGroup, so it does not get the "spacing" bound for the
  // horizontal and vertical groups and binds its own, with GetSpacing as the getter.
  type.Property("spacing", &GridLayoutGroup::GetSpacing, &GridLayoutGroup::SetSpacing);
  type.Property("startCorner", &GridLayoutGroup::StartCorner, &GridLayoutGroup::SetStartCorner);
  type.Property("startAxis", &GridLayoutGroup::StartAxis, &GridLayoutGroup::SetStartAxis);
  type.Property("constraint", &GridLayoutGroup::Constraint, &GridLayoutGroup::SetConstraint);
  type.Property("constraintCount", &GridLayoutGroup::ConstraintCount, &GridLayoutGroup::SetConstraintCount);
}

PARKLINE_REGISTER_COMPONENT(ContentSizeFitter, "ContentSizeFitter", Engine::Component) {
  type.Property("horizontalFit", &ContentSizeFitter::HorizontalFit, &ContentSizeFitter::SetHorizontalFit);
  type.Property("verticalFit", &ContentSizeFitter::VerticalFit, &ContentSizeFitter::SetVerticalFit);
}

PARKLINE_REGISTER_COMPONENT(ScrollRect, "ScrollRect", Engine::Component) {
  type.Property("content", &ScrollRect::Content, &ScrollRect::SetContent);
  type.Property("viewport", &ScrollRect::Viewport, &ScrollRect::SetViewport);
  type.Property("horizontal", &ScrollRect::Horizontal, &ScrollRect::SetHorizontal);
  type.Property("vertical", &ScrollRect::Vertical, &ScrollRect::SetVertical);
  type.Property("movementType", &ScrollRect::GetMovementType, &ScrollRect::SetMovementType);
  type.Property("elasticity", &ScrollRect::Elasticity, &ScrollRect::SetElasticity);
  type.Property("inertia", &ScrollRect::Inertia, &ScrollRect::SetInertia);
  type.Property("decelerationRate", &ScrollRect::DecelerationRate, &ScrollRect::SetDecelerationRate);
  type.Property("horizontalScrollbar", &ScrollRect::HorizontalScrollbar, &ScrollRect::SetHorizontalScrollbar);
  type.Property("verticalScrollbar", &ScrollRect::VerticalScrollbar, &ScrollRect::SetVerticalScrollbar);
}

// Starting text goes in through SetTextWithoutNotify, while the remaining properties use the
// field's ordinary setters.
PARKLINE_REGISTER_COMPONENT(InputField, "InputField", Selectable) {
  // Data sets the starting text; reading it by name gives nothing for a password field.
  type.Property(
      "text",
      [](const InputField& f) {
        // The input type is tested at each read, so changing inputType takes effect on the next
        // one. An empty result can mean a password field or a field with no text, and copying a
        // password field by reading this property and writing it elsewhere copies an empty string.
        return f.GetInputType() == InputType::Password ? std::string() : f.GetText();
      },
      [](InputField& f, const std::string& s) { f.SetTextWithoutNotify(s); });
  type.Property("characterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit);
  type.Property("contentType", &InputField::GetContentType, &InputField::SetContentType);
  type.Property("inputType", &InputField::GetInputType, &InputField::SetInputType);
  // The field holds the mask as one decoded character, while data holds it as UTF-8 text, so both
  // directions convert.
  type.Property(
      "maskCharacter", [](const InputField& f) { return Utf8::Encode(f.MaskCharacter()); },
      [](InputField& f, const std::string& s) {
        // Read offset for the decoder, starting at the first byte. It is not used afterwards,
        // since only one character is wanted.
        std::size_t pos = 0;
        // Only the first character counts: "*#" sets '*', and a character of several bytes is
        // decoded as a whole instead of by its first byte. An empty string has nothing to decode
        // and leaves the current mask character in place.
        if (!s.empty()) f.SetMaskCharacter(Utf8::DecodeNext(s, pos));
      });
  type.Property("textComponent", &InputField::TextComponent, &InputField::SetTextComponent);
  type.Property("placeholder", &InputField::Placeholder, &InputField::SetPlaceholder);
  type.Property("caretColor", &InputField::CaretColor, &InputField::SetCaretColor);
  type.Property("selectionColor", &InputField::SelectionColor, &InputField::SetSelectionColor);
}

// Makes the toolkit's types known to reflection in one call. A binding block above is not enough
// for this function to cover its type: a new component must also be added to one of these lists.
void RegisterTypes() {
  // Bases stand before the types derived from them, here Graphic before Image, RawImage and Text.
  // The later lists keep to this too: Selectable comes before InputField, which is in the third
  // list, and LayoutGroup before its descendants.
  Reflection::RegisterAll<RectTransform, Canvas, CanvasScaler, CanvasGroup, GraphicRaycaster, Graphic, Image,
                          RawImage, Text, RectMask2D, Mask>();
  Reflection::RegisterAll<ColorBlock, Selectable, Button, Toggle, ToggleGroup, Slider, Scrollbar>();
  Reflection::RegisterAll<RectOffset, LayoutElement, LayoutGroup, HorizontalOrVerticalLayoutGroup,
                          HorizontalLayoutGroup, VerticalLayoutGroup, GridLayoutGroup, ContentSizeFitter,
                          ScrollRect, InputField>();
  Reflection::RegisterAll<Keyframe, AnimationCurve>();
  // Text binds a font and Image an atlas as properties, so the loaders for both kinds of asset are
  // registered together with the types.
  RegisterFontLoader();
  RegisterSpriteAtlasLoader();
}

} // namespace Engine::UI
