#pragma once
// Forward declarations of the render module's types, for headers that only name them.

namespace Engine {

class Camera;
class Renderer;
class MeshFilter;
class MeshRenderer;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class Light;
class Mesh;
class Material;
class Shader;
class Texture;
class RenderTexture;
class Sprite;
class RenderBackend;
class NullRenderBackend;
class GlRenderBackend; // platform/render/gl
class RenderSystem;

namespace Detail {
struct RenderRegistry;
} // namespace Detail

} // namespace Engine
