#pragma once
// The 32 layers of scene objects and masks over them. Layer names are project settings, shared by
// every World of the process; only layer 0 ("Default") is named until the project names the rest.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
  std::uint32_t value = 0;

  static constexpr int Count = 32;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

  // Mask with only layer index (index taken modulo 32).
  static constexpr LayerMask FromLayer(int index) { return LayerMask(1u << (unsigned(index) & 31u)); }
  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }
  // Mask of the named layers; unknown names are skipped.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < Count && (value & (1u << unsigned(layer))) != 0;
  }
  constexpr bool IsEmpty() const { return value == 0; }

  // Layer index of a name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // Name of a layer, or "" when it has none (or the index is outside 0..31).
  static std::string LayerToName(int index);
  // Names a layer (project settings); false for an index outside 0..31.
  static bool SetLayerName(int index, std::string_view name);
  // Back to the start-up names (only "Default" on layer 0); for tests and tools.
  static void ResetLayerNames();

  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return LayerMask(a.value | b.value); }
  friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return LayerMask(a.value & b.value); }
  friend constexpr LayerMask operator~(LayerMask a) { return LayerMask(~a.value); }
  friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

} // namespace Engine
