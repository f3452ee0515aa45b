#pragma once
// The backend for tests and tools: draws nothing and records what would have been drawn in the last
// frame, camera by camera, in drawing order. Names are copied into storage kept from frame to
// frame, so recording allocates nothing once a scene's frame has been seen.

#include "platform/render/render_backend.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class NullRenderBackend : public RenderBackend {
public:
  struct Draw {
    std::string object;   // the renderer's object's name
    std::string material; // material name
    std::string shader;   // shader name, "" without a shader
    int subMesh = 0;
    int renderQueue = 0;
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    float depth = 0.0f;
    int vertexCount = 0;   // of the mesh drawn
    int triangleCount = 0; // of the sub-mesh drawn
    int particleCount = 0; // billboards
    Matrix4x4 localToWorld;
  };
  struct Pass {
    std::string camera; // the camera's object's name
    Rect pixelRect;
    bool toTexture = false;
    int lightCount = 0;
    std::span<const Draw> Draws() const { return {draws.data(), drawCount}; }

  private:
    friend class NullRenderBackend;
    std::vector<Draw> draws;
    std::size_t drawCount = 0;
  };

  // The passes of the last frame drawn, in camera order.
  std::span<const Pass> LastFrame() const { return {passes_.data(), passCount_}; }
  // The pass of the camera on the object of that name in the last frame; null when none.
  const Pass* FindPass(std::string_view cameraName) const;
  // Object names in drawing order for that camera in the last frame (empty without the pass).
  std::vector<std::string> DrawOrder(std::string_view cameraName) const;
  // Frames begun since the backend was made.
  std::uint64_t FrameCount() const { return frames_; }
  std::uint64_t LastFrameNumber() const { return lastFrame_.frame; }

  void BeginFrame(const FrameInfo& frame) override;
  void DrawPass(const CameraPass& pass) override;

private:
  std::vector<Pass> passes_;
  std::size_t passCount_ = 0;
  std::uint64_t frames_ = 0;
  FrameInfo lastFrame_;
};

} // namespace Engine
