/*
 * Keeps one process-wide list of font listeners and calls them in the order they were added.
 */
#include "library/localization/ui_targets.h"

#include "platform/core/log.h"

namespace VelPlugin::UI {

namespace {

struct Listeners {
  // Ids start at 1 and count up, so a removed id is not handed out again.
  std::vector<std::pair<FontTextureRebuilt::ListenerId, FontTextureRebuilt::Listener>> entries;
  FontTextureRebuilt::ListenerId next = 1;
};

Listeners& GetListeners() {
  static Listeners listeners;
  return listeners;
}

} // namespace

FontTextureRebuilt::ListenerId FontTextureRebuilt::Add(Listener listener) {
  Listeners& all = GetListeners();
  ListenerId id = all.next++;
  all.entries.emplace_back(id, std::move(listener));
  return id;
}

void FontTextureRebuilt::Remove(ListenerId id) {
  std::erase_if(GetListeners().entries, [id](const auto& entry) { return entry.first == id; });
}

void FontTextureRebuilt::Raise(const Update::Asset& font) {
  // Walking a copy means a listener added meanwhile waits for the next Raise, while one removed
  // meanwhile is still called in this one.
  const auto entries = GetListeners().entries; // listeners may come and go meanwhile
  for (const auto& [id, listener] : entries) {
    try {
      if (listener) listener(font);
    } catch (const std::exception& e) {
      Engine::Log::Exception(e);
    }
  }
}

} // namespace VelPlugin::UI
