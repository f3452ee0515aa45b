#pragma once
// Forward declarations of the shapes module's types, for headers that only name them.

namespace Engine {

class MeshPrimitive;
struct PrimitiveSettings;

} // namespace Engine
