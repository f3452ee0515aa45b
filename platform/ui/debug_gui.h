#pragma once
// The immediate-mode debug overlay: labels and buttons drawn over everything, for the frame-rate
// display and test drivers.
//
// Call Label and Button every frame the widget should show (from a per-frame or late hook); a
// widget not called in a frame is gone in the next. Rectangles are screen pixels measured from
// the top-left corner, as immediate-mode GUIs measure them. Button returns true in the frame the
// pointer is released over it after being pressed over it. Widgets are matched to the calls by
// their order within the frame.
//
// Drawn by a screen overlay canvas of the World ("DebugGui(AUTO)", sorting order 32767) that also
// takes the pointer, so a press on a debug button does not reach the UI or level below.
// Main thread only.

#include "platform/core/math.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Engine {
class World;
class SceneObject;
} // namespace Engine

namespace Engine::UI {

class Canvas;
class Image;
class Text;

class DebugGui {
public:
  explicit DebugGui(World& world);
  ~DebugGui();
  DebugGui(const DebugGui&) = delete;
  DebugGui& operator=(const DebugGui&) = delete;

  static DebugGui& Of(World& world);

  void Label(Rect rect, std::string_view text, int fontSize = 14, Color color = Color::White());
  bool Button(Rect rect, std::string_view text, int fontSize = 14);

  // Widgets shown in the current frame so far.
  int WidgetCount() const { return used_; }

private:
  struct Slot {
    Ref<SceneObject> object;
    Ref<Image> background;
    Ref<Text> label;
    bool armed = false; // pressed over it, not yet released
  };
  Slot& Take(Rect rect, std::string_view text, int fontSize, Color color, bool button);
  void EndFrame();
  Canvas* EnsureCanvas();

  World* world_;
  std::uint64_t stageId_ = 0;
  Ref<Canvas> canvas_;
  std::vector<Slot> slots_;
  int used_ = 0;
};

} // namespace Engine::UI
