#!/usr/bin/env bash
# The lock protocol in the runner, on the fixture level of tests/game/pets/data/locks-run with the
# real systems, pair and lock templates: the cat's head starts inside a table lamp's lock collider
# and the dog's inside a kennel's, so the first physics step brings both touches. Play never begins
# in this run (the build has no in-game panel to tap), so the scripted drags must steer nothing:
# the two posts further back are never bitten.
#
# A second build adds the in-game panel and plays the posts level (Lv 3) as level 1: a tap on the
# play area by finger 0 starts play, then finger 0 drags the dog onto the left post and finger 1
# the cat onto the right one. The tap's touch-down comes before play, so the router never anchors
# it; the drag after it must still steer from its own anchor.
set -euo pipefail
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
cp -r "$fixture" "$out/assets"
mkdir -p "$out/assets/Resources"
cp -r "$assets/Resources/Systems" "$assets/Resources/Pets" "$assets/Resources/Locks" \
  "$assets/Resources/UIPanelTypeJson.json" "$out/assets/Resources/"
for f in layers.json mediation.json publisher.json remote-config.json; do cp "$assets/Config/$f" "$out/assets/Config/"; done

for run in a b; do
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds 5 \
    --script "$fixture/steer.json" --events "$out/$run.jsonl"
done
cmp "$out/a.jsonl" "$out/b.jsonl"

cp -r "$out/assets" "$out/tap"
cp -r "$assets/Resources/UI" "$assets/Resources/Skins" "$assets/Resources/TempMat" "$out/tap/Resources/"
cp "$out/tap/Scenes/Lv 3.scene.json" "$out/tap/Scenes/Lv 1.scene.json"
"$sim" --assets "$out/tap" --data-dir :memory: --seconds 6 \
  --script "$fixture/tap-steer-posts.json" --events "$out/tap.jsonl"

python3 - "$out/a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
def of(kind):
    return [l for l in lines if l["kind"] == kind]
bus = [(l["f"], l["t"], l["name"], l["args"]) for l in of("bus")]
names = [(b[2], b[3]) for b in bus]
assert [l["name"] for l in of("scene")] == ["Start", "Lv 1"]

# The cat bites the lamp: held, the pets leave the player's hands, and once the light has risen
# for 1 s the lamp reports its goal, which the controller counts.
lamp = names.index(("LockHead", ["Lamp", "catNdog/Cat"]))
assert names[lamp + 1] == ("BouthDeathLock", []), names
win = names.index(("GetWinCondition", []))
assert abs(bus[win][1] - bus[lamp][1] - 1.0) < 0.02, (bus[lamp], bus[win])
counts = [l["text"] for l in of("log") if l["text"].startswith("当前达成")]
assert counts == ["当前达成：1目标需达成：2"], counts

# The dog goes into the kennel: held for good at the end of that frame, pets out of play again.
kennel = names.index(("LockHead", ["Kennel", "catNdog/Dog"]))
assert names[kennel + 1] == ("BouthDeathLock", []), names
assert bus[kennel + 1][0] == bus[kennel][0], "the kennel holds the dog at the end of the frame it bit"

# Each accepted bite ticks the haptics once; nothing else was bitten or released.
assert len(of("haptic")) == 2, of("haptic")
locks = [b for b in names if b[0] == "LockHead"]
assert len(locks) == 2, locks
assert not [b for b in names if b[0] in ("HeadUnlock", "GameWin")], names
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "OutGame", end
PY

python3 - "$out/tap.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
names = [(b[1], b[2]) for b in bus]
panels = [l for l in lines if l["kind"] == "panel"]
assert panels and "GamePlayPanel" in json.dumps(panels[0]), panels
# Nothing is steered before the tap; the tap starts play once, with its analytics.
start = names.index(("GameStart", []))
assert abs(bus[start][0] - 0.4) < 0.02, bus[start]
assert names.count(("GameStart", [])) == 1, names
assert [l for l in lines if l["kind"] == "analytics" and l["name"] == "level_started"], "no level start"
locks = [b for b in bus if b[1] == "LockHead"]
assert [b[2] for b in locks] == [["LeftPost", "catNdog/Dog"], ["RightPost", "catNdog/Cat"]], locks
assert all(b[0] > bus[start][0] for b in locks), locks
# The second head on a post takes both pets from the player.
second = names.index(("LockHead", ["RightPost", "catNdog/Cat"]))
assert names[second + 1] == ("BouthDeathLock", []), names
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "InGame", end
PY
echo "lock targets ok"
