#!/usr/bin/env bash
# The ball levels in the runner, on the fixture of tests/game/mechanisms/data/sling with the real
# systems, pair, panels and mechanism templates. Each level is started directly (--scene) and played
# with a scripted tap and mouse or finger drags:
#   bowling  "Lv 1": the pets hold the slingshot from the start; one shot drawn straight back knocks
#            the three pins over (three win conditions) and wins. Played twice: the same bytes.
#   miss     "Lv 1": three shots drawn back far to the side miss the pins; the third one's end finds
#            the slingshot empty and the level is lost.
#   boy      "Lv 2": the boy is the only ammunition; the end of the one shot wins.
#   football "Lv 3": the two-hand guide holds play for 2 s; then a finger drags the cat forward into
#            the ball, which rolls into the goal and wins.
#   pit      "Lv 4": a finger drags the cat through the ball pit; it eats its way in, the boy in
#            the pit is freed and the level is won.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks Mechanisms Meshes UI Skins TempMat Icon Characters UIPanelTypeJson.json

run() {  # name scene script seconds
  "$sim" --assets "$out/assets" --data-dir :memory: --scene "$2" --seconds "$4" \
    --script "$fixture/scripts/$3" --events "$out/$1.jsonl"
}
run bowling "Lv 1" sling-straight.json 8
run bowling-again "Lv 1" sling-straight.json 8
cmp "$out/bowling.jsonl" "$out/bowling-again.jsonl"
run miss "Lv 1" sling-wide.json 18
run boy "Lv 2" sling-straight.json 8
run football "Lv 3" football.json 9
run pit "Lv 4" pit.json 8

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
def load(name):
    lines = [json.loads(l) for l in open(f"{out}/{name}.jsonl")]
    bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
    logs = [l for l in lines if l["kind"] == "log"]
    return lines, bus, [b[1] for b in bus], logs
def won(lines, names):
    assert "GameWin" in names, names
    assert lines[-1]["kind"] == "end" and lines[-1]["gameProcess"] == "OutGame", lines[-1]
def lost(lines, logs):
    assert [l for l in logs if l["text"] == "Game Lose !"], "no loss"
    assert lines[-1]["gameProcess"] == "OutGame", lines[-1]

# Bowling: both handles taken as the level opens load the first ball; play takes the pets away,
# guides to the ball and shows the pull hint; one shot, three pins, the win.
lines, bus, names, logs = load("bowling")
assert [b[2] for b in bus if b[1] == "LockHead"] == [["SlingShot/HandleRight", "catNdog/Cat"],
                                                     ["SlingShot/HandleLeft", "catNdog/Dog"]], bus
start = names.index("GameStart")
assert names[start + 1:start + 3] == ["BouthDeathLock", "BallShotGuide"], names[start:start + 4]
assert bus[start + 2][2] == ["SlingBall(Clone)"], bus[start + 2]
assert ("HintBroadcast", ["Default", "UI/Sprites/SlingPullHint"]) in [(b[1], b[2]) for b in bus], bus
assert ("HideHint", ["Default"]) in [(b[1], b[2]) for b in bus], "the press on the ball hides the hint"
assert names.count("GetWinCondition") == 3, names
assert names.index("GetWinCondition") < names.index("GameWin")
counts = [l["text"] for l in logs if l["text"].startswith("当前达成")]
assert counts[-1] == "当前达成：3目标需达成：3", counts
won(lines, names)
assert not [l for l in logs if l["text"] == "Game Lose !"]

# Missed three times: each shot's end loads the next ball, the last finds the list empty.
lines, bus, names, logs = load("miss")
assert names.count("ShootAgain") == 3, names
assert "GetWinCondition" not in names and "GameWin" not in names, names
lose = [l for l in logs if l["text"] == "Game Lose !"][0]
last = [b for b in bus if b[1] == "ShootAgain"][-1]
assert abs(lose["t"] - last[0]) < 0.02, (lose, last)
lost(lines, logs)

# The boy as the ammunition: the end of the only shot is a win, not a loss.
lines, bus, names, logs = load("boy")
assert names.count("ShootAgain") == 1, names
assert names.index("ShootAgain") < names.index("GetWinCondition") < names.index("GameWin"), names
won(lines, names)
assert not [l for l in logs if l["text"] == "Game Lose !"]

# The football: the ball's hint at the start, the two-hand guide on this first football level, the
# hint hidden when the cat reaches the ball, the goal's win condition.
lines, bus, names, logs = load("football")
assert ("HintBroadcast", ["Default", "UI/Sprites/SlingGoalHint"]) in [(b[1], b[2]) for b in bus], bus
panels = [l for l in lines if l["kind"] == "panel"]
assert any("DoubleHandGuidPanel" in json.dumps(p) for p in panels), panels
hide = names.index("HideHint")
assert names.index("GameStart") < hide < names.index("GetWinCondition"), names
assert names.count("GetWinCondition") == 1, names
won(lines, names)

# The ball pit: the cat eats its way in (the eating sound never twice within 0.2 s), the pit drops
# below 300 balls, the boy is freed (the pets are done) and his "GetAlive" wins.
lines, bus, names, logs = load("pit")
bites = [l["t"] for l in lines if l["kind"] == "audio" and l["clip"] == "Audio/Bite"]
death = names.index("BouthDeathLock")
assert bites and bites[0] < bus[death][0], (bites, bus[death])
assert all(b - a >= 0.2 - 1e-6 for a, b in zip(bites, bites[1:])), bites
assert bus[names.index("GameStart")][0] < bus[death][0], "freed in play, not before"
assert death < names.index("GetWinCondition") < names.index("GameWin"), names
won(lines, names)
PY
echo "sling ok"
