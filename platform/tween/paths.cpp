// Path tweens: the Catmull-Rom curve through the waypoints, measured as straight pieces.
#include "platform/core/math.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween_core.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine::Detail {

namespace {

using V3 = Engine::Vector3;

V3 CatmullRom(const std::vector<V3>& p, int seg, float u) {
  const int n = int(p.size()) - 1;
  const V3 p1 = p[std::size_t(seg)];
  const V3 p2 = p[std::size_t(seg + 1)];
  // A repeated point is a stop, not a loop out and back (a route often starts on the car itself).
  if ((p2 - p1).SqrMagnitude() <= 1e-12f) return p1;
  // The ends are continued straight (mirrored), so a path of two points is a straight line.
  const V3 p0 = seg > 0 ? p[std::size_t(seg - 1)] : p1 * 2.0f - p2;
  const V3 p3 = seg + 2 <= n ? p[std::size_t(seg + 2)] : p2 * 2.0f - p1;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
         0.5f;
}

// Boundary k of the path's pieces (resolution pieces per section): a point on the curve.
V3 PieceEnd(const TweenCore& c, int k) {
  const auto& p = c.extra->points;
  const int n = int(p.size()) - 1;
  const int res = std::max(1, c.count);
  if (k >= n * res) return p[std::size_t(n)];
  const int seg = k / res, j = k % res;
  return j == 0 ? p[std::size_t(seg)] : CatmullRom(p, seg, float(j) / float(res));
}

int PieceAt(const TweenExtra& x, float s, int pieces) {
  const int k = int(std::upper_bound(x.lengths.begin(), x.lengths.end(), s) - x.lengths.begin()) - 1;
  return std::clamp(k, 0, pieces - 1);
}

V3 OnPiece(const TweenExtra& x, int k, float s, V3 from, V3 to) {
  const float piece = x.lengths[std::size_t(k + 1)] - x.lengths[std::size_t(k)];
  return V3::LerpUnclamped(from, to, piece > 0.0f ? (s - x.lengths[std::size_t(k)]) / piece : 0.0f);
}

} // namespace

void BuildPath(TweenCore& c, const Transform& t) {
  TweenExtra& x = *c.extra;
  x.points[0] = t.Position();
  const int n = int(x.points.size()) - 1;
  const int res = std::max(1, c.count);
  x.lengths.assign(std::size_t(n * res + 1), 0.0f);
  x.waypointAt.assign(std::size_t(n), 0.0f);
  V3 prev = x.points[0];
  for (int k = 1; k <= n * res; ++k) {
    const V3 q = PieceEnd(c, k);
    x.lengths[std::size_t(k)] = x.lengths[std::size_t(k - 1)] + V3::Distance(prev, q);
    prev = q;
    if (k % res == 0) x.waypointAt[std::size_t(k / res - 1)] = x.lengths[std::size_t(k)];
  }
  x.pathLength = x.lengths.back();
  x.piece = -1;
}

// The point at arc length s. Within a piece it moves along the piece's chord, the length that was
// measured, so the pace is even: a speed-based path covers exactly its speed each second.
Vector3 PathPoint(const TweenCore& c, float s) {
  const TweenExtra& x = *c.extra;
  const int n = int(x.points.size()) - 1;
  if (n <= 0 || s <= 0.0f) return x.points[0];
  if (s >= x.pathLength) return x.points[std::size_t(n)];
  const int k = PieceAt(x, s, n * std::max(1, c.count));
  return OnPiece(x, k, s, PieceEnd(c, k), PieceEnd(c, k + 1));
}

// The same for where the path moves the target: it keeps the piece it is on, as it mostly moves on
// within it or into the next.
Vector3 PathPosition(TweenCore& c, float s) {
  TweenExtra& x = *c.extra;
  const int n = int(x.points.size()) - 1;
  if (n <= 0 || s <= 0.0f) return x.points[0];
  if (s >= x.pathLength) return x.points[std::size_t(n)];
  const int pieces = n * std::max(1, c.count);
  const auto within = [&x](int k, float at) {
    return x.lengths[std::size_t(k)] <= at && at < x.lengths[std::size_t(k + 1)];
  };
  int k = x.piece;
  if (k < 0 || k >= pieces || !within(k, s)) {
    k = k >= 0 && k + 1 < pieces && within(k + 1, s) ? k + 1 : PieceAt(x, s, pieces);
    x.piece = k;
    x.pieceFrom = PieceEnd(c, k);
    x.pieceTo = PieceEnd(c, k + 1);
  }
  return OnPiece(x, k, s, x.pieceFrom, x.pieceTo);
}

void Face(Transform& t, Vector3 direction, LookAxes axes) {
  if (axes == LookAxes::VerticalOnly) {
    direction.y = 0.0f;
    if (direction.SqrMagnitude() < 1e-12f) return;
    const V3 e = t.EulerAngles();
    t.SetRotation(Quaternion::Euler(e.x, Math::Rad2Deg(std::atan2(direction.x, direction.z)), e.z));
  } else if (axes == LookAxes::All) {
    if (direction.SqrMagnitude() < 1e-12f) return;
    t.SetRotation(Quaternion::LookRotation(direction, V3::Up()));
  }
}

} // namespace Engine::Detail
