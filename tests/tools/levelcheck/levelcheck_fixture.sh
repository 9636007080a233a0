#!/usr/bin/env bash
# The checker on a level broken in every way it knows ("Lv 1"), one that only warns while loading
# (an unknown field, "Lv 3") and a sound one ("Lv 2", won at its fish, its backpack and its nest,
# with a turned cart whose shaft would be on the cat if the turn were ignored): each fault is
# reported with its scene and object path, the sound level not at all, and the exit is 1.
set -euo pipefail
checker=$1 sim=$2 fixture=$3 assets=$4 game=$5 out=$6
rm -rf "$out"
mkdir -p "$out/assets"
cp -r "$fixture/Scenes" "$fixture/Config" "$out/assets/"
cp "$assets/Scenes/Start.scene.json" "$assets/Scenes/ShopScene.scene.json" "$out/assets/Scenes/"
ln -s "$assets/Resources" "$out/assets/Resources"
for f in layers.json mediation.json publisher.json remote-config.json; do cp "$assets/Config/$f" "$out/assets/Config/"; done
set +e
python3 "$checker" --sim "$sim" --assets "$out/assets" --game "$game" > "$out/report.txt"
rc=$?
set -e
cat "$out/report.txt"
[ "$rc" = 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
python3 - "$out/report.txt" <<'PY'
import sys
report = open(sys.argv[1]).read().splitlines()
want = [
    "Lv 1: Cameras: no virtual camera for CM_Bowling",
    "Lv 1: Cameras/CM_LookForward: reference 77 resolves to nothing in the scene",
    "Lv 1: (scene): the systems template Systems/GameSystems is there 2 times, expected once",
    # The kennel and the ice-cream truck hold a head but report no win condition themselves.
    "Lv 1: LevelSetting: WinConditionsNum is 3 but only 2 objects can report a win condition (CatGoal, DogGoal)",
    "Lv 1: catNdog/Dog: starts inside a fail volume: Hole",
    "Lv 1: catNdog/Cat: starts inside a collider: Crate",
    # Turned round, the gate's bar stands on the dog (and the sound level's cart shaft clear of the cat).
    "Lv 1: catNdog/Dog: starts inside a collider: Gate/Bar",
    "Lv 1: DogGoal: WinCondition.hintSprite: sprite 'UI/Sprites/NoSuchHint' does not exist",
]
missing = [w for w in want if w not in report]
assert not missing, f"not reported: {missing}"
assert any(l.startswith("Lv 1: (load): error: Scene 'Lv 1' failed to load") and "77" in l for l in report), "the failed load is not reported"
warnings = [l for l in report if l.startswith("Lv 3:")]
assert len(warnings) == 1 and warnings[0].startswith("Lv 3: (load): warning:") and "sise" in warnings[0], warnings
assert not [l for l in report if l.startswith("Lv 2:")], "the sound level was reported"
PY
echo "levelcheck fixture ok"
