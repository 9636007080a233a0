#!/usr/bin/env python3
"""Writes the cleaning, painting and mowing templates under assets/Resources/Mechanisms/.

The wheat field has a hundred and twenty stalks in a jittered grid, too many to keep by hand, so
these templates (the mud and the heap of leaves too) are made here and written the way the other
templates are (one-space JSON).
Run from anywhere: python3 tools/make_mechanism_templates/make_templates.py
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources", "Mechanisms")

PAINT_BLUE = "#1f9dff"


def mesh(name, shape, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, **extra):
    t = {"position": list(position), "scale": list(scale)}
    if rotation:
        t["rotation"] = list(rotation)
    material = {"color": color}
    material.update(extra)
    return {"name": name, "transform": t,
            "components": [{"type": "MeshRenderer", "mesh": shape, "materials": [material]}]}


def paint_floor():
    """A weathered deck to roll paint over: the pale sheen on it blinks until it is painted."""
    boards = [mesh("Boards", "Cube", "#d8b27e", (0, 0.01, 0), (4.2, 0.02, 3.2))]
    for i in range(7):
        z = -1.5 + i * 0.5
        boards.append(mesh("Seam%d" % i, "Cube", "#a9825a", (0, 0.0105, z), (4.2, 0.02, 0.025)))
    for i, (x, z) in enumerate([(-1.6, -1.1), (0.9, 0.6), (1.7, -0.7), (-0.6, 1.2)]):
        boards.append(mesh("Knot%d" % i, "Cylinder", "#a9825a", (x, 0.0106, z), (0.12, 0.01, 0.07)))
    paint = {
        "name": "Paint",
        "transform": {"position": [0, 0.025, 0], "rotation": [90, 0, 0], "scale": [4, 3, 1]},
        "components": [
            {"type": "MeshRenderer", "mesh": "Quad", "materials": [{"color": [1, 1, 1, 0.8]}]},
            {"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 0.05]},
            {"type": "PaintableSurface", "width": 256, "height": 192, "initialColor": [1, 1, 1, 0.25]},
            {"type": "PaintChangeCounter", "referenceColor": [1, 1, 1, 0.25], "tolerance": 0.1},
            {"type": "PaintCompletelyCheck"},
        ],
        "children": [dict(mesh("Done", "Quad", PAINT_BLUE, (0, 0, -0.002)), active=False)],
    }
    # The finished deck shines a little where the fresh paint catches the light.
    paint["children"][0]["children"] = [
        mesh("Shine%d" % i, "Quad", "#9fd6f5", (x, y, -0.001), (w, 0.05, 1), (0, 0, -20))
        for i, (x, y, w) in enumerate([(-0.25, 0.3, 0.3), (-0.18, 0.22, 0.18), (0.28, -0.25, 0.22)])
    ]
    return {"name": "PaintFloor", "transform": {"position": [0, 0, 0]}, "children": boards + [paint]}


def paint_fence():
    """A low garden wall of old boards (facing -Z) that the heads can reach all the way up."""
    parts = [mesh("Rail", "Cube", "#b08a5e", (0, 0.92, 0.04), (4.2, 0.08, 0.1))]
    for i in range(12):
        x = -1.925 + i * 0.35
        parts.append(mesh("Board%d" % i, "Cube", "#d8b27e" if i % 2 else "#cfa673", (x, 0.45, 0.03),
                          (0.33, 0.9 + 0.04 * (i % 3), 0.06)))
    wall = {"name": "Wall", "transform": {"position": [0, 0.45, 0.03], "scale": [4.2, 0.9, 0.06]},
            "components": [{"type": "BoxCollider"}]}
    paint = {
        "name": "Paint",
        "transform": {"position": [0, 0.45, -0.012], "scale": [4.2, 0.9, 1]},
        "components": [
            {"type": "MeshRenderer", "mesh": "Quad", "materials": [{"color": [1, 1, 1, 0.8]}]},
            {"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 0.05]},
            {"type": "PaintableSurface", "width": 256, "height": 64, "initialColor": [1, 1, 1, 0.25]},
            {"type": "PaintChangeCounter", "referenceColor": [1, 1, 1, 0.25], "tolerance": 0.1},
            {"type": "PaintCompletelyCheck"},
        ],
        "children": [dict(mesh("Done", "Quad", PAINT_BLUE, (0, 0, -0.002)), active=False)],
    }
    return {"name": "PaintFence", "transform": {"position": [0, 0, 0]}, "children": parts + [wall, paint]}


def dirt_patch():
    """A splat of mud on a wall (facing -Z): water washes it off."""
    rng = random.Random(5)
    blobs = []
    for i, (x, y, s) in enumerate([(0, 0, 0.55), (-0.3, 0.15, 0.35), (0.28, -0.12, 0.4), (0.12, 0.25, 0.28),
                                   (-0.2, -0.22, 0.3), (0.42, 0.2, 0.16), (-0.45, -0.05, 0.14)]):
        blobs.append(mesh("Blob%d" % i, "Sphere", "#6e4b2a", (x, y, -0.02 - 0.004 * i),
                          (s, s * (0.8 + 0.3 * rng.random()), 0.03)))
    for i in range(6):
        x, y = rng.uniform(-0.55, 0.55), rng.uniform(-0.35, 0.35)
        blobs.append(mesh("Speck%d" % i, "Sphere", "#563a20", (x, y, -0.05), (0.07, 0.06, 0.02)))
    return {
        "name": "DirtPatch",
        "transform": {"position": [0, 0, 0]},
        "components": [{"type": "DirtAction"}, {"type": "BoxCollider", "size": [1.1, 0.8, 0.08], "center": [0, 0, -0.02]}],
        "children": blobs,
    }


def leaf_pile():
    """A heap of dry autumn leaves on a path: wind (or water) blows it away. One colour, since the
    patch fades every part to the colour of its first."""
    rng = random.Random(7)
    leaves = []
    for i, (x, z, y, s) in enumerate([(0, 0, 0.12, 0.5), (-0.28, 0.1, 0.09, 0.36), (0.27, -0.08, 0.09, 0.38),
                                      (0.05, 0.25, 0.08, 0.34), (-0.1, -0.24, 0.08, 0.34), (0.02, 0.02, 0.26, 0.3),
                                      (-0.14, 0.06, 0.22, 0.22), (0.16, 0.04, 0.22, 0.22)]):
        leaves.append(mesh("Heap%d" % i, "Sphere", "#b8642e", (x, y, z), (s * 2, s * 0.7, s * 1.8),
                           (0, rng.randint(0, 179), 0)))
    for i in range(6):
        a = i * 1.047 + rng.uniform(-0.3, 0.3)
        r = rng.uniform(0.5, 0.62)
        leaves.append(mesh("Leaf%d" % i, "Sphere", "#b8642e", (r * math.cos(a), 0.025, r * math.sin(a)),
                           (0.22, 0.04, 0.12), (0, rng.randint(0, 179), 0)))
    return {
        "name": "LeafPile",
        "transform": {"position": [0, 0, 0]},
        "components": [{"type": "DirtAction"}, {"type": "BoxCollider", "size": [1.1, 0.8, 1.0], "center": [0, 0.4, 0]}],
        "children": leaves,
    }


def dirt_clean_check():
    """Watches the level's dirt and throws sparkles when the last patch is gone."""
    sparkles = {
        "name": "Sparkles",
        "transform": {"position": [0, 0, 0], "rotation": [-90, 0, 0]},
        "components": [
            {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 1,
             "startLifetime": 1.4, "startSpeed": 4.5, "startSize": 0.16, "startColor": "#ffe27a",
             "gravityModifier": 0.6, "rateOverTime": 0, "bursts": [{"time": 0, "count": 70}],
             "coneAngle": 40, "coneRadius": 0.3},
        ],
    }
    return {"name": "DirtCleanCheck", "transform": {"position": [0, 0, 0]},
            "components": [{"type": "DirtCleanCheck"}], "children": [sparkles]}


def wheat_stalk(gold):
    """One stalk, standing from its root so it tips over about its foot; triggers, so the rope
    slides through the field while the line between the heads still finds them."""
    return {
        "name": "Wheat",
        "layer": 10,
        "transform": {"position": [0, 0, 0]},
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [0.14, 0.9, 0.14], "center": [0, 0.45, 0]}],
        "children": [
            mesh("Stem", "Cylinder", "#c9a23e", (0, 0.36, 0), (0.035, 0.36, 0.035)),
            mesh("Ear", "Capsule", gold, (0, 0.8, 0), (0.1, 0.15, 0.1)),
            mesh("Leaf", "Cube", "#a7b44a", (0.05, 0.3, 0), (0.14, 0.015, 0.04), (0, 0, 35)),
        ],
    }


STALKS = {"WheatStalkA": "#e3b53f", "WheatStalkB": "#ebc251", "WheatStalkC": "#d9a83a"}


def wheat_field():
    """A field of 120 stalks on the layer "Wheat" in a jittered grid: the rope between the pets
    mows it."""
    rng = random.Random(11)
    stalks = []
    cols, rows = 12, 10
    for r in range(rows):
        for c in range(cols):
            x = -2.2 + c * 0.4 + rng.uniform(-0.1, 0.1)
            z = -1.5 + r * 0.33 + rng.uniform(-0.08, 0.08)
            h = rng.uniform(0.85, 1.1)
            stalks.append({
                "template": "Mechanisms/" + rng.choice(sorted(STALKS)),
                "name": "Wheat%d" % (r * cols + c),
                "transform": {"position": [round(x, 3), 0, round(z, 3)],
                              "rotation": [rng.randint(-6, 6), rng.randint(0, 359), 0],
                              "scale": [1, round(h, 3), 1]},
            })
    return {"name": "WheatField", "transform": {"position": [0, 0, 0]},
            "components": [{"type": "GrassControl"}], "children": stalks}


def write(name, template):
    path = os.path.join(OUT, name + ".prefab.json")
    with open(path, "w") as f:
        if name == "WheatField":
            # One line a stalk keeps the field readable.
            head = {k: v for k, v in template.items() if k != "children"}
            f.write(json.dumps(head)[:-1] + ', "children": [\n')
            f.write(",\n".join("  " + json.dumps(c) for c in template["children"]) + "\n]}\n")
        else:
            json.dump(template, f, indent=1)
    print("wrote", name)


def main():
    os.makedirs(OUT, exist_ok=True)
    templates = [("PaintFloor", paint_floor()), ("PaintFence", paint_fence()), ("DirtPatch", dirt_patch()), ("LeafPile", leaf_pile()),
                 ("DirtCleanCheck", dirt_clean_check()),
                 ("WheatField", wheat_field())]
    templates += [(name, wheat_stalk(gold)) for name, gold in STALKS.items()]
    for name, template in templates:
        write(name, template)


if __name__ == "__main__":
    main()
