#!/usr/bin/env python3
"""Writes the water, wind, boat and rope templates under assets/Resources/Mechanisms/: the tap, the
valve, the campfire, the plant, the pools and their plug, the blower, the wind tunnel and its fan,
the boat and its lake, the plank, the zip line and the wheelbarrow with its scarecrows (and its
field look, whose scarecrows face the camera once set up).

Primitives composed by hand are easier to keep in step here than in twelve JSON files.
Run from anywhere: python3 tools/make_mechanism_templates/water_wind_templates.py
"""
import json
import math
import os
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources", "Mechanisms")
def mat(c, transparent=False):
    m = {"color": c}
    if transparent: m["floats"] = {"_Mode": 3}
    return m
def prim(name, mesh, color, pos=(0,0,0), scale=(1,1,1), rot=None, transparent=False, children=None, extra=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot: t["rotation"] = list(rot)
    o = {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat(color, transparent)]}]}
    if extra: o["components"] += extra
    if children: o["children"] = children
    return o
def node(name, pos=(0,0,0), rot=None, scale=None, comps=None, children=None, **kw):
    t = {"position": list(pos)}
    if rot: t["rotation"] = list(rot)
    if scale: t["scale"] = list(scale)
    o = {"name": name, "transform": t}
    o.update(kw)
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o
def save(name, o):
    with open(os.path.join(OUT, name + ".prefab.json"), "w") as f:
        json.dump(o, f, indent=1, ensure_ascii=False); f.write("\n")

NOT_PETS = ~(1 << 8) & 0xffffffff
NOT_PETS = NOT_PETS - (1 << 32) if NOT_PETS >= (1 << 31) else NOT_PETS

def spray(id_, name, pos, rot, play=True, rate=60):
    return node(name, pos, rot, id=id_, comps=[{
        "type": "ParticleSystem", "playOnAwake": play, "looping": True, "duration": 1,
        "startLifetime": 1.4, "startSpeed": 6.5, "startSize": 0.16, "startColor": "#4aa8f0",
        "gravityModifier": 0.35, "maxParticles": 300, "rateOverTime": rate, "coneAngle": 2.5,
        "coneRadius": 0.06, "collisionEnabled": True, "collidesWith": NOT_PETS, "bounce": 0.2,
        "lifetimeLoss": 1, "randomSeed": 11}])

# --- Faucet: a garden tap on a post over a wooden bucket.
steel, red, wood = "#b9c6d2", "#e0463c", "#b07a45"
save("Faucet", node("Faucet", tag="LockObject", comps=[
    {"type": "WaterFaucet", "waterParticle": {"ref": 2, "component": "Transform"},
     "HintSprite": "UI/Sprites/WaterHint", "FireSprite": "UI/Sprites/FireHint"},
    {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
    {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [0, 0.9, 0]},
    {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.4, 0.8], "center": [0, 0.9, 0]}],
    children=[
    prim("Post", "Cylinder", "#8a8f98", (0, 0.6, 0), (0.16, 0.6, 0.16)),
    prim("Body", "Sphere", steel, (0, 1.2, 0), (0.34, 0.34, 0.34)),
    prim("Spout", "Cylinder", steel, (0, 1.2, 0.28), (0.13, 0.22, 0.13), rot=(90, 0, 0)),
    prim("SpoutTip", "Cylinder", steel, (0, 1.1, 0.48), (0.15, 0.08, 0.15)),
    prim("Stem", "Cylinder", steel, (0, 1.42, 0), (0.06, 0.08, 0.06)),
    prim("HandleA", "Cube", red, (0, 1.52, 0), (0.5, 0.08, 0.1)),
    prim("HandleB", "Cube", red, (0, 1.52, 0), (0.1, 0.08, 0.5)),
    prim("HandleCap", "Sphere", "#ffd166", (0, 1.58, 0), (0.12, 0.12, 0.12)),
    prim("Bucket", "Cylinder", wood, (0, 0.22, 0.5), (0.5, 0.22, 0.5)),
    prim("BucketBand", "Cylinder", "#6d4a2a", (0, 0.3, 0.5), (0.52, 0.03, 0.52)),
    prim("BucketWater", "Cylinder", "#5ab8f5", (0, 0.43, 0.5), (0.44, 0.01, 0.44)),
    spray(2, "Water", (0, 1.04, 0.48), (90, 0, 0)),
    ]))

# --- Valve: a pipe with a red wheel; the wheel (first child) turns a quarter.
def spokes():
    return [prim("Rim", "Cylinder", red, (0, 0, 0), (1.0, 0.05, 1.0)),
            prim("RimHole", "Cylinder", "#f7f3ea", (0, 0.01, 0), (0.8, 0.05, 0.8)),
            prim("SpokeA", "Cube", red, (0, 0.03, 0), (0.85, 0.06, 0.08)),
            prim("SpokeB", "Cube", red, (0, 0.03, 0), (0.08, 0.06, 0.85)),
            prim("Hub", "Cylinder", "#ffd166", (0, 0.05, 0), (0.18, 0.06, 0.18)),
            prim("Grip", "Sphere", "#ffd166", (0.48, 0.06, 0), (0.16, 0.16, 0.16))]
save("Valve", node("Valve", comps=[
    {"type": "WaterValve", "HintSprite": "UI/Sprites/ValveHint", "TargetRotation": [0, 90, 0], "WaterVfx": {"ref": 3, "component": "ParticleSystem"}}],
    children=[
    node("Handle", (0, 0.95, 0), tag="LockObject", comps=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 0.5, "angularDrag": 2,
         "constraints": 94},
        {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [0.48, 0, 0]},
        {"type": "SphereCollider", "radius": 0.12},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.2, "center": [0.48, 0, 0]}],
        children=spokes()),
    prim("Riser", "Cylinder", "#7f8a96", (0, 0.45, 0), (0.2, 0.45, 0.2)),
    prim("Collar", "Cylinder", "#5d6670", (0, 0.88, 0), (0.28, 0.04, 0.28)),
    prim("Pipe", "Cylinder", "#7f8a96", (0.6, 0.3, 0), (0.2, 0.6, 0.2), rot=(0, 0, 90)),
    prim("PipeMouth", "Cylinder", "#5d6670", (1.2, 0.3, 0), (0.26, 0.05, 0.26), rot=(0, 0, 90)),
    node("Gush", (1.25, 0.3, 0), (0, 90, 0), id=3, comps=[{
        "type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1, "startLifetime": 1.2,
        "startSpeed": 4, "startSize": 0.14, "startColor": "#5ab8f5", "gravityModifier": 0.5,
        "rateOverTime": 40, "coneAngle": 8, "coneRadius": 0.08, "collisionEnabled": True,
        "collidesWith": NOT_PETS, "lifetimeLoss": 1, "randomSeed": 5}]),
    ]))

# --- Campfire: logs and stones stay; the Fire child shrinks and goes out. The hot variant carries
# its heat (a fail volume) inside the flames, so the heat dies down with them and is gone once the
# fire is out.
flame = lambda n, c, p, s: prim(n, "Sphere", c, p, s)
def heat():
    # 2.2 x 0.8 x 2.2 round the pit at the full scale of 3, its middle at head height.
    return node("Heat", (0, 0.4 / 3, 0), comps=[
        {"type": "TriggerResoult", "triggerResult": "TriggerFail"},
        {"type": "BoxCollider", "isTrigger": True, "size": [2.2 / 3, 0.8 / 3, 2.2 / 3]}])
def campfire(hot):
    return node("Campfire", children=[
    node("Fire", (0, 0.05, 0), scale=(3, 3, 3), comps=[
        {"type": "Fire"},
        {"type": "BoxCollider", "size": [0.7, 0.6, 0.7], "center": [0, 0.25, 0]}],
        children=[
        flame("Base", "#e8431c", (0, 0.05, 0), (0.3, 0.12, 0.3)),
        ] + [prim("Tongue%d" % i, "Sphere", ["#ff5a1f", "#ff7a1a", "#ff9a1f", "#ff6a1a", "#ff8c1a"][i],
                  (0.08 * math.cos(i * 1.2566), 0.13, 0.08 * math.sin(i * 1.2566)),
                  (0.11, 0.26, 0.11),
                  rot=(18 * math.sin(i * 1.2566), 0, -18 * math.cos(i * 1.2566)))
             for i in range(5)] + [
        flame("Middle", "#ffb02e", (0, 0.16, 0), (0.13, 0.3, 0.13)),
        flame("Tip", "#ffc83d", (0.01, 0.3, 0), (0.06, 0.14, 0.06)),
        flame("Core", "#fff3a0", (0, 0.1, -0.05), (0.08, 0.14, 0.08)),
        node("Sparks", (0, 0.2, 0), (-90, 0, 0), comps=[{
            "type": "ParticleSystem", "looping": True, "startLifetime": 0.8, "startSpeed": 0.5,
            "startSize": 0.03, "startColor": "#ffcf4d", "rateOverTime": 10, "coneAngle": 20,
            "coneRadius": 0.05, "randomSeed": 3}]),
        ] + ([heat()] if hot else [])),
    prim("LogA", "Cylinder", "#7a4a26", (0, 0.08, 0), (0.14, 0.42, 0.14), rot=(0, 30, 90)),
    prim("LogB", "Cylinder", "#8b5a2f", (0, 0.1, 0), (0.14, 0.42, 0.14), rot=(0, -40, 90)),
    prim("LogC", "Cylinder", "#6d4020", (0, 0.12, 0), (0.13, 0.4, 0.13), rot=(0, 80, 90)),
    ] + [prim("Stone%d" % i, "Sphere", "#9aa0a6" if i % 2 else "#b8bdc2",
              (0.62 * math.cos(i * 0.785), 0.05, 0.62 * math.sin(i * 0.785)),
              (0.22, 0.14, 0.2)) for i in range(8)])
save("Fire", campfire(False))
save("HotCampfire", campfire(True))

# --- Plant: a pot; the first child (Sprout) grows from 1 to 3.
green, leaf = "#4caf50", "#7bd36a"
save("Plant", node("Plant", comps=[
    {"type": "PlantGrow", "hintSprite": "UI/Sprites/PlantHint"},
    {"type": "AudioSource", "playOnAwake": False, "loop": True},
    {"type": "BoxCollider", "size": [0.8, 1.2, 0.8], "center": [0, 0.6, 0]}],
    children=[
    node("Sprout", (0, 0.5, 0), children=[
        prim("Stem", "Cylinder", green, (0, 0.12, 0), (0.05, 0.12, 0.05)),
        prim("LeafL", "Sphere", leaf, (-0.09, 0.14, 0), (0.16, 0.05, 0.09), rot=(0, 0, 25)),
        prim("LeafR", "Sphere", leaf, (0.09, 0.18, 0), (0.16, 0.05, 0.09), rot=(0, 0, -25)),
        prim("Bud", "Sphere", "#ff7eb6", (0, 0.27, 0), (0.1, 0.1, 0.1)),
        prim("BudHeart", "Sphere", "#ffd166", (0, 0.29, -0.03), (0.05, 0.05, 0.05)),
        ]),
    prim("Pot", "Cylinder", "#d9714e", (0, 0.22, 0), (0.5, 0.22, 0.5)),
    prim("PotRim", "Cylinder", "#c45f3e", (0, 0.45, 0), (0.56, 0.05, 0.56)),
    prim("Soil", "Cylinder", "#6b4a2f", (0, 0.47, 0), (0.46, 0.02, 0.46)),
    ]))

# --- Pools: a glass tank whose water slab rises inside (local Y -4.6 .. 0.5 of the tank).
def tank(plug):
    k = 0.25
    glass = "#cfeaff55"
    kids = [
        node("Water", (0, -4.6, 0), id=2, children=[
            prim("Body", "Cube", "#3f9be0cc", (0, -2.9, 0), (5.6, 5.8, 3.6), transparent=True),
            prim("Surface", "Cube", "#8cc9f2", (0, 0, 0), (5.6, 0.05, 3.6))]),
        prim("Bottom", "Cube", "#d8c7a0", (0, -5.05, 0), (6.2, 0.1, 4.2)),
        prim("Back", "Cube", glass, (0, -2.1, 2.0), (6.2, 5.8, 0.2), transparent=True),
        prim("Front", "Cube", glass, (0, -2.1, -2.0), (6.2, 5.8, 0.2), transparent=True),
        prim("Left", "Cube", glass, (-3.0, -2.1, 0), (0.2, 5.8, 4.2), transparent=True),
        prim("Right", "Cube", glass, (3.0, -2.1, 0), (0.2, 5.8, 4.2), transparent=True),
        prim("RimFront", "Cube", "#2f7fbf", (0, 0.8, -2.0), (6.4, 0.3, 0.3)),
        prim("RimBack", "Cube", "#2f7fbf", (0, 0.8, 2.0), (6.4, 0.3, 0.3)),
        prim("RimLeft", "Cube", "#2f7fbf", (-3.0, 0.8, 0), (0.3, 0.3, 4.3)),
        prim("RimRight", "Cube", "#2f7fbf", (3.0, 0.8, 0), (0.3, 0.3, 4.3)),
        prim("Drain", "Cylinder", "#555b61", (0, -4.98, 0), (0.9, 0.03, 0.9)),
    ]
    if plug:
        kids.append(prim("Plug", "Cylinder", "#e0463c", (0, -4.85, 0), (0.8, 0.15, 0.8), extra=None))
        kids[-1]["id"] = 3
    return node("Tank", (0, 1.3, 0), scale=(k, k, k), children=kids)
base = {"type": "WaterPool", "Water": {"ref": 2, "component": "Transform"}}
save("Pool", node("Pool", comps=[base,
    {"type": "BoxCollider", "size": [1.6, 0.1, 1.1], "center": [0, 1.45, 0]}], children=[tank(False)]))
save("PlugPool", node("PlugPool", comps=[dict(base, WaitForPlug=True, Plug={"ref": 3}),
    {"type": "BoxCollider", "isTrigger": True, "size": [1.8, 1.6, 1.3], "center": [0, 0.8, 0]}],
    children=[tank(True)]))
save("Plug", node("Plug", tag="LockObject", comps=[
    {"type": "SimapleLock", "lockedType": "SimapleFollow"},
    {"type": "SphereCollider", "isTrigger": True, "radius": 0.3, "center": [0, 0.15, 0]}],
    children=[prim("Stopper", "Cylinder", "#e0463c", (0, 0.12, 0), (0.32, 0.1, 0.32)),
              prim("Ring", "Cylinder", "#ffd166", (0, 0.3, 0), (0.14, 0.08, 0.14), rot=(90, 0, 0))]))

# --- Blower: a leaf blower on a stand; its wind is a streak spray with a wind zone.
def wind(id_, pos, rot):
    return node("Wind", pos, rot, id=id_, comps=[
        {"type": "ParticleSystem", "looping": True, "startLifetime": 0.7, "startSpeed": 6,
         "startSize": 0.12, "startColor": "#ffffffb0", "rateOverTime": 50, "coneAngle": 12,
         "coneRadius": 0.15, "maxParticles": 120, "collisionEnabled": True, "collidesWith": NOT_PETS,
         "lifetimeLoss": 1, "randomSeed": 9},
        {"type": "WindZone", "mode": "Box", "center": [0, 0, 2.2], "size": [1.6, 1.6, 3.6], "strength": 14,
         "affects": NOT_PETS}],
        children=[prim("Streak%d" % i, "Capsule", "#ffffff", (x, y, 1.0 + 0.7 * i), (0.05, 0.35 + 0.1 * i, 0.05),
                       rot=(90, 0, 0)) for i, (x, y) in enumerate([(-0.3, 0.1), (0.25, -0.15), (0.0, 0.3), (0.35, 0.25)])])
yellow = "#ffc83d"
save("Blower", node("Blower", tag="LockObject", comps=[
    {"type": "Blower", "selfHintSprite": "UI/Sprites/WindHint", "OtherHintSprite": "UI/Sprites/WindHint",
     "WindVfx": {"ref": 2, "component": "ParticleSystem"}},
    {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
    {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [0, 1.05, -0.2]},
    {"type": "BoxCollider", "isTrigger": True, "size": [0.7, 0.6, 0.9], "center": [0, 1.0, -0.1]}],
    children=[
    prim("Stand", "Cylinder", "#8a8f98", (0, 0.35, 0), (0.1, 0.35, 0.1)),
    prim("Foot", "Cylinder", "#5d6670", (0, 0.03, 0), (0.6, 0.03, 0.6)),
    prim("Body", "Capsule", yellow, (0, 0.85, -0.1), (0.45, 0.3, 0.45), rot=(90, 0, 0)),
    prim("Motor", "Sphere", "#ff9f1c", (0, 0.85, -0.35), (0.42, 0.42, 0.3)),
    prim("Grille", "Cylinder", "#3d4650", (0, 0.85, -0.52), (0.3, 0.02, 0.3), rot=(90, 0, 0)),
    prim("Nozzle", "Cylinder", "#3d4650", (0, 0.85, 0.35), (0.22, 0.22, 0.22), rot=(90, 0, 0)),
    prim("Handle", "Cube", "#3d4650", (0, 1.1, -0.15), (0.1, 0.1, 0.4)),
    wind(2, (0, 0.85, 0.6), None),
    ]))

# --- Wind tunnel: a gusting zone pushing along its right (+X) axis, a fan at its left end.
def fan_obj(name, pos):
    blades = [prim("Blade%d" % i, "Cube", "#e8f1f8", (0, 0.3 * math.cos(i * 2.094), 0.3 * math.sin(i * 2.094)),
                   (0.04, 0.5, 0.16), rot=(i * 120, 0, 0)) for i in range(3)]
    return node(name, pos, comps=[{"type": "Fan", "fan": {"ref": 90 + int(pos[2] * 10) % 7, "component": "Transform"}}],
        children=[
        prim("Housing", "Cylinder", "#4a90d9", (-0.15, 0, 0), (1.5, 0.2, 1.5), rot=(0, 0, 90)),
        prim("Rim", "Cylinder", "#2f6fae", (0.06, 0, 0), (1.6, 0.03, 1.6), rot=(0, 0, 90)),
        prim("Nose", "Sphere", "#ffc83d", (0.2, 0, 0), (0.35, 0.3, 0.3)),
        node("Rotor", (0.06, 0, 0), id=90 + int(pos[2] * 10) % 7, children=blades +
             [prim("Hub", "Sphere", "#ffc83d", (0, 0, 0), (0.22, 0.22, 0.22))]),
        prim("Neck", "Cylinder", "#4a90d9", (-0.1, -0.9, 0), (0.12, 0.35, 0.12)),
        prim("Base", "Cylinder", "#2f6fae", (-0.1, -1.25, 0), (0.7, 0.05, 0.7)),
        ])
save("Fan", fan_obj("Fan", (0, 1.3, 0)))
save("WindTunnel", node("WindTunnel", comps=[
    {"type": "TriggerAddForce", "fans": [{"ref": 2, "component": "Fan"}], "VFXs": [{"ref": 3}]},
    {"type": "BoxCollider", "isTrigger": True, "size": [5, 2, 2.4], "center": [0, 1, 0]},
    {"type": "AudioSource", "playOnAwake": False},
    {"type": "MeshRenderer", "mesh": "Cube", "materials": [mat("#ffffff22", True)]}],
    children=[
    dict(fan_obj("Fan", (-2.8, 1.3, 0)), id=2),
    node("Gust", (-2.4, 1.0, 0), (0, 90, 0), id=3, comps=[
        {"type": "ParticleSystem", "looping": True, "startLifetime": 0.9, "startSpeed": 6, "startSize": 0.1,
         "startColor": "#ffffffc0", "rateOverTime": 45, "coneAngle": 6, "coneRadius": 0.8, "maxParticles": 120,
         "randomSeed": 13}]),
    prim("StripeL", "Cube", "#d6efff", (0, 0.01, -1.2), (5, 0.02, 0.1)),
    prim("StripeR", "Cube", "#d6efff", (0, 0.01, 1.2), (5, 0.02, 0.1)),
    ] + [prim("Chevron%d%s" % (i, side), "Cube", "#ffffff", (-1.2 + 1.4 * i, 0.012, 0.22 * sgn), (0.6, 0.02, 0.12),
              rot=(0, 40 * sgn, 0)) for i in range(3) for side, sgn in (("A", 1), ("B", -1))]))

# --- Boat with two oars; each oar swings about its oarlock on the gunwale.
hull, trim = "#c8703a", "#f2e2c4"
def oar(name, x, side):
    return node(name, (x, 0.55, 0), tag="LockObject", comps=[
        {"type": "OarAction", "HintSprite": "UI/Sprites/OarHint"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 0.3, "angularDrag": 1},
        {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [-side * 0.45, 0.1, 0]},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.25, "center": [-side * 0.45, 0.1, 0]}],
        children=[
        prim("Shaft", "Cylinder", "#d9b38c", (side * 0.35, 0, 0), (0.07, 0.8, 0.07), rot=(0, 0, 100 * side)),
        prim("Blade", "Cube", "#f2c14e", (side * 1.1, -0.15, 0), (0.45, 0.05, 0.22), rot=(0, 0, 10 * side)),
        prim("Grip", "Cylinder", "#8b5a2f", (-side * 0.45, 0.08, 0), (0.1, 0.12, 0.1), rot=(0, 0, 100 * side))])
def markers(side, x):
    return [node(("Forward" if z > 0 else "Back") + ("L" if side < 0 else "R"), (x, 0.65, z), comps=[
        {"type": "BoxCollider", "isTrigger": True, "size": [0.5, 0.6, 0.25]}]) for z in (0.6, -0.6)]
save("Boat", node("Boat", id=1, comps=[
    {"type": "Ship"},
    {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 20, "drag": 1.2, "constraints": 116},
    {"type": "BoxCollider", "size": [1.8, 0.3, 3.2], "center": [0, 0.1, 0]},
    {"type": "BoxCollider", "size": [0.1, 1.2, 3.2], "center": [-0.9, 0.65, 0]},
    {"type": "BoxCollider", "size": [0.1, 1.2, 3.2], "center": [0.9, 0.65, 0]}],
    children=[
    prim("Hull", "Cube", hull, (0, 0.1, 0), (1.8, 0.3, 3.2)),
    prim("Bow", "Capsule", hull, (0, 0.2, 1.6), (0.4, 0.9, 0.8), rot=(0, 0, 90)),
    prim("Stern", "Cube", "#a95a2c", (0, 0.35, -1.55), (1.8, 0.5, 0.1)),
    prim("SideL", "Cube", hull, (-0.9, 0.35, 0), (0.1, 0.5, 3.2)),
    prim("SideR", "Cube", hull, (0.9, 0.35, 0), (0.1, 0.5, 3.2)),
    prim("TrimL", "Cube", trim, (-0.9, 0.62, 0), (0.14, 0.05, 3.2)),
    prim("TrimR", "Cube", trim, (0.9, 0.62, 0), (0.14, 0.05, 3.2)),
    prim("Bench", "Cube", trim, (0, 0.4, 0), (1.7, 0.06, 0.4)),
    oar("OarLeft", -0.95, -1), oar("OarRight", 0.95, 1),
    ] + markers(-1, -0.5) + markers(1, 0.5) + [
    node("Obstacle", (0, 0.2, 2.6), comps=[{"type": "BoxCollider", "size": [1.8, 0.6, 0.3]}], children=[
        prim("Buoy", "Sphere", "#e0463c", (0, 0.1, 0), (0.35, 0.35, 0.35)),
        prim("BuoyBand", "Cylinder", "#ffffff", (0, 0.1, 0), (0.37, 0.05, 0.37)),
        prim("Line", "Cylinder", "#f2e2c4", (0, 0.05, -0.15), (0.03, 0.15, 0.03), rot=(90, 0, 0))]),
    ]))

# --- Water surface a boat floats on (visual only).
save("Lake", node("Lake", children=[
    prim("Surface", "Cube", "#3f9be0", (0, -0.02, 0), (8, 0.04, 14)),
    prim("Shine1", "Cylinder", "#8cc9f2", (-1.5, 0.005, 2), (1.2, 0.004, 0.5)),
    prim("Shine2", "Cylinder", "#8cc9f2", (2, 0.005, -3), (0.9, 0.004, 0.4)),
    prim("Shine3", "Cylinder", "#8cc9f2", (0.5, 0.005, 5), (1.4, 0.004, 0.6))]))

# --- Wood: a plank hanging on a post, held by its hinge.
save("Wood", node("Wood", tag="LockObject", comps=[
    {"type": "Wood", "hintSprite": "UI/Sprites/PlankHint"},
    {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
    {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [0, 0.9, 0]},
    {"type": "BoxCollider", "isTrigger": True, "size": [1.4, 0.5, 0.5], "center": [0, 0.9, 0]}],
    children=[
    prim("Plank", "Cube", "#c8945a", (0, 0.9, 0), (1.4, 0.3, 0.12)),
    prim("Grain1", "Cube", "#a8743e", (0, 0.95, -0.065), (1.2, 0.02, 0.01)),
    prim("Grain2", "Cube", "#a8743e", (0.1, 0.85, -0.065), (0.9, 0.02, 0.01)),
    prim("PostL", "Cylinder", "#8b5a2f", (-0.6, 0.5, 0.08), (0.12, 0.5, 0.12)),
    prim("PostR", "Cylinder", "#8b5a2f", (0.6, 0.5, 0.08), (0.12, 0.5, 0.12)),
    prim("NailL", "Sphere", "#b9c6d2", (-0.6, 0.9, -0.07), (0.06, 0.06, 0.02)),
    prim("NailR", "Sphere", "#b9c6d2", (0.6, 0.9, -0.07), (0.06, 0.06, 0.02))]))

# --- Zip line: a cable between two poles; the trolley slides along the cable's -right (-X).
cable_y = 2.6
save("ZipLine", node("ZipLine", children=[
    node("Cable", (0, cable_y, 0), id=2, children=[
        prim("Wire", "Cylinder", "#3d4650", (0, 0, 0), (0.05, 5, 0.05), rot=(0, 0, 90))]),
    prim("PoleStart", "Cylinder", "#8b5a2f", (5, cable_y / 2, 0), (0.22, cable_y / 2 + 0.1, 0.22)),
    prim("PoleStartCap", "Sphere", "#e0463c", (5, cable_y + 0.2, 0), (0.3, 0.3, 0.3)),
    prim("PoleEnd", "Cylinder", "#8b5a2f", (-5, cable_y / 2, 0), (0.22, cable_y / 2 + 0.1, 0.22)),
    prim("PoleEndCap", "Sphere", "#4caf50", (-5, cable_y + 0.2, 0), (0.3, 0.3, 0.3)),
    node("Stopper", (3.2, cable_y, 0), id=3, children=[
        prim("Block", "Cube", "#e0463c", (0, 0, 0), (0.25, 0.35, 0.35)),
        prim("Stripe", "Cube", "#ffffff", (0, 0, 0), (0.26, 0.08, 0.36))]),
    node("Trolley", (3.8, cable_y, 0), tag="LockObject", comps=[
        {"type": "Strop", "rope": {"ref": 2, "component": "Transform"}, "obstacle": {"ref": 3}},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "HingeJoint", "axis": [0, 0, 0], "anchor": [0, -1.5, 0]},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.6, 0.6, 0.6], "center": [0, -1.5, 0]},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.5, 0.4, 0.4]}],
        children=[
        prim("Housing", "Cube", "#ffc83d", (0, 0.05, 0), (0.5, 0.3, 0.3)),
        prim("WheelA", "Cylinder", "#3d4650", (-0.14, 0.12, 0), (0.16, 0.04, 0.16), rot=(90, 0, 0)),
        prim("WheelB", "Cylinder", "#3d4650", (0.14, 0.12, 0), (0.16, 0.04, 0.16), rot=(90, 0, 0)),
        prim("Strap", "Cylinder", "#4a90d9", (0, -0.7, 0), (0.05, 0.65, 0.05)),
        prim("Grip", "Capsule", "#e0463c", (0, -1.4, 0), (0.14, 0.25, 0.14), rot=(0, 0, 90))]),
    ]))

# --- Wheelbarrow: two handles (planks a pet bites) and scarecrows riding in the tray.
def scarecrow_parts(shirt="#e0463c"):
    return [
        prim("Pole", "Cylinder", "#8b5a2f", (0, 0.45, 0), (0.06, 0.45, 0.06)),
        prim("Arms", "Cylinder", "#8b5a2f", (0, 0.7, 0), (0.05, 0.35, 0.05), rot=(0, 0, 90)),
        prim("Shirt", "Cube", shirt, (0, 0.62, 0), (0.32, 0.3, 0.16)),
        prim("Patch", "Cube", "#ffd166", (0.06, 0.6, -0.085), (0.08, 0.08, 0.01)),
        prim("Head", "Sphere", "#f2d49b", (0, 0.95, 0), (0.24, 0.24, 0.24)),
        prim("EyeL", "Sphere", "#3d2b1f", (-0.05, 0.98, -0.11), (0.04, 0.04, 0.02)),
        prim("EyeR", "Sphere", "#3d2b1f", (0.05, 0.98, -0.11), (0.04, 0.04, 0.02)),
        prim("HatBrim", "Cylinder", "#c8945a", (0, 1.06, 0), (0.4, 0.015, 0.4)),
        prim("HatTop", "Cylinder", "#c8945a", (0, 1.12, 0), (0.2, 0.07, 0.2))]
def scarecrow(name, x):
    return node(name, (x, 0.35, 0), children=scarecrow_parts())
def handle(name, id_, x, pet=None, token=None):
    wood = {"type": "Wood"}
    if pet: wood["suitHead"] = pet
    kids = [prim("Bar", "Cylinder", "#c8945a", (0, 0, 0.35), (0.08, 0.45, 0.08), rot=(90, 0, 0)),
            prim("Grip", "Capsule", "#e0463c", (0, 0, -0.15), (0.12, 0.15, 0.12), rot=(90, 0, 0))]
    if token: kids.append(token)
    return node(name, (x, 0.45, -0.95), id=id_, tag="LockObject", comps=[
        wood,
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "HingeJoint", "axis": [0, 0, 0]},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.35, 0.5, 0.5], "center": [0, 0, -0.2]}],
        children=kids)
def barrow(name, scarecrows, handles=None):
    return node(name, comps=[
        {"type": "BarrowControl", "hands": [{"ref": 2, "component": "Wood"}, {"ref": 3, "component": "Wood"}],
         "Scarecrows": {"ref": 4}},
        {"type": "Rigidbody", "mass": 2, "drag": 2, "constraints": 84},
        {"type": "BoxCollider", "size": [1.2, 0.4, 1.2], "center": [0, 0.5, 0]},
        {"type": "SphereCollider", "radius": 0.28, "center": [0, 0.28, 0.75]}],
        children=[
        prim("Tray", "Cube", "#4caf50", (0, 0.5, 0), (1.2, 0.4, 1.2)),
        prim("TrayInside", "Cube", "#3a8a3d", (0, 0.62, 0), (1.05, 0.2, 1.05)),
        prim("Lip", "Cube", "#2f6f32", (0, 0.71, 0), (1.25, 0.04, 1.25)),
        prim("Wheel", "Cylinder", "#3d4650", (0, 0.28, 0.75), (0.56, 0.06, 0.56), rot=(0, 0, 90)),
        prim("Hubcap", "Cylinder", "#ffc83d", (0, 0.28, 0.75), (0.2, 0.08, 0.2), rot=(0, 0, 90)),
        prim("LegL", "Cylinder", "#8a8f98", (-0.4, 0.15, -0.45), (0.06, 0.15, 0.06)),
        prim("LegR", "Cylinder", "#8a8f98", (0.4, 0.15, -0.45), (0.06, 0.15, 0.06)),
        *(handles or [handle("HandleL", 2, -0.45), handle("HandleR", 3, 0.45)]),
        node("Scarecrows", (0, 0, 0), id=4, children=scarecrows),
        ])
save("Barrow", barrow("Barrow", [scarecrow("ScarecrowA", -0.25), scarecrow("ScarecrowB", 0.25)]))

# The field look: a scarecrow set up on its spot is turned to look along world -X, so these are built
# a quarter turn round inside that turn, and show a level camera their face and both arms.
def field_scarecrow(name, x, shirt):
    return node(name, (x, 0.35, 0), children=[node("Body", rot=(0, 90, 0), scale=(1.3, 1.3, 1.3),
                                                   children=scarecrow_parts(shirt))])
# Each handle is one pet's, marked by a flat token over its grip (readable from above whichever way
# the barrow faces): the dog's bowl red with a bone, the cat's cushion purple with a fish.
def token(color, figure):
    return node("Token", (0, 0.85, -0.15), scale=(1.4, 1.4, 1.4), children=[
        prim("Stick", "Cylinder", "#fdf6e3", (0, -0.3, 0), (0.03, 0.3, 0.03)),
        prim("Disc", "Cylinder", "#ffffff", (0, 0, 0), (0.5, 0.03, 0.5)),
        prim("Face", "Cylinder", color, (0, 0.02, 0), (0.42, 0.03, 0.42)), *figure])
bone = [prim("BoneShaft", "Cylinder", "#fbfbf6", (0, 0.08, 0), (0.06, 0.12, 0.06), rot=(0, 0, 90)),
        *[prim("BoneKnob%d" % i, "Sphere", "#fbfbf6", (sx * 0.13, 0.08, sz * 0.03), (0.08, 0.08, 0.08))
          for i, (sx, sz) in enumerate([(-1, -1), (-1, 1), (1, -1), (1, 1)])]]
fish = [prim("FishBody", "Sphere", "#5fa8e0", (-0.02, 0.08, 0), (0.24, 0.08, 0.12)),
        prim("FishTail", "Cube", "#5fa8e0", (0.13, 0.08, 0), (0.08, 0.03, 0.1), rot=(0, 45, 0))]
save("FieldBarrow", barrow("FieldBarrow", [field_scarecrow("ScarecrowA", -0.25, "#e0463c"),
                                           field_scarecrow("ScarecrowB", 0.25, "#3f8fe0")],
                           [handle("HandleL", 2, -0.45, "Dog", token("#d8453a", bone)),
                            handle("HandleR", 3, 0.45, "Cat", token("#8e5bd1", fish))]))
