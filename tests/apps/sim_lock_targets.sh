#!/usr/bin/env bash
# The lock protocol in the runner, on the fixture level of tests/game/pets/data/locks-run with the
# real systems, pair and lock templates: the cat's head starts inside a table lamp's lock collider
# and the dog's inside a kennel's, so the first physics step brings both touches. Play never begins
# in this run (the in-game panel that starts it is not in the build yet), so the scripted drags
# must steer nothing: the two posts further back are never bitten.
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
echo "lock targets ok"
