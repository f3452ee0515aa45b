"""The twelve car models, each a list of primitive parts, painted in four colours.

Models face +z with their origin on the ground at the middle of the car; they fit the car's
collider footprint (about 1.1 wide and 2.2 long). A part is
    (name, shape, size, position, colour, options)
with colour a key of COLOURS ("paint" is the car's colour, "trim" a darker shade of it) and
options the other MeshPrimitive fields (rotation, segments, rounding, topSpan).
"""

PAINTS = {
    "R": (0.86, 0.14, 0.14),
    "B": (0.13, 0.38, 0.9),
    "G": (0.16, 0.7, 0.28),
    "Y": (0.98, 0.78, 0.08),
}

COLOURS = {
    "glass": (0.16, 0.22, 0.3),
    "tyre": (0.09, 0.09, 0.1),
    "hub": (0.72, 0.72, 0.75),
    "light": (1.0, 0.96, 0.72),
    "tail": (0.78, 0.05, 0.05),
    "black": (0.12, 0.12, 0.13),
    "white": (0.95, 0.95, 0.95),
    "grey": (0.45, 0.46, 0.5),
}

# Model numbers as the shop sells them ("Prefabs/Cars/Car{n}{L}").
NAMES = {
    1: "Sedan", 2: "Hatchback", 3: "Pickup", 4: "Van", 5: "SportsCar", 6: "SUV",
    7: "Bus", 8: "Taxi", 9: "Jeep", 10: "Truck", 11: "Beetle", 12: "RaceCar",
}


def paint(letter, key):
    base = PAINTS[letter]
    if key == "paint":
        return base
    if key == "trim":
        return tuple(c * 0.62 for c in base)
    return COLOURS[key]


def box(name, size, pos, colour, **opt):
    return (name, "Box", size, pos, colour, opt)


def wheels(x, zs, radius, width, hub=True):
    """A tyre (and hub cap) at both sides of each axle z."""
    parts = []
    for i, z in enumerate(zs):
        for side, sx in (("L", -x), ("R", x)):
            parts.append((f"Wheel{i}{side}", "Cylinder", (radius * 2, width, radius * 2), (sx, radius, z), "tyre",
                          {"rotation": (0, 0, 90), "segments": 14}))
            if hub:
                hx = sx + (width / 2 + 0.005) * (1 if sx > 0 else -1)
                parts.append((f"Hub{i}{side}", "Cylinder", (radius * 1.1, 0.02, radius * 1.1), (hx, radius, z), "hub",
                              {"rotation": (0, 0, 90), "segments": 10}))
    return parts


def lamps(front_z, rear_z, x, y, size=(0.2, 0.08, 0.04)):
    return [
        box("HeadlightL", size, (-x, y, front_z), "light"),
        box("HeadlightR", size, (x, y, front_z), "light"),
        box("TaillightL", size, (-x, y, rear_z), "tail"),
        box("TaillightR", size, (x, y, rear_z), "tail"),
    ]


def bumpers(width, front_z, rear_z, y, colour="black"):
    return [
        box("BumperFront", (width, 0.12, 0.08), (0, y, front_z), colour),
        box("BumperRear", (width, 0.12, 0.08), (0, y, rear_z), colour),
    ]


def sedan():
    return [
        box("Body", (1.0, 0.36, 2.0), (0, 0.38, 0), "paint"),
        ("Cabin", "Wedge", (0.9, 0.34, 1.05), (0, 0.73, -0.1), "glass", {"topSpan": (-0.32, 0.22)}),
        box("Roof", (0.86, 0.04, 0.54), (0, 0.91, -0.15), "paint"),
        box("Hood", (0.94, 0.02, 0.5), (0, 0.565, 0.68), "trim"),
    ] + bumpers(1.02, 1.02, -1.02, 0.26) + lamps(1.0, -1.0, 0.32, 0.46) + wheels(0.45, (0.65, -0.65), 0.2, 0.16)


def hatchback():
    return [
        box("Body", (0.98, 0.38, 1.72), (0, 0.39, 0), "paint"),
        ("Cabin", "Wedge", (0.9, 0.36, 1.05), (0, 0.76, -0.3), "glass", {"topSpan": (-0.5, 0.12)}),
        box("Roof", (0.86, 0.04, 0.62), (0, 0.95, -0.49), "paint"),
        box("Spoiler", (0.8, 0.04, 0.12), (0, 0.97, -0.8), "trim"),
    ] + bumpers(1.0, 0.88, -0.88, 0.27) + lamps(0.86, -0.86, 0.3, 0.48) + wheels(0.44, (0.55, -0.55), 0.19, 0.16)


def pickup():
    return [
        box("Body", (1.0, 0.34, 2.1), (0, 0.4, 0), "paint"),
        ("Cab", "Wedge", (0.94, 0.4, 0.78), (0, 0.77, 0.28), "glass", {"topSpan": (-0.5, 0.2)}),
        box("CabRoof", (0.9, 0.05, 0.55), (0, 0.98, 0.17), "paint"),
        box("BedFloor", (0.84, 0.02, 0.92), (0, 0.575, -0.55), "grey"),
        box("RailL", (0.08, 0.2, 0.98), (-0.46, 0.67, -0.55), "paint"),
        box("RailR", (0.08, 0.2, 0.98), (0.46, 0.67, -0.55), "paint"),
        box("Tailgate", (1.0, 0.2, 0.08), (0, 0.67, -1.01), "trim"),
    ] + bumpers(1.02, 1.07, -1.07, 0.28, "grey") + lamps(1.05, -1.05, 0.32, 0.48) \
      + wheels(0.46, (0.7, -0.68), 0.22, 0.18)


def van():
    return [
        ("Body", "RoundedBox", (1.04, 0.92, 2.0), (0, 0.66, 0), "paint", {"rounding": 0.35, "segments": 16}),
        box("Windscreen", (0.88, 0.34, 0.04), (0, 0.86, 1.0), "glass"),
        box("WindowsL", (0.02, 0.26, 1.3), (-0.525, 0.9, -0.15), "glass"),
        box("WindowsR", (0.02, 0.26, 1.3), (0.525, 0.9, -0.15), "glass"),
        box("RoofStripe", (0.3, 0.02, 1.8), (0, 1.125, 0), "white"),
    ] + bumpers(1.06, 1.02, -1.02, 0.26) + lamps(1.0, -1.0, 0.34, 0.5) + wheels(0.46, (0.66, -0.66), 0.2, 0.16)


def sports_car():
    return [
        ("Body", "Wedge", (1.04, 0.3, 2.05), (0, 0.33, 0), "paint", {"topSpan": (-0.5, 0.28)}),
        ("Cabin", "Wedge", (0.8, 0.22, 0.85), (0, 0.59, -0.18), "glass", {"topSpan": (-0.22, 0.1)}),
        box("Roof", (0.7, 0.03, 0.26), (0, 0.715, -0.22), "paint"),
        box("Stripe", (0.16, 0.02, 0.62), (0, 0.49, -0.7), "white"),
        box("Wing", (1.0, 0.04, 0.2), (0, 0.66, -0.92), "trim"),
        box("WingPostL", (0.05, 0.16, 0.05), (-0.35, 0.56, -0.92), "black"),
        box("WingPostR", (0.05, 0.16, 0.05), (0.35, 0.56, -0.92), "black"),
    ] + lamps(1.02, -1.02, 0.34, 0.3, (0.22, 0.06, 0.04)) + wheels(0.46, (0.68, -0.66), 0.19, 0.2)


def suv():
    return [
        box("Body", (1.08, 0.5, 2.05), (0, 0.52, 0), "paint"),
        box("Cabin", (1.0, 0.38, 1.3), (0, 0.96, -0.2), "glass"),
        box("Roof", (1.02, 0.05, 1.24), (0, 1.17, -0.2), "paint"),
        box("RailL", (0.05, 0.05, 1.1), (-0.42, 1.22, -0.2), "black"),
        box("RailR", (0.05, 0.05, 1.1), (0.42, 1.22, -0.2), "black"),
        box("Guard", (0.7, 0.22, 0.06), (0, 0.4, 1.05), "grey"),
    ] + bumpers(1.1, 1.05, -1.05, 0.3) + lamps(1.03, -1.03, 0.36, 0.66) + wheels(0.48, (0.68, -0.68), 0.25, 0.2)


def bus():
    return [
        ("Body", "RoundedBox", (1.08, 1.0, 2.2), (0, 0.68, 0), "paint", {"rounding": 0.25, "segments": 16}),
        box("WindowsL", (0.02, 0.3, 1.7), (-0.545, 0.92, -0.1), "glass"),
        box("WindowsR", (0.02, 0.3, 1.7), (0.545, 0.92, -0.1), "glass"),
        box("Windscreen", (0.92, 0.42, 0.03), (0, 0.88, 1.1), "glass"),
        box("StripeL", (0.02, 0.08, 2.0), (-0.545, 0.55, 0), "white"),
        box("StripeR", (0.02, 0.08, 2.0), (0.545, 0.55, 0), "white"),
        box("AirCon", (0.56, 0.1, 0.6), (0, 1.23, -0.3), "white"),
        box("Sign", (0.5, 0.08, 0.03), (0, 1.1, 1.1), "light"),
    ] + bumpers(1.1, 1.11, -1.11, 0.26) + lamps(1.105, -1.105, 0.38, 0.42) + wheels(0.46, (0.72, -0.72), 0.2, 0.16)


def taxi():
    checkers = []
    for i in range(6):
        z = -0.625 + i * 0.25
        for side, x in (("L", -0.505), ("R", 0.505)):
            checkers.append(box(f"Check{side}{i}", (0.02, 0.07, 0.25), (x, 0.47, z), "black" if i % 2 else "white"))
    return [
        box("Body", (1.0, 0.36, 2.04), (0, 0.38, 0), "paint"),
        ("Cabin", "Wedge", (0.9, 0.34, 1.05), (0, 0.73, -0.08), "glass", {"topSpan": (-0.3, 0.24)}),
        box("Roof", (0.86, 0.04, 0.56), (0, 0.91, -0.1), "paint"),
        box("Sign", (0.42, 0.14, 0.18), (0, 1.0, -0.1), "white"),
        box("SignBand", (0.44, 0.04, 0.2), (0, 0.95, -0.1), "black"),
    ] + checkers + bumpers(1.02, 1.04, -1.04, 0.26, "grey") + lamps(1.02, -1.02, 0.32, 0.46) \
      + wheels(0.45, (0.66, -0.66), 0.2, 0.16)


def jeep():
    return [
        box("Body", (1.04, 0.45, 1.85), (0, 0.52, 0), "paint"),
        box("Hood", (0.9, 0.02, 0.6), (0, 0.755, 0.55), "trim"),
        box("Tub", (0.86, 0.04, 0.95), (0, 0.755, -0.4), "black"),
        box("SeatL", (0.3, 0.2, 0.28), (-0.22, 0.86, -0.2), "black"),
        box("SeatR", (0.3, 0.2, 0.28), (0.22, 0.86, -0.2), "black"),
        box("Screen", (0.95, 0.3, 0.04), (0, 0.92, 0.22), "glass", rotation=(-15, 0, 0)),
        box("RollPostL", (0.06, 0.46, 0.06), (-0.46, 0.98, -0.45), "grey"),
        box("RollPostR", (0.06, 0.46, 0.06), (0.46, 0.98, -0.45), "grey"),
        box("RollBar", (0.98, 0.06, 0.06), (0, 1.21, -0.45), "grey"),
        ("Spare", "Cylinder", (0.5, 0.16, 0.5), (0, 0.6, -1.0), "tyre", {"rotation": (90, 0, 0), "segments": 14}),
        box("Grille", (0.6, 0.24, 0.03), (0, 0.55, 0.935), "black"),
    ] + lamps(0.94, -0.94, 0.38, 0.6, (0.14, 0.14, 0.04)) + wheels(0.46, (0.6, -0.6), 0.26, 0.22)


def truck():
    return [
        box("Chassis", (0.9, 0.14, 2.1), (0, 0.27, 0), "black"),
        ("Cab", "RoundedBox", (1.04, 0.86, 0.7), (0, 0.77, 0.72), "paint", {"rounding": 0.3, "segments": 12}),
        box("Windscreen", (0.9, 0.3, 0.03), (0, 0.92, 1.075), "glass"),
        box("CabRoof", (0.7, 0.08, 0.4), (0, 1.24, 0.7), "trim"),
        box("Cargo", (1.1, 1.04, 1.4), (0, 0.88, -0.38), "trim"),
        box("CargoTop", (1.08, 0.02, 1.38), (0, 1.41, -0.38), "paint"),
        box("CargoDoor", (1.0, 0.9, 0.02), (0, 0.86, -1.085), "white"),
    ] + bumpers(1.04, 1.09, -1.1, 0.3, "grey") + lamps(1.075, -1.1, 0.36, 0.48) \
      + wheels(0.46, (0.72, -0.55, -0.9), 0.21, 0.18)


def beetle():
    return [
        ("Body", "Sphere", (1.0, 0.7, 1.85), (0, 0.5, 0), "paint", {"segments": 24}),
        ("Windows", "Sphere", (0.8, 0.6, 1.06), (0, 0.72, -0.12), "glass", {"segments": 20}),
        ("Roof", "Sphere", (0.74, 0.56, 0.86), (0, 0.78, -0.14), "paint", {"segments": 20}),
        ("FenderFL", "Sphere", (0.3, 0.36, 0.55), (-0.44, 0.34, 0.6), "trim", {"segments": 12}),
        ("FenderFR", "Sphere", (0.3, 0.36, 0.55), (0.44, 0.34, 0.6), "trim", {"segments": 12}),
        ("FenderRL", "Sphere", (0.3, 0.36, 0.55), (-0.44, 0.34, -0.6), "trim", {"segments": 12}),
        ("FenderRR", "Sphere", (0.3, 0.36, 0.55), (0.44, 0.34, -0.6), "trim", {"segments": 12}),
        ("HeadlightL", "Sphere", (0.13, 0.13, 0.1), (-0.42, 0.5, 0.84), "light", {"segments": 10}),
        ("HeadlightR", "Sphere", (0.13, 0.13, 0.1), (0.42, 0.5, 0.84), "light", {"segments": 10}),
        box("BoardL", (0.12, 0.04, 0.7), (-0.52, 0.2, 0), "black"),
        box("BoardR", (0.12, 0.04, 0.7), (0.52, 0.2, 0), "black"),
        box("BumperFront", (0.96, 0.07, 0.06), (0, 0.22, 0.93), "hub"),
        box("BumperRear", (0.96, 0.07, 0.06), (0, 0.22, -0.93), "hub"),
    ] + wheels(0.44, (0.6, -0.6), 0.2, 0.16)


def race_car():
    return [
        ("Fuselage", "Capsule", (0.44, 2.0, 0.34), (0, 0.34, 0.02), "paint", {"rotation": (90, 0, 0), "segments": 16}),
        box("PodL", (0.24, 0.2, 0.72), (-0.3, 0.3, -0.2), "paint"),
        box("PodR", (0.24, 0.2, 0.72), (0.3, 0.3, -0.2), "paint"),
        box("FrontWing", (1.0, 0.04, 0.22), (0, 0.17, 0.95), "trim"),
        box("RearWing", (0.92, 0.05, 0.26), (0, 0.72, -0.9), "trim"),
        box("EndPlateL", (0.04, 0.22, 0.3), (-0.46, 0.64, -0.9), "black"),
        box("EndPlateR", (0.04, 0.22, 0.3), (0.46, 0.64, -0.9), "black"),
        box("WingPost", (0.06, 0.22, 0.08), (0, 0.58, -0.88), "black"),
        box("Cockpit", (0.26, 0.03, 0.42), (0, 0.5, -0.08), "black"),
        ("Helmet", "Sphere", (0.2, 0.2, 0.22), (0, 0.56, -0.14), "white", {"segments": 12}),
        ("Number", "Cylinder", (0.22, 0.02, 0.22), (0, 0.5, 0.45), "white", {"segments": 16}),
    ] + wheels(0.45, (0.64,), 0.22, 0.2) + wheels(0.44, (-0.62,), 0.25, 0.24)




MODELS = {
    1: sedan, 2: hatchback, 3: pickup, 4: van, 5: sports_car, 6: suv,
    7: bus, 8: taxi, 9: jeep, 10: truck, 11: beetle, 12: race_car,
}


def model_parts(number):
    parts = MODELS[number]()
    # Unique part names (the race car's two wheels() calls both count from 0).
    seen = {}
    unique = []
    for part in parts:
        name = part[0]
        if name in seen:
            seen[name] += 1
            name = f"{name}_{seen[name]}"
        else:
            seen[name] = 0
        unique.append((name,) + tuple(part[1:]))
    return unique
