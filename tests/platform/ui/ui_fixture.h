/*
 * Builds small UI scenes for tests and reads back where their rectangles landed. UiTest sets the
 * size of Screen, which is reached through static calls and not through the world, so the
 * destructor resets it before the next test. MakeCanvas creates a root or nested canvas, MakeRect
 * fills a child's RectTransform from a RectSpec, and Make calls MakeRect and adds a graphic to the
 * same object.
 */
#pragma once
// A headless World with a 1080 x 1920 screen and helpers that build canvases and widgets.

#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/support/headless_world.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::UI::Testing {

struct RectSpec {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0.0f, 0.0f};
  // Handed over as the size delta, so it is the full size only while both anchors coincide, as the
  // defaults do: a 100 x 100 box centred in its parent.
  Vector2 size{100.0f, 100.0f};
};

class UiTest : public ::testing::Test {
public:
  UiTest() { Screen::SetSize(1080, 1920); }
  ~UiTest() override { Screen::Reset(); }

  World& W() { return h.GetWorld(); }
  UISystem& Ui() { return UISystem::Of(W()); }

  Canvas& MakeCanvas(const std::string& name, int order = 0, Transform* parent = nullptr) {
    SceneObject& o = W().CreateObject(name, parent);
    Canvas& c = o.AddComponent<Canvas>();
    o.AddComponent<GraphicRaycaster>();
    c.SetSortingOrder(order);
    // A nested canvas asks to be sorted by the order just set; a root canvas keeps the default.
    if (parent) c.SetOverrideSorting(true);
    return c;
  }

  RectTransform& MakeRect(Transform& parent, const std::string& name, const RectSpec& spec) {
    SceneObject& o = W().CreateObject(name, &parent);
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin(spec.anchorMin);
    rt.SetAnchorMax(spec.anchorMax);
    rt.SetPivot(spec.pivot);
    rt.SetSizeDelta(spec.size);
    rt.SetAnchoredPosition(spec.position);
    return rt;
  }

  template <class G = Image> G& Make(Transform& parent, const std::string& name, const RectSpec& spec = {}) {
    RectTransform& rt = MakeRect(parent, name, spec);
    return rt.GetObject().AddComponent<G>();
  }

  Engine::Testing::HeadlessWorld h;
};

// Lower-left and upper-right world corners (screen pixels on an overlay canvas).
inline Engine::Rect WorldRect(const RectTransform& rt) {
  const auto c = rt.GetWorldCorners();
  return Engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

} // namespace Engine::UI::Testing
