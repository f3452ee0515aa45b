"""Routes as the player draws them: a path through corner points, rounded at the corners and
sampled every half unit, cut to what a drag would add (no points over the car itself, the route
ends on the first point that reaches the spot, with the spot's centre)."""

import math

# A drag point counts only this far from the car's footprint; beyond that a touch sees the ground.
CLEAR_OF_CAR = 0.7
# A drag reaches the spot a little before its footprint (the trigger stands 1 unit tall).
SPOT_REACH = 0.5
STEP = 0.5


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def _len(v):
    return math.hypot(v[0], v[1])


def rounded(corners, radius):
    """The polyline through corners (x, z) with each inner corner replaced by a curve that starts
    and ends up to radius before and after it (a quadratic curve with the corner as its control)."""
    if len(corners) < 3 or radius <= 0:
        return [tuple(p) for p in corners]
    out = [tuple(corners[0])]
    for i in range(1, len(corners) - 1):
        a, p, b = corners[i - 1], corners[i], corners[i + 1]
        la, lb = _len(_sub(p, a)), _len(_sub(b, p))
        d = min(radius, la / 2, lb / 2)
        s = (p[0] - (p[0] - a[0]) * d / la, p[1] - (p[1] - a[1]) * d / la)
        e = (p[0] + (b[0] - p[0]) * d / lb, p[1] + (b[1] - p[1]) * d / lb)
        for k in range(9):
            t = k / 8
            out.append(((1 - t) ** 2 * s[0] + 2 * (1 - t) * t * p[0] + t * t * e[0],
                        (1 - t) ** 2 * s[1] + 2 * (1 - t) * t * p[1] + t * t * e[1]))
    out.append(tuple(corners[-1]))
    return out


def sample(polyline, step=STEP):
    """Points every step along the polyline, from its start; the end is always included."""
    out = [polyline[0]]
    carry = 0.0
    for a, b in zip(polyline, polyline[1:]):
        seg = _len(_sub(b, a))
        if seg == 0:
            continue
        d = step - carry
        while d <= seg:
            out.append((a[0] + (b[0] - a[0]) * d / seg, a[1] + (b[1] - a[1]) * d / seg))
            d += step
        carry = seg - (d - step)
    if _len(_sub(out[-1], polyline[-1])) > 1e-6:
        if _len(_sub(out[-1], polyline[-1])) < step * 0.6 and len(out) > 1:
            out[-1] = polyline[-1]
        else:
            out.append(polyline[-1])
    return out


def _local(point, origin, yaw):
    """point in the frame of an object at origin turned by yaw degrees (x right, z forward)."""
    dx, dz = point[0] - origin[0], point[1] - origin[1]
    a = math.radians(yaw)
    # Turning by yaw maps local (x, z) to world (x cos + z sin, -x sin + z cos).
    return (dx * math.cos(a) - dz * math.sin(a), dx * math.sin(a) + dz * math.cos(a))


def inside(point, origin, yaw, half_x, half_z, margin):
    lx, lz = _local(point, origin, yaw)
    return abs(lx) <= half_x + margin and abs(lz) <= half_z + margin


def drag_points(car, car_yaw, car_half, spot, spot_yaw, spot_half, corners, radius):
    """The drag of one route: points (x, z) after the car's footprint up to the spot, then the
    spot's centre. corners starts at the car and ends at the spot."""
    path = sample(rounded(corners, radius))
    points = []
    for p in path:
        if inside(p, car, car_yaw, car_half[0], car_half[1], CLEAR_OF_CAR):
            if points:
                raise ValueError(f"route from {car} comes back over its car at {p}")
            continue
        if inside(p, spot, spot_yaw, spot_half[0], spot_half[1], SPOT_REACH):
            break
        points.append(p)
    else:
        raise ValueError(f"route from {car} never reaches its spot {spot}")
    points.append(tuple(spot))
    for a, b in zip(points, points[1:-1]):
        if _len(_sub(b, a)) < 0.3:
            raise ValueError(f"route from {car}: points {a} and {b} closer than 0.3")
    return points
