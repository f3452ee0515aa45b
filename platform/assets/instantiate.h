#pragma once
// Instantiating object templates. The copy is built as one unit: every object and component is
// created, then the fields are set (references inside the template pointing at the new copies),
// and only then do the new components wake and enable, in file order. Main thread only.

#include <memory>

#include "platform/assets/object_template.h"
#include "platform/core/math.h"
#include "platform/scene/fwd.h"

namespace Engine {

// Under parent (or a root of the active scene when parent is null). keepWorld: the template's
// root placement is taken as world placement and kept; otherwise it becomes the local placement
// under parent. Returns the new root, or nullptr (logged) for a missing template or when no World
// can be found (parent's World, else World::Current()).
SceneObject* Instantiate(const ObjectTemplate& source, Transform* parent = nullptr, bool keepWorld = false);
SceneObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& source, Transform* parent = nullptr,
                         bool keepWorld = false);
// At a world position and rotation (the template's scale), then under parent keeping that placement.
SceneObject* Instantiate(const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
SceneObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& source, Vector3 position,
                         Quaternion rotation, Transform* parent = nullptr);
// The same in a given World.
SceneObject* Instantiate(World& world, const ObjectTemplate& source, Transform* parent = nullptr,
                         bool keepWorld = false);
SceneObject* Instantiate(World& world, const ObjectTemplate& source, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);

} // namespace Engine
