/*
 * Keeps one process-wide table from C++ class to its typed show operation and dispatches show
 * arguments through it. Call looks the component up with Find, and the stored invoker checks the
 * arguments before it calls the screen's method.
 */
#include "ui/framework/ui_behaviour.h"

#include "platform/core/log.h"
#include "platform/reflection/registry.h"

#include <boost/core/demangle.hpp>

#include <unordered_map>

namespace VelUI {

namespace {
std::unordered_map<std::type_index, ShowArgsTable::Entry>& Table() {
  // Built on first use, so a registration made during static initialisation still finds a
  // constructed table.
  static std::unordered_map<std::type_index, ShowArgsTable::Entry> table;
  return table;
}
} // namespace

void ShowArgsTable::Add(std::type_index type, Entry entry) {
  Table().insert_or_assign(type, std::move(entry));
}

const ShowArgsTable::Entry* ShowArgsTable::Find(const Engine::Component& component) {
  auto& table = Table();
  if (table.empty()) return nullptr;
  // typeid on the reference yields the object's dynamic class, so a subclass with its own entry
  // wins over its base's.
  if (auto it = table.find(std::type_index(typeid(component))); it != table.end()) return &it->second;
  // An unregistered subclass of a registered screen class: its nearest registered base's.
  for (const auto* type = Engine::Reflection::TypeOfComponent(component); type; type = type->Base())
    if (auto it = table.find(type->CppType()); it != table.end()) return &it->second;
  return nullptr;
}

void ShowArgsTable::Call(Engine::Component& component, const ShowArgs& args) {
  const Entry* entry = Find(component);
  // Having no typed operation is normal for a screen and is not logged.
  if (!entry) return;
  std::string error;
  if (!entry->Invoke(component, args, error))
    Engine::Log::Error(entry->ClassName + ".OnUIShowArgs: the show arguments do not fit: " + error +
                       "; not called");
}

std::string ShowArgsTable::TypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "string";
  if (type == typeid(std::any)) return "object";
  return boost::core::demangle(type.name());
}

PARKLINE_REGISTER_COMPONENT(UIBehaviour, "UIBehaviour", Engine::Component) {}

} // namespace VelUI
