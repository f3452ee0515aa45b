// The immediate-mode debug overlay: widgets follow the calls of each frame; a button answers a
// press and release over it.
#include "platform/ui/debug_gui.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/headless_input.h"

#include <string>

namespace Engine::UI::Testing {
namespace {

// Draws a label and, while showButton, a button every frame (as a debug driver does).
class Driver : public Component {
public:
  void OnFrame() override {
    DebugGui& gui = DebugGui::Of(GetWorld());
    gui.Label({10, 10, 200, 40}, "fps 60.00", 32, Color::Green());
    if (showButton && gui.Button({100, 100, 200, 80}, "Next level")) ++clicks;
  }
  bool showButton = true;
  int clicks = 0;
};

class DebugGuiTest : public UiTest {
public:
  DebugGuiTest() : input(h.Use<Engine::Testing::HeadlessInput>().Injector()) {
    driver = &W().CreateObject("Driver").AddComponent<Driver>();
  }
  // Screen pixels from the top-left, as the overlay measures them, to the pointer's bottom-left.
  static Vector2 Top(float x, float y) { return {x, 1920 - y}; }
  InputInjector& input;
  Driver* driver = nullptr;
};

TEST_F(DebugGuiTest, AButtonClicksOnAPressAndReleaseOverIt) {
  struct Case {
    Vector2 press, release;
    int clicks;
  };
  const Case cases[] = {{Top(150, 140), Top(150, 140), 1},
                        {Top(150, 140), Top(500, 500), 0},
                        {Top(500, 500), Top(150, 140), 0},
                        {Top(299, 179), Top(101, 101), 1}};
  for (const Case& c : cases) {
    driver->clicks = 0;
    input.PointerDown(c.press);
    h.Step();
    input.PointerUp(c.release);
    h.Step(2);
    EXPECT_EQ(driver->clicks, c.clicks) << c.press.x << "," << c.press.y;
  }
}

TEST_F(DebugGuiTest, WidgetsShowWhereAndWhileTheyAreCalledOverEverything) {
  h.Step();
  SceneObject* root = W().Find("DebugGui(AUTO)");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetComponent<Canvas>()->SortingOrder(), 32767);
  ASSERT_EQ(root->GetTransform().Children().size(), 2u);
  const SceneObject& label = root->GetTransform().Children()[0]->GetObject();
  const Text* text = label.GetComponentInChildren<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "fps 60.00");
  EXPECT_EQ(text->FontSize(), 32);
  EXPECT_EQ(WorldRect(*label.GetComponent<RectTransform>()), Engine::Rect(10, 1920 - 50, 200, 40));
  EXPECT_FALSE(label.GetComponent<Image>()->Enabled()) << "a label has no background";
  const SceneObject& button = root->GetTransform().Children()[1]->GetObject();
  EXPECT_TRUE(button.ActiveSelf());
  driver->showButton = false;
  h.Step(2);
  EXPECT_FALSE(button.ActiveSelf()) << "not called, not shown";
  EXPECT_TRUE(label.ActiveSelf());
  driver->showButton = true;
  h.Step();
  EXPECT_TRUE(button.ActiveSelf());
  EXPECT_EQ(root->GetTransform().Children().size(), 2u) << "widgets are reused";
}

} // namespace
} // namespace Engine::UI::Testing
