/*
 * Registers the demo's components, turns show arguments into text, and lays out and runs the five
 * stack buttons. In each frame OnFrame takes the rectangles from ButtonRects, draws one button in
 * each and hands the index of a pressed one to Press, which starts the matching stack action. That
 * index is the only link between them, so the rectangles, ButtonLabels and the cases in Press must
 * keep the same order.
 */
#include "ui/demo/demo_screens.h"

#include "platform/assets/assets.h"
#include "platform/render/screen.h"
#include "platform/ui/debug_gui.h"

#include <algorithm>

namespace VelUI::Demo {

PARKLINE_REGISTER_COMPONENT(MsgTest, "MsgTest", Engine::Component) {}
PARKLINE_REGISTER_COMPONENT(ActivePanelDialog, "ActivePanelDialog", UIBehaviour) {}

void RegisterDemoScreens() {
  Engine::Reflection::RegisterAll<MsgTest, ActivePanelDialog>();
  RegisterShowArgs<ActivePanelDialog>();
}

// any_cast matches the exact stored type, so a float or a string literal ends as "?". An empty
// argument and an empty reference both give "null".
std::string ArgText(const std::any& a) {
  if (const int* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (const double* d = std::any_cast<double>(&a)) {
    std::string s = std::to_string(*d);
    // to_string writes six decimals: 45.0 arrives as "45.000000", is cut to "45." here and loses
    // its point on the next line.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  if (const std::string* s = std::any_cast<std::string>(&a)) return *s;
  if (const auto* o = std::any_cast<Engine::Ref<Engine::SceneObject>>(&a)) return *o ? (*o)->Name() : "null";
  if (const auto* s = std::any_cast<Engine::Ref<UIStack>>(&a)) return *s ? (*s)->Name() : "null";
  return a.has_value() ? "?" : "null";
}

UITemplate UIStackTest::Load(const char* path) { return Engine::Assets::Load<Engine::ObjectTemplate>(path); }

std::array<Engine::Rect, 5> UIStackTest::ButtonRects(int screenWidth, int screenHeight) {
  // A size of zero or less counts as 1, which keeps unit above zero.
  const float w = float(std::max(screenWidth, 1)), h = float(std::max(screenHeight, 1));
  // Sized for a 540-pixel short side and scaled with it, so the labels stay readable.
  const float unit = std::min(w, h) / 540.0f;
  const float margin = 14.0f * unit, gap = 10.0f * unit, height = 54.0f * unit;
  std::array<Engine::Rect, 5> rects{};
  // A square screen counts as portrait. At 1080 by 1920 unit is 2, the buttons are 502 wide, the
  // rows start at 1528, and the fifth button stands alone in the middle at x 289.
  if (w <= h) {
    const float width = (w - 2.0f * margin - gap) / 2.0f;
    const float top = h - margin - 3.0f * height - 2.0f * gap;
    for (int i = 0; i < 5; ++i) {
      const int row = i / 2, column = i % 2;
      const float x = i == 4 ? (w - width) / 2.0f : margin + float(column) * (width + gap);
      rects[std::size_t(i)] = {x, top + float(row) * (height + gap), width, height};
    }
  } else {
    const float width = 250.0f * unit;
    const float top = (h - 5.0f * height - 4.0f * gap) / 2.0f;
    for (int i = 0; i < 5; ++i)
      rects[std::size_t(i)] = {w - margin - width, top + float(i) * (height + gap), width, height};
  }
  return rects;
}

void UIStackTest::Press(int index) {
  switch (index) {
  case 0: MainButton(); break;
  case 1: DialogButton(); break;
  case 2: OtherButton(); break;
  case 3: BackButton(); break;
  case 4: MainAgainButton(); break;
  default: break;
  }
}

void UIStackTest::OnFrame() {
  auto& gui = Engine::UI::DebugGui::Of(GetWorld());
  const auto rects = ButtonRects(Engine::Screen::Width(), Engine::Screen::Height());
  // The rectangles share one height, so the first speaks for all. A height of 54 gives size 22;
  // 108 would give 45 and is held at 30.
  const int fontSize = int(std::min(rects[0].height * 0.42f, 30.0f));
  for (int i = 0; i < 5; ++i)
    if (gui.Button(rects[std::size_t(i)], ButtonLabels[std::size_t(i)], fontSize)) Press(i);
}

} // namespace VelUI::Demo
