/*
 * Makes a live copy of an object template in a World. The public overloads differ only in how they
 * find the World and the template; they all end in Build, which creates the objects, places the
 * root and then sets the fields. If a step throws, Build logs it, destroys what was made and
 * returns nullptr.
 */
#include "platform/assets/instantiate.h"

#include "platform/assets/object_builder.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"

namespace Engine {

namespace {

World* WorldFor(Transform* parent) {
  // The parent's World comes before the current one, so that the copy lands in the World its
  // parent lives in.
  if (parent) return &parent->GetObject().GetWorld();
  return World::Current();
}

// How the root's placement is read. With a template root at x = 1 and an unrotated, unscaled
// parent at x = 10, Local ends at world x = 11 and KeepWorld at world x = 1. At replaces the
// template's position and rotation with the given world ones.
enum class Placement { Local, KeepWorld, At };

SceneObject* Build(World& world, const ObjectTemplate& source, Transform* parent, Placement placement,
                   Vector3 position = {}, Quaternion rotation = {}) {
  // Checked before anything is created, so there is nothing to undo.
  if (parent && parent->GetObject().IsDestroyed()) {
    Log::Error("Instantiate \"" + source.Name() + "\": the parent has been destroyed");
    return nullptr;
  }
  Detail::ObjectBuilder builder(source.Path().empty() ? source.Name() : source.Path(),
                                [&world](const std::string& name, Transform* p) -> SceneObject& {
                                  return world.CreateObject(name, p);
                                });
  // Declared outside the try so that it spans the fields and also the cleanup after a failure. The
  // new components must not wake before their fields are set.
  World::BuildScope scope(world);
  try {
    const bool underParent = placement == Placement::Local;
    // For KeepWorld and At the root is built without a parent, where its local placement is also
    // its world placement.
    SceneObject& root = builder.Build(source.Root(), underParent ? parent : nullptr);
    if (placement == Placement::At) root.GetTransform().SetPositionAndRotation(position, rotation);
    // Joins the parent last; the true keeps the world placement set so far.
    if (!underParent && parent) root.GetTransform().SetParent(parent, true);
    // Needs the whole tree built, since a field may refer to any object in it. The builder points
    // into source here, so source must stay alive until this returns.
    builder.ApplyFields();
    return &root;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Exception(std::string_view("unknown exception while instantiating a template"));
  }
  // Reached only from the two catches above.
  Log::Error("Instantiate \"" + source.Name() + "\" failed; nothing was kept");
  builder.DestroyBuilt();
  return nullptr;
}

SceneObject* NoWorld(const ObjectTemplate& source) {
  Log::Error("Instantiate \"" + source.Name() + "\": no World (give a parent or set World::Current)");
  return nullptr;
}

SceneObject* Missing() {
  Log::Error("Instantiate: the template is missing");
  return nullptr;
}

} // namespace

SceneObject* Instantiate(World& world, const ObjectTemplate& source, Transform* parent, bool keepWorld) {
  return Build(world, source, parent, keepWorld ? Placement::KeepWorld : Placement::Local);
}

SceneObject* Instantiate(World& world, const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                         Transform* parent) {
  return Build(world, source, parent, Placement::At, position, rotation);
}

SceneObject* Instantiate(const ObjectTemplate& source, Transform* parent, bool keepWorld) {
  World* world = WorldFor(parent);
  return world ? Instantiate(*world, source, parent, keepWorld) : NoWorld(source);
}

SceneObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& source, Transform* parent,
                         bool keepWorld) {
  return source ? Instantiate(*source, parent, keepWorld) : Missing();
}

SceneObject* Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                         Transform* parent) {
  World* world = WorldFor(parent);
  return world ? Instantiate(*world, source, position, rotation, parent) : NoWorld(source);
}

SceneObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& source, Vector3 position,
                         Quaternion rotation, Transform* parent) {
  return source ? Instantiate(*source, position, rotation, parent) : Missing();
}

} // namespace Engine
