"""Props, obstacles, effects and the effect manager as data. Shared by the
templates (gen_props writes them under Prefabs/Props, Prefabs/Obstacles and Prefabs/Effects) and
the level scenes that place them.

Props and obstacles lie on the "Obstacle" layer: it is outside the level manager's ray layers,
so a touch never lands on them. A prop's trigger stands on the ground and is as tall as a car's
collider; a pickup (coin, key, speed-up) carries its own trigger on the part that spins and hops,
while its effect mount stays put beside it, so an effect outlives the pickup it came from.
"""

import level_parts as lp
from models import COLOURS, PAINTS
from objects import ref

OBSTACLE = "Obstacle"

GOLD = (0.98, 0.78, 0.1)
GOLD_DARK = (0.8, 0.55, 0.05)
KEY_COLOUR = (0.95, 0.82, 0.3)
SPEED_COLOUR = (0.1, 0.85, 0.95)
FLY_COLOUR = (0.35, 0.55, 0.98)
BUTTON_COLOUR = (0.9, 0.2, 0.2)
CHANGE_COLOUR = (0.62, 0.3, 0.85)
CONCRETE = (0.62, 0.62, 0.6)
STRIPE = (0.95, 0.6, 0.12)
CRATE = (0.66, 0.45, 0.22)
CONE = (0.98, 0.42, 0.08)
STEEL = (0.7, 0.72, 0.76)

# Pickups float at car height; their trigger is a cube around the spinning part.
PICKUP_HEIGHT = 0.6
PICKUP_TRIGGER = 1.2
# A pad on the ground: its trigger is as tall as a car's collider.
PAD_TRIGGER_HEIGHT = 1.0

# The button's wall and the columns sit under a holder squashed to a tenth in height, so that the
# local heights the props move them to (wall 10 / -13, columns -2 / -30) are a metre up or below
# the ground.
SQUASH = (1, 0.1, 1)


def prim(f, name, shape, size, position, colour, rotation=None, layer=OBSTACLE, **fields):
    return lp.primitive(f, name, shape, size, position, colour, rotation=rotation, layer=layer, **fields)


def mount_object(f, name="EffectMount", position=(0, 0, 0)):
    """An effect mount point whose attachment is itself."""
    mount = f.obj(name, position=position, layer=OBSTACLE)
    mount["components"] = [f.comp("EffectMountPoint", mountEffect=ref(mount))]
    return mount


def mount_component(mount):
    return mount["components"][0]


def trigger(f, size, center):
    return f.comp("BoxCollider", center=center, size=size, isTrigger=True)


# ---- pickups ----

def _pickup(f, name, body_name, component_type, parts, position, rotation=None):
    mount = mount_object(f, position=(0, PICKUP_HEIGHT, 0))
    body = f.obj(body_name, position=(0, PICKUP_HEIGHT, 0), rotation=rotation, layer=OBSTACLE, children=parts)
    s = PICKUP_TRIGGER
    body["components"] = [
        f.comp(component_type, effectMountPoint=ref(mount_component(mount))),
        trigger(f, (s, s, s), (0, 0, 0)),
    ]
    return f.obj(name, position=position, layer=OBSTACLE, children=[body, mount])


def coin_object(f, name="Coin", position=(0, 0, 0)):
    """A gold coin standing on its edge, spinning about the vertical (+2 attempt coins)."""
    parts = [
        prim(f, "Disc", "Cylinder", (0.8, 0.12, 0.8), (0, 0, 0), GOLD, segments=24),
        prim(f, "Face", "Cylinder", (0.56, 0.14, 0.56), (0, 0, 0), GOLD_DARK, segments=20),
    ]
    # Turned 90 degrees about x: the disc stands up; the spin turns it about the vertical.
    return _pickup(f, name, "CoinBody", "PropsCoin", parts, position, rotation=(90, 0, 0))


def key_object(f, name="Key", position=(0, 0, 0)):
    """A golden key turning slowly (+1 attempt key)."""
    parts = [
        prim(f, "Bow", "Cylinder", (0.42, 0.08, 0.42), (0, 0.22, 0), KEY_COLOUR, rotation=(90, 0, 0), segments=20),
        prim(f, "Hole", "Cylinder", (0.2, 0.1, 0.2), (0, 0.22, 0), GOLD_DARK, rotation=(90, 0, 0), segments=12),
        prim(f, "Shank", "Box", (0.08, 0.5, 0.08), (0, -0.1, 0), KEY_COLOUR),
        prim(f, "Bit1", "Box", (0.16, 0.06, 0.08), (0.1, -0.26, 0), KEY_COLOUR),
        prim(f, "Bit2", "Box", (0.12, 0.06, 0.08), (0.08, -0.14, 0), KEY_COLOUR),
    ]
    return _pickup(f, name, "KeyBody", "PropsKey", parts, position)


def speed_up_object(f, name="SpeedUp", position=(0, 0, 0)):
    """Two chevrons pointing ahead: doubles a car's route speed for a second."""
    parts = []
    for i, z in enumerate((-0.18, 0.18)):
        parts.append(prim(f, f"ChevronL{i}", "Box", (0.5, 0.12, 0.14), (-0.17, 0, z), SPEED_COLOUR, rotation=(0, 40, 0)))
        parts.append(prim(f, f"ChevronR{i}", "Box", (0.5, 0.12, 0.14), (0.17, 0, z), SPEED_COLOUR, rotation=(0, -40, 0)))
    return _pickup(f, name, "SpeedUpBody", "PropsSpeedUp", parts, position)


# ---- pads ----

def fly_object(f, name="FlyPad", position=(0, 0, 0), yaw=0.0):
    """A spring pad that throws every car entering it into the air. Short along the way a car
    crosses it, so a car is over it only briefly."""
    mount = mount_object(f, position=(0, 0.1, 0))
    pad = f.comp("PropsFly", effectMountPoint=ref(mount_component(mount)))
    size = (1.6, PAD_TRIGGER_HEIGHT, 0.6)
    parts = [
        prim(f, "Plate", "RoundedBox", (1.6, 0.06, 0.8), (0, 0.03, 0), FLY_COLOUR, rounding=0.4, segments=12),
        prim(f, "Spring", "Cylinder", (0.5, 0.08, 0.5), (0, 0.1, 0), COLOURS["white"], segments=16),
    ]
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[pad, trigger(f, size, (0, PAD_TRIGGER_HEIGHT / 2, 0))], children=parts + [mount])


def wall_holder(f, name, position, size):
    """The wall a floor button lowers: under a squashed holder, raised at local height 10 (one unit
    up, so a wall of size[1] stands on the ground) and lowered to -13 (under the ground)."""
    width, height, depth = size
    local = (width, height * 10, depth)
    wall = f.obj("Wall", position=(0, 10, 0), layer=lp.WALL,
                 components=[f.comp("BoxCollider", center=(0, 0, 0), size=local)],
                 children=[prim(f, "Block", "Box", local, (0, 0, 0), BUTTON_COLOUR, layer=lp.WALL),
                           prim(f, "Cap", "Box", (width + 0.02, 0.6, depth + 0.02), (0, local[1] / 2, 0),
                                COLOURS["white"], layer=lp.WALL)])
    return f.obj(name, position=position, scale=SQUASH, children=[wall]), wall


def btn_wall_object(f, name="BtnWall", position=(0, 0, 0), wall_offset=(0, 0, 3), wall_size=(2, 1, 0.4)):
    """A floor button and the wall it lowers while a forklift stands on it. The wall's height
    must be 2 for the rest height of 10 (a tenth of the local height): wall_size[1] is ignored."""
    holder, wall = wall_holder(f, "WallHolder", wall_offset, (wall_size[0], 2.0, wall_size[2]))
    mount = mount_object(f, position=(0, 0.1, 0))
    button = f.comp("PropsBtnWall", effectMountPoint=ref(mount_component(mount)), wall=ref(wall))
    parts = [
        prim(f, "Base", "Box", (1.4, 0.04, 1.4), (0, 0.02, 0), STEEL),
        prim(f, "Knob", "Cylinder", (0.9, 0.1, 0.9), (0, 0.07, 0), BUTTON_COLOUR, segments=20),
    ]
    pad = f.obj("Button", layer=OBSTACLE,
                components=[button, trigger(f, (1.4, PAD_TRIGGER_HEIGHT, 1.4), (0, PAD_TRIGGER_HEIGHT / 2, 0))],
                children=parts + [mount])
    return f.obj(name, position=position, layer=OBSTACLE, children=[pad, holder])


def change_park_object(f, name="ChangePark", position=(0, 0, 0)):
    """A pad that moves every parking spot one place on, each time a car drives onto it."""
    mount = mount_object(f, position=(0, 0.1, 0))
    pad = f.comp("PropsChangePark", effectMountPoint=ref(mount_component(mount)))
    parts = [
        prim(f, "Plate", "Cylinder", (1.3, 0.04, 1.3), (0, 0.02, 0), CHANGE_COLOUR, segments=24),
        prim(f, "ArrowA", "Box", (0.7, 0.05, 0.14), (0, 0.05, 0.22), COLOURS["white"], rotation=(0, 20, 0)),
        prim(f, "ArrowB", "Box", (0.7, 0.05, 0.14), (0, 0.05, -0.22), COLOURS["white"], rotation=(0, 20, 0)),
    ]
    return f.obj(name, position=position, layer=OBSTACLE,
                 components=[pad, trigger(f, (1.3, PAD_TRIGGER_HEIGHT, 1.3), (0, PAD_TRIGGER_HEIGHT / 2, 0))],
                 children=parts + [mount])


# ---- obstacles ----

def _body(f, kinematic=True):
    if kinematic:
        return f.comp("Rigidbody", isKinematic=True, useGravity=False)
    # Pushed about on the ground only: no fall, no tipping over.
    frozen = 2 | 8 | 32  # FreezePositionY, FreezeRotationX, FreezeRotationZ
    return f.comp("Rigidbody", mass=2, useGravity=False, drag=3, angularDrag=3, constraints=frozen)


def obstacle_fixed(f, name="ObstacleFixed", position=(0, 0, 0), yaw=0.0, size=(1.6, 0.8, 0.6)):
    """A concrete barrier: crashes every car, forklifts too."""
    w, h, d = size
    parts = [prim(f, "Block", "Box", (w, h, d), (0, h / 2 + 0.05, 0), CONCRETE)]
    for i in range(3):
        x = (i - 1) * w / 3
        parts.append(prim(f, f"Stripe{i}", "Box", (w / 6, h * 0.3, d + 0.02), (x, h * 0.6, 0), STRIPE))
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[f.comp("Obstacle", type="Fixed"), _body(f),
                             f.comp("BoxCollider", center=(0, h / 2 + 0.05, 0), size=(w, h, d))],
                 children=parts)


def obstacle_move(f, name="ObstacleMove", position=(0, 0, 0), yaw=0.0):
    """A crate a forklift pushes out of its way; ordinary cars crash on it."""
    s = 0.9
    parts = [
        prim(f, "Crate", "Box", (s, s, s), (0, s / 2 + 0.05, 0), CRATE),
        prim(f, "BandA", "Box", (s + 0.02, 0.12, s + 0.02), (0, s * 0.3, 0), (0.45, 0.3, 0.14)),
        prim(f, "BandB", "Box", (s + 0.02, 0.12, s + 0.02), (0, s * 0.8, 0), (0.45, 0.3, 0.14)),
    ]
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[f.comp("Obstacle", type="Move"), _body(f, kinematic=False),
                             f.comp("BoxCollider", center=(0, s / 2 + 0.05, 0), size=(s, s, s))],
                 children=parts)


def obstacle_limit(f, name="ObstacleLimit", position=(0, 0, 0), yaw=0.0, width=1.8):
    """A row of traffic cones a forklift clears away for the rest of the level."""
    parts = [prim(f, "Bar", "Box", (width, 0.06, 0.1), (0, 0.55, 0), COLOURS["white"])]
    count = 3
    for i in range(count):
        x = (i - (count - 1) / 2) * (width / count)
        parts.append(prim(f, f"Cone{i}", "Cylinder", (0.36, 0.6, 0.36), (x, 0.3, 0), CONE, segments=12))
        parts.append(prim(f, f"ConeBand{i}", "Cylinder", (0.3, 0.1, 0.3), (x, 0.36, 0), COLOURS["white"], segments=12))
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[f.comp("Obstacle", type="Limit"), _body(f),
                             f.comp("BoxCollider", center=(0, 0.35, 0), size=(width, 0.6, 0.4))],
                 children=parts)


def obstacle_stab(f, name="ObstacleStab", position=(0, 0, 0), yaw=0.0, width=1.6):
    """A strip of spikes: a forklift clears it, but it is back at every launch."""
    parts = [prim(f, "Strip", "Box", (width, 0.06, 0.5), (0, 0.03, 0), (0.2, 0.2, 0.22))]
    count = 5
    for i in range(count):
        x = (i - (count - 1) / 2) * (width / count)
        parts.append(prim(f, f"Spike{i}", "Capsule", (0.14, 0.5, 0.14), (x, 0.3, 0), STEEL, segments=8))
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[f.comp("ObstacleStab", type="Limit"), _body(f),
                             f.comp("BoxCollider", center=(0, 0.35, 0), size=(width, 0.6, 0.5))],
                 children=parts)


def obstacle_column(f, name="ObstacleColumn", position=(0, 0, 0), yaw=0.0, trigger_size=(2.4, 1.0, 1.0),
                    columns=((-0.6, 3), (0.6, 3))):
    """Columns that rise into the way once a car enters the trigger at the obstacle's origin.
    columns: (x, z) of each column from the origin. They stand up until the first launch sinks them."""
    posts = []
    for i, (x, z) in enumerate(columns):
        posts.append(f.obj(f"Column{i}", position=(x, -2, z), layer=OBSTACLE,
                           components=[f.comp("BoxCollider", center=(0, 0, 0), size=(0.6, 20, 0.6))],
                           children=[prim(f, "Pillar", "Cylinder", (0.6, 20, 0.6), (0, 0, 0), CONCRETE, segments=16),
                                     prim(f, "Top", "Cylinder", (0.64, 0.6, 0.64), (0, 9.7, 0), STRIPE,
                                          segments=16)]))
    holder = f.obj("Columns", scale=SQUASH, children=posts)
    w, h, d = trigger_size
    mark = prim(f, "Mark", "Box", (w, 0.02, d), (0, 0.012, 0), (0.5, 0.4, 0.2))
    component = f.comp("ObstacleColumn", type="Fixed", column=[ref(p) for p in posts])
    return f.obj(name, position=position, rotation=(0, yaw, 0), layer=OBSTACLE,
                 components=[component, trigger(f, (w, h, d), (0, h / 2, 0))], children=[holder, mark])


# ---- level helpers ----

def effect_manager_object(f):
    """The scene's effect manager; it makes the "EffectPool" object when it wakes."""
    return f.obj("EffectManager", components=[f.comp("EffectManager")])


# ---- effects ----

def burst(f, name, count, lifetime, speed, size, colour, gravity=0.0, sphere=False, cone=25.0, duration=0.2,
          rate=0.0, world=False, position=(0, 0, 0), rotation=None, children=()):
    fields = {"count": count, "duration": duration, "lifetime": lifetime, "speed": speed, "size": size,
              "color": colour, "gravity": gravity, "sphere": sphere, "coneAngle": cone, "worldSpace": world}
    if rate:
        fields["rate"] = rate
    return f.obj(name, position=position, rotation=rotation,
                 components=[f.comp("EffectObject"), f.comp("EffectBurst", **fields)], children=list(children))


def effect(f, name):
    """The effect templates by name: short particle bursts that end themselves."""
    grey = (0.75, 0.75, 0.75, 0.8)
    if name == "Effect_Smoke":
        return burst(f, name, 6, 0.7, 0.8, 0.35, grey, gravity=-0.05, cone=35, duration=0.3, rate=12, world=True)
    if name == "Effect_SpeedUp":
        return burst(f, name, 14, 0.45, 2.5, 0.16, SPEED_COLOUR + (1,), cone=20, world=True)
    if name == "Effect_CarCrash":
        smoke = burst(f, "Smoke", 10, 0.9, 1.2, 0.5, (0.35, 0.35, 0.35, 0.8), gravity=-0.1, sphere=True)
        return burst(f, name, 30, 0.5, 5.0, 0.16, (1.0, 0.62, 0.1, 1), gravity=1.0, sphere=True, children=[smoke])
    if name.startswith("Effect_Park"):
        colour = PAINTS[name[-1]]
        sparkle = burst(f, "Sparkle", 10, 0.6, 1.5, 0.12, (1, 1, 0.9, 1), sphere=True)
        return burst(f, name, 24, 0.8, 4.0, 0.18, colour + (1,), gravity=0.8, cone=30, children=[sparkle])
    if name == "Effect_GetCoinandKey":
        return burst(f, name, 16, 0.5, 2.0, 0.15, GOLD + (1,), sphere=True)
    if name == "Effect_SpeedUpProns":
        return burst(f, name, 20, 0.4, 3.0, 0.14, SPEED_COLOUR + (1,), sphere=True)
    if name == "Effect_CarFly":
        return burst(f, name, 16, 0.5, 2.5, 0.2, (0.95, 0.95, 0.95, 0.9), gravity=0.3, cone=70)
    if name == "Effect_BoxOpen":
        return burst(f, name, 30, 0.7, 4.0, 0.16, GOLD + (1,), gravity=0.8, cone=35)
    if name == "Effect_GameWin":
        parts = [burst(f, f"Confetti{letter}", 20, 1.5, 6.0, 0.2, PAINTS[letter] + (1,), gravity=0.6, cone=40)
                 for letter in lp.LETTERS]
        return f.obj(name, components=[f.comp("EffectObject"),
                                       f.comp("EffectBurst", count=12, duration=0.2, lifetime=0.8, speed=3,
                                              size=0.14, color=(1, 1, 1, 1), sphere=True)], children=parts)
    if name == "Effect_GetDoubleCoin":
        return burst(f, name, 40, 0.8, 3.0, 0.16, GOLD + (1,), gravity=0.4, sphere=True)
    raise ValueError(name)


EFFECTS = ["Effect_Smoke", "Effect_SpeedUp", "Effect_CarCrash", "Effect_ParkR", "Effect_ParkB", "Effect_ParkG",
           "Effect_ParkY", "Effect_GetCoinandKey", "Effect_SpeedUpProns", "Effect_CarFly", "Effect_BoxOpen",
           "Effect_GameWin", "Effect_GetDoubleCoin"]
