#pragma once
// Forward declarations of the scene module's types, for headers that only name them.

namespace Engine {

class World;
class SceneObject;
class Transform;
class Component;
class Scene;
class SceneManager;
class CloneMap;
class Clock;
struct Handle;
struct WorldSettings;
template <class T> class Ref;

namespace Detail {
class WorldCore;
class RootList;
} // namespace Detail

} // namespace Engine
