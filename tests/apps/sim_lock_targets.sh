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
#
# The same build then plays three more levels, each started directly, where scripted drags bite
# the other kinds of target: a goal for the dog and the mailbox for the cat (the level is won); a
# bone the cat carries and a paper the dog tears (the level fails); an ice-cream truck that keeps
# the cat and a paint roller the dog carries (touches release neither).
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks UIPanelTypeJson.json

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
for run in "4 dog-goal-cat-mail" "5 cat-bone-dog-paper" "6 cat-truck-dog-roller"; do
  set -- $run
  "$sim" --assets "$out/tap" --data-dir :memory: --seconds 7 --scene "Lv $1" \
    --script "$fixture/$2.json" --events "$out/$2.jsonl"
done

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
python3 - "$out" <<'PY'
import json, sys
def run(name):
    lines = [json.loads(l) for l in open(f"{sys.argv[1]}/{name}.jsonl")]
    bus = [(l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
    return lines, bus, [(b[1], b[2]) for b in bus]
def at(bus, event):
    return next(b[0] for b in bus if (b[1], b[2]) == event)

# The dog's goal counts once, hides the dog's bubble and keeps the dog against a later drag; the
# cat takes the letter 0.2 s after biting the mailbox, which is the second goal.
lines, bus, names = run("dog-goal-cat-mail")
goal = names.index(("LockHead", ["DogGoal", "catNdog/Dog"]))
assert names[goal + 1:goal + 3] == [("GetWinCondition", []), ("HideHint", ["Dog"])], names
assert ("HeadUnlock", ["DogGoal"]) not in names, names
mail = at(bus, ("LockHead", ["MailBox", "catNdog/Cat"]))
letter = names.index(("HeadUnlock", ["MailBox"]))
assert abs(bus[letter][0] - mail - 0.2) < 0.03, (mail, bus[letter])
assert names[letter + 1:letter + 3] == [("GetWinCondition", []), ("GameWin", [])], names
assert names.count(("GetWinCondition", [])) == 2, names
counts = [l["text"] for l in lines if l["kind"] == "log" and l["text"].startswith("当前达成")]
assert counts == ["当前达成：1目标需达成：2", "当前达成：2目标需达成：2"], counts

# The cat carries the bone, so the dog brushing it later finds it on the cat and takes nothing;
# the dog tearing the paper shouts, ends control at once and fails the level 2 s later.
lines, bus, names = run("cat-bone-dog-paper")
assert names[names.index(("LockHead", ["Bone", "catNdog/Cat"])) + 1][0] != "BouthDeathLock", names
assert ("LockHead", ["catNdog/Cat/Bone", "catNdog/Dog"]) in names, names
torn = at(bus, ("LockHead", ["Paper", "catNdog/Dog"]))
assert names[names.index(("LockHead", ["Paper", "catNdog/Dog"])) + 1] == ("BouthDeathLock", []), names
woof = [l for l in lines if l["kind"] == "audio" and l["clip"] == "Audio/Woof" and abs(l["t"] - torn) < 0.001]
assert woof, "the dog shouts as it tears the paper"
lose = [l for l in lines if l["kind"] == "log" and l["text"] == "Game Lose !"]
assert len(lose) == 1 and abs(lose[0]["t"] - torn - 2.0) < 0.03, (torn, lose)
assert "GameLosePanel" in json.dumps([l for l in lines if l["t"] == lose[0]["t"]]), "the lose panel is asked for"
assert not [b for b in bus if b[1] == "LockHead" and b[0] > torn], "input stops once the paper is torn"
assert lines[-1]["gameProcess"] == "OutGame", lines[-1]

# The truck keeps the cat and the dog carries the roller: later drags on either half release
# neither, and the level goes on.
lines, bus, names = run("cat-truck-dog-roller")
assert ("LockHead", ["Truck", "catNdog/Cat"]) in names and ("LockHead", ["Roller", "catNdog/Dog"]) in names, names
assert not [b for b in names if b[0] == "HeadUnlock"], names
assert len([l for l in lines if l["kind"] == "haptic"]) == 2
assert lines[-1]["gameProcess"] == "InGame", lines[-1]
PY
echo "lock targets ok"
