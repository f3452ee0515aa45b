#pragma once
// The render stage of a World: once per frame (FrameStage::Render, which a headless World skips)
// it takes every enabled camera in order of depth (then enabling order), finds the renderers that
// camera sees and hands them to the backend in drawing order.
//
// Seen by a camera: an enabled renderer on an active object (not marked for destruction) whose layer is in
// the camera's culling mask, that has something to draw, whose bounds lie inside the camera's view volume and
// whose depth is within the camera's cull distance for that layer (when one is set). One draw per material: a
// MeshRenderer draws sub-mesh i with material i; the others draw with their first material (or their type's
// default one).
//
// Drawing order within a camera: by render queue (lower first); then by sorting layer, then sorting
// order; then opaque draws front to back and transparent ones (queue above 2500) back to front;
// the rest in the order the renderers were enabled and their materials listed.
//
// After the last camera the World's RenderOverlays (overlay.h) draw on top (screen-space UI).
//
// Nothing here allocates once its buffers have grown to the scene's size. Main thread only.

#include "platform/render/render_backend.h"
#include "platform/scene/fwd.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

class RenderSystem {
public:
  // Joins the World's Render stage. Must not outlive the World or the backend.
  RenderSystem(World& world, RenderBackend& backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // Renders one frame now (what the stage does; headless tools and tests call it themselves).
  void Render();
  // The draws one camera would get now, culled and sorted (valid until the next call or Render).
  std::span<const DrawItem> CollectDraws(const Camera& camera);

private:
  void CollectLights();

  World* world_;
  RenderBackend* backend_;
  std::uint64_t stageId_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<DrawItem> items_;
  std::vector<LightItem> lights_;
};

} // namespace Engine
