/*
 * Holds the layer names in one table, built on first use, and translates between names, indices
 * and mask bits by linear search.
 */
#include "platform/scene/layers.h"

#include <array>

namespace Engine {

namespace {

std::array<std::string, LayerMask::Count>& Names() {
  static std::array<std::string, LayerMask::Count> names = [] {
    std::array<std::string, LayerMask::Count> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

} // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    // Layer 3 adds 8; the check keeps -1 out of the shift.
    if (layer >= 0) mask.value |= 1u << unsigned(layer);
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers store empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  // When two layers share a name, the lowest index wins.
  for (int i = 0; i < Count; ++i)
    if (names[size_t(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int index) {
  if (index < 0 || index >= Count) return {};
  return Names()[size_t(index)];
}

bool LayerMask::SetLayerName(int index, std::string_view name) {
  if (index < 0 || index >= Count) return false;
  Names()[size_t(index)] = std::string(name);
  return true;
}

void LayerMask::ResetLayerNames() {
  auto& names = Names();
  for (auto& n : names) n.clear();
  names[0] = "Default";
}

} // namespace Engine
