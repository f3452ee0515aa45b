/*
 * Serves an immediate-mode interface from retained scene objects. Each Label or Button call goes
 * through Take, which claims the slot at the cursor used_, building its objects when there are
 * none, and then refreshes place, text and colour. EndFrame runs in the input stage, hides the
 * slots that were not claimed and rewinds the cursor. A slot outlives the frame, so a press can be
 * remembered until its release, provided the calls keep their order.
 */
#include "platform/ui/debug_gui.h"

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace Engine::UI {

namespace {
constexpr Color ButtonColor{0.25f, 0.27f, 0.32f, 0.9f};
constexpr Color ButtonHover{0.35f, 0.38f, 0.45f, 0.95f};
constexpr Color ButtonDown{0.16f, 0.17f, 0.2f, 0.95f};
} // namespace

DebugGui::DebugGui(World& world) : world_(&world) {
  // After the input of a frame, the widgets the last frame did not ask for go.
  stageId_ = world.AddFrameStage(
      FrameStage::Input, [this](World&) { EndFrame(); }, 100);
}

DebugGui::~DebugGui() { world_->RemoveFrameStage(stageId_); }

DebugGui& DebugGui::Of(World& world) { return world.Service<DebugGui>(); }

Canvas* DebugGui::EnsureCanvas() {
  if (Canvas* c = canvas_.Get()) return c;
  SceneObject& o = world_->CreateObject("DebugGui(AUTO)");
  world_->KeepAcrossLoads(o);
  Canvas& c = o.AddComponent<Canvas>();
  c.SetSortingOrder(32767);
  o.AddComponent<GraphicRaycaster>();
  EventSystem::Of(*world_);
  canvas_ = &c;
  // The slots' widgets were children of the former canvas, so they are dropped and rebuilt under
  // the new one.
  slots_.clear();
  return &c;
}

void DebugGui::EndFrame() {
  // With five slots and three calls, slots 3 and 4 are switched off but kept, so showing them
  // again creates nothing.
  for (std::size_t i = std::size_t(used_); i < slots_.size(); ++i)
    if (SceneObject* o = slots_[i].object.Get(); o && o->ActiveSelf()) o->SetActive(false);
  used_ = 0;
}

DebugGui::Slot& DebugGui::Take(Rect rect, std::string_view text, int fontSize, Color color, bool button) {
  Canvas* canvas = EnsureCanvas();
  // A slot whose object has gone is replaced in place, so the widgets after it keep their index
  // and their armed state.
  if (std::size_t(used_) >= slots_.size() || !slots_[std::size_t(used_)].object) {
    Slot s;
    SceneObject& o = world_->CreateObject("Widget", &canvas->GetTransform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    s.background = &o.AddComponent<Image>();
    SceneObject& l = world_->CreateObject("Label", &o.GetTransform());
    RectTransform& lr = l.AddComponent<RectTransform>();
    lr.SetAnchorMin({0, 0});
    lr.SetAnchorMax({1, 1});
    lr.SetSizeDelta({-4, 0});
    s.label = &l.AddComponent<Text>();
    s.label->SetRaycastTarget(false);
    s.label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    s.label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    s.object = &o;
    if (std::size_t(used_) < slots_.size())
      slots_[std::size_t(used_)] = std::move(s);
    else
      slots_.push_back(std::move(s));
  }
  Slot& s = slots_[std::size_t(used_++)];
  SceneObject& o = *s.object;
  if (!o.ActiveSelf()) o.SetActive(true);
  RectTransform& rt = *o.GetComponent<RectTransform>();
  // From the top-left corner to the canvas's bottom-left pixels.
  const float scale = canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
  // With a screen 1080 high, scale 2 and a rect at y 10 with height 30, the bottom edge lands at
  // (1080 - 10 - 30) / 2 = 520.
  rt.SetAnchoredPosition({rect.x / scale, (float(Screen::Height()) - rect.y - rect.height) / scale});
  rt.SetSizeDelta({rect.width / scale, rect.height / scale});
  Image& bg = *s.background;
  // A label's background stays disabled, and its text is no raycast target.
  bg.SetEnabled(button);
  Text& label = *s.label;
  if (label.GetText() != text) label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetColor(color);
  label.SetAlignment(button ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft);
  return s;
}

void DebugGui::Label(Rect rect, std::string_view text, int fontSize, Color color) {
  Slot& s = Take(rect, text, fontSize, color, false);
  // The slot may have served a pressed button before; a leftover flag could give a later button in
  // it a click without a press.
  s.armed = false;
}

bool DebugGui::Button(Rect rect, std::string_view text, int fontSize) {
  Slot& s = Take(rect, text, fontSize, Color::White(), true);
  // The pointer in top-left pixels.
  const Vector2 p = Input::PointerPosition();
  const Vector2 q{p.x, float(Screen::Height()) - p.y};
  const bool inside = q.x >= rect.XMin() && q.x <= rect.XMax() && q.y >= rect.YMin() && q.y <= rect.YMax();
  // The press is handled before the release, so both arriving in one frame still click. A press
  // elsewhere disarms the button.
  if (Input::PointerPressed()) s.armed = inside;
  bool clicked = false;
  if (Input::PointerReleased()) {
    clicked = s.armed && inside;
    s.armed = false;
  }
  s.background->SetColor(s.armed && inside ? ButtonDown : inside ? ButtonHover : ButtonColor);
  return clicked;
}

} // namespace Engine::UI
