#pragma once
// Builds scene objects from descriptions: shared by template instantiation and scene loading.
// Internal to the asset module.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/object_template.h"
#include "platform/reflection/variant.h"
#include "platform/scene/fwd.h"
#include "platform/scene/ref.h"

namespace Engine {

namespace Detail {

class ObjectBuilder {
public:
  using Create = std::function<SceneObject&(const std::string& name, Transform* parent)>;
  ObjectBuilder(std::string path, Create create) : path_(std::move(path)), create_(std::move(create)) {}

  // Creates the object, its components and its children (depth first, file order) with their
  // name, tag, layer, active flag and local placement. Fields are set later by ApplyFields.
  SceneObject& Build(const ObjectDescription& description, Transform* parent);
  // Sets the enabled flags and fields of every component built so far, with local references
  // resolved to the built objects. A field that does not convert is logged and keeps its value.
  void ApplyFields();
  // Destroys every object built by a top-level Build so far, with all below it (after a failure).
  void DestroyBuilt();

private:
  struct Pending {
    Ref<Component> component;
    const ComponentDescription* description;
  };
  std::string path_;
  Create create_;
  std::unordered_map<std::int64_t, Variant> ids_;
  std::vector<Pending> pending_;
  std::vector<Ref<SceneObject>> roots_; // the objects built by top-level Build calls
  int depth_ = 0;
};

} // namespace Detail
} // namespace Engine
