"""The level objects as data: car rigs, the forklift, parking spots, ground, walls, roads, the
camera, the light and the level manager. Shared by the templates (gen_models) and the level
scenes (tools/levels), so that both are built from one description.

Axes: x to the right, y up, z away from the player (up the screen). Cars face +z at yaw 0.
"""

import math

from models import PAINTS, COLOURS, paint
from objects import ref

# The game's layer names (game/game.h).
CAR, PLANE, PARK, WALL = "Car", "Plane", "Park", "Wall"

LETTERS = "RBGY"
COLOUR_NAMES = {"R": "Red", "B": "Bule", "G": "Green", "Y": "Yellow", "F": "Fork"}
CAR_NAMES = {"R": "RedCar", "B": "BlueCar", "G": "GreenCar", "Y": "YellowCar", "F": "Forklift"}
# The spot style code looks spots up by these names.
SPOT_NAMES = {"R": "RedEnd", "B": "BuleEnd", "G": "GreenEnd", "Y": "YellowEnd", "F": "ForkEnd"}

# The car's collider: 0.1 above the ground so that it never touches the ground's collider.
CAR_SIZE = (1.1, 0.8, 2.1)
CAR_CENTER = (0, 0.5, 0)
# The spot's trigger, what a car has to drive into to park and what a drag has to reach.
SPOT_SIZE = (1.4, 1.0, 2.2)
SPOT_CENTER = (0, 0.5, 0)

# The playing board: walls stand around it; the level camera shows all of it.
BOARD_HALF_X = 5.6
BOARD_HALF_Z = 10.0
WALL_HEIGHT = 0.8
WALL_THICKNESS = 0.4

# The level camera: orthographic, tilted down 60 degrees, looking at the board's centre.
CAMERA_TILT = 60.0
CAMERA_DISTANCE = 30.0
FORK_PAINT = (0.98, 0.55, 0.1)
GROUND_COLOUR = (0.33, 0.34, 0.37)
GRASS_COLOUR = (0.42, 0.64, 0.34)
WALL_COLOUR = (0.8, 0.8, 0.78)
WALL_CAP_COLOUR = (0.95, 0.6, 0.12)


def primitive(f, name, shape, size, position, colour, rotation=None, shader=None, layer=None, **fields):
    values = {"shape": shape, "size": size, "color": colour}
    values.update(fields)
    if shader:
        values["shader"] = shader
    return f.obj(name, position=position, rotation=rotation, layer=layer,
                 components=[f.comp("MeshPrimitive", **values)])


def part_object(f, part, letter, layer=CAR, paints=None):
    name, shape, size, position, colour_key, options = part
    colour = paints[colour_key] if paints and colour_key in paints else paint(letter, colour_key)
    options = dict(options)
    rotation = options.pop("rotation", None)
    return primitive(f, name, shape, size, position, colour, rotation=rotation, layer=layer, **options)


def model_root(f, number, letter, parts):
    return f.obj(f"Car{number}{letter}", layer=CAR, children=[part_object(f, p, letter) for p in parts])


# ---- cars ----

def forklift_parts():
    def box(name, size, pos, colour):
        return (name, "Box", size, pos, colour, {})
    parts = [
        box("Body", (0.92, 0.42, 1.25), (0, 0.45, -0.25), "paint"),
        box("Counterweight", (0.94, 0.4, 0.32), (0, 0.46, -0.92), "black"),
        box("Seat", (0.4, 0.25, 0.35), (0, 0.78, -0.35), "black"),
        box("GuardPostFL", (0.05, 0.7, 0.05), (-0.42, 1.0, 0.2), "black"),
        box("GuardPostFR", (0.05, 0.7, 0.05), (0.42, 1.0, 0.2), "black"),
        box("GuardPostRL", (0.05, 0.7, 0.05), (-0.42, 1.0, -0.7), "black"),
        box("GuardPostRR", (0.05, 0.7, 0.05), (0.42, 1.0, -0.7), "black"),
        box("GuardRoof", (0.9, 0.04, 0.95), (0, 1.36, -0.25), "black"),
        box("MastL", (0.08, 1.2, 0.08), (-0.3, 0.76, 0.48), "grey"),
        box("MastR", (0.08, 1.2, 0.08), (0.3, 0.76, 0.48), "grey"),
        box("MastBar", (0.68, 0.08, 0.06), (0, 0.5, 0.52), "grey"),
        box("ForkL", (0.1, 0.04, 0.62), (-0.2, 0.08, 0.84), "grey"),
        box("ForkR", (0.1, 0.04, 0.62), (0.2, 0.08, 0.84), "grey"),
        box("Beacon", (0.12, 0.08, 0.12), (0, 1.42, -0.5), "light"),
    ]
    for i, (z, radius) in enumerate(((0.25, 0.2), (-0.75, 0.17))):
        for side, x in (("L", -0.44), ("R", 0.44)):
            parts.append((f"Wheel{i}{side}", "Cylinder", (radius * 2, 0.16, radius * 2), (x, radius, z), "tyre",
                          {"rotation": (0, 0, 90), "segments": 12}))
    return parts


def car_object(f, letter, position=(0, 0, 0), yaw=0.0, road=None, spot=None, name=None):
    """A car rig: the car component, kinematic body and collider on the root, the shaking body
    with the model base under it, the effect mount point and a ground shadow. Normal cars load
    their model into ModelBase when they wake; the forklift (letter "F") carries its own."""
    forklift = letter == "F"
    if forklift:
        model = [part_object(f, p, "R", paints={"paint": FORK_PAINT}) for p in forklift_parts()]
    else:
        model = []
    model_base = f.obj("ModelBase", layer=CAR, children=model)
    body = f.obj("Body", layer=CAR, children=[model_base])
    mount = f.obj("EffectMount", position=(0, 0.35, -1.15), layer=CAR)
    mount_comp = f.comp("EffectMountPoint", mountEffect=ref(mount))
    mount["components"] = [mount_comp]
    shadow = primitive(f, "Shadow", "RoundedBox", (1.25, 0.01, 2.25), (0, 0.04, 0), (0.16, 0.17, 0.19),
                       shader="Unlit/Color", layer=CAR, rounding=0.5, segments=12)
    fields = {
        "body": ref(body),
        "carType": "Forklift" if forklift else "Normal",
        "thisCarColor": COLOUR_NAMES[letter],
        "ModelBase": ref(model_base),
        "effectMountPoint": ref(mount_comp),
    }
    if road is not None:
        fields["roadBase"] = ref(road)
    if spot is not None:
        fields["roadEndPoint"] = ref(spot)
    components = [
        f.comp("ForkliftCar" if forklift else "NormalCar", **fields),
        f.comp("Rigidbody", isKinematic=True, useGravity=False),
        f.comp("BoxCollider", center=CAR_CENTER, size=CAR_SIZE),
    ]
    return f.obj(name or CAR_NAMES[letter], position=position, rotation=(0, yaw, 0), layer=CAR,
                 components=components, children=[body, mount, shadow])


def car_component(car):
    return car["components"][0]


# ---- spots ----

def spot_colour(letter):
    return FORK_PAINT if letter == "F" else PAINTS[letter]


def spot_object(f, letter, position=(0, 0, 0), yaw=0.0):
    """A parking bay open towards its +z side. The first child, "Style", is where the chosen spot
    style's sprite is shown; the pad and the lines show the spot's colour until then."""
    colour = spot_colour(letter)
    pad = tuple(0.55 * c + 0.45 * g for c, g in zip(colour, GROUND_COLOUR))
    style = f.obj("Style", position=(0, 0.04, 0), rotation=(90, 0, 0), layer=PARK,
                  components=[f.comp("SpriteRenderer", sortingOrder=1)])
    children = [
        style,
        primitive(f, "Pad", "Box", (1.5, 0.02, 2.4), (0, 0.011, 0), pad, layer=PARK),
        primitive(f, "Mark", "Cylinder", (0.8, 0.02, 0.8), (0, 0.022, 0), colour, layer=PARK, segments=20),
        primitive(f, "LineL", "Box", (0.08, 0.025, 2.4), (-0.79, 0.013, 0), COLOURS["white"], layer=PARK),
        primitive(f, "LineR", "Box", (0.08, 0.025, 2.4), (0.79, 0.013, 0), COLOURS["white"], layer=PARK),
        primitive(f, "LineBack", "Box", (1.66, 0.025, 0.08), (0, 0.013, -1.2), COLOURS["white"], layer=PARK),
    ]
    point = f.comp("RoadEndPoint", color=COLOUR_NAMES[letter])
    trigger = f.comp("BoxCollider", center=SPOT_CENTER, size=SPOT_SIZE, isTrigger=True)
    return f.obj(SPOT_NAMES[letter], position=position, rotation=(0, yaw, 0), layer=PARK,
                 components=[point, trigger], children=children)


def spot_component(spot):
    return spot["components"][0]


# ---- ground, walls, roads ----

def ground_object(f, half_x=BOARD_HALF_X, half_z=BOARD_HALF_Z):
    """The board routes are drawn on: a collider on "Plane" whose top is at y = 0."""
    width, depth = 2 * half_x, 2 * half_z
    return f.obj("Ground", layer=PLANE,
                 components=[f.comp("BoxCollider", center=(0, -0.5, 0), size=(width, 1, depth))],
                 children=[primitive(f, "Asphalt", "Box", (width, 0.2, depth), (0, -0.1, 0), GROUND_COLOUR,
                                     layer=PLANE)])


def background_object(f):
    """The level's background decoration (the skin shows on it)."""
    return f.obj("Background", tag="VariableBG",
                 children=[primitive(f, "Grass", "Box", (60, 0.1, 70), (0, -0.3, 0), GRASS_COLOUR)])


def wall_object(f, name="Wall", position=(0, 0, 0), size=(1, WALL_HEIGHT, 1), yaw=0.0):
    """A wall block of the given size standing on the ground at position (its base centre)."""
    return f.obj(name, position=position, rotation=(0, yaw, 0), scale=size, layer=WALL,
                 components=[f.comp("BoxCollider", center=(0, 0.5, 0), size=(1, 1, 1))],
                 children=[primitive(f, "Block", "Box", (1, 1, 1), (0, 0.5, 0), WALL_COLOUR, layer=WALL),
                           primitive(f, "Cap", "Box", (1.02, 0.06, 1.02), (0, 1.0, 0), WALL_CAP_COLOUR, layer=WALL)])


def border_walls(f, half_x=BOARD_HALF_X, half_z=BOARD_HALF_Z):
    t = WALL_THICKNESS
    return [
        wall_object(f, "WallLeft", (-half_x - t / 2, 0, 0), (t, WALL_HEIGHT, 2 * half_z + 2 * t)),
        wall_object(f, "WallRight", (half_x + t / 2, 0, 0), (t, WALL_HEIGHT, 2 * half_z + 2 * t)),
        wall_object(f, "WallBottom", (0, 0, -half_z - t / 2), (2 * half_x, WALL_HEIGHT, t)),
        wall_object(f, "WallTop", (0, 0, half_z + t / 2), (2 * half_x, WALL_HEIGHT, t)),
    ]


def road_object(f, name="Road"):
    """A car's road at the world origin: the route points and the ribbon that draws them."""
    line = f.comp("LineRenderer", sortingOrder=2)
    road = f.comp("RoadBase", lineRenderer=ref(line))
    return f.obj(name, components=[road, line])


def road_component(road):
    return road["components"][0]


# ---- camera, light, manager ----

def camera_object(f):
    tilt = math.radians(CAMERA_TILT)
    position = (0, CAMERA_DISTANCE * math.sin(tilt), -CAMERA_DISTANCE * math.cos(tilt))
    camera = f.comp("Camera", orthographic=True, orthographicSize=14, nearClipPlane=0.3, farClipPlane=100,
                    backgroundColor=GRASS_COLOUR)
    # The level manager shakes it on a crash.
    shake = f.comp("CameraShake", quake=0.2)
    return f.obj("Main Camera", tag="MainCamera", position=position, rotation=(CAMERA_TILT, 0, 0),
                 components=[camera, shake])


def light_object(f):
    return f.obj("Directional Light", rotation=(50, -30, 0),
                 components=[f.comp("Light", lightType=0, intensity=1.0, color=(1.0, 0.97, 0.9))])


def effect_manager_object(f):
    """Plays the cars' and spots' effects (smoke, crash, park)."""
    return f.obj("EffectManager", components=[f.comp("EffectManager")])


def hand_parts(f):
    """A white pointing hand seen from the level camera: the finger points up the screen (+z) with
    its tip HAND_LIFT above the object's origin, the fist and the cuff below it on the screen."""
    white, cuff = (0.97, 0.97, 0.95), (0.25, 0.55, 0.95)
    y = HAND_LIFT
    return [
        primitive(f, "Finger", "Capsule", (0.2, 0.85, 0.2), (0, y, -0.38), white, rotation=(90, 0, 0)),
        primitive(f, "Fist", "RoundedBox", (0.62, 0.34, 0.6), (0.04, y - 0.04, -0.98), white, rounding=0.7),
        primitive(f, "Knuckles", "Capsule", (0.2, 0.5, 0.22), (0.14, y + 0.02, -0.66), white, rotation=(0, 0, 90)),
        primitive(f, "Thumb", "Capsule", (0.17, 0.5, 0.17), (-0.3, y + 0.02, -0.82), white, rotation=(90, -25, 0)),
        primitive(f, "Cuff", "Cylinder", (0.62, 0.22, 0.4), (0.04, y - 0.04, -1.38), cuff, rotation=(90, 0, 0)),
    ]


HAND_LIFT = 1.0


def tutorial_object(f, points, marker_at):
    """The tutorial hand: loops from point to point (world (x, z) pairs) while the level waits; the
    marker is a ring round the car to touch first."""
    hand = f.obj("Hand", position=(points[0][0], 0, points[0][1]), scale=(1.5, 1.5, 1.5), children=hand_parts(f))
    marker = f.obj("Marker", position=(marker_at[0], 0, marker_at[1]),
                   children=[primitive(f, "Ring", "Cylinder", (2.8, 0.02, 2.8), (0, 0.03, 0), (1.0, 0.9, 0.35),
                                       shader="Unlit/Color", segments=32)])
    stops = [f.obj(f"Point{i}", position=(x, 0, z)) for i, (x, z) in enumerate(points)]
    tutorial = f.comp("Tutorial", Img=ref(hand), PointImg=ref(marker), Points=[ref(p) for p in stops])
    return f.obj("Tutorial", components=[tutorial], children=[hand, marker] + stops)


def manager_object(f, camera, tips):
    fields = {"gameCamera": ref(camera["components"][0]), "roadHeight": 0.5}
    if tips is not None:
        fields["RoadTips"] = ref(tips)
    return f.obj("GameManager", components=[f.comp("GameManager", **fields)])
