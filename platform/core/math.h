#pragma once
// Single-precision math for the engine and the game.
// Conventions: left-handed, y up, z forward, x right. Angles are in degrees unless a name says
// radians. Euler angles apply Z first, then X, then Y. Matrices are column-major and multiply
// column vectors (m[column][row]). Nothing here allocates.

#include "platform/core/fwd.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace Engine {

namespace Math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Smallest positive normal float; the floor of the relative test in Approximately.
inline constexpr float Epsilon = std::numeric_limits<float>::min();

constexpr float Deg2Rad(float degrees) { return degrees * (PI / 180.0f); }
constexpr float Rad2Deg(float radians) { return radians * (180.0f / PI); }

// Values below lo give lo, above hi give hi (lo wins when lo > hi). NaN passes through.
template <class T> constexpr T Clamp(T value, T lo, T hi) {
  return value < lo ? lo : (value > hi ? hi : value);
}
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// a + (b - a) * t with t limited to 0..1.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where value lies between a and b, limited to 0..1; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Steps current towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Relative comparison: equal within a millionth of the larger magnitude (or a few
// smallest-normals near zero), so it works for 1e-3 as well as for 1e5.
inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) <= std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

// t wrapped into [0, length); 0 when length is not positive.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  if (r < 0.0f) r = 0.0f;
  if (r >= length) r = 0.0f; // rounding of tiny negative t
  return r;
}

// Goes 0 -> length -> 0 as t runs over 2 * length.
inline float PingPong(float t, float length) {
  const float r = Repeat(t, length * 2.0f);
  return length - std::fabs(r - length);
}

// Shortest signed difference target - current, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// Interpolates angles along the shorter arc; t limited to 0..1.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Critically damped spring towards target; velocity is carried by the caller between calls.
// Never passes target. deltaTime <= 0 leaves everything unchanged.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);

} // namespace Math

struct Vector2 {
  float x = 0.0f, y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr explicit Vector2(const Vector3& v);

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  // Indices outside 0..1 read y.
  constexpr float& operator[](int i) { return i == 0 ? x : y; }
  constexpr float operator[](int i) const { return i == 0 ? x : y; }

  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit length, or zero for a (near-)zero vector.
  Vector2 Normalized() const;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b);
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t);
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Positive when to is counter-clockwise from from (x right, y up).
  static float SignedAngle(Vector2 from, Vector2 to);
  static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal);
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float s) { return a = a * s; }
constexpr Vector2& operator/=(Vector2& a, float s) { return a = a / s; }
// Exact comparison; use Approximately-style checks for computed values.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

  // Indices outside 0..2 read z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit length, or zero for a (near-)zero vector.
  Vector3 Normalized() const;

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Cross(Up, Forward) == Right in this left-handed frame.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b);
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t);
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle signed by the turn about axis (positive = the way a positive rotation about axis turns).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // Component of v along onNormal; zero when onNormal is zero.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float s) { return a = a * s; }
constexpr Vector3& operator/=(Vector3& a, float s) { return a = a / s; }
// Exact comparison.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Indices outside 0..3 read w.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr Vector3 XYZ() const { return {x, y, z}; }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  Vector4 Normalized() const;

  static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t);
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t);
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
constexpr Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
constexpr Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float s) { return a = a * s; }
constexpr Vector4& operator/=(Vector4& a, float s) { return a = a / s; }
constexpr bool operator==(Vector4 a, Vector4 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Unit quaternion rotation. a * b applies b first, then a; q * v rotates v.
struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation by Euler angles in degrees: about Z first, then X, then Y (all about fixed axes).
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
  // The Euler angles of this rotation, each in [0, 360). At x = 90 or 270 (gimbal lock)
  // the whole turn about y is read into y and z is 0.
  Vector3 EulerAngles() const;

  // Rotation by angle degrees about axis (need not be unit length; zero gives Identity).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation that turns Forward into forward and keeps Up as close to up as possible.
  // Zero forward gives Identity; forward parallel to up turns Forward straight onto forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation turning from onto to.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);

  // Spherical interpolation along the shorter arc; t limited to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the shorter arc; t limited to 0..1.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);

  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations, 0..180.
  static float Angle(Quaternion a, Quaternion b);
  // Unit length, or Identity for a zero quaternion.
  Quaternion Normalized() const;
};

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  // v + w t + u x t with t = 2 u x v; cheaper than q v q^-1.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}
constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) { return a = a * b; }
// Exact comparison of the components (q and -q are the same rotation but compare unequal).
constexpr bool operator==(Quaternion a, Quaternion b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// 4x4 matrix, column-major: m[column][row]; multiplies column vectors (M * v).
struct Matrix4x4 {
  float m[4][4] = {};

  static constexpr Matrix4x4 Zero() { return {}; }
  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = r.m[3][3] = 1.0f;
    return r;
  }

  constexpr float& At(int row, int column) { return m[column][row]; }
  constexpr float At(int row, int column) const { return m[column][row]; }
  constexpr Vector4 GetColumn(int c) const { return {m[c][0], m[c][1], m[c][2], m[c][3]}; }
  constexpr Vector4 GetRow(int r) const { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }
  constexpr void SetColumn(int c, Vector4 v) { m[c][0] = v.x, m[c][1] = v.y, m[c][2] = v.z, m[c][3] = v.w; }
  constexpr void SetRow(int r, Vector4 v) { m[0][r] = v.x, m[1][r] = v.y, m[2][r] = v.z, m[3][r] = v.w; }
  // 16 floats, column after column, as OpenGL takes them.
  const float* Data() const { return &m[0][0]; }

  // Translation * rotation * scale: scales first, then rotates, then moves.
  static Matrix4x4 TRS(Vector3 translation, Quaternion rotation, Vector3 scale);
  static constexpr Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q) { return TRS(Vector3::Zero(), q, Vector3::One()); }
  static constexpr Matrix4x4 Scale(Vector3 s);

  // OpenGL clip-space projections of a view space that looks down -z (x right, y up):
  // Perspective like gluPerspective (vertical field of view in degrees), Ortho like glOrtho.
  // Degenerate arguments (zero extent, zero aspect or field of view) give Identity.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Placement of an object at from whose forward points at to (TRS with LookRotation);
  // its inverse is the matching world-to-object matrix.
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::Up());

  constexpr Matrix4x4 Transpose() const;
  float Determinant() const;
  // The inverse, or Zero when the matrix is singular.
  Matrix4x4 Inverse() const;

  // Full transform with the perspective divide (w of the result).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform: ignores the bottom row.
  constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
  }
  // Direction: rotation and scale only, no translation.
  constexpr Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }
};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r.m[c][row] = a.m[0][row] * b.m[c][0] + a.m[1][row] * b.m[c][1] + a.m[2][row] * b.m[c][2] +
                    a.m[3][row] * b.m[c][3];
  return r;
}
constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
  return {a.m[0][0] * v.x + a.m[1][0] * v.y + a.m[2][0] * v.z + a.m[3][0] * v.w,
          a.m[0][1] * v.x + a.m[1][1] * v.y + a.m[2][1] * v.z + a.m[3][1] * v.w,
          a.m[0][2] * v.x + a.m[1][2] * v.y + a.m[2][2] * v.z + a.m[3][2] * v.w,
          a.m[0][3] * v.x + a.m[1][3] * v.y + a.m[2][3] * v.z + a.m[3][3] * v.w};
}
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a.m[c][r] != b.m[c][r]) return false;
  return true;
}

// RGBA, each channel nominally 0..1 (not limited, so HDR and blends may leave it).
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

  // 8-bit channels, 255 = 1.
  static constexpr Color FromRGBA32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  // "#RRGGBB" or "#RRGGBBAA" (either case). False, and out untouched, for anything else.
  static bool TryParseHex(std::string_view text, Color& out);

  // Per channel, t limited to 0..1.
  static constexpr Color Lerp(Color a, Color b, float t);
  static constexpr Color LerpUnclamped(Color a, Color b, float t);
};

constexpr Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
constexpr Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
constexpr Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
constexpr Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
constexpr Color operator*(float s, Color a) { return a * s; }
constexpr Color operator/(Color a, float s) { return {a.r / s, a.g / s, a.b / s, a.a / s}; }
constexpr bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Axis-aligned 2D rectangle from (x, y) spanning width and height.
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Half-open: the min edges are inside, the max edges are not, so neighbours never share a point.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
  }
  // True when the interiors share area; touching edges do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
  }
};
constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Half-line from origin along a unit direction.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();

  Ray() = default;
  // direction is normalised here.
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Axis-aligned box by centre and half-size (extents).
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Note: takes the full size, as colliders describe boxes.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
  static constexpr Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  constexpr void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }

  // Inclusive of the faces.
  constexpr bool Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Grows to include p (or b).
  constexpr void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
  constexpr void Encapsulate(const Bounds& b) {
    SetMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
  }
  // Boxes that touch on a face intersect.
  constexpr bool Intersects(const Bounds& b) const {
    const Vector3 lo = Min(), hi = Max(), blo = b.Min(), bhi = b.Max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
  }
  // Distance along the ray to the first point in the box (0 when the origin is inside).
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const {
    float d;
    return IntersectRay(ray, d);
  }
};
constexpr bool operator==(const Bounds& a, const Bounds& b) {
  return a.center == b.center && a.extents == b.extents;
}

// Points p with Dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
  Vector3 normal = Vector3::Up();
  float distance = 0.0f;

  Plane() = default;
  Plane(Vector3 normal_, float distance_) : normal(normal_.Normalized()), distance(distance_) {}
  Plane(Vector3 normal_, Vector3 point)
      : normal(normal_.Normalized()), distance(-Vector3::Dot(normal, point)) {}

  // Signed: positive on the side the normal points to.
  constexpr float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  constexpr bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
  constexpr Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
  // enter = distance along the ray to the plane. False when the ray runs parallel (enter = 0)
  // or the plane lies behind the origin (enter negative).
  bool Raycast(const Ray& ray, float& enter) const;
};

// ---- inline definitions ----

constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

inline Vector2 Vector2::Normalized() const {
  const float len = Magnitude();
  return len > 1e-5f ? *this / len : Zero();
}
inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
constexpr Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  return LerpUnclamped(a, b, Math::Clamp01(t));
}
constexpr Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
inline Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  const Vector2 d = target - current;
  const float sq = d.SqrMagnitude();
  if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
  return current + d / std::sqrt(sq) * maxDistance;
}
inline Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
  const float sq = v.SqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
inline float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return Math::Rad2Deg(std::acos(Math::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)));
}
inline float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float a = Angle(from, to);
  return (from.x * to.y - from.y * to.x) < 0.0f ? -a : a;
}
constexpr Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

inline Vector3 Vector3::Normalized() const {
  const float len = Magnitude();
  return len > 1e-5f ? *this / len : Zero();
}
inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
constexpr Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
  return LerpUnclamped(a, b, Math::Clamp01(t));
}
constexpr Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
inline Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  const Vector3 d = target - current;
  const float sq = d.SqrMagnitude();
  if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
  return current + d / std::sqrt(sq) * maxDistance;
}
inline Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
  const float sq = v.SqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
inline float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return Math::Rad2Deg(std::acos(Math::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)));
}
inline float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float a = Angle(from, to);
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}
inline Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sq = onNormal.SqrMagnitude();
  if (sq < 1e-15f) return Zero();
  return onNormal * (Dot(v, onNormal) / sq);
}
inline Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
constexpr Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

inline Vector4 Vector4::Normalized() const {
  const float len = Magnitude();
  return len > 1e-5f ? *this / len : Zero();
}
constexpr Vector4 Vector4::Lerp(Vector4 a, Vector4 b, float t) {
  return LerpUnclamped(a, b, Math::Clamp01(t));
}
constexpr Vector4 Vector4::LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }

inline Quaternion Quaternion::Normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-15f) return Identity();
  return {x / n, y / n, z / n, w / n};
}
inline Quaternion Quaternion::Inverse(Quaternion q) {
  const float n = Dot(q, q);
  if (n < 1e-30f) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}
inline float Quaternion::Angle(Quaternion a, Quaternion b) {
  // Half-angle of the relative rotation via atan2: stays precise for tiny angles, where acos(w) does not.
  const Quaternion r = Quaternion{-a.x, -a.y, -a.z, a.w} * b;
  const float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return Math::Rad2Deg(2.0f * std::atan2(v, std::fabs(r.w)));
}
inline Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  const float half = Math::Deg2Rad(degrees) * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}
inline Quaternion Quaternion::Euler(Vector3 degrees) {
  const float hx = Math::Deg2Rad(degrees.x) * 0.5f, hy = Math::Deg2Rad(degrees.y) * 0.5f,
              hz = Math::Deg2Rad(degrees.z) * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}
inline Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  if (cosom < 0.0f) { // shorter arc
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  if (cosom < 0.9995f) {
    const float omega = std::acos(cosom);
    const float sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else { // nearly equal: linear is exact enough and avoids dividing by ~0
    s0 = 1.0f - t;
    s1 = t;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}
      .Normalized();
}
inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  return SlerpUnclamped(a, b, Math::Clamp01(t));
}
inline Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Math::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .Normalized();
}

inline Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r.m[0][0] = (1.0f - 2.0f * (yy + zz)) * s.x;
  r.m[0][1] = 2.0f * (xy + wz) * s.x;
  r.m[0][2] = 2.0f * (xz - wy) * s.x;
  r.m[1][0] = 2.0f * (xy - wz) * s.y;
  r.m[1][1] = (1.0f - 2.0f * (xx + zz)) * s.y;
  r.m[1][2] = 2.0f * (yz + wx) * s.y;
  r.m[2][0] = 2.0f * (xz + wy) * s.z;
  r.m[2][1] = 2.0f * (yz - wx) * s.z;
  r.m[2][2] = (1.0f - 2.0f * (xx + yy)) * s.z;
  r.m[3][0] = t.x;
  r.m[3][1] = t.y;
  r.m[3][2] = t.z;
  r.m[3][3] = 1.0f;
  return r;
}
constexpr Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r = Identity();
  r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
  return r;
}
constexpr Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0][0] = s.x, r.m[1][1] = s.y, r.m[2][2] = s.z, r.m[3][3] = 1.0f;
  return r;
}
constexpr Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
  return r;
}
inline Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 v = *this * Vector4(p, 1.0f);
  const float w = v.w != 0.0f ? 1.0f / v.w : 1.0f;
  return {v.x * w, v.y * w, v.z * w};
}

constexpr Color Color::Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
constexpr Color Color::LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }

} // namespace Engine
