#!/usr/bin/env bash
# The touch router end to end on the fixture level of tests/game/pets/data/router, with the real
# systems template (which carries the router) and the real pair: a post stands to the left of the
# dog and one to the right of the cat, each a lock target. The script drags finger 0 leftwards on
# the left half and finger 1 rightwards on the right half, then presses Space.
#
# Play has not begun in this run (nothing has tapped the in-game panel), so the drags must steer
# nothing: no head reaches a post, so no "LockHead" is broadcast; a router that steered outside
# play would bite the dog onto the left post about 0.4 s into the first drag.
#
# A second build adds the in-game panel: a tap on the play area starts play, and the same drags
# then bite the dog onto the left post and the cat onto the right one. The tap is finger 0, the
# finger that drags the dog next.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets UIPanelTypeJson.json

# From the start scene, whose systems (and router) stay for the run and load the stored level.
"$sim" --assets "$out/assets" --data-dir :memory: --seconds 6 \
  --script "$fixture/steer.json" --events "$out/steer.jsonl"

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
lines = [json.loads(l) for l in open(f"{out}/steer.jsonl")]
bus = [(l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
scenes = [l["name"] for l in lines if l["kind"] == "scene"]
assert scenes == ["Start", "Lv 1"], scenes
# The router takes the heads the controller announces, from the pair template.
assert ("CatNDogInit", ["catNdog/Cat", "catNdog/Dog"]) in bus, bus
assert ("LevelInit", [1]) in bus, bus
locks = [b for b in bus if b[0] == "LockHead"]
assert locks == [], f"a head was steered outside play: {locks}"
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "OutGame", end
PY

cp -r "$out/assets" "$out/tap"
cp -r "$assets/Resources/UI" "$assets/Resources/Skins" "$assets/Resources/TempMat" "$out/tap/Resources/"
"$sim" --assets "$out/tap" --data-dir :memory: --seconds 6 \
  --script "$fixture/tap-steer.json" --events "$out/tap.jsonl"

python3 - "$out/tap.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
names = [(b[1], b[2]) for b in bus]
starts = [b for b in bus if b[1] == "GameStart"]
assert len(starts) == 1 and abs(starts[0][0] - 0.3) < 0.02, starts
locks = [b for b in bus if b[1] == "LockHead"]
assert [b[2] for b in locks[:2]] == [["LeftPost", "catNdog/Dog"], ["RightPost", "catNdog/Cat"]], locks
# About 0.4 s into the first drag (0.5 s), and the cat during the second (2.5 s to 4 s).
assert 0.7 < locks[0][0] < 1.1, locks
assert 2.5 < locks[1][0] < 4.0, locks
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "InGame", end
PY
echo "touch router ok"
