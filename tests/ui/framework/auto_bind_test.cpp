// Binding by index and the authoring naming rule.
#include "platform/assets/instantiate.h"
#include "tests/ui/framework/framework_fixture.h"
#include "ui/framework/auto_bind.h"

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using namespace VelUI;
using Engine::LogLevel;
using Engine::SceneObject;

namespace {

// Adds a helper for named children to the framework fixture, which supplies the world through W()
// and the log through h.
class AutoBindTest : public VelUI::Testing::FrameworkTest {
public:
  // Objects become children of parent in the order of the calls, and the authoring test relies on
  // that order for its expected list.
  SceneObject& Child(SceneObject& parent, const std::string& name) {
    SceneObject& o = W().CreateObject(name, &parent.GetTransform());
    o.AddComponent<Engine::UI::RectTransform>();
    return o;
  }
};

// Looks components up by position and separates the two failures: a position outside the list, and
// an entry that is not of the requested kind.
TEST_F(AutoBindTest, BindingByIndexWithItsTwoErrors) {
  SceneObject& root = W().CreateObject("Screen");
  auto& tool = root.AddComponent<ComponentAutoBindTool>();
  auto& image = Child(root, "Img_Icon").AddComponent<Engine::UI::Image>();
  auto& raw = Child(root, "RImg_Preview").AddComponent<Engine::UI::RawImage>();
  // The list is filled by hand, not by BindChildren, so this test depends on the lookup alone and
  // not on the naming rule.
  tool.m_BindComs = {Engine::Ref<Engine::Component>(image), Engine::Ref<Engine::Component>(raw)};

  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Image>(0), &image);
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::RawImage>(1), &raw); // count - 1 is the last valid index
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Graphic>(1), &raw);  // a base kind fits
  // The entry holds an Image, yet asking for a Transform gives the transform of the object that
  // the Image sits on.
  EXPECT_EQ(tool.GetBindComponent<Engine::Transform>(0), &image.GetTransform());
  EXPECT_EQ(h.Log().Count(LogLevel::Error), 0u);

  struct Case {
    const char* name;
    int index;
    bool wrongKind;
    const char* error;
  };
  // With two entries, 2 is the first index past the end. Index 1 is valid but holds a RawImage,
  // which does not count as an Image, so the message is about the kind.
  const Case cases[] = {
      {"index equal to the count", 2, false, "索引无效"},
      {"negative index", -1, false, "索引无效"},
      {"an image asked where a raw image is", 1, true, "类型无效"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, since two of them expect the same message and an earlier one would
    // satisfy the check.
    h.Log().Clear();
    EXPECT_EQ(tool.GetBindComponent<Engine::UI::Image>(c.index), nullptr);
    EXPECT_TRUE(h.Log().Contains(LogLevel::Error, c.error));
  }
  // A destroyed entry is of no kind any more.
  h.Log().Clear();
  // Destroying the component leaves its slot in the list, so index 0 is still in range and the
  // error is the one for the kind, not for the index.
  W().Destroy(image);
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Image>(0), nullptr);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "类型无效"));
}

// A name is split at underscores: the last part is the base name, and each part before it must be
// a known prefix. "Btn_Img_Close" gives BtnClose of type Button and ImgClose of type Image. A name
// without an underscore is passed over silently.
TEST_F(AutoBindTest, NamingRule) {
  struct Case {
    const char* name;
    bool bound;
    std::vector<std::string> fields, types;
    const char* error; // nullptr: no message
  };
  // "$Txt_Title" shows that a leading "$" is ignored when the prefix is looked up but stays in the
  // field name. "Mask2D_Area" and "Mask_Area" show that one prefix being the start of another
  // causes no mix-up.
  const Case cases[] = {
      {"Btn_Img_Close", true, {"BtnClose", "ImgClose"}, {"Button", "Image"}, nullptr},
      {"Close", false, {}, {}, nullptr},
      {"Foo_Close", false, {}, {}, "Foo_Close的命名中Foo不存在对应的组件类型，绑定失败"},
      // Earlier parts' entries are taken back when a later part fails.
      {"Img_Foo_Close", false, {}, {}, "Img_Foo_Close的命名中Foo不存在对应的组件类型，绑定失败"},
      {"Mask2D_Area", true, {"Mask2DArea"}, {"RectMask2D"}, nullptr},
      {"Mask_Area", true, {"MaskArea"}, {"Mask"}, nullptr},
      {"$Txt_Title", true, {"$TxtTitle"}, {"Text"}, nullptr},
      {"Txt_Title", true, {"TxtTitle"}, {"Text"}, nullptr},
      {"Scroller_List", true, {"ScrollerList"}, {"Pelm.SimpleScroller"}, nullptr},
      {"mask_Area",
       false,
       {},
       {},
       "mask_Area的命名中mask不存在对应的组件类型，绑定失败"}, // matched whole, case too
  };
  DefaultAutoBindRuleHelper rule;
  // Pins the size of the prefix table, so a prefix added to or removed from the rule must be
  // matched here.
  EXPECT_EQ(rule.m_PrefixesDict.size(), 24u);
  SceneObject& root = W().CreateObject("Screen");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.Log().Clear();
    // For "Img_Foo_Close" the Img part succeeds before Foo fails; the lists must then be back to
    // just "Kept", which shows that the rollback removes the new entries and no more.
    std::vector<std::string> fields{"Kept"}, types{"Kept"}; // entries already there stay
    EXPECT_EQ(rule.IsValidBind(Child(root, c.name).GetTransform(), fields, types), c.bound);
    std::vector<std::string> wantFields{"Kept"}, wantTypes{"Kept"};
    wantFields.insert(wantFields.end(), c.fields.begin(), c.fields.end());
    wantTypes.insert(wantTypes.end(), c.types.begin(), c.types.end());
    EXPECT_EQ(fields, wantFields);
    EXPECT_EQ(types, wantTypes);
    if (c.error) {
      EXPECT_TRUE(h.Log().Contains(LogLevel::Error, c.error));
    } else {
      EXPECT_EQ(h.Log().Count(LogLevel::Error), 0u);
    }
  }
}

// The walk is depth first with a parent ahead of its children, so TxtLabel under the panel comes
// before BtnPlay, a later sibling of the panel.
TEST_F(AutoBindTest, AuthoringFillsTheListInWalkOrderWithRegisteredKinds) {
  SceneObject& root = W().CreateObject("Screen");
  auto& tool = root.AddComponent<ComponentAutoBindTool>();
  // Two prefixes on one object give two entries, here slots 0 and 1, both pointing at components
  // of the same icon.
  SceneObject& icon = Child(root, "Img_Rect_Icon");
  auto& image = icon.AddComponent<Engine::UI::Image>();
  SceneObject& panel = Child(root, "Trans_Panel");
  SceneObject& label = Child(panel, "Txt_Label");
  auto& text = label.AddComponent<Engine::UI::Text>();
  Child(panel, "Plain");
  // The name passes the rule, but the component is absent: an error is logged and no slot is used,
  // which is why the button lands at index 4 and not 5.
  Child(root, "Img_Missing"); // no image on it
  SceneObject& button = Child(root, "Btn_Play");
  button.SetActive(false); // inactive children are bound too
  // This Image is not bound, because the object's name carries only the Btn prefix.
  button.AddComponent<Engine::UI::Image>();
  auto& play = button.AddComponent<Engine::UI::Button>();

  std::vector<std::string> fields;
  DefaultAutoBindRuleHelper rule;
  // Names and components are filled side by side: fields[i] is the name for m_BindComs[i], as the
  // checks below confirm pair by pair.
  tool.BindChildren(rule, &fields);
  std::vector<std::string> want{"ImgIcon", "RectIcon", "TransPanel", "TxtLabel", "BtnPlay"};
  EXPECT_EQ(fields, want);
  ASSERT_GE(tool.m_BindComs.size(), 4u);
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Image>(0), &image);
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::RectTransform>(1),
            icon.GetComponent<Engine::UI::RectTransform>());
  EXPECT_EQ(tool.GetBindComponent<Engine::Transform>(2), &panel.GetTransform());
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Text>(3), &text);
  EXPECT_TRUE(h.Log().Contains(LogLevel::Error, "Img_Missing: no Image component for the field ImgMissing"));
  EXPECT_EQ(tool.GetBindComponent<Engine::UI::Button>(4), &play);
}

// The numbers in "ref" are component ids inside the template, and the tool names 12 and 22 before
// the children that define them, so references have to be resolved after the whole tree is known.
TEST_F(AutoBindTest, TemplateReferencesPointAtEachInstancesOwnParts) {
  std::string error;
  auto templ = Engine::ObjectTemplate::Parse(R"({"objects": [{"id": 1, "name": "Screen", "components": [
        {"type": "RectTransform", "id": 2},
        {"type": "ComponentAutoBindTool", "id": 3, "fields": {"m_BindComs": [{"ref": 12}, {"ref": 22}]}}],
      "children": [
        {"id": 11, "name": "Img_Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 12}]},
        {"id": 21, "name": "Txt_Name", "components": [{"type": "RectTransform"}, {"type": "Text", "id": 22}]}]}]})",
                                             "test", &error);
  ASSERT_TRUE(templ) << error;
  SceneObject* a = Engine::Instantiate(W(), *templ);
  // A second instance is needed to show that references are resolved per instance; otherwise both
  // tools could share one object's parts unnoticed.
  SceneObject* b = Engine::Instantiate(W(), *templ);
  auto* toolA = a->GetComponent<ComponentAutoBindTool>();
  auto* toolB = b->GetComponent<ComponentAutoBindTool>();
  EXPECT_EQ(toolA->GetBindComponent<Engine::UI::Image>(0),
            a->GetTransform().GetChild(0)->GetObject().GetComponent<Engine::UI::Image>());
  EXPECT_EQ(toolB->GetBindComponent<Engine::UI::Text>(1),
            b->GetTransform().GetChild(1)->GetObject().GetComponent<Engine::UI::Text>());
  // Copies of an instance get their own references too.
  SceneObject* c = W().Instantiate(*a);
  // Here the source is a live object, not a template, so the copy's reference must move from a's
  // child to c's own child.
  EXPECT_EQ(c->GetComponent<ComponentAutoBindTool>()->GetBindComponent<Engine::UI::Image>(0),
            c->GetTransform().GetChild(0)->GetObject().GetComponent<Engine::UI::Image>());
}

} // namespace
