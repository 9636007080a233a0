#!/usr/bin/env python3
"""Checks level scenes: every level of the build list, or the scenes named.

  tools/levelcheck/levelcheck.py --sim build/dev/apps/tethered-sim/tethered-sim [--assets assets] [--game game] [SCENE ...]

For each scene: it loads and plays its first frames in tethered-sim without an error or warning; it
has one LevelSetting, one main camera, a CameraControl with a virtual camera for every CameraType
member but None, the rope solver with "Cat" and "Dog", and the systems template once; every
reference resolves; at least WinConditionsNum objects can report a win condition; no head starts
inside a fail volume or another collider; every hint sprite named exists. One line per problem,
"<scene>: <object path>: <problem>"; exit 1 on any problem, 2 on bad arguments.
"""
import argparse
import copy
import json
import math
import os
import re
import subprocess
import sys
import tempfile

LEVEL = re.compile(r"^(Old )?Lv [1-9][0-9]*$")
SYSTEMS = "Systems/GameSystems"
# Components that broadcast a reached win condition, and the lock kinds that do (a kennel or an
# ice-cream truck only holds the head).
WIN_COMPONENTS = {"WinCondition", "BoyAction", "SlingShot", "GrassControl", "DirtAction", "WaterValve",
                  "BowlingPin", "Fire", "WaterPool", "PaintCompletelyCheck", "PlantGrow"}
WIN_COMPONENTS |= {"PostManAction", "TheManAction", "CrowAction", "BackpackAction", "AnimalWholeMove"}
WIN_COMPONENTS |= {"Nest"}
WIN_LOCKS = {"TableLamp", "MailBox"}
NOT_WIN_TRIGGERS = {"TriggerFail", "HumanFood"}
# A head resting on the ground touches it: overlaps shallower than this are not "inside".
TOUCH_SLACK = 0.05


# Rotations as 3x3 row-major matrices. Euler angles turn like the engine's Quaternion.Euler: about
# Z, then X, then Y (degrees); four numbers are a quaternion [x, y, z, w].
IDENTITY = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]


def compose(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def rotation_matrix(rotation):
    if not rotation:
        return IDENTITY
    if len(rotation) == 4:
        x, y, z, w = rotation
        return [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    ax, ay, az = (math.radians(a) for a in rotation)
    rx = [[1, 0, 0], [0, math.cos(ax), -math.sin(ax)], [0, math.sin(ax), math.cos(ax)]]
    ry = [[math.cos(ay), 0, math.sin(ay)], [0, 1, 0], [-math.sin(ay), 0, math.cos(ay)]]
    rz = [[math.cos(az), -math.sin(az), 0], [math.sin(az), math.cos(az), 0], [0, 0, 1]]
    return compose(ry, compose(rx, rz))


def camera_types(game):
    text = open(os.path.join(game, "core", "GameEnums.h"), encoding="utf-8").read()
    block = re.search(r"enum class CameraType \{(.*?)\}", text, re.S).group(1)
    return [m for m in re.findall(r"(\w+)\s*=", block) if m != "None"]


class Checker:
    def __init__(self, assets, game, sim):
        self.assets, self.sim = assets, sim
        self.cameras = camera_types(game)
        self.templates = {}

    def template(self, path):
        if path not in self.templates:
            file = os.path.join(self.assets, "Resources", path + ".prefab.json")
            self.templates[path] = json.load(open(file, encoding="utf-8")) if os.path.exists(file) else None
        return self.templates[path]

    def expand(self, entry, problems, where):
        """The object an entry makes, templates applied (overrides by the rules of scene files)."""
        if "template" in entry:
            base = self.template(entry["template"])
            if base is None:
                problems.append((where, f"template '{entry['template']}' does not exist"))
                return {"name": entry.get("name", entry["template"])}
            obj = self.expand(copy.deepcopy(base), problems, where)
            obj["_template"] = entry["template"]
            for k in ("name", "tag", "layer", "active"):
                if k in entry:
                    obj[k] = entry[k]
            if "transform" in entry:
                obj.setdefault("transform", {}).update(entry["transform"])
            comps = obj.setdefault("components", [])
            for c in entry.get("components", []):
                same = next((x for x in comps if x.get("type") == c.get("type")), None)
                if same is not None:
                    same.update(c)
                else:
                    comps.append(c)
            obj["children"] = obj.get("children", []) + [self.expand(ch, problems, where) for ch in entry.get("children", [])]
            return obj
        obj = dict(entry)
        obj["children"] = [self.expand(ch, problems, where + "/" + ch.get("name", ch.get("template", "?")))
                           for ch in entry.get("children", [])]
        return obj

    def check_refs(self, entries, problems, where, scope):
        """References point at ids of the same file (a template's stay inside the template)."""
        ids = set()

        def collect(e):
            if "id" in e:
                ids.add(e["id"])
            for ch in e.get("children", []):
                collect(ch)
        for e in entries:
            collect(e)

        def refs(value, path):
            if isinstance(value, dict):
                if "ref" in value and value["ref"] not in ids:
                    problems.append((path, f"reference {value['ref']!r} resolves to nothing in {scope}"))
                for v in value.values():
                    refs(v, path)
            elif isinstance(value, list):
                for v in value:
                    refs(v, path)

        def walk(e, path):
            name = path + "/" + e.get("name", e.get("template", "?")) if path else e.get("name", e.get("template", "?"))
            for c in e.get("components", []):
                refs(c, name)
            for ch in e.get("children", []):
                walk(ch, name)
            if "template" in e and e["template"] not in self.checked_templates:
                self.checked_templates.add(e["template"])
                base = self.template(e["template"])
                if base is not None:
                    self.check_refs([base], problems, name, f"template '{e['template']}'")
        for e in entries:
            walk(e, "")

    def check(self, scene):
        problems = []
        file = os.path.join(self.assets, "Scenes", scene + ".scene.json")
        try:
            data = json.load(open(file, encoding="utf-8"))
        except (OSError, ValueError) as e:
            return [f"{scene}: {file}: cannot be read: {e}"]
        entries = data.get("objects", [])
        self.checked_templates = set()
        self.check_refs(entries, problems, "", "the scene")
        roots = [self.expand(e, problems, e.get("name", e.get("template", "?"))) for e in entries]

        flat = []  # (path, object, world position, world scale, world rotation)

        def walk(o, path, pos, scale, rot):
            t = o.get("transform", {})
            p = t.get("position", [0, 0, 0])
            s = t.get("scale", [1, 1, 1])
            wpos = [pos[i] + v for i, v in enumerate(apply(rot, [p[i] * scale[i] for i in range(3)]))]
            wscale = [scale[i] * s[i] for i in range(3)]
            wrot = compose(rot, rotation_matrix(t.get("rotation")))
            name = (path + "/" if path else "") + o.get("name", "?")
            flat.append((name, o, wpos, wscale, wrot))
            for ch in o.get("children", []):
                walk(ch, name, wpos, wscale, wrot)
        for r in roots:
            walk(r, "", [0, 0, 0], [1, 1, 1], IDENTITY)

        def with_comp(kind):
            return [(n, o, p, s, c) for n, o, p, s, _r in flat for c in o.get("components", []) if c.get("type") == kind]

        settings = with_comp("LevelSetting")
        if len(settings) != 1:
            problems.append(("(scene)", f"{len(settings)} LevelSetting components, expected one"))
        wins_needed = settings[0][4].get("WinConditionsNum", 0) if settings else 0
        mains = [(n, o) for n, o, p, s, _r in flat if o.get("tag") == "MainCamera"
                 and any(c.get("type") == "Camera" for c in o.get("components", []))]
        if len(mains) != 1:
            problems.append(("(scene)", f"{len(mains)} main cameras (tag MainCamera with a Camera), expected one"))
        controls = with_comp("CameraControl")
        if len(controls) != 1:
            problems.append(("(scene)", f"{len(controls)} CameraControl components, expected one"))
        else:
            n, o = controls[0][0], controls[0][1]
            have = {ch.get("name") for ch in o.get("children", [])
                    if any(c.get("type") == "VirtualCamera" for c in ch.get("components", []))}
            for cam in self.cameras:
                if cam not in have:
                    problems.append((n, f"no virtual camera for {cam}"))
        solvers = with_comp("RopeSolver")
        heads = []
        if len(solvers) != 1:
            problems.append(("(scene)", f"{len(solvers)} rope solvers, expected one"))
        else:
            n, o = solvers[0][0], solvers[0][1]
            for pet in ("Cat", "Dog"):
                child = next((x for x in flat if x[0] == n + "/" + pet), None)
                if child is None:
                    problems.append((n, f"the rope solver has no child \"{pet}\""))
                else:
                    # The head's solid sphere (its larger trigger sphere senses, it does not collide).
                    radius = min([c.get("radius", 0.5) for c in child[1].get("components", [])
                                  if c.get("type") == "SphereCollider" and not c.get("isTrigger")] or [0])
                    heads.append((child[0], child[2], radius * max(abs(x) for x in child[3])))
        systems = sum(1 for e in entries if e.get("template") == SYSTEMS)
        if systems != 1:
            problems.append(("(scene)", f"the systems template {SYSTEMS} is there {systems} times, expected once"))

        reporters = []
        for n, o, p, s, _r in flat:
            for c in o.get("components", []):
                t = c.get("type")
                if t in WIN_COMPONENTS or (t == "SimapleLock" and c.get("lockedType") in WIN_LOCKS) or \
                        (t == "TriggerResoult" and c.get("triggerResult", "TriggerWin") not in NOT_WIN_TRIGGERS):
                    reporters.append(n)
        if len(reporters) < wins_needed:
            problems.append(("LevelSetting", f"WinConditionsNum is {wins_needed} but only {len(reporters)} objects can report a win condition ({', '.join(reporters) or 'none'})"))

        # Heads must start clear of fail volumes and of every other collider (boxes and spheres,
        # placed by position and scale; the pair's own colliders aside).
        solver_path = solvers[0][0] if len(solvers) == 1 else None
        for head, hp, hr in heads:
            reach = max(hr - TOUCH_SLACK, 0)
            for n, o, p, s, rot in flat:
                if solver_path and (n == solver_path or n.startswith(solver_path + "/")):
                    continue
                fail = any(c.get("type") == "TriggerResoult" and c.get("triggerResult") == "TriggerFail"
                           for c in o.get("components", []))
                for c in o.get("components", []):
                    inside = False
                    centre = c.get("center", [0, 0, 0])
                    cp = [p[i] + v for i, v in enumerate(apply(rot, [centre[i] * s[i] for i in range(3)]))]
                    if c.get("type") == "BoxCollider":
                        size = c.get("size", [1, 1, 1])
                        half = [abs(size[i] * s[i]) / 2 for i in range(3)]
                        # Measured in the box's own axes, so a turned box is tested where it stands.
                        local = apply(transpose(rot), [hp[i] - cp[i] for i in range(3)])
                        gap = [max(abs(local[i]) - half[i], 0) for i in range(3)]
                        inside = sum(g * g for g in gap) < reach * reach
                    elif c.get("type") == "SphereCollider":
                        r = c.get("radius", 0.5) * max(abs(x) for x in s)
                        inside = sum((hp[i] - cp[i]) ** 2 for i in range(3)) < (r + reach) ** 2
                    if inside:
                        what = "a fail volume" if fail else ("a trigger" if c.get("isTrigger") else "a collider")
                        problems.append((head, f"starts inside {what}: {n}"))
                        break

        for n, o, p, s, _r in flat:
            for c in o.get("components", []):
                for k, v in c.items():
                    if k.lower().endswith("sprite") and isinstance(v, str) and v:
                        if not os.path.exists(os.path.join(self.assets, "Resources", v + ".png")):
                            problems.append((n, f"{c.get('type')}.{k}: sprite '{v}' does not exist"))

        problems += self.play(scene)
        return [f"{scene}: {where}: {what}" for where, what in problems]

    def play(self, scene):
        """Loads the scene in the runner for a few frames: any warning or error is a problem."""
        if not self.sim:
            return []
        with tempfile.TemporaryDirectory() as tmp:
            events = os.path.join(tmp, "events.jsonl")
            run = subprocess.run([self.sim, "--assets", self.assets, "--scene", scene, "--seconds", "0.5",
                                  "--data-dir", ":memory:", "--events", events], capture_output=True, text=True)
            out = []
            if run.returncode != 0:
                out.append(("(load)", f"tethered-sim exited {run.returncode}: {run.stderr.strip()}"))
            if os.path.exists(events):
                for line in open(events, encoding="utf-8"):
                    l = json.loads(line)
                    if l["kind"] == "log" and l["level"] in ("warning", "error") and not l["text"].startswith("Mediation"):
                        out.append(("(load)", f"{l['level']}: {l['text']}"))
            return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(root, "assets"))
    ap.add_argument("--game", default=os.path.join(root, "game"))
    ap.add_argument("--sim", help="tethered-sim, to load each scene (without it, the file checks only)")
    ap.add_argument("scenes", nargs="*")
    args = ap.parse_args()
    try:
        build = json.load(open(os.path.join(args.assets, "Config", "build.json"), encoding="utf-8"))["scenes"]
    except (OSError, ValueError, KeyError) as e:
        print(f"levelcheck: {args.assets}/Config/build.json: {e}", file=sys.stderr)
        return 2
    scenes = args.scenes or [s for s in build if LEVEL.match(s)]
    checker = Checker(args.assets, args.game, args.sim)
    problems = []
    for scene in scenes:
        if scene not in build:
            problems.append(f"{scene}: (build list): not in {args.assets}/Config/build.json")
            continue
        problems += checker.check(scene)
    for p in problems:
        print(p)
    print(f"levelcheck: {len(scenes)} scenes, {len(problems)} problems", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
