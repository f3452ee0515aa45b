// Input fields edited through injected keys, typed text and input-method composition: insert,
// delete, selection, character limit, content types, password masking, end and cancel.
#include "platform/reflection/type_of.h"
#include "platform/ui/input_field.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_input.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine::UI::Testing {
namespace {

// Builds a 400 x 80 field in the middle of the canvas and wraps the injected input in helpers that
// also step frames, so a test can check the state right after a call. The members are public
// because the lambdas in EditCase work the fixture from outside.
class FieldTest : public UiTest {
public:
  // The injector belongs to the harness h, which the base class has already constructed when this
  // reference is bound.
  FieldTest() : input(h.Use<Engine::Testing::HeadlessInput>().Injector()) {
    Canvas& canvas = MakeCanvas("Canvas");
    Image& box = Make<Image>(canvas.GetTransform(), "Input",
                             {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80}});
    // Anchored to all four sides of the box and shrunk by 20 and 10, which makes the text area 380
    // x 70. The placeholder gets the same rectangle, so both texts lie over each other.
    label = &Make<Text>(box.GetTransform(), "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}});
    placeholder =
        &Make<Text>(box.GetTransform(), "Placeholder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}});
    placeholder->SetText("Enter text...");
    // Both texts cover most of the box. With raycasts off they don't catch the pointer, and the
    // press lands on the box that carries the InputField.
    label->SetRaycastTarget(false);
    placeholder->SetRaycastTarget(false);
    field = &box.GetObject().AddComponent<InputField>();
    field->SetTextComponent(label);
    field->SetPlaceholder(placeholder);
  }
  void Click() {
    // The centre of the screen, inside the box, which spans x 340 to 740 and y 920 to 1000.
    input.Tap({540, 960});
    h.Step(2);
  }
  void Type(const std::string& s) {
    input.TypeText(s);
    h.Step();
  }
  void Key(KeyCode k) {
    input.KeyTap(k);
    h.Step(2);
  }
  // A key pressed while a modifier is held.
  void Chord(KeyCode modifier, KeyCode k) {
    // The modifier goes down a frame before the key and comes up after the key's own frames, so it
    // is held for the whole key tap.
    input.KeyDown(modifier);
    h.Step();
    Key(k);
    input.KeyUp(modifier);
    h.Step();
  }
  // Sets the input method's unfinished text and the cursor within it. An empty string ends the
  // composition without typing anything.
  void Compose(const std::string& s, int cursor) {
    input.Compose(s, cursor);
    h.Step();
  }
  InputInjector& input;
  Text* label = nullptr;
  Text* placeholder = nullptr;
  InputField* field = nullptr;
};

// One edit and its outcome: text is what GetText returns, display is what the label shows, with
// masks and unfinished composition included. The caret counts code points, not bytes: it is 5
// after "abc日本", which is 9 bytes long. A limit of 0 means no limit.
struct EditCase {
  const char* name;
  ContentType content;
  InputType type;
  int limit;
  const char* initial;
  std::function<void(FieldTest&)> edit;
  const char* text;
  const char* display;
  int caret;
};

class Editing : public FieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Editing, KeysAndTypedTextEditTheField) {
  const EditCase& c = GetParam();
  // The content type, input type and limit are set before the initial text, so they are already in
  // force when it arrives.
  field->SetContentType(c.content);
  field->SetInputType(c.type);
  field->SetCharacterLimit(c.limit);
  field->SetText(c.initial);
  // The cases count on the caret standing at the end of the initial text after this click:
  // Backspace turns "hello" into "hell".
  Click();
  // Stops here without focus, since the keys of the case would then have nothing to edit.
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(input.TextInputOn()) << "the field asked for text input";
  c.edit(*this);
  EXPECT_EQ(field->GetText(), c.text);
  EXPECT_EQ(field->DisplayText(), c.display);
  EXPECT_EQ(label->GetText(), c.display);
  EXPECT_EQ(field->CaretPosition(), c.caret);
}

using CT = ContentType;
using IT = InputType;
// Rejected characters are dropped one by one and the rest of the typed string is kept: "-12a3-4"
// leaves "-1234", because a minus is accepted just at the front. Alphanumeric takes ASCII letters
// and digits, so "é" goes as well. Composition text is masked in a password field too: "x" with
// "ab" in composition shows three stars, while the caret stays at 1.
INSTANTIATE_TEST_SUITE_P(Fields, Editing,
                         ::testing::Values(
                             EditCase{"typeAtTheEnd", CT::Standard, IT::Standard, 0, "",
                                      [](FieldTest& t) { t.Type("hello"); }, "hello", "hello", 5},
                             EditCase{"backspace", CT::Standard, IT::Standard, 0, "hello",
                                      [](FieldTest& t) { t.Key(KeyCode::Backspace); }, "hell", "hell", 4},
                             EditCase{"insertInside", CT::Standard, IT::Standard, 0, "hello",
                                      [](FieldTest& t) {
                                        // Two steps left take the caret from 5 to 3, and the
                                        // inserted X moves it on to 4.
                                        t.Key(KeyCode::LeftArrow);
                                        t.Key(KeyCode::LeftArrow);
                                        t.Type("X");
                                      },
                                      "helXlo", "helXlo", 4},
                             EditCase{"deleteAfterTheCaret", CT::Standard, IT::Standard, 0, "hello",
                                      [](FieldTest& t) {
                                        t.Key(KeyCode::Home);
                                        t.Key(KeyCode::Delete);
                                      },
                                      "ello", "ello", 0},
                             EditCase{"selectionIsReplaced", CT::Standard, IT::Standard, 0, "hello",
                                      [](FieldTest& t) {
                                        // Selects "o" and lets go of Shift. The selection must
                                        // outlive that release, because the second Shift and arrow
                                        // extend it to "lo", which the typed "p" then replaces.
                                        t.Chord(KeyCode::LeftShift, KeyCode::LeftArrow);
                                        t.input.KeyDown(KeyCode::LeftShift);
                                        t.Key(KeyCode::LeftArrow);
                                        t.input.KeyUp(KeyCode::LeftShift);
                                        t.Type("p");
                                      },
                                      "help", "help", 4},
                             EditCase{"selectAllAndDelete", CT::Standard, IT::Standard, 0, "hello",
                                      [](FieldTest& t) {
                                        t.Chord(KeyCode::LeftControl, KeyCode::A);
                                        t.Key(KeyCode::Backspace);
                                      },
                                      "", "", 0},
                             EditCase{"characterLimit", CT::Standard, IT::Standard, 5, "",
                                      [](FieldTest& t) { t.Type("abcdefg"); }, "abcde", "abcde", 5},
                             EditCase{"limitCountsCodePoints", CT::Standard, IT::Standard, 5, "abc",
                                      [](FieldTest& t) { t.Type("日本語"); }, "abc日本", "abc日本", 5},
                             EditCase{"integerDigitsAndALeadingMinus", CT::IntegerNumber, IT::Standard, 0, "",
                                      [](FieldTest& t) { t.Type("-12a3-4"); }, "-1234", "-1234", 5},
                             EditCase{"integerMinusOnlyInFront", CT::IntegerNumber, IT::Standard, 0, "12",
                                      [](FieldTest& t) { t.Type("-"); }, "12", "12", 2},
                             EditCase{"alphanumericOnly", CT::Alphanumeric, IT::Standard, 0,
                                      "", [](FieldTest& t) { t.Type("ab c_1é2"); }, "abc12", "abc12", 5},
                             EditCase{"standardDropsControlCharacters", CT::Standard, IT::Standard, 0,
                                      "", [](FieldTest& t) { t.Type("a\tb\nc"); }, "abc", "abc", 3},
                             EditCase{"passwordShowsMasks", CT::Standard, IT::Password, 0,
                                      "", [](FieldTest& t) { t.Type("s3cret"); }, "s3cret", "******", 6},
                             EditCase{"compositionShownNotTyped", CT::Standard, IT::Standard, 0, "ab",
                                      [](FieldTest& t) { t.Compose("ni", 2); }, "ab", "abni", 2},
                             EditCase{"compositionCommitted", CT::Standard, IT::Standard, 0, "ab",
                                      [](FieldTest& t) {
                                        // The sequence of an input method that commits: show the
                                        // unfinished text, clear it, then send the result as typed
                                        // text. "ni" must leave no trace in the field.
                                        t.Compose("ni", 2);
                                        t.Compose("", 0);
                                        t.Type("你");
                                      },
                                      "ab你", "ab你", 3},
                             EditCase{"compositionMaskedInPasswords", CT::Standard, IT::Password, 0, "x",
                                      [](FieldTest& t) { t.Compose("ab", 2); }, "x", "***", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, EnterEndsTheEditAndEscapePutsTheTextBack) {
  std::vector<std::string> ends, changes;
  field->OnEndEdit().Add([&](const std::string& s) { ends.push_back(s); });
  field->OnValueChanged().Add([&](const std::string& s) { changes.push_back(s); });
  // Setting the text from code also raises the change event, which is why "keep" heads the list of
  // changes below.
  field->SetText("keep");
  Click();
  Type("!");
  Key(KeyCode::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(input.TextInputOn());
  EXPECT_EQ(field->GetText(), "keep!");
  Click();
  // The second edit starts from "keep!". Backspace and "?" make it "keep?", and Escape goes back
  // to the text at the start of this edit, not to the "keep" set from code.
  Key(KeyCode::Backspace);
  Type("?");
  EXPECT_EQ(field->GetText(), "keep?");
  Key(KeyCode::Escape);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "keep!");
  // Escape raises the end event as well, with the restored text, and counts as a change, hence the
  // fifth entry below.
  EXPECT_EQ(ends, (std::vector<std::string>{"keep!", "keep!"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"keep", "keep!", "keep", "keep?", "keep!"}));
  // Typing while not edited does nothing.
  Type("zzz");
  EXPECT_EQ(field->GetText(), "keep!");
}

TEST_F(FieldTest, PressingElsewhereEndsTheEdit) {
  Click();
  Type("a");
  // A point outside the box. Unlike Escape, losing the focus this way keeps what was typed.
  input.Tap({100, 100});
  h.Step(2);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(field->GetText(), "a");
}

TEST_F(FieldTest, ThePlaceholderShowsOnlyWhileTheFieldIsEmpty) {
  EXPECT_TRUE(placeholder->Enabled());
  Click();
  // Unfinished text already hides the placeholder, although GetText is still empty; clearing it
  // without a commit brings the placeholder back.
  Compose("k", 1);
  EXPECT_FALSE(placeholder->Enabled());
  Compose("", 0);
  EXPECT_TRUE(placeholder->Enabled());
  Type("k");
  EXPECT_FALSE(placeholder->Enabled());
}

// Checks the ways by which the text could leave the field: events, the label, reflection, a copy
// of the object and the log. Listeners may still be called, but with an empty string.
TEST_F(FieldTest, APasswordReachesNothingButTheGetter) {
  field->SetInputType(InputType::Password);
  std::vector<std::string> heard;
  field->OnValueChanged().Add([&](const std::string& s) { heard.push_back(s); });
  field->OnEndEdit().Add([&](const std::string& s) { heard.push_back(s); });
  Click();
  Type("hunter2");
  Key(KeyCode::Return);
  EXPECT_EQ(field->GetText(), "hunter2");
  for (const std::string& s : heard) EXPECT_EQ(s, "");
  EXPECT_EQ(label->GetText(), "*******");
  const Reflection::TypeInfo& type = Reflection::TypeOf<InputField>();
  const auto* text = type.FindProperty("text");
  ASSERT_NE(text, nullptr);
  // Reads through reflection, as generic code would. The property has to exist and yield a string,
  // but an empty one.
  const Variant read = text->Get(field);
  ASSERT_NE(read.GetString(), nullptr);
  EXPECT_EQ(*read.GetString(), "");
  // A copied object must not carry the password along, so the field of the copy starts empty.
  SceneObject* copy = W().Instantiate(field->GetObject());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<InputField>()->GetText(), "");
  for (const LogLine& line : h.Log().Lines())
    EXPECT_EQ(line.Message.find("hunter2"), std::string::npos) << line.Message;
}

TEST_F(FieldTest, ANonInteractableFieldCannotBeEdited) {
  field->SetInteractable(false);
  Click();
  EXPECT_FALSE(field->IsFocused());
}

TEST_F(FieldTest, TheCaretFollowsTheTextAndBlinks) {
  Click();
  Type("abc");
  h.Step();
  // Finds the caret as the label's last child, so this relies on the field adding it there and on
  // nothing being added after it.
  const RectTransform* caret =
      label->GetTransform().Children().back()->GetObject().GetComponent<RectTransform>();
  ASSERT_NE(caret, nullptr);
  const float atEnd = caret->AnchoredPosition().x;
  Key(KeyCode::Home);
  EXPECT_LT(caret->AnchoredPosition().x, atEnd);
  int shown = 0;
  // Counts the frames in which the caret's image is enabled. The bounds let 21 to 39 of 60 pass,
  // about half; a caret that never blinks would give 60 and a hidden one 0.
  for (int i = 0; i < 60; ++i) {
    h.Step();
    shown += caret->GetObject().GetComponent<Image>()->Enabled() ? 1 : 0;
  }
  EXPECT_GT(shown, 20);
  EXPECT_LT(shown, 40);
}

} // namespace
} // namespace Engine::UI::Testing
