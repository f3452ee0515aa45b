#pragma once
// Forward declarations of the reflection registry's types, for headers that only name them.

namespace Engine {

class Variant;

namespace Reflection {
class TypeInfo;
class FieldInfo;
class PropertyInfo;
class MethodInfo;
template <class T> class TypeBuilder;
} // namespace Reflection

} // namespace Engine
