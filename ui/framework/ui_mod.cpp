/*
 * Adapts path-based calls to the template-based ones of the stack and pool. Single paths go
 * through GetTemplate and lists through Resolve into a local vector, whose span is passed on to
 * UIStack. The vector needs to live only for that call, because the items copy the shared template
 * pointers.
 */
#include "ui/framework/ui_mod.h"

#include "library/localization/lresources.h"
#include "platform/core/log.h"

namespace VelUI {

UITemplate UIMod<void>::GetTemplate(std::string_view path) {
  UITemplate templ = VelPlugin::Localization::LResources::Load<Engine::ObjectTemplate>(path);
  if (!templ) Engine::Log::Error("UIMod: no screen template at \"" + std::string(path) + "\"");
  return templ;
}

// On failure out still holds the templates loaded before the missing one, so a caller must discard
// it. An empty list succeeds.
bool UIMod<void>::Resolve(std::span<const std::string> names, std::vector<UITemplate>& out) {
  out.clear();
  out.reserve(names.size());
  for (const std::string& name : names) {
    UITemplate templ = GetTemplate(name);
    if (!templ) return false;
    out.push_back(std::move(templ));
  }
  return true;
}

std::shared_ptr<UIGroup> UIMod<void>::Overlay(std::span<const std::string> names, const ShowArgs& args) {
  std::vector<UITemplate> templates;
  if (!Resolve(names, templates)) return nullptr;
  return UIStack::Overlay(std::span<const UITemplate>(templates), args);
}

Engine::SceneObject* UIMod<void>::Spawn(std::string_view name) {
  UITemplate templ = GetTemplate(name);
  return templ ? UIPool::Spawn(templ) : nullptr;
}

std::shared_ptr<UIGroup> UIMod<void>::Cover(std::span<const std::string> names, bool, const ShowArgs& args) {
  std::vector<UITemplate> templates;
  if (!Resolve(names, templates)) return nullptr;
  return UIStack::Cover(std::span<const UITemplate>(templates), false, args);
}

PARKLINE_REGISTER_COMPONENT(UIMod<void>, "UIMod", UIStack) {}

} // namespace VelUI
