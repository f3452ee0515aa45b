/*
 * Holds the process's layer list as name and id pairs whose position is the drawing order.
 * SetLayers builds the new list aside and takes ids from the old one, so an id survives
 * reordering; the queries are linear scans of the current list. An entry with id 0 is present at
 * all times.
 */
#include "platform/render/sorting_layer.h"

#include "platform/core/log.h"

#include <algorithm>

namespace Engine {

namespace {

struct Entry {
  std::string name;
  int id;
};

struct Layers {
  std::vector<Entry> order{{"Default", 0}};
  int nextId = 1;
};

Layers& State() {
  static Layers layers;
  return layers;
}

// The returned pointer goes stale once the list is replaced.
const Entry* FindName(std::string_view name) {
  for (const Entry& e : State().order)
    if (e.name == name) return &e;
  return nullptr;
}

} // namespace

void SortingLayer::SetLayers(const std::vector<std::string>& namesInOrder) {
  Layers& s = State();
  std::vector<Entry> next;
  for (const std::string& name : namesInOrder) {
    if (name.empty() ||
        std::any_of(next.begin(), next.end(), [&](const Entry& e) { return e.name == name; })) {
      Log::Warning("Sorting layer \"" + name + "\" dropped: names must be unique and not empty");
      continue;
    }
    // Looked up in the list still in force. With Default 0, A 1 and B 2, the names B, C give B 2
    // and C 3, and Default 0 is appended below.
    const Entry* old = FindName(name);
    next.push_back({name, old ? old->id : s.nextId++});
  }
  if (std::none_of(next.begin(), next.end(), [](const Entry& e) { return e.id == 0; }))
    next.push_back({"Default", 0});
  s.order = std::move(next);
}

void SortingLayer::Reset() { State() = Layers{}; }

int SortingLayer::NameToId(std::string_view name) {
  const Entry* e = FindName(name);
  return e ? e->id : -1;
}

std::string SortingLayer::IdToName(int id) {
  for (const Entry& e : State().order)
    if (e.id == id) return e.name;
  return {};
}

int SortingLayer::LayerValue(int id) {
  const auto& order = State().order;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i].id == id) return int(i);
  // Ends after one more step, since id 0 is never missing from the list.
  return LayerValue(0);
}

bool SortingLayer::IsValid(int id) {
  const auto& order = State().order;
  return std::any_of(order.begin(), order.end(), [id](const Entry& e) { return e.id == id; });
}

std::vector<std::string> SortingLayer::Names() {
  std::vector<std::string> names;
  for (const Entry& e : State().order) names.push_back(e.name);
  return names;
}

} // namespace Engine
