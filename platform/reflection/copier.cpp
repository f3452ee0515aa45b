// Copies registered fields when an object is cloned (World::Instantiate) and its component has no
// Clone() of its own; references into the copied hierarchy are moved to their copies.

#include <unordered_set>

#include "platform/reflection/registry.h"
#include "platform/scene/world.h"

namespace Engine::Reflection::Detail {

namespace {

bool HoldsRefs(const TypeInfo& type, std::unordered_set<const TypeInfo*>& seen) {
  switch (type.Kind()) {
  case TypeKind::Object:
  case TypeKind::TransformRef:
  case TypeKind::ComponentRef:
  case TypeKind::Any: return true;
  case TypeKind::List:
  case TypeKind::Optional:
  case TypeKind::Map: return HoldsRefs(*type.Element(), seen);
  case TypeKind::Struct:
    if (!seen.insert(&type).second) return false;
    for (const TypeInfo* t = &type; t; t = t->Base()) {
      for (const FieldInfo& f : t->OwnFields()) {
        if (HoldsRefs(f.Type(), seen)) return true;
      }
    }
    return false;
  default: return false;
  }
}

bool HoldsRefs(const TypeInfo& type) {
  std::unordered_set<const TypeInfo*> seen;
  return HoldsRefs(type, seen);
}

// The value with every object and component reference replaced by its copy.
Variant Remapped(const Variant& v, const CloneMap& map) {
  if (const auto* o = v.GetObject()) return Variant(Ref<SceneObject>::FromHandle(map.Map(o->GetHandle())));
  if (const auto* c = v.GetComponent()) return Variant(Ref<Component>::FromHandle(map.Map(c->GetHandle())));
  if (const VariantList* list = v.GetList()) {
    VariantList out;
    out.reserve(list->size());
    for (const Variant& item : *list) out.push_back(Remapped(item, map));
    return Variant(std::move(out));
  }
  if (const VariantMap* members = v.GetMap()) {
    VariantMap out;
    out.reserve(members->size());
    for (const auto& [k, item] : *members) out.emplace_back(k, Remapped(item, map));
    return Variant(std::move(out));
  }
  if (const StructValue* s = v.GetStruct(); s && s->Type) {
    // Written back member by member (a map applied onto the struct).
    VariantMap out;
    for (const TypeInfo* t = s->Type; t; t = t->Base()) {
      for (const FieldInfo& f : t->OwnFields())
        out.emplace_back(f.Name(), Remapped(f.Get(s->Type->Upcast(s->Data.get(), *t)), map));
    }
    return Variant(std::move(out));
  }
  return v;
}

std::unique_ptr<Component> CopyComponent(const Component& source) {
  const TypeInfo* type = TypeOfComponent(source);
  // Only the exact registered type can be made again; a subclass would lose its own part.
  if (!type || type->CppType() != std::type_index(typeid(source))) return nullptr;
  std::unique_ptr<Component> copy = type->NewComponent();
  if (!copy) return nullptr;
  auto& src = const_cast<Component&>(source);
  void* from = type->FromComponent(src);
  void* to = type->FromComponent(*copy);
  for (const TypeInfo* t = type; t; t = t->Base()) {
    for (const FieldInfo& f : t->OwnFields()) {
      std::string error;
      if (!f.Set(type->Upcast(to, *t), f.Get(type->Upcast(from, *t)), &error))
        Log::Error("Reflection: copying " + type->Name() + "." + f.Name() + ": " + error);
    }
  }
  if (!source.Enabled()) copy->SetEnabled(false);
  return copy;
}

void RemapComponent(Component& copy, const CloneMap& map) {
  const TypeInfo* type = TypeOfComponent(copy);
  if (!type) return;
  void* self = type->FromComponent(copy);
  for (const TypeInfo* t = type; t; t = t->Base()) {
    for (const FieldInfo& f : t->OwnFields()) {
      if (!HoldsRefs(f.Type())) continue;
      void* part = type->Upcast(self, *t);
      f.Set(part, Remapped(f.Get(part), map));
    }
  }
}

} // namespace

void InstallComponentCopier() {
  static const bool installed = [] {
    SetComponentCopier(ComponentCopier{&CopyComponent, &RemapComponent});
    return true;
  }();
  (void)installed;
}

} // namespace Engine::Reflection::Detail
