/*
 * Keeps the process-wide tables of described types and uses them to find types, add components and
 * read, write or call members by name. Publish fills the tables; lookups then take a shared lock,
 * and changes an exclusive one. Member access starts from an Instance, finds the member together
 * with the type that owns it, and moves the pointer to that type's part before touching it.
 * Failures end in a log line and an empty or false result, except in TryCall, which only returns
 * the reason.
 */
#include "platform/reflection/registry.h"

#include <map>
#include <shared_mutex>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"

namespace Engine::Reflection {

namespace {

// One mutex guards all members. The type tables hold plain pointers and no entry of byName, byType
// or components is ever removed, so a published TypeInfo must live as long as the process.
struct Tables {
  std::shared_mutex mutex;
  // std::less<> lets find take a string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  std::vector<const TypeInfo*> components;
  // Unregistered component subclasses mapped to their nearest registered type (or none).
  std::unordered_map<std::type_index, const TypeInfo*> nearest;
  AssetResolver resolver;
  AssetResolver fallback;
};

// Allocated once and never deleted, so destructors of other statics can still look types up.
Tables& GetTables() {
  static Tables* tables = new Tables(); // lives through static teardown
  return *tables;
}

void LogError(const std::string& message) { Log::Error("Reflection: " + message); }

std::string ArgumentTypes(std::span<const Variant> args) {
  if (args.empty()) return "no arguments";
  std::string s;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += args[i].TypeName();
  }
  return s;
}

} // namespace

namespace Detail {

void InstallComponentCopier();

// Enters a finished description into the tables. The first type to claim a name keeps it; a later
// one is still found by its C++ type.
void Publish(const TypeInfo& info) {
  if (info.Kind() == TypeKind::Component) InstallComponentCopier();
  Tables& t = GetTables();
  std::unique_lock lock(t.mutex);
  t.byType.emplace(info.CppType(), &info);
  if (info.Kind() == TypeKind::Component) {
    t.components.push_back(&info);
    // The new type may be a closer base than a cached answer, or the first match where none was
    // cached, so all answers are worked out again on demand.
    t.nearest.clear();
  }
  // Other kinds, such as lists, are reachable by C++ type only.
  const bool named = info.IsClass() || info.Kind() == TypeKind::Enum;
  if (!named || info.Name().empty()) return;
  auto [it, inserted] = t.byName.emplace(info.Name(), &info);
  if (!inserted && it->second != &info) {
    // Released before logging, so the mutex, which is not recursive, is not held while the log
    // code runs.
    lock.unlock();
    LogError("the type name \"" + info.Name() + "\" is already taken by " + it->second->FullName() + "; " +
             info.FullName() + " cannot be found by name");
  }
}

} // namespace Detail

// Description of the root component type; types whose base chain reaches it get "enabled" by name
// as well.
void ParklineReflect(TypeBuilder<Component>& type) {
  type.Name("Component")
      .Property(
          "enabled", [](const Component& c) { return c.Enabled(); },
          [](Component& c, bool on) { c.SetEnabled(on); });
}

const TypeInfo* FindType(std::string_view name) {
  Tables& t = GetTables();
  std::shared_lock lock(t.mutex);
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

const TypeInfo* FindType(std::type_index type) {
  Tables& t = GetTables();
  std::shared_lock lock(t.mutex);
  auto it = t.byType.find(type);
  return it == t.byType.end() ? nullptr : it->second;
}

// Tries the exact type, then the cached answer, both under the shared lock, and scans the
// component types only when both miss.
const TypeInfo* TypeOfComponent(const Component& component) {
  const std::type_index dynamicType(typeid(component));
  Tables& t = GetTables();
  {
    std::shared_lock lock(t.mutex);
    if (auto it = t.byType.find(dynamicType); it != t.byType.end() && it->second->IsComponent())
      return it->second;
    if (auto it = t.nearest.find(dynamicType); it != t.nearest.end()) return it->second;
  }
  // A shared lock cannot be upgraded, so another thread may get in between. The scan reads the
  // current list under the exclusive lock, so the worst case is doing the same work twice.
  std::unique_lock lock(t.mutex);
  const TypeInfo* best = nullptr;
  auto& c = const_cast<Component&>(component);
  for (const TypeInfo* type : t.components) {
    if (!type->FromComponent(c)) continue;
    // A more derived match replaces the current one. For an unregistered subclass of CarBase,
    // Component may be picked first and then gives way to CarBase; in the other order CarBase
    // stays.
    if (!best || type->IsA(*best)) best = type;
  }
  // A null result is cached too, which spares later calls the scan.
  t.nearest[dynamicType] = best;
  return best;
}

void SetAssetResolver(AssetResolver resolver) {
  Tables& t = GetTables();
  std::unique_lock lock(t.mutex);
  t.resolver = std::move(resolver);
}

void SetDefaultAssetResolver(AssetResolver resolver) {
  Tables& t = GetTables();
  std::unique_lock lock(t.mutex);
  t.fallback = std::move(resolver);
}

AssetValue ResolveAsset(std::string_view path, const TypeInfo& type) {
  AssetResolver resolver;
  {
    Tables& t = GetTables();
    std::shared_lock lock(t.mutex);
    // Copied under the lock and called after it is released: a resolver may then use the registry
    // itself or be replaced while it runs.
    resolver = t.resolver ? t.resolver : t.fallback;
  }
  // With no resolver the path is kept and the other two members stay null.
  if (!resolver) return AssetValue{std::string(path), nullptr, nullptr};
  return resolver(path, type);
}

Instance Instance::Of(Component& component) {
  const TypeInfo* type = TypeOfComponent(component);
  if (!type) return Instance{};
  // The pointer must be the one FromComponent gives, as the Component part may lie at a different
  // address within the object.
  return Instance{type->FromComponent(component), type};
}

Component* AddComponent(SceneObject& object, std::string_view typeName) {
  const TypeInfo* type = FindType(typeName);
  if (!type) {
    LogError("cannot add component \"" + std::string(typeName) + "\" to \"" + object.Name() +
             "\": no type of that name is registered");
    return nullptr;
  }
  if (!type->IsComponent()) {
    LogError("cannot add \"" + type->Name() + "\" to \"" + object.Name() + "\": it is not a component type");
    return nullptr;
  }
  if (!type->CanAdd()) {
    LogError("cannot add \"" + type->Name() + "\" to \"" + object.Name() + "\": the type is abstract");
    return nullptr;
  }
  try {
    return type->AddTo(object);
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception while creating a component"));
  }
  // Reached only after one of the handlers above has logged the exception; this line adds which
  // type and object were involved.
  LogError("cannot add \"" + type->Name() + "\" to \"" + object.Name() + "\": its constructor threw");
  return nullptr;
}

namespace {

// Here what is the verb for the message, such as "read" or "write".
bool CheckInstance(const Instance& instance, std::string_view what, std::string_view name) {
  if (instance) return true;
  LogError("cannot " + std::string(what) + " \"" + std::string(name) +
           "\": the instance's type is not registered");
  return false;
}

} // namespace

std::optional<Variant> GetMember(Instance instance, std::string_view name) {
  if (!CheckInstance(instance, "read", name)) return std::nullopt;
  // Set by the lookup to the type that declares the member, which may be a base; Upcast then gives
  // the address that member expects.
  const TypeInfo* owner = nullptr;
  if (const FieldInfo* f = instance.Type->FindField(name, &owner))
    return f->Get(instance.Type->Upcast(instance.Ptr, *owner));
  // Fields are searched first, so a field hides a property of the same name.
  if (const PropertyInfo* p = instance.Type->FindProperty(name, &owner)) {
    if (!p->CanRead()) {
      LogError(instance.Type->Name() + "." + std::string(name) + " cannot be read");
      return std::nullopt;
    }
    return p->Get(instance.Type->Upcast(instance.Ptr, *owner));
  }
  LogError(instance.Type->Name() + " has no field or property \"" + std::string(name) + "\"");
  return std::nullopt;
}

bool SetMember(Instance instance, std::string_view name, const Variant& value) {
  if (!CheckInstance(instance, "write", name)) return false;
  const TypeInfo* owner = nullptr;
  std::string why;
  if (const FieldInfo* f = instance.Type->FindField(name, &owner)) {
    // On failure why holds the reason and control drops to the shared log line below; a field that
    // refuses the value is not retried as a property.
    if (f->Set(instance.Type->Upcast(instance.Ptr, *owner), value, &why)) return true;
  } else if (const PropertyInfo* p = instance.Type->FindProperty(name, &owner)) {
    if (p->Set(instance.Type->Upcast(instance.Ptr, *owner), value, &why)) return true;
  } else {
    LogError(instance.Type->Name() + " has no field or property \"" + std::string(name) + "\"");
    return false;
  }
  LogError("cannot set " + instance.Type->Name() + "." + std::string(name) + ": " + why);
  return false;
}

// Tries the candidates in the order FindMethods gives them and collects each refusal, so the final
// error lists every signature with its reason.
CallResult TryCall(Instance instance, std::string_view name, std::span<const Variant> args) {
  CallResult result;
  if (!instance) {
    result.Error = "cannot call \"" + std::string(name) + "\": the instance's type is not registered";
    return result;
  }
  auto methods = instance.Type->FindMethods(name);
  if (methods.empty()) {
    result.Error = instance.Type->Name() + " has no method \"" + std::string(name) + "\"";
    return result;
  }
  std::string reasons;
  for (const auto& [method, owner] : methods) {
    CallResult attempt = method->Call(instance.Type->Upcast(instance.Ptr, *owner), args);
    // Ran without Ok also ends the search: the method has already run, and trying another overload
    // could repeat its effects.
    if (attempt.Ok || attempt.Ran) return attempt;
    reasons += "\n  " + method->Signature() + ": " + attempt.Error;
  }
  result.Error = "cannot call " + instance.Type->Name() + "." + std::string(name) + " with (" +
                 ArgumentTypes(args) + ")" + reasons;
  return result;
}

CallResult Call(Instance instance, std::string_view name, std::span<const Variant> args) {
  CallResult result = TryCall(instance, name, args);
  // A call that ran but failed is not logged here; the caller sees it in the result.
  if (!result.Ok && !result.Ran) LogError(result.Error);
  return result;
}

// Compares names only, so a true result does not promise that a call with given arguments will be
// accepted.
bool HasMethod(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->Base()) {
    for (const MethodInfo& m : t->OwnMethods()) {
      if (m.Name() == name) return true;
    }
  }
  return false;
}

} // namespace Engine::Reflection
