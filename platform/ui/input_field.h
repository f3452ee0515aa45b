#pragma once
// A single-line text input field.
//
// A click on the field starts editing (IsFocused(): "is being edited"); the field then takes the
// keyboard: typed text (SDL text input, UTF-8) goes in at the caret, replacing the selection;
// what an input method is still composing is shown at the caret (underlined) and only joins the
// text when committed. Backspace and Delete remove (held: repeat), Left and Right move the caret
// (with Shift: extend the selection), Home and End jump, Ctrl+A selects everything. Enter ends
// editing and raises the end-edit event; Escape puts back the text the edit started with and
// ends it too; pressing anywhere else ends it as Enter does.
//
// Content types filter what is typed or set: Standard takes every character but control
// characters, IntegerNumber digits and one leading '-', Alphanumeric ASCII letters and digits.
// characterLimit (code points; 0 = none) cuts what would go past it. The placeholder graphic shows
// only while the field is empty and nothing is being composed.
//
// Password mode shows one maskCharacter per character (the composition too) and keeps the text
// to the getter alone: the events then carry an empty string (listeners call GetText()), a copy
// of the field (Clone, templates) starts empty, the text is never logged, and the memory of
// replaced text is overwritten. Main thread only.

#include "platform/core/math.h"
#include "platform/core/signal.h"
#include "platform/input/key_code.h"
#include "platform/reflection/reflect.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::UI {

class Text;
class Graphic;
class Image;

enum class ContentType : std::uint8_t { Standard, IntegerNumber, Alphanumeric };
BOOST_DESCRIBE_ENUM(ContentType, Standard, IntegerNumber, Alphanumeric)
enum class InputType : std::uint8_t { Standard, Password };
BOOST_DESCRIBE_ENUM(InputType, Standard, Password)

class InputField : public Selectable, public IPointerClickHandler {
public:
  InputField() = default;
  ~InputField() override;

  // The text (UTF-8). Setting it filters it by the content type and limit, and keeps an edit open.
  std::string GetText() const;
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);

  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type);
  InputType GetInputType() const { return inputType_; }
  void SetInputType(InputType type);
  char32_t MaskCharacter() const { return mask_; }
  void SetMaskCharacter(char32_t c);

  // The text that shows the value, and the graphic shown while it is empty.
  const Ref<Text>& TextComponent() const { return textComponent_; }
  void SetTextComponent(Ref<Text> text);
  const Ref<Graphic>& Placeholder() const { return placeholder_; }
  void SetPlaceholder(Ref<Graphic> placeholder);
  Color CaretColor() const { return caretColor_; }
  void SetCaretColor(Color c) { caretColor_ = c; }
  Color SelectionColor() const { return selectionColor_; }
  void SetSelectionColor(Color c) { selectionColor_ = c; }

  // Being edited.
  bool IsFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  // Caret and selection in code points; the selection runs between the anchor and the caret.
  int CaretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  int SelectionAnchor() const { return anchor_; }
  void SetSelection(int anchor, int caret);
  void SelectAll() { SetSelection(0, int(text_.size())); }
  // What the input method is composing (UTF-8; not part of the text yet).
  std::string CompositionText() const;
  // What the text component shows.
  const std::string& DisplayText() const { return display_; }

  // Both carry the text (an empty string in password mode).
  Signal<const std::string&>& OnValueChanged() { return onValueChanged_; }
  Signal<const std::string&>& OnEndEdit() { return onEndEdit_; }

  // ---- editing steps (the frame runs them from the input; tests may call them) ----
  void Insert(std::u32string_view typed);
  void Backspace();
  void Delete();
  void MoveCaret(int by, bool extend);
  void SetComposition(std::u32string_view composing, int cursor);

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override;
  void RemapReferences(const CloneMap& map) override;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new InputField(*this));
  }
  BOOST_DESCRIBE_CLASS(InputField, (Selectable), (), (), ())

protected:
  InputField(const InputField& other);

private:
  bool Accepts(char32_t c, int at) const;
  // Filters and limits a run of characters for insertion at position at (replacing nothing).
  std::u32string Filter(std::u32string_view in, int at, std::size_t room) const;
  void Replace(std::u32string next);
  void Changed(bool notify);
  void UpdateLabel();
  void UpdateCaretGraphics();
  void EnsureCaretGraphics();
  void Wipe(std::u32string& s);
  void End(bool cancelled);
  bool Repeats(int slot, KeyCode key);
  float CaretX(int index) const;
  bool HasSelection() const { return anchor_ != caret_; }
  void DeleteSelection();

  std::u32string text_;
  std::u32string original_; // at the start of the edit, for Escape
  std::u32string composition_;
  int compositionCursor_ = 0;
  std::string display_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  InputType inputType_ = InputType::Standard;
  char32_t mask_ = U'*';
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  Color caretColor_{0.2f, 0.2f, 0.25f, 1.0f};
  Color selectionColor_{0.66f, 0.81f, 1.0f, 0.75f};
  Ref<Image> caretGraphic_;
  Ref<Image> selectionGraphic_;
  bool focused_ = false;
  int caret_ = 0;
  int anchor_ = 0;
  float blink_ = 0.0f;
  float held_[4] = {};
  Signal<const std::string&> onValueChanged_;
  Signal<const std::string&> onEndEdit_;
};

PARKLINE_REFLECT_DECLARE(InputField);

} // namespace Engine::UI
