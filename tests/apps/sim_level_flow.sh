#!/usr/bin/env bash
# The level flow end to end on the fixture levels of tests/game/core/data (with the real systems
# template and SDK configuration): the start scene loads the stored level, the level is set up in
# order, and the testing keys move the stored level across two runs on one data folder.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems

echo '[{"at": 0.5, "key": "K"}]' > "$out/next.json"
echo '[{"at": 0.5, "key": "Backspace"}, {"at": 1.0, "key": "Backspace"}]' > "$out/back.json"
run() { "$sim" --assets "$out/assets" --data-dir "$out/data" --seconds 2 --script "$1" --events "$2"; }
run "$out/next.json" "$out/a.jsonl"
run "$out/back.json" "$out/b.jsonl"
"$sim" --assets "$out/assets" --data-dir "$out/direct" --seconds 1 --scene "Lv 12" --events "$out/c.jsonl"

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
def read(name):
    return [json.loads(l) for l in open(f"{out}/{name}")]
def flow(lines):
    keep = []
    for l in lines:
        if l["kind"] == "scene": keep.append(("scene", l["name"]))
        elif l["kind"] == "bus" and l["name"] in ("CatNDogInit", "LevelInit"): keep.append((l["name"], l["args"]))
    return keep

a = read("a.jsonl")
pair = ("CatNDogInit", ["catNdog/Cat", "catNdog/Dog"])
# A fresh data folder plays level 1; K stores 2, whose scene under the default group is the old design.
assert flow(a) == [("scene", "Start"), ("scene", "Lv 1"), pair, ("LevelInit", [1]),
                   ("scene", "Old Lv 2"), pair, ("LevelInit", [2])], flow(a)
end = a[-1]
assert end["kind"] == "end" and end["prefs"]["levelIndex"] == 2, end
assert end["gameProcess"] == "OutGame" and isinstance(end["panels"], list), end

# The next run starts where the last one stopped; two Backspaces go back to 1 and no further.
b = read("b.jsonl")
assert flow(b)[:4] == [("scene", "Start"), ("scene", "Old Lv 2"), pair, ("LevelInit", [2])], flow(b)
assert ("LevelInit", [1]) in flow(b), flow(b)
assert b[-1]["prefs"]["levelIndex"] == 1, b[-1]

# Started directly in a level: its number is stored, and it is set up as any other.
c = read("c.jsonl")
assert flow(c)[0] == ("scene", "Lv 12"), flow(c)
assert c[-1]["prefs"]["levelIndex"] == 12, c[-1]
PY
echo "level flow ok"
