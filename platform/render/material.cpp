/*
 * Keeps two process-wide stores, one of shaders and one of global shader values, and implements
 * materials as a shader pointer plus values looked up by name. Reads fall back to a default and
 * insert nothing; writes insert or overwrite. A write to a global also raises a version number,
 * while a write to a material does not. A material built from a name searches the shader store
 * once, in its constructor, and keeps the plain pointer it finds.
 */
#include "platform/render/material.h"

#include "platform/core/log.h"
#include "platform/render/texture.h"

#include <memory>

namespace Engine {

namespace {

// Each shader sits behind its own unique_ptr, so when the vector grows only the owning pointers
// move and every Shader pointer already handed out stays valid.
struct ShaderRegistry {
  std::vector<std::unique_ptr<Shader>> shaders;
  ShaderRegistry() {
    const std::pair<const char*, int> builtIn[] = {
        {"Unlit/Color", RenderQueue::Geometry},
        {"Unlit/Texture", RenderQueue::Geometry},
        {"Lit/Simple", RenderQueue::Geometry},
        {"Unlit/Sprite/Opaque", RenderQueue::Geometry},
        {"Unlit/Sprite/Transparent", RenderQueue::Transparent},
        {"UI/Default", RenderQueue::Transparent},
        {"UI/Default-Grey", RenderQueue::Transparent},
        {"Particles/Simple", RenderQueue::Transparent},
    };
    for (const auto& [name, queue] : builtIn) shaders.push_back(std::make_unique<Shader>(name, queue));
  }
};

// Built on the first call, so the built-in shaders are in place before any lookup, even one made
// while other static objects are being initialised.
ShaderRegistry& Registry() {
  static ShaderRegistry registry;
  return registry;
}

struct Globals {
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;
  // Starts at 1, so a holder that begins from 0 sees a difference at its first comparison.
  std::uint64_t version = 1;
};

Globals& GlobalValues() {
  static Globals globals;
  return globals;
}

// The maps compare with std::less<>, so the search works on the string_view itself; a std::string
// key is built only when the name is new.
template <class Map, class V> void Put(Map& map, std::string_view name, V value) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), value);
  else
    it->second = value;
}

template <class Map>
typename Map::mapped_type Get(const Map& map, std::string_view name, typename Map::mapped_type unset) {
  // Uses find rather than operator[], which would insert the name and make HasProperty true after
  // a mere read.
  auto it = map.find(name);
  return it == map.end() ? unset : it->second;
}

// Every change of a global value bumps the version that backends compare.
template <class Map, class V> void PutGlobal(Map& map, std::string_view name, V value) {
  Put(map, name, value);
  // Counts writes, not differences: setting a global to the value it already has still bumps it.
  ++GlobalValues().version;
}

} // namespace

// ---- Shader ----

const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : Registry().shaders)
    if (s->Name() == name) return s.get();
  return nullptr;
}

const Shader* Shader::Register(std::string_view name, int renderQueue) {
  // For an existing name the renderQueue argument is ignored: registering "Unlit/Color" with 3000
  // returns the entry whose queue is still Geometry (2000).
  if (const Shader* existing = Find(name)) return existing;
  Registry().shaders.push_back(std::make_unique<Shader>(std::string(name), renderQueue));
  return Registry().shaders.back().get();
}

std::vector<std::string> Shader::Names() {
  std::vector<std::string> names;
  for (const auto& s : Registry().shaders) names.push_back(s->Name());
  return names;
}

void Shader::SetGlobalColor(std::string_view name, Color value) {
  PutGlobal(GlobalValues().colors, name, value);
}

Color Shader::GetGlobalColor(std::string_view name) {
  return Get(GlobalValues().colors, name, Color::Clear());
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
  PutGlobal(GlobalValues().floats, name, value);
}

float Shader::GetGlobalFloat(std::string_view name) { return Get(GlobalValues().floats, name, 0.0f); }

std::uint64_t Shader::GlobalsVersion() { return GlobalValues().version; }

// ---- Material ----

Material::Material(const Shader* shader) : shader_(shader) {
  if (!shader_) Log::Error("Material made without a shader");
  if (shader_) name_ = shader_->Name();
}

Material::Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {
  if (!shader_) Log::Error("Material: no shader named \"" + std::string(shaderName) + "\"");
  // The requested name is kept even when no such shader exists, whereas a null shader pointer
  // leaves the name empty.
  name_ = std::string(shaderName);
}

int Material::RenderQueue() const {
  // Any negative value means "not set", so 0 is a real override.
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->RenderQueue() : RenderQueue::Geometry;
}

void Material::SetColor(std::string_view name, Color value) { Put(colors_, name, value); }

Color Material::GetColor(std::string_view name) const {
  // Unset "_Color" reads as white because colours are multiplied together, and white leaves the
  // other factor unchanged.
  return Get(colors_, name, name == "_Color" ? Color::White() : Color::Clear());
}

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }

float Material::GetFloat(std::string_view name) const { return Get(floats_, name, 0.0f); }

// Creates the entry on first use, with no texture, offset 0 and scale 1. Setting only an offset or
// scale is therefore enough for HasProperty to return true.
Material::TextureSlot& Material::Slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

const Material::TextureSlot* Material::FindSlot(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : &it->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name).texture = std::move(texture);
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
  // The function returns a reference, so the "no texture" result needs an object that outlives the
  // call.
  static const std::shared_ptr<Texture> none;
  const TextureSlot* slot = FindSlot(name);
  return slot ? slot->texture : none;
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) { Slot(name).offset = offset; }
Vector2 Material::GetTextureOffset(std::string_view name) const {
  const TextureSlot* slot = FindSlot(name);
  return slot ? slot->offset : Vector2(0.0f, 0.0f);
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) { Slot(name).scale = scale; }
Vector2 Material::GetTextureScale(std::string_view name) const {
  const TextureSlot* slot = FindSlot(name);
  return slot ? slot->scale : Vector2(1.0f, 1.0f);
}

bool Material::HasProperty(std::string_view name) const {
  return colors_.find(name) != colors_.end() || floats_.find(name) != floats_.end() ||
         textures_.find(name) != textures_.end();
}

} // namespace Engine
