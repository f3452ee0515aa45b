"""The first ten levels, designed by hand: one car, a block, crossing routes, the forklift, two
queues, then one level for each group of props and obstacles."""

# Spots at the top of the board open downwards (yaw 180), towards the cars that come up.
LEVELS = {
    # One car, straight up to its spot. The hand shows the route.
    1: {
        "cars": [("R", (0, -6.5), 0)],
        "spots": [("R", (0, 6.5), 180)],
        "solution": [("RedCar", [(0, -6.5), (0, 6.5)], 1.0)],
        "tutorial": [(0, -6.5), (0, 0), (0, 6.5)],
    },
    # Two cars; a block stands in the blue car's lane, so its route bends round it.
    2: {
        "cars": [("R", (-3, -7), 0), ("B", (3, -7), 0)],
        "spots": [("R", (-3, 6.5), 180), ("B", (3, 6.5), 180)],
        "walls": [((3, 0), (4, 0.6))],
        "solution": [
            ("RedCar", [(-3, -7), (-3, 6.5)], 1.0),
            ("BlueCar", [(3, -7), (3, -3.5), (-0.2, -1.2), (-0.2, 1.2), (3, 3.5), (3, 6.5)], 1.2),
        ],
    },
    # The spots are swapped: the straight routes cross in the middle at the same moment and crash.
    # The blue car goes straight; the red one drives round the bottom and up the right side, behind
    # the blue car's start, which the blue car has long left.
    3: {
        "cars": [("R", (-4, -7), 0), ("B", (4, -6), 0)],
        "spots": [("R", (4, 6.5), 180), ("B", (-4, 6.5), 180)],
        "solution": [
            ("BlueCar", [(4, -6), (-4, 6.5)], 1.0),
            ("RedCar", [(-4, -7), (-2.5, -8.6), (2.8, -8.6), (4, -7.4), (4, 6.5)], 1.0),
        ],
    },
    # The forklift blocks the red car's lane; it has to drive into its garage (ForkEnd) on the
    # other side of the inner wall first. Forklifts are not needed for the win.
    4: {
        "cars": [("F", (-4, 0), 90), ("R", (-4, -7), 0), ("B", (4, -7), 0)],
        "spots": [("F", (1.6, 0), 270), ("R", (-4, 6.5), 180), ("B", (4, 6.5), 180)],
        "walls": [((-1.8, -5.85), (0.4, 8.3)), ((-1.8, 5.85), (0.4, 8.3))],
        "solution": [
            ("Forklift", [(-4, 0), (1.6, 0)], 1.0),
            ("RedCar", [(-4, -7), (-4, 6.5)], 1.0),
            ("BlueCar", [(4, -7), (4, 6.5)], 1.0),
        ],
    },
    # Two queues either side of a divider: the front car of a queue must be given its route before
    # the car behind it, which would otherwise drive into it while it still stands. The cars at the
    # back are the first a player meets (they come first in the scene).
    5: {
        "cars": [("Y", (-3, -7), 0), ("R", (3, -7), 0), ("G", (-3, -3.5), 0), ("B", (3, -3.5), 0)],
        "spots": [("G", (-4.5, 7), 180), ("Y", (-1.5, 7), 180), ("R", (1.5, 7), 180), ("B", (4.5, 7), 180)],
        "walls": [((0, -3), (0.6, 14))],
        "solution": [
            ("GreenCar", [(-3, -3.5), (-3, 2.5), (-4.5, 5), (-4.5, 7)], 1.2),
            ("BlueCar", [(3, -3.5), (3, 2.5), (4.5, 5), (4.5, 7)], 1.2),
            ("YellowCar", [(-3, -7), (-3, 2.5), (-1.5, 5), (-1.5, 7)], 1.2),
            ("RedCar", [(3, -7), (3, 2.5), (1.5, 5), (1.5, 7)], 1.2),
        ],
    },
    # Swapped spots and a barrier in the middle: one car crosses low, the other high. Coins and a
    # key on the way; a speed-up on the blue car's crossing.
    6: {
        "cars": [("R", (-3, -7), 0), ("B", (3, -7), 0)],
        "spots": [("R", (3, 7), 180), ("B", (-3, 7), 180)],
        "props": [
            ("fixed", (0, 0), {"name": "Barrier", "size": (2.4, 0.8, 0.6)}),
            ("coin", (0, -4.5), {"name": "Coin0"}),
            ("key", (1.5, -4.5), {"name": "Key"}),
            ("speedup", (1.2, 3.5), {"name": "SpeedUp"}),
            ("coin", (-1.2, 3.5), {"name": "Coin1"}),
        ],
        "solution": [
            ("BlueCar", [(3, -7), (3, 3.5), (-3, 3.5), (-3, 7)], 1.2),
            ("RedCar", [(-3, -7), (-3, -4.5), (3, -4.5), (3, 7)], 1.2),
        ],
    },
    # A strip of spikes lies across the red lane: only the forklift clears it, and it is back at
    # every launch, so the forklift must drive in every attempt. It also clears a row of cones for
    # good on its way to its garage.
    7: {
        "cars": [("B", (-4, -7), 0), ("F", (-1.2, 3), 90), ("R", (1.5, -7), 0)],
        "spots": [("B", (-4, 7), 180), ("F", (4.2, 3), 270), ("R", (1.5, 7), 180)],
        "props": [
            ("stab", (1.5, 3), {"name": "Spikes"}),
            ("limit", (2.75, 3), {"name": "Cones", "yaw": 90, "width": 1.6}),
            ("coin", (-4, -1), {"name": "Coin0"}),
            ("coin", (-4, 1.5), {"name": "Coin1"}),
            ("key", (1.5, -2), {"name": "Key"}),
        ],
        "solution": [
            ("Forklift", [(-1.2, 3), (4.2, 3)], 1.0),
            ("RedCar", [(1.5, -7), (1.5, 7)], 1.0),
            ("BlueCar", [(-4, -7), (-4, 7)], 1.0),
        ],
    },
    # The red spot is fenced in; the button on the left lowers the fence while the forklift stands
    # on it. On its way the forklift pushes a crate off the button.
    8: {
        "cars": [("F", (-3.5, -7), 0), ("B", (-1.2, -7), 0), ("R", (2.8, -7), 0)],
        "spots": [("B", (-1.2, 7.5), 180), ("R", (2.8, 7.5), 180)],
        "walls": [((0.5, 7.25), (0.4, 5.5))],
        "props": [
            ("button", (-3.5, -2), {"name": "Button", "gate": (3.05, 4.7), "gate_size": (4.7, 0.4)}),
            ("move", (-3.5, -4.2), {"name": "Crate"}),
            ("coin", (2.8, 0), {"name": "Coin0"}),
            ("coin", (2.8, 2.5), {"name": "Coin1"}),
            ("key", (-1.2, 1), {"name": "Key"}),
        ],
        "solution": [
            ("Forklift", [(-3.5, -7), (-3.5, -2)], 1.0),
            ("RedCar", [(2.8, -7), (2.8, 7.5)], 1.0),
            ("BlueCar", [(-1.2, -7), (-1.2, 7.5)], 1.0),
        ],
    },
    # Columns rise across the blue lane a moment after the red car drives over their trigger, so
    # the blue car goes round them through the middle. A fly pad throws the red car up.
    9: {
        "cars": [("R", (-3.2, -7), 0), ("B", (2.6, -7), 0)],
        "spots": [("R", (-3.2, 7), 180), ("B", (2.6, 7), 180)],
        "props": [
            ("columns", (-3.2, -4.6), {"name": "Columns", "trigger": (2.0, 1.0),
                                       "posts": ((4.8, 6.6), (5.8, 6.6), (6.8, 6.6), (7.8, 6.6))}),
            # Past the columns' trigger: a car coming down from a hop must not enter it again.
            ("fly", (-3.2, -1), {"name": "FlyPad"}),
            ("coin", (-3.2, -3), {"name": "Coin0"}),
            ("coin", (0.2, 2), {"name": "Coin1"}),
            ("key", (-3.2, 4.5), {"name": "Key"}),
        ],
        "solution": [
            ("RedCar", [(-3.2, -7), (-3.2, 7)], 1.0),
            ("BlueCar", [(2.6, -7), (2.6, -4), (0.2, -1.5), (0.2, 4), (2.6, 5.5), (2.6, 7)], 1.2),
        ],
    },
    # A change-park pad lies in the green lane: a car over it moves every spot one place on, so
    # the green car drives round it. A speed-up and pickups on the outer lanes.
    10: {
        "cars": [("R", (-3.6, -7), 0), ("G", (0, -7.5), 0), ("B", (3.6, -7), 0)],
        "spots": [("R", (-3.6, 7), 180), ("G", (0, 7), 180), ("B", (3.6, 7), 180)],
        "props": [
            ("changepark", (0, 0), {"name": "ChangePark"}),
            ("speedup", (-3.6, -2), {"name": "SpeedUp"}),
            ("key", (3.6, 0), {"name": "Key"}),
            ("coin", (1.5, 0), {"name": "Coin0"}),
            ("coin", (-3.6, 3), {"name": "Coin1"}),
            ("fixed", (-1.9, 4.5), {"name": "Barrier", "yaw": 90, "size": (1.6, 0.8, 0.5)}),
        ],
        "solution": [
            ("GreenCar", [(0, -7.5), (0, -3), (1.5, -1.5), (1.5, 1.5), (0, 3), (0, 7)], 1.0),
            ("RedCar", [(-3.6, -7), (-3.6, 7)], 1.0),
            ("BlueCar", [(3.6, -7), (3.6, 7)], 1.0),
        ],
    },
}
