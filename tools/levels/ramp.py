"""Levels 11 to 200, designed from their number.

The board is split into side-by-side lanes (one to four). Each lane holds one small puzzle whose
winning routes are known by construction and stay inside the lane, so lanes never meet; the
straight route of the lane's car (what a new player draws first) runs into something:

  zig       walls across the lane with a gap at one side; the route weaves through the gaps.
            One car, or a queue of two (the front car must go first and takes the far spot).
  barrier   the same with a barrier block in the middle of the lane; the route goes round it.
  fork      a forklift waits in the lane below its garage; it must drive in first.
  cones     as fork, with a row of cones the forklift clears for good on its way.
  spikes    as fork, with spikes that come back at every launch: the forklift clears them each time.
  button    a gate closes the lane; it is down only while the forklift stands on its button.
  columns   a trigger on the straight route raises columns across the lane further up; the
            route goes round the trigger.                                   (wide lanes only)
  trap      a change-park pad on the straight route moves every spot; the route goes round it.
                                                                            (wide lanes only)
Coins, keys, speed-ups and fly pads lie on the winning routes (a speed-up only where one car
drives; a fly pad in the gap of a weave: a hop lasts too short to carry a car over a wall).
A wide lane takes half the board: the other half holds one or two narrow lanes.

Mechanics come in one at a time, each with an easy level, then mix; the car count grows from 2
to 8. Every level is different (the generator refuses repeats); each design is then checked in
the headless game by make_levels.
"""

import random

HALF_X, HALF_Z = 5.6, 10.0
LETTERS = "RBGY"

# The order mechanics are introduced in, and the level that introduces each (an easy level).
INTRODUCED = [
    (11, "zig"), (13, "coins"), (15, "barrier"), (17, "keys"), (19, "speedup"), (21, "fork"),
    (23, "button"), (25, "columns"), (27, "fly"), (29, "trap"), (31, "spikes"), (33, "cones"),
]
WIDE_ONLY = {"columns", "trap"}
FORK_KINDS = {"fork", "cones", "spikes", "button"}
LANE_KINDS = ["zig", "barrier", "fork", "button", "columns", "trap", "spikes", "cones"]
# The forklift and the car beside it need more room than a quarter of the board.
NOT_NARROW = WIDE_ONLY | {"button"}


def known(n):
    return [m for level, m in INTRODUCED if level <= n]


def car_target(n):
    """2 cars at level 11, growing to 8 by level 160."""
    if n < 35:
        return 2 + (n - 11) // 12  # 2, 3 while the mechanics come in
    return min(8, 4 + (n - 35) * 4 // 125)


class Lane:
    def __init__(self, x0, x1):
        self.x0, self.x1 = x0, x1
        self.c = (x0 + x1) / 2
        self.w = x1 - x0


def zig_lane(rng, lane, level, queue, barrier, extras):
    c, w = lane.c, lane.w
    gap = min(2.0, w - 1.0)  # the straight route must hit the wall beside the gap
    offset = w / 2 - gap / 2  # the route's distance from the lane's middle where it passes a gap
    if queue:
        cars = [(c, -4.2), (c, -8.6)]  # front, back
        spots = [(c, 8.0), (c, 5.0)]
        walls_z = [rng.choice([-0.4, 0.0, 0.4])]
    else:
        cars = [(c, rng.choice([-6.5, -7.0, -7.5]))]
        spots = [(c, rng.choice([7.0, 7.5]))]
        walls_z = rng.choice([[-1.5, 3.0], [0.0], [-2.0, 2.5]])
        if extras == ["fly"]:
            walls_z = [-2.0, 2.5]  # the level that brings fly pads in: a gap far from the spot
    side = rng.choice([-1, 1])
    corners = []
    gaps = []
    for i, z in enumerate(walls_z):
        s = side if i % 2 == 0 else -side
        x_route = c + s * offset
        # A wall across the lane but for the gap on the side s (or a barrier block where it would
        # stand, its inner end where the wall's would be).
        piece_w = w - gap
        inner = c + s * (w / 2 - gap)
        if barrier and i == 0:
            bw = min(piece_w, 1.6)
            level["props"].append(("fixed", (round(inner - s * bw / 2, 3), z), {"size": (round(bw, 3), 0.8, 0.6)}))
        else:
            level["walls"].append(((round(inner - s * piece_w / 2, 3), z), (round(piece_w, 3), 0.4)))
        corners += [(c, z - 3.2), (x_route, z - 1.8), (x_route, z + 1.8), (c, z + 3.2)]
        gaps.append((x_route, z))
    letters = [rng.choice(LETTERS) for _ in cars]
    names = []
    for (x, z), spot, letter in zip(cars, spots, letters):
        names.append(add_car(level, letter, (x, z), spot))
    # The front car drives first; the one behind follows the same weave to the near spot.
    front_route = [cars[0]] + corners + [spots[0]]
    level["solution"].append((names[0], front_route, 0.8))
    if queue:
        level["solution"].append((names[1], [cars[1]] + corners + [spots[1]], 0.8))
    pickups(rng, level, corners, extras, speed_ok=not queue)
    # A car must be down again when it reaches its spot, or it flies over the spot's trigger: only
    # gaps well before the spot, and only where one car drives.
    low = [g for g in gaps if g[1] <= -1.5]
    if "fly" in extras and not queue and low and (len(extras) == 1 or rng.random() < 0.8):
        x, z = rng.choice(low)
        level["props"].append(("fly", (round(x, 3), z), {}))


def fork_lane(rng, lane, level, kind, extras):
    c = lane.c
    car = (c, rng.choice([-7.0, -7.5]))
    spot = (c, 4.6)
    fork = (c, rng.choice([-0.5, 0.0, 0.5]))
    garage = (c, 8.4)
    fname = add_car(level, "F", fork, garage, yaw=0)
    name = add_car(level, rng.choice(LETTERS), car, spot)
    if kind == "cones":
        level["props"].append(("limit", (c, fork[1] + 2.4), {"width": min(1.8, lane.w - 0.6)}))
    if kind == "spikes":
        level["props"].append(("stab", (c, fork[1] + 2.4), {"width": min(1.6, lane.w - 0.6)}))
    level["solution"].append((fname, [fork, garage], 1.0))
    level["solution"].append((name, [car, spot], 1.0))
    fly_pad(rng, level, (c, car[1] + 2.5), extras)
    pickups(rng, level, [(c, car[1] + 2.5), (c, -1.5)], extras, speed_ok=False, on_line=True)


def button_lane(rng, lane, level, extras):
    c, w = lane.c, lane.w
    side = rng.choice([-1, 1])
    if abs(abs(c) + w / 2 - HALF_X) < 1e-6 and abs(c) > 1e-6:
        side = -1 if c > 0 else 1  # beside the board's wall the forklift keeps to the inner side
    fx = c + side * (w / 2 - 0.9)  # clear of the next lane by more than 0.3
    cx = c - side * min(0.6, w / 2 - 0.9)  # clear of the side walls by more than 0.3
    fork = (fx, -1.5)
    button = (fx, 0.8)
    car = (cx, rng.choice([-7.5, -8.0]))
    spot = (cx, 6.5)
    fname = add_car(level, "F", fork, None, yaw=0)
    name = add_car(level, rng.choice(LETTERS), car, spot)
    level["props"].append(("button", button, {"gate": (c, 3.2), "gate_size": (round(w - 0.05, 3), 0.4)}))
    level["solution"].append((fname, [fork, button], 1.0))
    level["solution"].append((name, [car, spot], 1.0))
    fly_pad(rng, level, (cx, car[1] + 2.5), extras)
    pickups(rng, level, [(cx, -4.5), (cx, 0.5)], extras, speed_ok=False, on_line=True)


def wide_lane(rng, lane, level, kind, extras):
    c, w = lane.c, lane.w
    side = rng.choice([-1, 1])
    car = (c, rng.choice([-7.0, -7.5]))
    spot = (c, 7.2)
    name = add_car(level, rng.choice(LETTERS), car, spot)
    # Wide of the trigger or pad by more than half a unit, even while the car turns.
    swing = c + side * min(1.8, w / 2 - 0.8)
    if kind == "columns":
        trigger_z = rng.choice([-4.0, -3.5])
        posts_z = 3.8
        posts = [(round(x - c, 3), round(posts_z - trigger_z, 3)) for x in (c - 1.2, c - 0.4, c + 0.4, c + 1.2)]
        level["props"].append(("columns", (c, trigger_z), {"trigger": (0.8, 0.8), "posts": posts}))
        corners = [car, (c, trigger_z - 2.8), (swing, trigger_z - 1.0), (swing, trigger_z + 1.0),
                   (c, trigger_z + 3.0), spot]
    else:  # trap
        pad_z = rng.choice([-1.0, 0.0, 1.0])
        level["props"].append(("changepark", (c, pad_z), {}))
        corners = [car, (c, pad_z - 3.0), (swing, pad_z - 1.2), (swing, pad_z + 1.2), (c, pad_z + 3.0), spot]
    level["solution"].append((name, corners, 0.8))
    pickups(rng, level, corners[1:-1], extras, speed_ok=False)


def fly_pad(rng, level, at, extras):
    """A fly pad just ahead of a car that drives alone straight on to a spot far ahead: the hop is
    over long before the spot."""
    if "fly" in extras and rng.random() < 0.5:
        level["props"].append(("fly", (round(at[0], 3), at[1]), {}))


def add_car(level, letter, at, spot, yaw=0):
    level["cars"].append((letter, (round(at[0], 3), at[1]), yaw))
    count = sum(1 for l, _, _ in level["cars"] if l == letter)
    base = "Forklift" if letter == "F" else {"R": "Red", "B": "Blue", "G": "Green", "Y": "Yellow"}[letter] + "Car"
    name = base if count == 1 else f"{base}{count}"
    if spot is not None:
        level["spots"].append((letter, (round(spot[0], 3), spot[1]), 180, name))
    return name


def pickups(rng, level, corners, extras, speed_ok, on_line=False):
    """Coins, keys and speed-ups on the route, between its corners."""
    points = [corners[i] for i in range(0, len(corners), 2)] if not on_line else corners
    for kind in ("coins", "keys", "speedup"):
        if kind not in extras or (kind == "speedup" and not speed_ok):
            continue
        # Sure in the levels that bring the pickup in (it is the only extra then).
        if len(extras) == 1 or rng.random() < (0.8 if kind == "coins" else 0.35):
            p = rng.choice(points)
            prop = {"coins": "coin", "keys": "key", "speedup": "speedup"}[kind]
            level["props"].append((prop, (round(p[0], 3), p[1]), {}))


def lanes_for(count, wide_at=None):
    """count lanes side by side; with wide_at (of three lanes), that one takes half the board."""
    if wide_at is None:
        widths = [2 * HALF_X / count] * count
    else:
        widths = [HALF_X / 2] * count
        widths[wide_at] = HALF_X
    out, x = [], -HALF_X
    for w in widths:
        out.append(Lane(round(x, 3), round(x + w, 3)))
        x += w
    return out


def plan(n, rng):
    """The lane kinds of level n: [(kind, queue)]."""
    mechanics = known(n)
    lane_kinds = [m for m in mechanics if m in LANE_KINDS]
    extras = [m for m in mechanics if m not in LANE_KINDS]
    newest = mechanics[-1]
    target = car_target(n)
    # An easy level for a new mechanic: two lanes, the new thing in one, a plain weave beside it.
    if any(level == n for level, _ in INTRODUCED):
        first = newest if newest in LANE_KINDS else "zig"
        kinds = [(first, False), ("zig", False)]
        rng.shuffle(kinds)
        return kinds, [newest] if newest not in LANE_KINDS else [], (2, None)
    # Otherwise lanes until the cars add up to the target.
    for _ in range(400):
        lanes = rng.choice([2, 3, 4] if target >= 4 else [2, 3])
        if target > lanes * 2:
            lanes = 4
        kinds = []
        cars = 0
        wide_at = None
        for i in range(lanes):
            if lanes == 2 or (lanes == 3 and wide_at is None):
                options = lane_kinds
            else:
                options = [k for k in lane_kinds if k not in NOT_NARROW]
            # The newest mechanic shows up in the levels right after its introduction.
            kind = newest if newest in options and i == 0 and n < 40 else rng.choice(options)
            if lanes == 3 and kind in NOT_NARROW:
                wide_at = i
            queue = kind in ("zig", "barrier") and rng.random() < 0.5
            kinds.append((kind, queue))
            cars += 2 if queue else 1
        forks = sum(1 for k, _ in kinds if k in FORK_KINDS)
        if cars == target and forks <= 2:
            if wide_at is None:
                rng.shuffle(kinds)
            return kinds, extras, (lanes, wide_at)
    # No mix adds up: plain weaving lanes.
    lanes = max(2, (target + 1) // 2)
    kinds = [("zig", i < target - lanes) for i in range(lanes)]
    return kinds, extras, (lanes, None)


def design(n, seed):
    rng = random.Random(n * 7919 + seed * 104729)
    kinds, extras, (lane_count, wide_at) = plan(n, rng)
    level = {"cars": [], "spots": [], "walls": [], "props": [], "solution": []}
    for lane, (kind, queue) in zip(lanes_for(lane_count, wide_at), kinds):
        if kind in ("zig", "barrier"):
            zig_lane(rng, lane, level, queue, kind == "barrier", extras)
        elif kind in ("fork", "cones", "spikes"):
            fork_lane(rng, lane, level, kind, extras)
        elif kind == "button":
            button_lane(rng, lane, level, extras)
        else:
            wide_lane(rng, lane, level, kind, extras)
    # Cars in the order a player meets them: the scene lists them from left to right, back first.
    return level


def signature(level):
    return repr((sorted(level["cars"]), sorted(level["spots"]), sorted(level["walls"]),
                 sorted((k, p) for k, p, _ in level["props"])))
