#!/usr/bin/env bash
# The win and lose panels in the runner, on the fixture level of tests/game/ui/data/winlose (a cat
# goal on the right, a hole on the left) with the real systems, pets, panels and skins; every
# button is tapped where the panel shows it, on a canvas drawn in the camera's space.
#
# Win run: level 7 is won and its free first claim taken; level 8 is won, a tap where next will be
# 2.4 s after the panel came does nothing, and once next shows (3.5 s) it pays the base reward and
# opens level 9. Lose run: level 5 fails with the dog in the
# hole and replay reloads it at once (the interstitials' start-up gate is still shut).
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks UI Skins TempMat Icon UIPanelTypeJson.json
for n in "Lv 5" "Lv 7" "Lv 8" "Old Lv 9"; do cp "$fixture/Scenes/Lv 1.scene.json" "$out/assets/Scenes/$n.scene.json"; done
echo '{"scenes": ["Start", "ShopScene", "Lv 5", "Lv 7", "Lv 8", "Old Lv 9"]}' > "$out/assets/Config/build.json"

for run in a b; do
  "$sim" --assets "$out/assets" --scene "Lv 7" --data-dir :memory: --seconds 14 \
    --script "$fixture/win-claim-win-next.json" --events "$out/win-$run.jsonl"
done
cmp "$out/win-a.jsonl" "$out/win-b.jsonl"
"$sim" --assets "$out/assets" --scene "Lv 5" --data-dir :memory: --seconds 5 \
  --script "$fixture/lose-replay.json" --events "$out/lose.jsonl"

python3 - "$out/win-a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
scenes = [(l["t"], l["name"]) for l in lines if l["kind"] == "scene"]
assert [s[1] for s in scenes] == ["Lv 7", "Lv 8", "Old Lv 9"], scenes
assert scenes[2][0] > 12, "next was hidden until 3.5 s after the panel came"
analytics = [(l["name"], l["params"]) for l in lines if l["kind"] == "analytics"]
done = [p["level"] for n, p in analytics if n == "level_completed"]
assert done == [7, 8], done
assert not [a for a in analytics if a[0] == "rewarded_show_request"], "the first claim is free"
coins = [l["args"][0] for l in lines if l["kind"] == "bus" and l["name"] == "CoinCountChange"]
# The claim pays 50 times the multiple under the pointer; next pays the 50 alone.
assert len(coins) == 2, coins
assert coins[0] in (100, 150, 200, 250), coins
assert coins[1] == coins[0] + 50, coins
pushes = [json.dumps(l) for l in lines if l["kind"] == "panel"]
assert sum("GameWinPanel" in p and "push" in p for p in pushes) == 2, pushes
PY

python3 - "$out/lose.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
scenes = [l["name"] for l in lines if l["kind"] == "scene"]
assert scenes == ["Lv 5", "Lv 5"], scenes
analytics = [(l["name"], l["params"]) for l in lines if l["kind"] == "analytics"]
failed = [p for n, p in analytics if n == "level_failed"]
assert [p["level"] for p in failed] == [5], failed
restart = [p for n, p in analytics if n == "level_restart"]
assert [(p["level"], p["gameState"]) for p in restart] == [(5, "Game_Fail")], restart
asked = [p["placement"] for n, p in analytics if n == "interstitial_show_request"]
assert asked == ["GameFailReplay"], asked
assert [l["text"] for l in lines if l["kind"] == "log" and l["text"] == "未达到插屏显示条件"], "no condition line"
PY
echo "win and lose panels ok"
