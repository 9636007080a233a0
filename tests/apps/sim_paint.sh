#!/usr/bin/env bash
# A painting level in the runner, on the fixture of tests/game/mechanisms/data/paint-run with the
# real systems, pair, roller and deck templates: the cat starts on a paint roller and takes it at
# the first physics step, which turns its brush on. A tap starts play, then finger 1 drags the
# cat to the right along the deck, painting it as it goes; once more than 90 % of the deck is
# painted (the group of a fresh install), the check reports the goal and the level is won. Two
# runs give the same log. Dragged away from the deck instead, the cat paints too little: no goal.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks Mechanisms UI Skins TempMat UIPanelTypeJson.json

for run in a b; do
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds 4 \
    --script "$fixture/paint.json" --events "$out/$run.jsonl"
done
cmp "$out/a.jsonl" "$out/b.jsonl"
"$sim" --assets "$out/assets" --data-dir :memory: --seconds 4 \
  --script "$fixture/paint-away.json" --events "$out/away.jsonl"

python3 - "$out/a.jsonl" "$out/away.jsonl" <<'PY'
import json, sys
def load(path):
    lines = [json.loads(l) for l in open(path)]
    bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
    return lines, bus, [(b[1], b[2]) for b in bus]

lines, bus, names = load(sys.argv[1])
assert [l["name"] for l in lines if l["kind"] == "scene"] == ["Start", "Lv 1"]
# The roller is taken at once, before play; no other lock or release.
locks = [b for b in names if b[0] in ("LockHead", "HeadUnlock")]
assert locks == [("LockHead", ["Roller", "catNdog/Cat"])], locks
start = names.index(("GameStart", []))
# One goal, counted by the controller, and the win.
goals = [b for b in bus if b[1] == "GetWinCondition"]
assert len(goals) == 1, goals
assert goals[0][0] > bus[start][0] + 0.5, (goals, bus[start])
counts = [l["text"] for l in lines if l["kind"] == "log" and l["text"].startswith("当前达成")]
assert counts == ["当前达成：1目标需达成：1"], counts
win = names.index(("GameWin", []))
assert win > names.index(("GetWinCondition", [])), names
assert names.count(("GameWin", [])) == 1, names
assert not [l for l in lines if l["kind"] == "log" and l["level"] == "warning"], \
    [l for l in lines if l["kind"] == "log" and l["level"] == "warning"]

lines, bus, names = load(sys.argv[2])
assert ("LockHead", ["Roller", "catNdog/Cat"]) in names, names
assert ("GameStart", []) in names, names
assert ("GetWinCondition", []) not in names and ("GameWin", []) not in names, names
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "InGame", end
PY
echo "paint ok"
