/*
 * Records each frame's passes and draws as plain values that can be queried afterwards. BeginFrame
 * must come before a frame's DrawPass calls, since it restarts the pass count. Records are
 * overwritten in place, and the counts, not the vector sizes, tell which belong to the current
 * frame.
 */
#include "platform/render/null_backend.h"

#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"

namespace Engine {

void NullRenderBackend::BeginFrame(const FrameInfo& frame) {
  ++frames_;
  lastFrame_ = frame;
  // Only the count is reset; the old records stay so that their strings and draw lists can be
  // reused.
  passCount_ = 0;
}

void NullRenderBackend::DrawPass(const CameraPass& pass) {
  if (passCount_ == passes_.size()) passes_.emplace_back();
  Pass& p = passes_[passCount_++];
  p.camera.assign(pass.camera ? pass.camera->Name() : std::string_view());
  p.pixelRect = pass.pixelRect;
  p.toTexture = pass.target != nullptr;
  p.lightCount = int(pass.lights.size());
  p.drawCount = 0;
  for (const DrawItem& item : pass.items) {
    if (p.drawCount == p.draws.size()) p.draws.emplace_back();
    Draw& d = p.draws[p.drawCount++];
    d.object.assign(item.renderer ? item.renderer->Name() : std::string_view());
    d.material.assign(item.material->Name());
    d.shader.assign(item.material->GetShader() ? std::string_view(item.material->GetShader()->Name())
                                               : std::string_view());
    d.subMesh = item.subMesh;
    d.renderQueue = item.renderQueue;
    d.sortingLayerValue = item.sortingLayerValue;
    d.sortingOrder = item.sortingOrder;
    d.depth = item.depth;
    d.vertexCount = item.mesh ? item.mesh->VertexCount() : 0;
    // Counts the drawn sub-mesh only, while vertexCount covers the whole mesh; a sub-mesh index
    // out of range gives 0.
    d.triangleCount = item.mesh ? int(item.mesh->Triangles(item.subMesh).size() / 3) : 0;
    d.particleCount = item.particles ? item.particles->ParticleCount() : 0;
    d.localToWorld = item.localToWorld;
  }
}

const NullRenderBackend::Pass* NullRenderBackend::FindPass(std::string_view cameraName) const {
  // The first match wins if cameras share a name. The pointer refers to a reused record, so read
  // it before the next frame begins.
  for (const Pass& p : LastFrame())
    if (p.camera == cameraName) return &p;
  return nullptr;
}

std::vector<std::string> NullRenderBackend::DrawOrder(std::string_view cameraName) const {
  std::vector<std::string> names;
  if (const Pass* p = FindPass(cameraName))
    for (const Draw& d : p->Draws()) names.push_back(d.object);
  return names;
}

} // namespace Engine
