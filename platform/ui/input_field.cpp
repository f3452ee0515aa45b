/*
 * Turns keyboard and input-method state into edits of one string of code points and mirrors the
 * result into a Text component. While the field is focused, OnFrame polls the keys and calls the
 * editing steps; these pass a new string to Replace, correct caret_ and anchor_, and report
 * through Changed. UpdateLabel derives the shown string from text_, composition_ and the mask, so
 * composing text stays out of text_. ActivateInputField opens an edit and End closes it, by commit
 * or by cancel. OnLateFrame places the caret and selection images from the characters as laid out.
 */
#include "platform/ui/input_field.h"

#include "platform/core/utf8.h"
#include "platform/input/input.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

constexpr float RepeatDelay = 0.5f;   // held key: first repeat after this long
constexpr float RepeatPeriod = 0.05f; // then this often
constexpr float BlinkPeriod = 1.0f;   // caret on for half of it

std::u32string ToCodePoints(std::string_view s) { return Utf8::ToUtf32(s); }

// Covers 0x00 to 0x1F, 0x7F and 0x80 to 0x9F. Line breaks and tabs fall in the first range, which
// keeps the text on a single line.
bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

} // namespace

// Copies settings and references only. Focus, caret, composition, caret images and signal
// listeners start at their defaults, so a copy is not being edited and makes its own caret images
// when it is first focused.
InputField::InputField(const InputField& other)
    : Selectable(other), characterLimit_(other.characterLimit_), contentType_(other.contentType_),
      inputType_(other.inputType_), mask_(other.mask_), textComponent_(other.textComponent_),
      placeholder_(other.placeholder_), caretColor_(other.caretColor_),
      selectionColor_(other.selectionColor_) {
  // A secret stays with the field it was typed into.
  if (inputType_ != InputType::Password) text_ = other.text_;
}

InputField::~InputField() {
  Wipe(text_);
  Wipe(original_);
  Wipe(composition_);
}

// The fill has to come before clear(), which only resets the length and would leave the characters
// in the buffer.
void InputField::Wipe(std::u32string& s) {
  std::fill(s.begin(), s.end(), U'\0');
  s.clear();
}

// The copy constructor takes the references as they are, so until this runs a clone still points
// at the source's text and placeholder.
void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  map.Remap(textComponent_);
  map.Remap(placeholder_);
}

std::string InputField::GetText() const { return Utf8::FromUtf32(text_); }
std::string InputField::CompositionText() const { return Utf8::FromUtf32(composition_); }

bool InputField::Accepts(char32_t c, int at) const {
  if (IsControl(c)) return false;
  switch (contentType_) {
  case ContentType::Standard: return true;
  case ContentType::Alphanumeric:
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  case ContentType::IntegerNumber:
    if (c >= U'0' && c <= U'9') return true;
    return c == U'-' && at == 0;
  }
  return false;
}

// Positions count accepted characters, not input characters. For IntegerNumber at position 0,
// "a-5" gives "-5", because the dropped 'a' leaves '-' at position 0, while "1-2" gives "12",
// because '-' would land at position 1. The '-' check also reads text_, so callers must first take
// out whatever is being replaced. A room of 0 returns an empty string.
std::u32string InputField::Filter(std::u32string_view in, int at, std::size_t room) const {
  std::u32string out;
  for (char32_t c : in) {
    if (out.size() >= room) break;
    const int pos = at + int(out.size());
    if (!Accepts(c, pos)) continue;
    // One '-' only, and only in front of everything (text after it included).
    if (contentType_ == ContentType::IntegerNumber && c == U'-' &&
        (text_.find(U'-') != std::u32string::npos || out.find(U'-') != std::u32string::npos))
      continue;
    out.push_back(c);
  }
  return out;
}

void InputField::Replace(std::u32string next) {
  Wipe(text_);
  text_ = std::move(next);
  Wipe(next);
}

// Listeners are told only if the filtered result differs from the old text, so setting an equal
// value, or one that filters down to it, raises nothing.
void InputField::SetText(std::string_view text) {
  const std::u32string before = text_;
  SetTextWithoutNotify(text);
  if (text_ != before) Changed(true);
  std::u32string copy = before;
  Wipe(copy);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  std::u32string in = ToCodePoints(text);
  // With no limit the input's own length is enough room, because Filter never lengthens its input.
  const std::size_t room = characterLimit_ > 0 ? std::size_t(characterLimit_) : in.size();
  // Filter against an empty field: the whole text is new.
  std::u32string old;
  // Swapping text_ out keeps a '-' in the old value from blocking one in the new. It is swapped
  // back afterwards so that Replace can wipe it.
  old.swap(text_);
  std::u32string next = Filter(in, 0, room);
  text_.swap(old);
  Wipe(in);
  Replace(std::move(next));
  caret_ = std::min(caret_, int(text_.size()));
  anchor_ = std::min(anchor_, int(text_.size()));
  // Outside an edit the caret follows the end of the text; during one it stays where it was,
  // limited to the new length.
  if (!focused_) caret_ = anchor_ = int(text_.size());
  UpdateLabel();
}

// Negative limits become 0, which means no limit. Text that is already too long is cut at once,
// and listeners hear of it; raising the limit changes no text.
void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  if (characterLimit_ > 0 && int(text_.size()) > characterLimit_) {
    std::u32string next = text_.substr(0, std::size_t(characterLimit_));
    Replace(std::move(next));
    caret_ = std::min(caret_, characterLimit_);
    anchor_ = std::min(anchor_, characterLimit_);
    Changed(true);
  }
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  // Runs the existing text through the new filter. Going from Standard to IntegerNumber, "a-12b3"
  // becomes "-123", and the value event is raised because the text changed.
  SetText(GetText());
}

void InputField::SetInputType(InputType type) {
  inputType_ = type;
  UpdateLabel();
}

void InputField::SetMaskCharacter(char32_t c) {
  if (c == 0 || IsControl(c)) return;
  mask_ = c;
  UpdateLabel();
}

void InputField::SetTextComponent(Ref<Text> text) {
  textComponent_ = std::move(text);
  // Typed angle brackets are text, not markup.
  if (Text* t = textComponent_.Get()) t->SetSupportRichText(false);
  UpdateLabel();
}

void InputField::SetPlaceholder(Ref<Graphic> placeholder) {
  placeholder_ = std::move(placeholder);
  UpdateLabel();
}

// The label is refreshed before the listeners run, so they can already read the new DisplayText().
// Resetting blink_ makes the caret visible right after an edit.
void InputField::Changed(bool notify) {
  UpdateLabel();
  blink_ = 0.0f;
  if (!notify) return;
  // A separate string, built before the first call, so a listener that sets the text again does
  // not alter the argument the later ones receive.
  const std::string value = inputType_ == InputType::Password ? std::string() : GetText();
  onValueChanged_.EmitThrough(
      [](const auto& call) {
        Guard(call);
        return true;
      },
      value);
}

// Builds the shown string on a copy. With text "ab", the caret at 1 and "xy" composing, it is
// "axyb", or four mask characters in password mode. Masking comes after the insertion so that the
// composition is hidden too.
void InputField::UpdateLabel() {
  std::u32string shown = text_;
  if (!composition_.empty())
    shown.insert(std::size_t(std::clamp(caret_, 0, int(shown.size()))), composition_);
  if (inputType_ == InputType::Password) std::fill(shown.begin(), shown.end(), mask_);
  display_ = Utf8::FromUtf32(shown);
  Wipe(shown);
  if (Text* t = textComponent_.Get()) t->SetText(display_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty() && composition_.empty());
}

void InputField::SetCaretPosition(int position) { SetSelection(position, position); }

// Out-of-range positions are clamped, not refused. The anchor may lie after the caret, so code
// that needs a range takes the minimum and maximum of the two.
void InputField::SetSelection(int anchor, int caret) {
  const int n = int(text_.size());
  anchor_ = std::clamp(anchor, 0, n);
  caret_ = std::clamp(caret, 0, n);
  blink_ = 0.0f;
}

// Leaves notification to the caller, so that Insert can delete and insert as one change. With
// anchor_ equal to caret_ it erases nothing.
void InputField::DeleteSelection() {
  const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  std::u32string next = text_;
  next.erase(std::size_t(a), std::size_t(b - a));
  Replace(std::move(next));
  caret_ = anchor_ = a;
}

void InputField::Insert(std::u32string_view typed) {
  if (typed.empty()) return;
  // Taken before the selection goes, so replacing a selection raises one event, and none if the
  // result equals the old text.
  const std::u32string before = text_;
  if (HasSelection()) DeleteSelection();
  // Measured after the selection is deleted, so the replaced characters free their room: with a
  // limit of 5, "abcde" and two characters selected, two new ones fit.
  const std::size_t room =
      characterLimit_ > 0 ? std::size_t(std::max(0, characterLimit_ - int(text_.size()))) : typed.size();
  std::u32string add = Filter(typed, caret_, room);
  std::u32string next = text_;
  next.insert(std::size_t(caret_), add);
  Replace(std::move(next));
  caret_ += int(add.size());
  anchor_ = caret_;
  Wipe(add);
  if (text_ != before) Changed(true);
  std::u32string copy = before;
  Wipe(copy);
}

void InputField::Backspace() {
  if (HasSelection()) {
    DeleteSelection();
    Changed(true);
  } else if (caret_ > 0) {
    // Selects the one character before the caret and reuses DeleteSelection. With the caret at 3,
    // the range 2..3 goes and the caret ends at 2.
    anchor_ = caret_ - 1;
    DeleteSelection();
    Changed(true);
  }
}

void InputField::Delete() {
  if (HasSelection()) {
    DeleteSelection();
    Changed(true);
  } else if (caret_ < int(text_.size())) {
    // The mirror of Backspace: with the caret at 3, the range 3..4 goes and the caret stays at 3.
    anchor_ = caret_ + 1;
    DeleteSelection();
    Changed(true);
  }
}

void InputField::MoveCaret(int by, bool extend) {
  int to = caret_ + by;
  // Without Shift, an arrow over a selection lands on its near end.
  if (!extend && HasSelection()) to = by < 0 ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
  to = std::clamp(to, 0, int(text_.size()));
  caret_ = to;
  // When extending, the anchor stays put and the selection grows or shrinks at the caret's end.
  if (!extend) anchor_ = to;
  blink_ = 0.0f;
}

void InputField::SetComposition(std::u32string_view composing, int cursor) {
  Wipe(composition_);
  composition_ = composing;
  compositionCursor_ = std::clamp(cursor, 0, int(composition_.size()));
  // Starting a composition replaces the selection, as typing would. Changed already refreshes the
  // label, hence the early return.
  if (!composition_.empty() && HasSelection()) {
    DeleteSelection();
    Changed(true);
    return;
  }
  UpdateLabel();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  // The snapshot that End restores on Escape. It is taken once per edit, because a second
  // activation returns above.
  original_ = text_;
  caret_ = anchor_ = int(text_.size());
  blink_ = 0.0f;
  for (float& h : held_) h = 0.0f;
  Rect area;
  if (const RectTransform* rt = GetObject().GetComponent<RectTransform>()) {
    const auto c = rt->GetWorldCorners();
    // Corners 0 and 2 are opposite, so they span the field's rectangle. Without a RectTransform
    // the default area is passed.
    area = Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
  }
  Input::SetTextInput(true, area);
  UpdateCaretGraphics();
}

void InputField::DeactivateInputField() {
  if (focused_) End(false);
}

// focused_ is cleared first, so a listener that calls DeactivateInputField from either event does
// not enter End again. The end-edit event is raised for a cancelled edit too, after the value
// event for the restored text.
void InputField::End(bool cancelled) {
  focused_ = false;
  // Has to precede Changed and UpdateLabel, which would otherwise still draw the unfinished
  // composition.
  Wipe(composition_);
  if (cancelled && text_ != original_) {
    Replace(std::u32string(original_));
    Changed(true);
  }
  Wipe(original_);
  caret_ = anchor_ = int(text_.size());
  UpdateLabel();
  UpdateCaretGraphics();
  Input::SetTextInput(false);
  const std::string value = inputType_ == InputType::Password ? std::string() : GetText();
  onEndEdit_.EmitThrough(
      [](const auto& call) {
        Guard(call);
        return true;
      },
      value);
}

void InputField::OnWake() {
  Selectable::OnWake();
  // Cloning copies textComponent_ without going through SetTextComponent, so markup is turned off
  // here as well.
  if (Text* t = textComponent_.Get()) t->SetSupportRichText(false);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  // Ends the edit as a commit, so disabling a focused field raises the end-edit event.
  DeactivateInputField();
  Selectable::OnDisable();
}

// Unlike End, this only gives up text input: no event is raised and no label or caret image is
// touched.
void InputField::OnDestroy() {
  if (focused_) {
    focused_ = false;
    Input::SetTextInput(false);
  }
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

// True on the frame the key goes down, then on repeats while it is held. Each key needs its own
// slot, since held_ keeps its time. Unscaled time keeps the repeat rate independent of the game's
// time scale.
bool InputField::Repeats(int slot, KeyCode key) {
  if (Input::KeyPressed(key)) {
    held_[slot] = 0.0f;
    return true;
  }
  if (!Input::KeyHeld(key)) {
    held_[slot] = 0.0f;
    return false;
  }
  const float before = held_[slot];
  held_[slot] += GetWorld().GetClock().UnscaledDeltaTime();
  if (held_[slot] < RepeatDelay) return false;
  // One step per repeat period crossed this frame (at most one, so a stall does not burst).
  return std::floor((held_[slot] - RepeatDelay) / RepeatPeriod) !=
             std::floor((before - RepeatDelay) / RepeatPeriod) ||
         before < RepeatDelay;
}

void InputField::OnFrame() {
  Selectable::OnFrame();
  if (!focused_) return;
  // A field that stops being interactable during an edit commits what it has; the keys and text of
  // this frame are not applied.
  if (!IsInteractable()) {
    End(false);
    return;
  }
  blink_ += GetWorld().GetClock().UnscaledDeltaTime();
  if (Input::KeyPressed(KeyCode::Escape)) {
    End(true);
    return;
  }
  if (Input::KeyPressed(KeyCode::Return) || Input::KeyPressed(KeyCode::KeypadEnter)) {
    End(false);
    return;
  }
  const bool shift = Input::KeyHeld(KeyCode::LeftShift) || Input::KeyHeld(KeyCode::RightShift);
  const bool ctrl = Input::KeyHeld(KeyCode::LeftControl) || Input::KeyHeld(KeyCode::RightControl);
  // Runs ahead of the deletion keys and typed text, so these act on the whole selection even
  // within the same frame.
  if (ctrl && Input::KeyPressed(KeyCode::A)) SelectAll();
  if (Repeats(0, KeyCode::Backspace)) Backspace();
  if (Repeats(1, KeyCode::Delete)) Delete();
  if (Repeats(2, KeyCode::LeftArrow)) MoveCaret(-1, shift);
  if (Repeats(3, KeyCode::RightArrow)) MoveCaret(1, shift);
  if (Input::KeyPressed(KeyCode::Home)) MoveCaret(-int(text_.size()), shift);
  if (Input::KeyPressed(KeyCode::End)) MoveCaret(int(text_.size()), shift);
  const std::string& typed = Input::TextInput();
  const std::string& composing = Input::Composition();
  if (!typed.empty()) {
    std::u32string in = ToCodePoints(typed);
    // Insert may refresh the label, which includes composition_; clearing it first keeps committed
    // text from appearing beside the composition it came from.
    if (!composition_.empty()) Wipe(composition_);
    Insert(in);
    Wipe(in);
  }
  std::u32string nowComposing = ToCodePoints(composing);
  // Equal text is skipped, so idle frames do not rebuild the label.
  if (nowComposing != composition_) SetComposition(nowComposing, Input::CompositionCursor());
  Wipe(nowComposing);
}

void InputField::OnLateFrame() {
  if (focused_ || caretGraphic_) UpdateCaretGraphics();
}

// Makes both images once, as children of the text object. Anchors and pivot on its left edge make
// the anchored x a distance from that edge, which is what CaretX returns. They are no raycast
// targets, so they do not catch clicks.
void InputField::EnsureCaretGraphics() {
  Text* t = textComponent_.Get();
  if (!t || caretGraphic_) return;
  auto make = [&](const char* name) -> Image& {
    SceneObject& o = GetWorld().CreateObject(name, &t->GetTransform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 1.0f});
    rt.SetPivot({0.0f, 0.5f});
    Image& img = o.AddComponent<Image>();
    img.SetRaycastTarget(false);
    return img;
  };
  selectionGraphic_ = &make("Selection");
  caretGraphic_ = &make("Caret");
}

// Gives the left edge of character index, measured from the text rectangle's left edge: with XMin
// at -50 and a character at -30, the result is 20. An index past the last character gives that
// character's right edge. With no characters the alignment decides, its value modulo 3 choosing
// left (0), centre (1) or right (2).
float InputField::CaretX(int index) const {
  const Text* t = textComponent_.Get();
  if (!t) return 0.0f;
  const auto& chars = t->Characters();
  const Engine::Rect r = t->GetRectTransform() ? t->GetRectTransform()->GetRect() : Engine::Rect{};
  float x = r.XMin();
  if (index < int(chars.size()))
    x = chars[std::size_t(index)].x;
  else if (!chars.empty())
    x = chars.back().x + chars.back().advance;
  else if (int(t->Alignment()) % 3 == 1)
    x = r.Center().x;
  else if (int(t->Alignment()) % 3 == 2)
    x = r.XMax();
  return x - r.XMin();
}

void InputField::UpdateCaretGraphics() {
  // Images are made only once a field is focused, so one that is never edited adds no objects to
  // the scene.
  if (focused_) EnsureCaretGraphics();
  Image* caret = caretGraphic_.Get();
  Image* sel = selectionGraphic_.Get();
  if (!caret || !sel) return;
  if (!focused_) {
    caret->SetEnabled(false);
    sel->SetEnabled(false);
    return;
  }
  // The text's characters as laid out now (typing this frame rebuilt it).
  UISystem::Of(GetWorld()).UpdateGraphics(false);
  const int shownCaret = caret_ + compositionCursor_;
  const float cx = CaretX(shownCaret);
  RectTransform* crt = caret->GetRectTransform();
  crt->SetSizeDelta({2.0f, -4.0f});
  // The bar is 2 units wide and its pivot is on its left, so the shift by 1 centres it on the
  // character boundary: 20 gives 19 to 21.
  crt->SetAnchoredPosition({cx - 1.0f, 0.0f});
  caret->SetColor(caretColor_);
  // Shown in the first half of each period: at 0.3 and 1.2 seconds it is on, at 0.7 it is off.
  caret->SetEnabled(std::fmod(blink_, BlinkPeriod) < BlinkPeriod * 0.5f);
  // The selection, or the composition (underlined) while the input method composes.
  int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
  bool underline = false;
  if (!composition_.empty()) {
    a = caret_;
    b = caret_ + int(composition_.size());
    underline = true;
  }
  sel->SetEnabled(a != b);
  if (a != b) {
    const float x0 = CaretX(a), x1 = CaretX(b);
    RectTransform* srt = sel->GetRectTransform();
    // One image serves as both underline and selection box, so each branch sets anchor, pivot,
    // size, position and colour in full; a value left from the other would misplace it.
    if (underline) {
      srt->SetAnchorMax({0.0f, 0.0f});
      srt->SetPivot({0.0f, 0.0f});
      srt->SetSizeDelta({x1 - x0, 2.0f});
      srt->SetAnchoredPosition({x0, 2.0f});
      sel->SetColor(caretColor_);
    } else {
      srt->SetAnchorMax({0.0f, 1.0f});
      srt->SetPivot({0.0f, 0.5f});
      srt->SetSizeDelta({x1 - x0, -4.0f});
      srt->SetAnchoredPosition({x0, 0.0f});
      sel->SetColor(selectionColor_);
    }
  }
}

} // namespace Engine::UI
