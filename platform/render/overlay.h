#pragma once
// Passes drawn after every camera of a frame, on top of everything (screen-space UI): a per-World
// service. The render stage calls each drawer, in the order they were added, between the last
// camera pass and EndFrame. Main thread only.

#include "platform/render/render_backend.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

class World;

class RenderOverlays {
public:
  explicit RenderOverlays(World&) {}
  using Drawer = std::function<void(RenderBackend&, const FrameInfo&)>;
  using Id = std::uint64_t;

  Id Add(Drawer drawer) {
    drawers_.push_back({next_, std::move(drawer)});
    return next_++;
  }
  void Remove(Id id) {
    for (auto it = drawers_.begin(); it != drawers_.end(); ++it)
      if (it->id == id) {
        drawers_.erase(it);
        return;
      }
  }
  // What the render stage calls.
  void Draw(RenderBackend& backend, const FrameInfo& frame) {
    for (std::size_t i = 0; i < drawers_.size(); ++i) drawers_[i].fn(backend, frame);
  }

private:
  struct Entry {
    Id id;
    Drawer fn;
  };
  std::vector<Entry> drawers_;
  Id next_ = 1;
};

} // namespace Engine
