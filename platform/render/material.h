#pragma once
// Shaders by name, materials, and global shader values.
//
// Shaders are named entries of a registry that a GPU backend implements; the CPU side knows each
// one's name and default render queue (which decides opaque or transparent drawing). Built in:
//   "Unlit/Color"               opaque: material colour x vertex colour
//   "Unlit/Texture"             opaque: main texture x material colour x vertex colour
//   "Lit/Simple"                opaque: as Unlit/Texture, lit by the scene's lights
//   "Unlit/Sprite/Opaque"       opaque: textured, vertex-coloured quads
//   "Unlit/Sprite/Transparent"  transparent: the same, blended by alpha
//   "UI/Default"                transparent: UI graphics
//   "UI/Default-Grey"           transparent: UI graphics in grey
//   "Particles/Simple"          transparent: textured, vertex-coloured billboards
// A material is a shader plus named values ("_Color", "_MainTex" and any others the shader reads).
// Shared through std::shared_ptr. Main thread only.

#include "platform/core/math.h"
#include "platform/render/fwd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// Render queues: lower draws first; above Geometry+500 counts as transparent (drawn back to front).
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
constexpr bool IsTransparent(int queue) { return queue > Geometry + 500; }
} // namespace RenderQueue

class Shader {
public:
  const std::string& Name() const { return name_; }
  int RenderQueue() const { return renderQueue_; }

  // The registered shader of that name, or nullptr (not logged; callers decide).
  static const Shader* Find(std::string_view name);
  // Adds a shader name (a backend's own shaders); an existing name keeps its entry, which is
  // returned. The entry lives as long as the process.
  static const Shader* Register(std::string_view name, int renderQueue);
  // Names of every registered shader, built-ins first.
  static std::vector<std::string> Names();

  // Global values that every shader may read ("_Wind", ...). Unset names read as clear black / 0.
  static void SetGlobalColor(std::string_view name, Color value);
  static Color GetGlobalColor(std::string_view name);
  static void SetGlobalFloat(std::string_view name, float value);
  static float GetGlobalFloat(std::string_view name);
  // Changes with every global change (backends re-send them when it moves).
  static std::uint64_t GlobalsVersion();

  Shader(std::string name, int renderQueue) : name_(std::move(name)), renderQueue_(renderQueue) {}

private:
  std::string name_;
  int renderQueue_;
};

class Material {
public:
  // A material with no shader is kept and drawn by the backend's fallback; it is logged.
  explicit Material(const Shader* shader);
  // By shader name; an unknown name is logged and leaves the material without a shader.
  explicit Material(std::string_view shaderName);
  // A copy of another material's name, shader and values.
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const Shader* GetShader() const { return shader_; }
  void SetShader(const Shader* shader) { shader_ = shader; }
  // -1 (the default) = the shader's queue.
  int RenderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // "_Color", white unless set.
  Color GetColor() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  // "_MainTex".
  const std::shared_ptr<Texture>& MainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 offset) { SetTextureOffset("_MainTex", offset); }

  // Named values. Reading a name that was never set gives white for "_Color", else clear black /
  // 0 / no texture / offset 0 / scale 1.
  void SetColor(std::string_view name, Color value);
  Color GetColor(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value) { SetFloat(name, float(value)); }
  int GetInt(std::string_view name) const { return int(GetFloat(name)); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vector2 offset);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vector2 scale);
  Vector2 GetTextureScale(std::string_view name) const;
  // Whether the name has been given a value of any kind.
  bool HasProperty(std::string_view name) const;

  // The values as stored, for backends.
  const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
  };
  const std::map<std::string, TextureSlot, std::less<>>& Textures() const { return textures_; }

private:
  TextureSlot& Slot(std::string_view name);
  const TextureSlot* FindSlot(std::string_view name) const;

  std::string name_;
  const Shader* shader_ = nullptr;
  int renderQueue_ = -1;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};

} // namespace Engine
