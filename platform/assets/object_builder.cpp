/*
 * Builds objects in two passes. Build creates the tree and records ids and components; ApplyFields
 * then sets the fields, so a reference may name an object later in the file. The records point
 * into the descriptions, which must outlive ApplyFields. DestroyBuilt undoes the work after a
 * failure.
 */
#include "platform/assets/object_builder.h"

#include "platform/core/log.h"
#include "platform/reflection/json.h"
#include "platform/scene/world.h"

namespace Engine::Detail {

SceneObject& ObjectBuilder::Build(const ObjectDescription& d, Transform* parent) {
  SceneObject& object = create_(d.Name, parent);
  // Recorded before the later steps, so that a throw in them still leaves the root for
  // DestroyBuilt. Children run at depth 1 or more and go with their root.
  if (depth_ == 0) roots_.emplace_back(object);
  // Deactivate before anything is added, so that nothing below an inactive object wakes.
  if (!d.Active) object.SetActive(false);
  object.SetTag(d.Tag);
  object.SetLayer(d.Layer);
  Transform& transform = object.GetTransform();
  transform.SetLocalPositionAndRotation(d.Position, Quaternion::Euler(d.Rotation));
  transform.SetLocalScale(d.Scale);
  // Id 0 means no id. A repeated id overwrites the earlier one.
  if (d.Id) ids_[d.Id] = Variant(Ref<SceneObject>(object));
  for (const ComponentDescription& c : d.Components) {
    Component* added = c.Type->AddTo(object);
    if (!added) continue; // checked when parsed; only an abstract type gets here
    if (c.Id) ids_[c.Id] = Variant(Ref<Component>(added));
    pending_.push_back({Ref<Component>(added), &c});
  }
  ++depth_;
  // depth_ is restored on a throw too; otherwise a later top-level Build would not record its
  // root.
  try {
    for (const ObjectDescription& child : d.Children) Build(child, &transform);
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
  return object;
}

void ObjectBuilder::ApplyFields() {
  const Reflection::JsonRefResolver resolve = [this](std::int64_t id) -> std::optional<Variant> {
    auto it = ids_.find(id);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
  };
  for (const Pending& p : pending_) {
    Component* c = p.component.Get();
    // A component destroyed since Build is skipped.
    if (!c) continue;
    const ComponentDescription& d = *p.description;
    const Reflection::TypeInfo& type = *d.Type;
    void* self = type.FromComponent(*c);
    const std::string where = path_ + ": " + type.Name() + " on \"" + c->GetObject().Name() + "\"";
    for (const auto& [name, json] : d.Fields) {
      std::string error;
      auto value = Reflection::FromJson(json, &error, &resolve);
      // Set to the type that declares the member, perhaps a base; self is upcast to it before the
      // write. Fields are looked up before properties.
      const Reflection::TypeInfo* owner = nullptr;
      bool ok = false;
      if (!value) {
        // error says why
      } else if (const auto* f = type.FindField(name, &owner)) {
        ok = f->Set(type.Upcast(self, *owner), *value, &error);
      } else if (const auto* prop = type.FindProperty(name, &owner)) {
        ok = prop->Set(type.Upcast(self, *owner), *value, &error);
      } else {
        error = "no field or property of that name";
      }
      // One bad field does not stop the rest.
      if (!ok) Log::Error("Assets: " + where + ": field \"" + name + "\": " + error);
    }
    // Only a false flag is applied; otherwise the component stays as AddTo left it.
    if (!d.Enabled) c->SetEnabled(false);
  }
}

void ObjectBuilder::DestroyBuilt() {
  for (const Ref<SceneObject>& root : roots_) {
    // A root that is already gone yields null here.
    if (SceneObject* o = root.Get()) o->GetWorld().DestroyImmediate(*o);
  }
  // With the records cleared, a later ApplyFields has nothing to do.
  roots_.clear();
  pending_.clear();
  ids_.clear();
}

} // namespace Engine::Detail
