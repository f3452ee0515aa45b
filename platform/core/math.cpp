/*
 * Holds the longer math routines that math.h only declares: spring damping, conversions between
 * quaternions, bases and Euler angles, projection and inverse matrices, hex colour parsing, and
 * ray tests. Rotation work funnels through FromBasis and FromToRotation, while LookAt builds on
 * LookRotation, and Determinant and Inverse share one cofactor routine. Degenerate input is
 * answered with a fixed fallback such as Identity, Zero or false. The functions keep no state
 * between calls; SmoothDamp's velocity lives with the caller.
 */
#include "platform/core/math.h"

#include <algorithm>

namespace Engine {

// Advances the spring one step. From 0 towards 10 at rest, with smoothTime 1 and deltaTime 0.1:
// omega is 2, decay about 0.819, change -10 and temp -2, so output is 10 - 12 * 0.819, about 0.17,
// and velocity becomes about 3.28.
float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                       float maxSpeed) {
  // Written as a negation so that a NaN deltaTime also returns here, before velocity is touched.
  if (!(deltaTime > 0.0f)) return current;
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Cheap, accurate fit of exp(-x) for the damping factor.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // target is moved below when the distance is clamped, so the overshoot test needs the caller's
  // value.
  const float goal = target;
  // Limiting the distance the spring sees limits its speed; with the default infinite maxSpeed the
  // clamp changes nothing.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landing beyond the goal (or exactly on it) stops there at rest rather than swinging back.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    velocity = 0.0f;
  }
  return output;
}

namespace {

// Wraps radians into degrees in [0, 360).
float WrapDegrees(double radians) {
  double d = radians * (180.0 / 3.14159265358979323846);
  d = std::fmod(d, 360.0);
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
  if (d < 0.0) d += 360.0;
  float f = static_cast<float>(d);
  // A tiny negative angle such as -1e-9 degrees becomes 359.999999999, which rounds to 360 as a
  // float and would break the half-open range.
  if (f >= 360.0f) f = 0.0f;
  return f;
}

// Rotation from an orthonormal basis given as the images of Right, Up and Forward.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  // m[row][col] with columns right, up, forward.
  const float m00 = right.x, m01 = up.x, m02 = forward.x;
  const float m10 = right.y, m11 = up.y, m12 = forward.y;
  const float m20 = right.z, m21 = up.z, m22 = forward.z;
  // For a rotation the trace is 4w² - 1. Each branch divides by four times a component known to be
  // at least one half, so s never gets near zero. A half turn about y has diagonal (-1, 1, -1),
  // takes the m11 branch with s = 4 and gives (0, 1, 0, 0).
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

} // namespace

Vector3 Quaternion::EulerAngles() const {
  // Matrix entries of R = Ry * Rx * Rz, in double so near-gimbal angles stay usable.
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n < 1e-30) return Vector3::Zero();
  // The matrix formulas below hold only for a unit quaternion.
  qx /= n, qy /= n, qz /= n, qw /= n;
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx); // -sin(x)
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  // cosX is never negative, so x comes out within -90..90 before wrapping; a pitch of -30 is
  // reported as 330.
  const double ax = std::atan2(-m12, cosX);
  double ay, az;
  if (cosX > 1e-6) {
    // Both arguments carry the same factor cosX, which cancels in atan2. Near zero that factor
    // leaves only rounding noise, hence the other branch.
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {
    // Gimbal lock: y and z turn about the same axis; put the whole turn into y.
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m20 = 2.0 * (qx * qz - qw * qy);
    // At x = 90 only y - z can be recovered, at x = 270 only y + z. Euler(90, 50, 20) therefore
    // reads back as about (90, 30, 0), the same rotation.
    ay = std::atan2(-m20, m00);
    az = 0.0;
  }
  return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  // Normalized returns exactly zero for very short vectors, so an exact comparison is enough.
  if (f.SqrMagnitude() == 0.0f) return Identity();
  // The operand order matters: swapping it would flip both right and up, rolling the result half a
  // turn about forward.
  Vector3 r = Vector3::Cross(up, f);
  const float rl = r.Magnitude();
  // A zero up also ends here, since it leaves no sideways direction either.
  if (rl < 1e-6f) return FromToRotation(Vector3::Forward(), f);
  r = r / rl;
  return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  const float d = Vector3::Dot(a, b);
  // Near a half turn both the cross product and 1 + d vanish, so the general formula below would
  // have no usable axis.
  if (d < -0.999999f) {
    // Opposite: any axis at right angles to a does; prefer one in the horizontal plane.
    Vector3 axis = Vector3::Cross(Vector3::Up(), a);
    // A vertical a makes the cross product with Up vanish, but it is then at right angles to
    // Right.
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Right(), a);
    axis = axis.Normalized();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle); normalising gives the sine
  // and cosine of the half angle without trigonometry. For 90 degrees both are 1 and become 0.707.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  const float t = std::tan(Math::Deg2Rad(fovDegrees) * 0.5f);
  if (!(t != 0.0f) || !std::isfinite(t) || aspect == 0.0f || zNear == zFar) return Identity();
  const float f = 1.0f / t;
  Matrix4x4 r;
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  r.m[2][2] = (zFar + zNear) / (zNear - zFar);
  // Copies -z into w for the perspective divide; m[3][3] must stay 0. With zNear 1 and zFar 3, z =
  // -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1.
  r.m[2][3] = -1.0f;
  r.m[3][2] = 2.0f * zFar * zNear / (zNear - zFar);
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  if (left == right || bottom == top || zNear == zFar) return Identity();
  Matrix4x4 r;
  r.m[0][0] = 2.0f / (right - left);
  r.m[1][1] = 2.0f / (top - bottom);
  r.m[2][2] = -2.0f / (zFar - zNear);
  // The offsets centre the box on zero: left 0 and right 800 give scale 0.0025 and offset -1, so 0
  // maps to -1 and 800 to 1.
  r.m[3][0] = -(right + left) / (right - left);
  r.m[3][1] = -(top + bottom) / (top - bottom);
  r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
  r.m[3][3] = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // The object's +z faces to, whereas Perspective and Ortho expect a view down -z, so the inverse
  // needs a z flip before it can feed them. Coinciding points leave the rotation at Identity.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

namespace {

// Cofactor expansion in double; returns the determinant and fills the adjugate (transposed cofactors).
double Adjugate(const Matrix4x4& in, double adj[4][4]) {
  double a[4][4]; // a[row][col]
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = in.m[c][r];
  // s0..s5 are the 2x2 minors of the top two rows and c0..c5 those of the bottom two, both over
  // column pairs 01, 02, 03, 12, 13, 23. The determinant pairs each s with the c of the
  // complementary columns.
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  // Determinant passes null because it needs only the return value.
  if (adj) {
    adj[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
    adj[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
    adj[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    adj[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
    adj[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
    adj[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
    adj[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    adj[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
    adj[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
    adj[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
    adj[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    adj[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
    adj[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
    adj[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
    adj[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    adj[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;
  }
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

} // namespace

float Matrix4x4::Determinant() const { return static_cast<float>(Adjugate(*this, nullptr)); }

Matrix4x4 Matrix4x4::Inverse() const {
  double adj[4][4]; // adj[row][col]
  const double det = Adjugate(*this, adj);
  // Only an exactly zero or non-finite determinant counts as singular; a nearly singular matrix
  // still gets an inverse, with very large entries.
  if (det == 0.0 || !std::isfinite(det)) return Zero();
  Matrix4x4 r;
  const double inv = 1.0 / det;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.m[c][row] = static_cast<float>(adj[row][c] * inv);
  return r;
}

bool Color::TryParseHex(std::string_view text, Color& out) {
  // These two lengths also keep text[i + 2] in range in the loop below.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  auto nibble = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Alpha starts opaque and is overwritten only by the nine-character form.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = nibble(text[i + 1]), lo = nibble(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = FromRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test; an axis the ray runs parallel to must already contain the origin.
  const Vector3 lo = Min(), hi = Max();
  // Starting at 0 rejects boxes wholly behind the origin and yields distance 0 from inside.
  float tMin = 0.0f, tMax = Math::Infinity;
  for (int i = 0; i < 3; ++i) {
    const float o = ray.origin[i], d = ray.direction[i];
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t0 = (lo[i] - o) / d, t1 = (hi[i] - o) / d;
    // A ray heading towards negative values meets the high face first.
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    // The ray must be inside all three slabs at once. On a miss distance is left unwritten.
    if (tMin > tMax) return false;
  }
  distance = tMin;
  return true;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vector3::Dot(ray.direction, normal);
  if (std::fabs(along) < 1e-12f) {
    enter = 0.0f;
    return false;
  }
  // Solves Dot(normal, origin + t * direction) + distance = 0 for t. From height 5 straight down
  // onto the plane y = 0, along is -1 and enter is 5. An origin exactly on the plane gives 0 and
  // counts as no hit.
  enter = -GetDistanceToPoint(ray.origin) / along;
  return enter > 0.0f;
}

} // namespace Engine
