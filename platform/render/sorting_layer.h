#pragma once
// Sorting layers: named drawing layers for renderers and canvases, drawn in list order (a renderer
// on a later layer draws over one on an earlier layer). Project settings, shared by every World of
// the process. Only "Default" (id 0) exists until the project sets the list. Each name keeps its id
// while it stays in the list; ids of removed names are not reused.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class SortingLayer {
public:
  // Replaces the list by these names in drawing order. "Default" is kept (appended last when
  // missing); duplicate and empty names are dropped (logged).
  static void SetLayers(const std::vector<std::string>& namesInOrder);
  // Back to only "Default" (tests).
  static void Reset();

  // Id of a name; -1 when no layer has it.
  static int NameToId(std::string_view name);
  // Name of an id; "" when none.
  static std::string IdToName(int id);
  // Position of the layer in drawing order; an unknown id sorts as "Default".
  static int LayerValue(int id);
  static bool IsValid(int id);
  // Names in drawing order.
  static std::vector<std::string> Names();
};

} // namespace Engine
