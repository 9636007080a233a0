#!/usr/bin/env python3
"""Writes the mechanism levels 6-10 (and the older designs of 9 and 10) into assets/Scenes.

  mechanism_levels.py [--check] [ROOT]    (--check: only say which committed scene differs; exit 1)

Every level shares one frame (systems, level setting, camera rig, lawn, fence, pair); each
level function adds its own puzzle. Run from the repository root; the scene files are the output
and are committed, so edit here and run again rather than editing the scenes by hand.
"""
import json
import os
import sys

CAMERA_TYPES = ["CM_LookForward", "CM_LookLeft", "CM_LookFocus", "CM_Bowling", "CM_BalloonView",
                "CM_StropView", "CM_TopView", "CM_ShopView"]


class Scene:
    def __init__(self):
        self.objects = []
        self.next_id = 100

    def add(self, obj):
        if "id" not in obj:
            obj["id"] = self.next_id
            self.next_id += 1
        self.objects.append(obj)
        return obj["id"]

    def template(self, path, name, pos, rot=None, scale=None, components=None, **extra):
        tr = {"position": list(pos)}
        if rot is not None:
            tr["rotation"] = list(rot)
        if scale is not None:
            tr["scale"] = list(scale)
        obj = {"template": path, "name": name, "transform": tr}
        if components:
            obj["components"] = components
        obj.update(extra)
        return self.add(obj)

    def shape(self, name, mesh, pos, scale, color, rot=None, collider=False, layer=None, gloss=None):
        tr = {"position": list(pos), "scale": list(scale)}
        if rot is not None:
            tr["rotation"] = list(rot)
        mat = {"color": color}
        if gloss is not None:
            mat["floats"] = {"_Glossiness": gloss}
        comps = [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat]}]
        if collider:
            comps.append({"type": "BoxCollider"})
        obj = {"name": name, "transform": tr, "components": comps}
        if layer is not None:
            obj["layer"] = layer
        return self.add(obj)


def vcam(name, group_id, offset, framing, look_at=(0, 0.4, 1.5)):
    return {"name": name, "active": False,
            "components": [{"type": "VirtualCamera", "follow": {"ref": group_id}, "lookAt": {"ref": group_id},
                            "followOffset": list(offset), "groupFramingSize": framing,
                            "lookAtOffset": list(look_at)}]}


def frame(camera_type, wins, area, lawn="#8bd17c", pair_pos=(0, 0, 0), cams=None, sun=(50, -30, 0)):
    """The parts every level has. `area` is (xmin, xmax, zmin, zmax) of the fenced lawn."""
    s = Scene()
    x0, x1, z0, z1 = area
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    s.add({"id": 1, "template": "Systems/MainCamera", "transform": {"position": [0, 5, -9], "rotation": [20, 0, 0]},
           "components": [{"type": "CameraBrain"}]})
    s.add({"id": 2, "template": "Systems/GameSystems"})
    s.add({"id": 3, "name": "LevelSetting",
           "components": [{"type": "LevelSetting", "cameraType": camera_type, "WinConditionsNum": wins}]})
    offsets = {
        "CM_LookForward": ((0, 5.2, -9.5), 0.45, (0, 0.4, 1.8)),
        "CM_LookLeft": ((-8, 5, -5), 0.45, (0, 0.4, 0)),
        "CM_LookFocus": ((0, 3.2, -6), 0.6, (0, 0.4, 0.5)),
        "CM_Bowling": ((0, 4.5, -9.5), 0.4, (0, 0.5, 4)),
        "CM_BalloonView": ((0, 3, -13), 0.3, (0, 2, 0)),
        "CM_StropView": ((0, 4, -11), 0.4, (0, 1.5, 0)),
        "CM_TopView": ((0, 13, -7), 0.35, (0, 0, 2)),
        "CM_ShopView": ((0, 2.2, -5), 0.7, (0, 0.4, 0)),
    }
    if cams:
        offsets.update(cams)
    s.add({"id": 4, "name": "Cameras", "components": [{"type": "CameraControl"}],
           "children": [dict(vcam(n, 5, *offsets[n]), id=40 + i) for i, n in enumerate(CAMERA_TYPES)]})
    s.add({"id": 5, "name": "TargetGroup", "components": [{"type": "TargetGroup"}]})
    s.add({"id": 6, "name": "Sun", "transform": {"rotation": list(sun)},
           "components": [{"type": "Light", "lightType": "Directional", "intensity": 1.0, "color": "#fff4e0"}]})
    s.add({"id": 7, "name": "Ground", "layer": 9, "transform": {"position": [cx, 0, cz], "scale": [6, 1, 6]},
           "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"color": "#7cc46e"}]},
                          {"type": "BoxCollider", "size": [10, 0.2, 10], "center": [0, -0.1, 0]}]})
    s.add({"id": 8, "name": "Lawn", "layer": 9, "transform": {"position": [cx, 0.01, cz], "scale": [w / 10, 1, d / 10]},
           "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"color": lawn}]}]})
    s.add({"id": 9, "template": "Pets/CatNDog", "transform": {"position": list(pair_pos)}})
    fence(s, area)
    return s


def fence(s, area):
    """A low picket fence round the lawn, with tall invisible walls so no head leaves it."""
    x0, x1, z0, z1 = area
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    sides = [("FenceBack", (cx, z1), (w, 0.3), True), ("FenceFront", (cx, z0), (w, 0.3), True),
             ("FenceLeft", (x0, cz), (0.3, d), False), ("FenceRight", (x1, cz), (0.3, d), False)]
    for name, (px, pz), (sx, sz), along_x in sides:
        s.add({"name": name, "layer": 11, "transform": {"position": [px, 0.8, pz], "scale": [sx, 1.6, sz]},
               "components": [{"type": "BoxCollider"}]})
        rail_color = "#ffffff"
        s.shape(name + "Rail", "Cube", (px, 0.35, pz), (sx if along_x else 0.08, 0.08, 0.08 if along_x else sz), rail_color)
        length = sx if along_x else sz
        n = max(2, int(length / 0.8))
        if name == "FenceFront":
            continue  # the camera side stays open to the eye; its wall still holds the pets
        for i in range(n + 1):
            t = -length / 2 + i * length / n
            ppos = (px + t, 0.3, pz) if along_x else (px, 0.3, pz + t)
            s.shape(f"{name}Post{i}", "Cube", ppos, (0.1, 0.6, 0.1), "#fdf6e3")


def tree(s, name, x, z, h=1.6, crown="#3fae5a"):
    s.shape(name + "Trunk", "Cylinder", (x, h / 2, z), (0.25, h / 2, 0.25), "#8b5a2f")
    s.shape(name + "Crown", "Sphere", (x, h + 0.4, z), (1.3, 1.2, 1.3), crown, gloss=0.1)


def flowers(s, name, spots):
    colors = ["#ff7eb6", "#ffd23f", "#ffffff", "#b38cff", "#ff8c42"]
    for i, (x, z) in enumerate(spots):
        s.shape(f"{name}Stem{i}", "Cylinder", (x, 0.12, z), (0.03, 0.12, 0.03), "#3f8f3a")
        s.shape(f"{name}Bloom{i}", "Sphere", (x, 0.27, z), (0.16, 0.1, 0.16), colors[i % len(colors)])


def bush(s, name, x, z, r=0.6, color="#4fb360"):
    s.shape(name, "Sphere", (x, r * 0.5, z), (r * 2, r * 1.2, r * 2), color, gloss=0.1)


LEVELS = {}


def level(name):
    def wrap(fn):
        LEVELS[name] = fn
        return fn
    return wrap


@level("Lv 6")
def lv6():
    # The balloon only fills while the dog holds the post on its left: the cat bites the string
    # second, rides up, and is steered right over the fence into the hoop.
    s = frame("CM_LookForward", 1, (-4.5, 4.5, -3, 4),
              cams={"CM_LookForward": ((0, 2.5, -9), 0.35, (0, 0.4, 0)),
                    "CM_Bowling": ((0, 2.5, -13), 0.3, (0, 1.8, 0))})
    s.template("Mechanisms/Balloon", "Balloon", (2.1, 1.6, 0))
    s.template("Locks/DoubleLockPost", "Post", (-2.1, 0, 0))
    s.template("Mechanisms/BalloonGoal", "Goal", (8, 21.1, 0))
    # A storm cloud on the other side: a balloon steered left into it loses the level.
    for i, (dx, dy, sx) in enumerate([(0, 0, 3.2), (-1.2, 0.5, 2.2), (1.1, 0.4, 2.0)]):
        s.shape(f"Storm{i}", "Sphere", (-3.2 + dx, 19.5 + dy, 0.5), (sx, sx * 0.6, 1.6), "#6b7387")
    s.shape("StormBolt", "Cube", (-3.2, 18.2, 0.2), (0.15, 1.0, 0.05), "#ffd23f", rot=(0, 0, 20))
    s.add({"name": "StormCloud", "transform": {"position": [-3.2, 19, 0]},
           "components": [{"type": "TriggerResoult", "triggerResult": "TriggerFail"},
                          {"type": "BoxCollider", "isTrigger": True, "size": [3.5, 4, 3]}]})
    tree(s, "TreeL", -3.6, 3.0)
    tree(s, "TreeR", 3.4, 3.2, h=1.3, crown="#58c06a")
    bush(s, "BushA", -0.4, 3.3)
    flowers(s, "Bed", [(-3.8, 0.8), (-3.4, 1.4), (3.8, 0.6), (3.6, -1.2), (0.2, 2.4), (-0.6, 2.6)])
    for i, (x, y, c) in enumerate([(-1.5, 5.5, "#ffffff"), (3.5, 7, "#ffffff"), (2, 17.5, "#ffffff"), (6, 23.5, "#ffffff"), (11, 18.5, "#ffffff")]):
        s.shape(f"Cloud{i}", "Sphere", (x, y, 6), (2.4, 0.9, 0.8), c)
    return s


@level("Lv 7")
def lv7():
    # Both heads hold the slingshot's handles from the start; the pull has to be straight back,
    # since the hedges either side of the lane swallow a crooked shot. Three balls for three pins.
    s = frame("CM_LookForward", 3, (-4, 4, -2.5, 9.5), pair_pos=(0, 0, -0.6),
              cams={"CM_LookForward": ((0, 4.6, -10.5), 0.45, (0, 0.4, 3.2)),
                    "CM_Bowling": ((0, 4, -9), 0.45, (0, 0, 4)),
                    "CM_TopView": ((0, 13, -7), 0.3, (0, 0, 3))})
    s.template("Mechanisms/SlingShot", "SlingShot", (0, 1.1, 0))
    for name, (x, z) in [("Pin1", (0, 7)), ("Pin2", (-0.45, 7.7)), ("Pin3", (0.45, 7.7))]:
        s.template("Mechanisms/BowlingPin", name, (x, 0, z))
    s.shape("Lane", "Cube", (0, 0.015, 5), (1.8, 0.02, 7), "#f3d9a4")
    for side, x in [("L", -1.6), ("R", 1.6)]:
        for i, z in enumerate([3.5, 5.0, 6.5, 8.0]):
            bush(s, f"Hedge{side}{i}", x, z, r=0.45, color="#3f9e50" if i % 2 else "#4fb360")
    s.shape("Backboard", "Cube", (0, 0.5, 9.0), (3, 1, 0.2), "#e0463c")
    s.shape("BackboardStripe", "Cube", (0, 0.7, 8.88), (3, 0.15, 0.05), "#ffffff")
    tree(s, "TreeL", -3.2, 8.5)
    tree(s, "TreeR", 3.2, 8.0, h=1.3, crown="#58c06a")
    flowers(s, "Bed", [(-3.2, 1), (-2.8, 2.2), (3.0, 1.5), (2.6, 3.2), (-3.4, 5), (3.4, 5.5)])
    return s


@level("Lv 8")
def lv8():
    # The cat starts on the paint roller; the deck to paint lies along the right, so the cat rolls
    # right while the dog, on the rope behind, must not be dragged across the fresh paint.
    s = frame("CM_LookForward", 1, (-3.5, 6.5, -2.5, 3),
              cams={"CM_LookForward": ((0, 3.6, -6.5), 0.5, (0, 0.2, 0.6))})
    s.template("Locks/PaintRoller", "Roller", (2.45, 0, 0))
    s.template("Mechanisms/PaintFloor", "Deck", (3.6, 0, 0), scale=(0.6, 1, 0.2))
    s.shape("DeckBorder", "Cube", (3.6, 0.005, 0), (3.3, 0.01, 1.2), "#b98552")
    for i, c in enumerate(["#ff5d7a", "#4fd1ff", "#ffc83d"]):
        s.shape(f"PaintPot{i}", "Cylinder", (5.6, 0.2, 1.6 - i * 0.5), (0.35, 0.2, 0.35), c)
    s.shape("Shed", "Cube", (-2.2, 0.9, 2.3), (1.8, 1.8, 1.2), "#f3e6d0")
    s.shape("ShedRoof", "Cube", (-2.2, 1.9, 2.3), (2.1, 0.25, 1.5), "#e0463c")
    s.shape("ShedDoor", "Cube", (-2.2, 0.6, 1.68), (0.6, 1.1, 0.05), "#8b5a2f")
    tree(s, "Tree", 5.4, 2.5, h=1.2)
    flowers(s, "Bed", [(-3.0, -1.5), (-2.6, -0.8), (-0.6, 2.4), (0.4, 2.6), (2.4, 2.4)])
    return s


def campfire(s, name, x, z):
    """A campfire whose heat (a fail volume) dies down with its flames: a pet that walks into the
    fire loses the level, so it is put out from a distance."""
    s.template("Mechanisms/HotCampfire", name, (x, 0, z))


def garden(s, mirror=False):
    m = -1 if mirror else 1
    s.shape("Cottage", "Cube", (2.6 * m, 0.9, 4.0), (2, 1.8, 1.2), "#f7e1c4")
    s.shape("CottageRoof", "Cube", (2.6 * m, 1.95, 4.0), (2.3, 0.3, 1.5), "#5a7be0")
    s.shape("CottageWindow", "Cube", (2.6 * m, 1.0, 3.38), (0.6, 0.5, 0.04), "#9fd3f0")
    tree(s, "Tree", -3.0 * m, 4.0)


def water_level(fire, plant, tap=(-2.05, 0)):
    s = frame("CM_LookForward", 2, (-4, 4, -2.5, 5),
              cams={"CM_LookForward": ((0, 3.8, -7.5), 0.45, (0, 0.3, 1.2))})
    s.template("Mechanisms/Faucet", "Faucet", (tap[0], 0, tap[1]))
    campfire(s, "Campfire", *fire)
    s.template("Mechanisms/Plant", "Flower", (plant[0], 0, plant[1]))
    s.shape("FlowerBed", "Cylinder", (plant[0], 0.015, plant[1]), (1.3, 0.02, 1.3), "#9a6b45")
    garden(s)
    bush(s, "BushA", 3.4, 1.2)
    flowers(s, "Bed", [(-3.4, 2.2), (-2.8, 2.6), (3.4, -1.6), (-1.2, 4.3)])
    return s


@level("Lv 9")
def lv9():
    # The tap's water comes out of the other pet's mouth: the dog bites the tap so the cat can aim
    # it. The campfire burns straight ahead of the cat and a wilted flower stands beside it, on the
    # dog's side: the cat puts the fire out, then steps over towards the dog and keeps the water
    # on the flower until it has grown.
    return water_level((0.95, 2.3), (-0.3, 2.3))


def wind_level(blower, fire, piles, path_x, blower_yaw=0):
    # Framed a little wider than the water level, so the blower at the left edge stays in view.
    s = frame("CM_LookForward", 1 + len(piles), (-4, 4, -2.5, 5),
              cams={"CM_LookForward": ((0, 4.4, -8.8), 0.4, (0, 0.3, 1.4))})
    s.template("Mechanisms/Blower", "Blower", (blower[0], 0, blower[1]), rot=(0, blower_yaw, 0))
    campfire(s, "Campfire", *fire)
    s.shape("Path", "Cube", (path_x, 0.012, 3.1), (1.4, 0.02, 3.8), "#e8c98f")
    for i, z in enumerate([1.7, 2.9, 4.1]):
        s.shape(f"PathStone{i}", "Cylinder", (path_x + (0.3 if i % 2 else -0.3), 0.02, z), (0.35, 0.02, 0.3), "#f3e2bd")
    for i, (x, z) in enumerate(piles):
        s.template("Mechanisms/LeafPile", f"Leaves{i + 1}", (x, 0, z))
    s.template("Mechanisms/DirtCleanCheck", "LeavesGone", (piles[-1][0], 0.3, piles[-1][1]))
    s.shape("GatePostL", "Cube", (path_x - 0.7, 0.5, 5.0), (0.15, 1.0, 0.15), "#fdf6e3")
    s.shape("GatePostR", "Cube", (path_x + 0.7, 0.5, 5.0), (0.15, 1.0, 0.15), "#fdf6e3")
    s.shape("GateArch", "Cube", (path_x, 1.05, 5.0), (1.55, 0.12, 0.15), "#e0463c")
    garden(s, mirror=True)
    tree(s, "TreeB", 3.2, 2.2, h=1.2, crown="#e8a23a")
    bush(s, "BushA", -3.4, 1.2)
    flowers(s, "Bed", [(3.4, -1.6), (-3.4, -1.4), (3.5, 0.4)])
    return s


@level("Old Lv 9")
def old_lv9():
    # The same bite with a leaf blower: the dog bites it and the wind comes out of the cat's head.
    # Two heaps of dry leaves lie on the garden path ahead of the cat and the campfire burns at
    # its end: each heap catches the wind until it is gone, so the cat keeps blowing, heap after
    # heap, until the wind reaches the fire. The blower rests pointing at the fence.
    return wind_level((-2.4, 0), (-0.3, 4.15), [(-0.3, 2.2), (-0.3, 3.05)], -0.3, blower_yaw=-90)


def pond(s, name, x, z, r):
    """A duck pond: a head that falls in loses the level."""
    s.shape(name + "Rim", "Cylinder", (x, 0.02, z), (r * 2 + 0.4, 0.02, r * 2 + 0.4), "#d8c8a0")
    s.shape(name, "Cylinder", (x, 0.04, z), (r * 2, 0.02, r * 2), "#4fb4ff", gloss=0.8)
    s.shape(name + "Duck", "Sphere", (x + r * 0.3, 0.18, z), (0.3, 0.22, 0.4), "#ffd23f")
    s.shape(name + "DuckHead", "Sphere", (x + r * 0.3, 0.34, z - 0.16), (0.17, 0.17, 0.17), "#ffd23f")
    s.shape(name + "DuckBeak", "Cube", (x + r * 0.3, 0.32, z - 0.27), (0.08, 0.04, 0.08), "#ff8c42")
    s.add({"name": name + "Water", "transform": {"position": [x, 0.45, z]},
           "components": [{"type": "TriggerResoult", "triggerResult": "TriggerFail"},
                          {"type": "BoxCollider", "isTrigger": True, "size": [r * 1.4, 0.8, r * 1.4]}]})


def wheat_level(fields, pair_pos, area=(-4.5, 4.5, -2.5, 7.5)):
    s = frame("CM_LookForward", len(fields), area, lawn="#9ccf6e", pair_pos=pair_pos,
              cams={"CM_LookForward": ((0, 7, -7), 0.2, (0, 0, 2.5)),
                    "CM_TopView": ((0, 10, -5), 0.3, (0, 0, 1.5))})
    for i, (x, z, yaw) in enumerate(fields):
        name = "Field" if len(fields) == 1 else f"Field{i + 1}"
        w, d = (2.4, 2.6) if yaw == 0 else (2.6, 2.4)
        s.shape(name + "Soil", "Cube", (x, 0.012, z), (w, 0.01, d), "#a98456")
        s.template("Mechanisms/WheatField", name, (x, 0, z), rot=(0, yaw, 0), scale=(0.45, 1, 0.7),
                   components=[{"type": "GrassControl", "HintSprite": "UI/Sprites/WheatHint"}])
    s.shape("Barn", "Cube", (-3.2, 1.1, 6.6), (2.2, 2.2, 1.2), "#d9483b")
    s.shape("BarnRoof", "Cube", (-3.2, 2.35, 6.6), (2.5, 0.3, 1.5), "#f3e6d0")
    s.shape("BarnDoor", "Cube", (-3.2, 0.7, 5.98), (0.9, 1.3, 0.04), "#ffffff")
    s.shape("ScarecrowPole", "Cylinder", (3.6, 0.8, 6.4), (0.08, 0.8, 0.08), "#8b5a2f")
    s.shape("ScarecrowShirt", "Cube", (3.6, 1.3, 6.4), (0.5, 0.45, 0.2), "#4a90d9")
    s.shape("ScarecrowArms", "Cube", (3.6, 1.4, 6.4), (1.2, 0.08, 0.08), "#8b5a2f")
    s.shape("ScarecrowHead", "Sphere", (3.6, 1.75, 6.4), (0.35, 0.35, 0.35), "#f3d9a4")
    s.shape("ScarecrowHat", "Cylinder", (3.6, 1.95, 6.4), (0.5, 0.05, 0.5), "#e8c34a")
    tree(s, "Tree", 1.0, 6.8, h=1.3, crown="#58c06a")
    flowers(s, "Bed", [(-4.0, -1.6), (-3.6, -1.0), (4.0, -1.4), (3.6, -0.8), (-4.0, 0.4), (4.1, 0.6)])
    return s


@level("Lv 10")
def lv10():
    # The rope between the pets mows the wheat: spread the pets wide, then walk them up the field
    # side by side so the rope sweeps it.
    s = wheat_level([(0, 2.6, 0)], (0, 0, -1.2))
    pond(s, "Pond", 3.0, 1.0, 0.8)
    return s


@level("Old Lv 10")
def old_lv10():
    # The field lies off to the left behind a bush: the pets walk up past the bush, then turn left
    # side by side so the rope sweeps the field rather than trailing through one row.
    s = wheat_level([(-2.2, 4.2, 90)], (0.6, 0, -1.2), area=(-5, 5, -2.5, 7.5))
    bush(s, "BushMiddle", -1.6, 1.2, r=0.7)
    pond(s, "Pond", 2.8, 3.4, 0.9)
    return s


def text(scene):
    return json.dumps({"objects": scene.objects}, indent=1) + "\n"


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    root = args[0] if args else "."
    stale = []
    for name, fn in LEVELS.items():
        path = os.path.join(root, "assets", "Scenes", name + ".scene.json")
        wanted = text(fn())
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError as e:
                current = None
                print(f"{path}: cannot be read: {e.strerror}")
            if current != wanted:
                stale.append(path)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(wanted)
        print("wrote", path)
    for path in stale:
        print(f"{path}: differs from tools/levelgen/mechanism_levels.py; run it again")
    return 1 if stale else 0



if __name__ == "__main__":
    sys.exit(main())
