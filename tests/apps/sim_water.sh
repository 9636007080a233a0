#!/usr/bin/env bash
# Water in the runner, on the fixture level of tests/game/mechanisms/data/water-run with the real
# systems, pair, panels and mechanism templates: a tap on the play area starts play, finger 0 drags
# the dog onto the garden tap, whose spray then leaves the cat's head; the cat faces a campfire,
# the water puts it out and the one-goal level is won. Run twice: the logs are the same.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Mechanisms UI Skins TempMat UIPanelTypeJson.json Meshes Icon

for run in a b; do
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds 8 \
    --script "$fixture/tap-bite-faucet.json" --events "$out/$run.jsonl"
done
cmp "$out/a.jsonl" "$out/b.jsonl"

python3 - "$out/a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
names = [(b[1], b[2]) for b in bus]
logs = [l["text"] for l in lines if l["kind"] == "log"]
start = names.index(("GameStart", []))
bite = names.index(("LockHead", ["Faucet", "catNdog/Dog"]))
assert bus[bite][0] > bus[start][0], (bus[start], bus[bite])
# The tap accepts: the fire hint over the cat, the bite mark.
assert ("HintBroadcast", ["Cat", "UI/Sprites/FireHint"]) in names[bite:], names[bite:]
assert ("ShowBitIt", ["Faucet", "catNdog/Dog"]) in names[bite:], names[bite:]
# The spray from the cat's head puts the fire out: one goal, the line, the win.
out = logs.index("灭火成功，发送信号")
goal = names.index(("GetWinCondition", []))
assert names.count(("GetWinCondition", [])) == 1, names
assert goal > bite
win = names.index(("GameWin", []))
assert win == goal + 1, names[goal:]
assert bus[win][0] - bus[bite][0] < 5, (bus[bite], bus[win])
# A haptic tick for the bite and one for every second water hit.
haptics = [l for l in lines if l["kind"] == "haptic"]
assert len(haptics) >= 20, len(haptics)
assert not [b for b in names if b[0] in ("HeadUnlock", "LoseWinCondition")], names
end = lines[-1]
assert end["kind"] == "end", end
PY
echo "water ok"
