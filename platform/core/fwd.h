#pragma once
// Forward declarations of the core module's types, for headers that only name them.

namespace Engine {

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Matrix4x4;
struct Color;
struct Rect;
struct Ray;
struct Bounds;
struct Plane;
struct CultureInfo;
class Random;
class LogCapture;
class Connection;
template <class... Args> class Signal;

} // namespace Engine
