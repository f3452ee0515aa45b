#pragma once
// The border between the engine's render stage and a drawing backend (the null one that records,
// or a GPU one). Once per frame the stage calls BeginFrame, then DrawPass once per camera in camera
// order with that camera's visible draws already culled and sorted, then EndFrame. Everything
// handed over is valid only during the call.

#include "platform/core/math.h"
#include "platform/render/camera.h"
#include "platform/render/fwd.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <span>

namespace Engine {

// One thing to draw: a sub-mesh with a material placed by a matrix, or a particle system.
struct DrawItem {
  const Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr; // null for particles
  int subMesh = 0;
  const ParticleSystem* particles = nullptr; // set for billboards
  const Material* material = nullptr;        // never null
  const Texture* mainTexture = nullptr;      // the material's "_MainTex" unless the renderer replaces it
  Matrix4x4 localToWorld = Matrix4x4::Identity();
  int renderQueue = 0;
  int sortingLayerValue = 0; // position of the sorting layer in drawing order
  int sortingOrder = 0;
  float depth = 0.0f;         // of the bounds' centre in front of the camera
  std::uint32_t sequence = 0; // order among the camera's candidates: the last tie-break
};

struct LightItem {
  LightType type = LightType::Directional;
  Color color;
  float intensity = 1.0f;
  float range = 0.0f;
  Vector3 position;
  Vector3 direction; // where it shines (directional lights)
};

// One camera's share of the frame.
struct CameraPass {
  const Camera* camera = nullptr;
  Matrix4x4 view;                        // Camera::ViewMatrix
  Matrix4x4 projection;                  // Camera::ProjectionMatrix
  Rect pixelRect;                        // where on the target, in pixels (origin bottom-left)
  const RenderTexture* target = nullptr; // null = the screen
  CameraClear clear = CameraClear::SolidColor;
  Color clearColor;
  std::span<const DrawItem> items; // in drawing order
  std::span<const LightItem> lights;
};

struct FrameInfo {
  std::uint64_t frame = 0; // the World's frame count
  int screenWidth = 0;
  int screenHeight = 0;
};

class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  virtual void BeginFrame(const FrameInfo& /*frame*/) {}
  virtual void DrawPass(const CameraPass& pass) = 0;
  virtual void EndFrame() {}
};

} // namespace Engine
