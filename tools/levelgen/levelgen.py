#!/usr/bin/env python3
"""Writes level scenes from short level files: the standard rig of every level plus the level's own
objects placed on the ground plane.

  tools/levelgen/levelgen.py tools/levelgen/levels/*.level.json     # writes assets/Scenes/<scene>.scene.json
  tools/levelgen/levelgen.py --check tools/levelgen/levels/*.level.json   # exit 1 when a scene differs from its level file

A level file:
  {"scene": "Lv 1", "camera": "CM_LookForward", "wins": 1, "area": [7, 5], "ground": "#8bd17c",
   "objects": [{"template": "Locks/CatGoal", "name": "CatGoal", "at": [2.1, 0]}, ...],
   "decor": [["tree", -3, 2], ["flower", 1, 2, "#ff7aa2"], ["bush", 2.5, 2]]}

`at` is [x, z] on the ground (y 0), or [x, y, z]; every other key of an object is written as it
is (components overrides, rotation, children). `area` is the inside of the walls, centred on the
origin; the pair starts at the origin. `cameras` may override a virtual camera's followOffset by
name, `framing` its groupFramingSize. `frame` names objects the cameras keep in view besides the
pets ([name, weight, radius]). Objects get ids from 100 up unless they give one. `heads` overrides
or adds components of a pet's head ({"Cat": [component, ...]}), through the pair entry's
`descendants`.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PAIR = "Pets/CatNDog"

CAMERAS = {  # the follow offsets of the virtual cameras, one per camera mode but None
    "CM_LookForward": [0, 3.4, -6.8],
    "CM_LookLeft": [-7.5, 3.6, 0],
    "CM_LookFocus": [0, 3.0, -6.0],
    "CM_Bowling": [0, 2.2, -9],
    "CM_BalloonView": [0, 5.5, -9],
    "CM_StropView": [0, 2.5, -11],
    "CM_TopView": [0, 11, -6],
    "CM_ShopView": [0, 1.6, -4.5],
}
FRAMING = {"CM_LookFocus": 0.5, "CM_TopView": 0.6}


def box(name, pos, size, color, layer=None, collider=True):
    o = {"name": name, "transform": {"position": pos, "scale": size},
         "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": [{"color": color}]}]}
    if collider:
        o["components"].append({"type": "BoxCollider", "size": [1, 1, 1]})
    if layer is not None:
        o["layer"] = layer
    return o


def mesh(name, mesh_name, pos, scale, color, rotation=None):
    t = {"position": pos, "scale": scale}
    if rotation:
        t["rotation"] = rotation
    return {"name": name, "transform": t,
            "components": [{"type": "MeshRenderer", "mesh": mesh_name, "materials": [{"color": color}]}]}


def decor(kind, x, z, color=None):
    """Friendly set dressing outside the play: trees, bushes, flowers, rocks (no colliders)."""
    if kind == "tree":
        return {"name": "Tree", "transform": {"position": [x, 0, z]}, "children": [
            mesh("Trunk", "Cylinder", [0, 0.5, 0], [0.25, 0.5, 0.25], "#9a6a3e"),
            mesh("Crown", "Sphere", [0, 1.35, 0], [1.2, 1.1, 1.2], color or "#4caf50"),
            mesh("CrownTop", "Sphere", [0.15, 1.85, -0.1], [0.75, 0.7, 0.75], color or "#66c95a")]}
    if kind == "bush":
        return {"name": "Bush", "transform": {"position": [x, 0, z]}, "children": [
            mesh("A", "Sphere", [0, 0.25, 0], [0.7, 0.5, 0.6], color or "#5cbf4f"),
            mesh("B", "Sphere", [0.35, 0.2, 0.1], [0.5, 0.4, 0.45], color or "#6fd05e")]}
    if kind == "flower":
        c = color or "#ff7aa2"
        return {"name": "Flower", "transform": {"position": [x, 0, z]}, "children": [
            mesh("Stem", "Cylinder", [0, 0.12, 0], [0.03, 0.12, 0.03], "#3e9b3a"),
            mesh("Bloom", "Sphere", [0, 0.27, 0], [0.18, 0.1, 0.18], c),
            mesh("Heart", "Sphere", [0, 0.31, 0], [0.07, 0.05, 0.07], "#ffe14d")]}
    if kind == "rock":
        return mesh("Rock", "Sphere", [x, 0.1, z], [0.5, 0.3, 0.4], color or "#b9b4ad")
    if kind == "rug":
        return mesh("Rug", "Cylinder", [x, 0.012, z], [1.4, 0.01, 1.0], color or "#ffd36b")
    raise SystemExit(f"unknown decor '{kind}'")


def pair(heads, scene):
    """The pair's template entry; `heads` overrides or adds components of a head inside it."""
    entry = {"id": 20, "template": PAIR}
    if not heads:
        return entry
    if not isinstance(heads, dict) or not all(isinstance(c, list) for c in heads.values()):
        raise SystemExit(f"{scene}: heads: expected {{\"Cat\"|\"Dog\": [component, ...]}}")
    for name in heads:
        if name not in ("Cat", "Dog"):
            raise SystemExit(f"{scene}: heads: '{name}' is no head (Cat or Dog)")
    entry["descendants"] = [{"path": name, "components": heads[name]} for name in sorted(heads)]
    return entry


def build(level):
    w, d = level.get("area", [7, 5])
    ground = level.get("ground", "#8bd17c")
    wall = level.get("wall", "#f4b869")
    cams = dict(CAMERAS)
    cams.update(level.get("cameras", {}))
    framing = dict(FRAMING)
    framing.update(level.get("framing", {}))
    objects = [
        {"id": 1, "template": "Systems/MainCamera", "transform": {"position": [0, 3.6, -7.5], "rotation": [24, 0, 0]},
         "components": [{"type": "CameraBrain"}]},
        {"id": 2, "template": "Systems/GameSystems"},
        {"id": 3, "name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": "Directional", "intensity": 1, "color": "#fff4e0"}]},
        {"id": 4, "name": "LevelSetting", "components": [
            {"type": "LevelSetting", "cameraType": level.get("camera", "CM_LookForward"), "WinConditionsNum": level["wins"]}]},
        {"id": 5, "name": "Cameras", "components": [{"type": "CameraControl"}], "children": [
            {"id": 10 + i, "name": name, "active": False, "components": [
                {"type": "VirtualCamera", "follow": {"ref": 6}, "lookAt": {"ref": 6}, "followOffset": offset,
                 "groupFramingSize": framing.get(name, 0.45), "lookAtOffset": [0, 0.5, 0]}]}
            for i, (name, offset) in enumerate(cams.items())]},
        {"id": 6, "name": "TargetGroup", "components": [{"type": "TargetGroup"}]},
        {"id": 7, "name": "Ground", "layer": 9, "transform": {"scale": [8, 1, 8]},
         "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"color": ground}]},
                        {"type": "BoxCollider", "size": [10, 0.2, 10], "center": [0, -0.1, 0]}]},
        {"id": 8, "name": "Floor", "transform": {"position": [0, 0.005, 0], "scale": [w / 10, 1, d / 10]},
         "components": [{"type": "MeshRenderer", "mesh": "Plane", "materials": [{"color": level.get("floor", "#a6e08f")}]}]},
        {"id": 9, "name": "Walls", "children": [
            box("WallBack", [0, 0.45, d / 2 + 0.15], [w + 0.6, 0.9, 0.3], wall),
            box("WallFront", [0, 0.45, -d / 2 - 0.15], [w + 0.6, 0.9, 0.3], wall),
            box("WallLeft", [-w / 2 - 0.15, 0.45, 0], [0.3, 0.9, d], wall),
            box("WallRight", [w / 2 + 0.15, 0.45, 0], [0.3, 0.9, d], wall)]},
        pair(level.get("heads"), level["scene"]),
    ]
    # The front wall is only a rim to see over; an invisible pane keeps the pets in.
    front = objects[-2]["children"][1]
    front["transform"] = {"position": [0, 0.15, -d / 2 - 0.15], "scale": [w + 0.6, 0.3, 0.3]}
    objects[-2]["children"].append({"name": "WallFrontPane", "transform": {"position": [0, 0.45, -d / 2 - 0.15]},
                                    "components": [{"type": "BoxCollider", "size": [w + 0.6, 0.9, 0.3]}]})
    # Corner posts with round caps: a toy fence rather than a box.
    for i, (x, z) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        px, pz = x * (w / 2 + 0.15), z * (d / 2 + 0.15)
        tall = 0.3 if z < 0 else 0.9
        objects[-2]["children"].append({"name": f"Post{i}", "transform": {"position": [px, 0, pz]}, "children": [
            mesh("Pole", "Cube", [0, tall / 2 + 0.05, 0], [0.42, tall + 0.1, 0.42], level.get("post", "#e0904a")),
            mesh("Cap", "Sphere", [0, tall + 0.18, 0], [0.34, 0.34, 0.34], level.get("cap", "#ff6f91"))]})
    next_id = 100
    for o in level.get("objects", []):
        o = dict(o)
        if "id" not in o:
            o["id"] = next_id
            next_id += 1
        at = o.pop("at", None)
        if at is not None:
            pos = [at[0], 0, at[1]] if len(at) == 2 else list(at)
            o.setdefault("transform", {})["position"] = pos
        objects.append(o)
    # The controller puts the cat and the dog in the first two places of the group.
    named = {o.get("name"): o["id"] for o in objects if "name" in o}
    members = [{"weight": 1}, {"weight": 1}]
    for name, weight, radius in level.get("frame", []):
        if name not in named:
            raise SystemExit(f"{level['scene']}: frame: no object named '{name}'")
        members.append({"target": {"ref": named[name]}, "weight": weight, "radius": radius})
    objects[5]["components"][0]["targets"] = members
    if level.get("decor"):
        objects.append({"id": 90, "name": "Decor", "children": [decor(*d) for d in level["decor"]]})
    return {"objects": objects}


def text(scene):
    lines = ",\n".join("  " + json.dumps(o, ensure_ascii=False) for o in scene["objects"])
    return '{"objects": [\n' + lines + "\n]}\n"


def main():
    root = ROOT
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    stale = []
    for path in args:
        try:
            level = json.load(open(path, encoding="utf-8"))
        except (OSError, ValueError) as e:
            raise SystemExit(f"{path}: {e}")
        out = os.path.join(root, "assets", "Scenes", level["scene"] + ".scene.json")
        want = text(build(level))
        if check:
            have = open(out, encoding="utf-8").read() if os.path.exists(out) else None
            if have != want:
                stale.append(f"{os.path.relpath(out, root)} differs from {path}: write it again with tools/levelgen/levelgen.py")
            continue
        with open(out, "w", encoding="utf-8") as f:
            f.write(want)
        print("wrote", os.path.relpath(out, root))
    for line in stale:
        print(line)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
