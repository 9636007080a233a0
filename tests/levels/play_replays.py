#!/usr/bin/env python3
"""Plays every level's replays with tethered-sim and checks how each ends.

  play_replays.py SIM ASSETS REPLAYS OUT [--jobs N] [SCENE ...]

A level is a scene of ASSETS/Config/build.json named "Lv N" or "Old Lv N". Each must have
REPLAYS/<scene>.win.json, which has to end in "GameWin" with the win panel on the stack, and may
have <scene>.fail.json, which has to end in a fail (the "level_failed" report) with the lose panel
on the stack. A run
plays until its last step is done plus SETTLE seconds (room for delayed wins and the win panel's
delay). A replay without a level in the build list is an error too. Logs go to OUT/<scene>.*.jsonl.
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys

LEVEL = re.compile(r"^(Old )?Lv [1-9][0-9]*$")
SETTLE = 8.0
# Log errors a level run may show: the advert stand-ins' no-fill and the lose panel's own line.
ALLOWED_ERRORS = ("Mediation", "Game Lose")


def script_length(path):
    steps = json.load(open(path, encoding="utf-8"))
    end = 0.0
    for step in steps:
        at = float(step.get("at", 0))
        body = next((v for k, v in step.items() if k != "at"), None)
        extra = float(body.get("seconds", 0)) if isinstance(body, dict) else 0.0
        end = max(end, at + extra)
    return end


def play(sim, assets, replay, scene, kind, out):
    events = os.path.join(out, f"{scene}.{kind}.jsonl")
    seconds = script_length(replay) + SETTLE
    cmd = [sim, "--assets", assets, "--scene", scene, "--script", replay, "--seconds", f"{seconds:.3f}",
           "--data-dir", ":memory:", "--events", events]
    run = subprocess.run(cmd, capture_output=True, text=True)
    name = os.path.basename(replay)
    if run.returncode != 0:
        return [f"{name}: tethered-sim exited {run.returncode}: {run.stderr.strip()}"]
    lines = [json.loads(l) for l in open(events, encoding="utf-8")]
    problems = []
    for l in lines:
        if l["kind"] == "log" and l["level"] == "error" and not l["text"].startswith(ALLOWED_ERRORS):
            problems.append(f"{name}: error at {l['t']} s: {l['text']}")
        if l["kind"] == "log" and l["level"] == "warning":
            problems.append(f"{name}: warning at {l['t']} s: {l['text']}")
    bus = [l for l in lines if l["kind"] == "bus"]
    won = [l["t"] for l in bus if l["name"] == "GameWin"]
    # A fail has no bus event of its own: the controller reports it and pushes the lose panel.
    lost = [l["t"] for l in lines if l["kind"] == "analytics" and l["name"] == "level_failed"]
    end = lines[-1] if lines and lines[-1]["kind"] == "end" else None
    panels = end["panels"] if end else []
    if kind == "win":
        if not won:
            problems.append(f"{name}: the level was not won (no GameWin); panels at the end {panels}")
        if lost:
            problems.append(f"{name}: the level was lost at {lost[0]} s")
        # Every third level the lucky-skin panel opens over it.
        if "GameWinPanel" not in panels:
            problems.append(f"{name}: the win panel is not on the stack at the end: {panels}")
    else:
        if not lost:
            problems.append(f"{name}: the level was not lost (no level_failed); panels at the end {panels}")
        if won:
            problems.append(f"{name}: the level was won at {won[0]} s")
        if "GameLosePanel" not in panels:
            problems.append(f"{name}: the lose panel is not on the stack at the end: {panels}")
    scenes = [l["name"] for l in lines if l["kind"] == "scene"]
    if scenes[:1] != [scene]:
        problems.append(f"{name}: the run started in {scenes[:1]}, not in '{scene}'")
    if not problems:
        at = (won or lost)[0]
        print(f"ok   {name}: {'won' if kind == 'win' else 'lost'} at {at} s")
    return problems


def main():
    args = sys.argv[1:]
    jobs = 2
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i:i + 2]
    if len(args) < 4:
        raise SystemExit(__doc__)
    sim, assets, replays, out, *only = args
    os.makedirs(out, exist_ok=True)
    build = json.load(open(os.path.join(assets, "Config", "build.json"), encoding="utf-8"))["scenes"]
    levels = [s for s in build if LEVEL.match(s)]
    problems = []
    for f in sorted(os.listdir(replays)):
        m = re.match(r"^(.*)\.(win|fail)\.json$", f)
        if m and m.group(1) not in levels:
            problems.append(f"{f}: no level '{m.group(1)}' in the build list")
    runs = []
    for scene in levels:
        if only and scene not in only:
            continue
        win = os.path.join(replays, f"{scene}.win.json")
        fail = os.path.join(replays, f"{scene}.fail.json")
        if not os.path.exists(win):
            problems.append(f"{scene}: no win replay ({os.path.basename(win)})")
        else:
            runs.append((win, scene, "win"))
        if os.path.exists(fail):
            runs.append((fail, scene, "fail"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for result in pool.map(lambda r: play(sim, assets, r[0], r[1], r[2], out), runs):
            problems += result
    for p in problems:
        print("FAIL " + p)
    print(f"{len(runs)} replays of {len(levels)} levels, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
