#pragma once
// The OpenGL 3.3 core backend of the render stage. Draws each camera pass in the order given
// (the render stage has already culled and sorted): opaque queues with depth writes, transparent
// ones (queue above 2500) blended by alpha without depth writes. Built-in shaders by name:
//   "Unlit/Color"             material colour x vertex colour
//   "Unlit/Texture"           main texture x colour x vertex colour
//   "Lit/Simple"              as Unlit/Texture, lit by up to 4 directional and 4 point lights
//                             (unlit where the mesh has no normals, fully bright without lights)
//   "Unlit/Sprite/Opaque"     textured, vertex-coloured; texels under half alpha are dropped
//   "Unlit/Sprite/Transparent", "UI/Default"   textured, vertex-coloured, blended
//   "UI/Default-Grey"         the same in grey
//   "Particles/Simple"        camera-facing billboards, a soft dot without a texture
// Other registered names are drawn by the closest of these (by their words: Particle, Sprite,
// UI, Lit, Texture), a material without a shader as "Unlit/Color".
//
// GPU copies of meshes and textures are made on first draw and refreshed when the CPU data
// changes (Mesh::Version, Texture2D::UploadPending / Version); copies not drawn for a while are
// freed. The GL context must be current on the calling thread for the backend's whole life.
// Main thread only.

#include "platform/render/render_backend.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Engine {

class GlRenderBackend : public RenderBackend {
public:
  // Compiles the shaders; nullptr (logged) when the context cannot build them.
  static std::unique_ptr<GlRenderBackend> Create();
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  void BeginFrame(const FrameInfo& frame) override;
  void DrawPass(const CameraPass& pass) override;
  void EndFrame() override;

  // The screen's pixels as drawn so far this frame (call after the render stage, before the
  // window's Swap), row 0 the top row, alpha 255.
  std::vector<Color32> ReadScreen(int& width, int& height) const;
  // The same written to a PNG file; false (logged) when it cannot be written.
  bool CaptureScreen(const std::filesystem::path& file) const;

  struct Stats {
    int passes = 0;
    int draws = 0;       // draw calls of the last frame
    int meshUploads = 0; // meshes copied to the GPU in the last frame
    int textureUploads = 0;
    int particles = 0;    // billboards drawn in the last frame
    int cachedMeshes = 0; // GPU copies held
    int cachedTextures = 0;
  };
  const Stats& LastFrameStats() const { return stats_; }

private:
  GlRenderBackend();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

// Writes RGBA pixels (row 0 the top row) to a PNG file through SDL2_image; false (logged) on failure.
bool SavePng(const std::filesystem::path& file, const Color32* pixels, int width, int height);
// Reads a PNG (or any picture SDL2_image knows) into a texture named name; nullptr (logged) when
// it cannot be read.
std::shared_ptr<Texture2D> LoadPicture(const std::filesystem::path& file, std::string name);

} // namespace Engine
