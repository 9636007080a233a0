#!/usr/bin/env bash
# A balloon level in the runner, on the fixture of tests/game/mechanisms/data/balloons with the real
# systems, pair, panels and mechanism templates. A tap starts play; finger 0 drags the dog's head
# onto a post and then the cat's onto the balloon's string. With both heads held the balloon
# blows up for 3 s and lifts the cat; a mouse drag to the right steers it into the goal hoop, the
# pets let go there and the level is won. The run is played twice and must log the same bytes.
#
# A second copy plays the thorn level (Thorny) as level 1: a rising balloon carries the pets from
# the start, play begins with a tap, nobody steers, and a cactus over its way pops it; the level is
# lost 2 s later.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks Mechanisms Meshes UI Skins TempMat UIPanelTypeJson.json

for run in a b; do
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds 14 \
    --script "$fixture/fly.json" --events "$out/$run.jsonl"
done
cmp "$out/a.jsonl" "$out/b.jsonl"

cp -r "$out/assets" "$out/thorn"
cp "$out/thorn/Scenes/Thorny.scene.json" "$out/thorn/Scenes/Lv 1.scene.json"
"$sim" --assets "$out/thorn" --data-dir :memory: --seconds 5 --script "$fixture/thorn.json" --events "$out/thorn.jsonl"

python3 - "$out/a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
def of(kind):
    return [l for l in lines if l["kind"] == kind]
bus = [(l["f"], l["t"], l["name"], l["args"]) for l in of("bus")]
names = [(b[2], b[3]) for b in bus]
def at(event):
    return bus[names.index(event)]

# The dog takes the post first; then the cat bites the balloon's string: the bite-it bubble, and
# with both heads held the balloon itself takes the pets from the player.
post = names.index(("LockHead", ["Post", "catNdog/Dog"]))
bite = names.index(("LockHead", ["Balloon", "catNdog/Cat"]))
assert post < bite, names
assert names[bite + 1:bite + 3] == [("ShowBitIt", ["Balloon", "catNdog/Cat"]), ("BouthDeathLock", [])], names
death = bus[bite + 2]
# The balloon blows up with its sound, and 3 s later lifts off: the dog lets go of the post, the cat's
# stick shows for the drag steering, and the camera pulls back.
fill = [l for l in of("audio") if l["clip"] == "Audio/FillBalloon"]
assert len(fill) == 1 and fill[0]["f"] == death[0], (fill, death)
unlock = at(("HeadUnlock", ["Post"]))
assert abs(unlock[1] - death[1] - 3.0) < 0.05, (death, unlock)
stick = at(("ShowControlImage", ["Cat"]))
assert stick[0] == unlock[0], (unlock, stick)
cams = [(l["t"], l["live"]) for l in of("camera")]
assert ("Cameras/CM_Bowling" in [c[1] for c in cams if c[0] >= unlock[1] - 0.02]), cams
# Steered into the hoop: one win condition, the win, the cat lets go of the balloon.
win = at(("GetWinCondition", []))
assert win[1] > 8.0, win
assert names[names.index(("GetWinCondition", [])) + 1] == ("GameWin", []), names
assert names.count(("GetWinCondition", [])) == 1, names
assert bus[names.index(("HeadUnlock", ["Balloon"]))][0] == win[0], "the cat lets go at the goal"
counts = [l["text"] for l in of("log") if l["text"].startswith("当前达成")]
assert counts == ["当前达成：1目标需达成：1"], counts
# On arrival the camera passes through no camera for one frame, then returns to the one before.
after = [c for c in cams if c[0] >= win[1]]
assert after[:2] == [(after[0][0], None), (round(after[0][0] + 1 / 60, 4), "Cameras/CM_LookForward")], after
# The hint: the balloon over the cat when play starts (the dog already holds the post when the cat
# bites, so no second hint).
hints = [b[3] for b in bus if b[2] == "HintBroadcast"]
assert hints == [["Cat", "UI/Sprites/BalloonHint"]], hints
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "OutGame", end
PY
python3 - "$out/thorn.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
names = [b[1] for b in bus]
# The balloon takes the pets from the fingers as the level opens, and is let go by the tap.
assert names.index("BouthDeathLock") < names.index("GameStart"), names
assert "GetWinCondition" not in names and "GameWin" not in names, names
lose = [l for l in lines if l["kind"] == "log" and l["text"] == "Game Lose !"]
assert len(lose) == 1, lose
start = bus[names.index("GameStart")][0]
# Up at 35 per second, the balloon meets the cactus about a third of a second after the tap; the
# loss comes 2 s after the pop.
assert 2.2 < lose[0]["t"] - start < 2.6, (start, lose)
pushes = [l for l in lines if l["kind"] == "panel" and "GameLosePanel" in json.dumps(l)]
errors = [l["text"] for l in lines if l["kind"] == "log" and "GameLosePanel" in l["text"]]
assert pushes or errors, "the controller asks for the lose panel"
end = lines[-1]
assert end["kind"] == "end" and end["gameProcess"] == "OutGame", end
PY
echo "balloons ok"
