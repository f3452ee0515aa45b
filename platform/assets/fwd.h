#pragma once
// Forward declarations of the assets module's types, for headers that only name them.

namespace Engine {

class ObjectTemplate;
class TextAsset;
struct ObjectDescription;
struct ComponentDescription;

} // namespace Engine
