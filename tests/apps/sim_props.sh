#!/usr/bin/env bash
# Coins, a camera trigger and a guide arrow in the runner, on the fixture of
# tests/game/mechanisms/data/props with the real systems, pair, panels, locks and props. A tap
# starts play; finger 1 drags the cat to the right along a row of three coins, through a camera
# trigger, onto its goal under the guide arrow; a fourth coin stays off the way. The level is won,
# and the free first claim on the win panel pays the coins taken plus 50, times the pointer's
# multiple. The run is played twice and must log the same bytes.
set -euo pipefail
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
cp -r "$fixture" "$out/assets"
mkdir -p "$out/assets/Resources"
for r in Systems Pets Locks Props Characters Audio UI Skins TempMat Icon UIPanelTypeJson.json; do
  cp -r "$assets/Resources/$r" "$out/assets/Resources/"
done
for f in layers.json mediation.json publisher.json remote-config.json; do cp "$assets/Config/$f" "$out/assets/Config/"; done
# The claim opens level 2, which this group plays in its older design.
cp "$fixture/Scenes/Lv 1.scene.json" "$out/assets/Scenes/Old Lv 2.scene.json"
echo '{"scenes": ["Start", "ShopScene", "Lv 1", "Old Lv 2"]}' > "$out/assets/Config/build.json"

for run in a b; do
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds 8 \
    --script "$fixture/run.json" --events "$out/$run.jsonl"
done
cmp "$out/a.jsonl" "$out/b.jsonl"

python3 - "$out/a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bus = [(l["f"], l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
names = [(b[2], b[3]) for b in bus]
def first(event):
    return bus[names.index(event)]

assert [l["name"] for l in lines if l["kind"] == "scene"] == ["Start", "Lv 1", "Old Lv 2"], lines
start = first(("GameStart", []))
# Three coins on the way, each one pickup sound on the channel, after play began.
coins = [l for l in lines if l["kind"] == "audio" and l["clip"] == "Audio/Coin"]
assert len(coins) == 3, coins
assert all(c["t"] > start[1] and not c["oneShot"] for c in coins), (start, coins)
assert len({c["f"] for c in coins}) == 3, "one coin at a time along the row"
# The camera trigger switches to the top view while the cat passes, before the goal.
cams = [(l["f"], l["live"]) for l in lines if l["kind"] == "camera"]
top = [c for c in cams if c[1] == "Cameras/CM_TopView"]
assert top, cams
goal = first(("LockHead", ["CatGoal", "catNdog/Cat"]))
assert coins[0]["f"] < top[0][0] < goal[0], (coins, top, goal)
# The arrow goes with the bite of its goal, the one win condition wins.
counts = [l["text"] for l in lines if l["kind"] == "log" and l["text"].startswith("当前达成")]
assert counts == ["当前达成：1目标需达成：1"], counts
assert names.count(("GameWin", [])) == 1, names
# The free claim pays (3 + 50) times the multiple the pointer showed (2 to 5).
paid = [b[3][0] for b in bus if b[2] == "CoinCountChange"]
assert len(paid) == 1 and paid[0] % 53 == 0 and 2 <= paid[0] // 53 <= 5, paid
stored = [l["value"] for l in lines if l["kind"] == "prefs" and l.get("key") == "CoinCount"]
assert stored == paid, (stored, paid)
problems = [l["text"] for l in lines if l["kind"] == "log" and l["level"] != "info"
            and not l["text"].startswith("Mediation")]
assert not problems, problems
PY
echo "props ok"
