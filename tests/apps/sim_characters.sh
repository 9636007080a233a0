#!/usr/bin/env bash
# The characters in the runner, on the fixture levels of tests/game/characters/data/chars with the
# real systems, pair, panels, character and prop templates, each level started directly by name and
# played by scripted drags:
# - Backpack: the cat carries three books one by one into the bag and the level is won (played
#   twice, the same bytes); in a second run the dog bites a book, tears it, and the level is lost.
# - TheMan: the cat drags the pair right through the sweater, the man and the slippers; dressed,
#   he sits down and 1.5 s later the level is won.
# - Crow: the cat walks up to the crow, which flies off; won at once.
# - PostMan: the dog barks every half second until it bites the post (its finger goes down at
#   1.8 s); the postman walks to the
#   mailbox, posts the letter and the level is won.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 scripts=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks Characters Props Meshes UI Skins TempMat UIPanelTypeJson.json

play() {  # scene script seconds log
  "$sim" --assets "$out/assets" --scene "$1" --data-dir :memory: --seconds "$3" --script "$scripts/$2" --events "$out/$4"
}
play Backpack backpack.json 6 backpack-a.jsonl
play Backpack backpack.json 6 backpack-b.jsonl
cmp "$out/backpack-a.jsonl" "$out/backpack-b.jsonl"
play Backpack backpack-dog.json 4 backpack-dog.jsonl
play TheMan man.json 5 man.jsonl
play Crow crow.json 3 crow.jsonl
play PostMan postman.json 4 postman.jsonl

python3 - "$out" <<'PY'
import json, os, sys
out = sys.argv[1]

def load(name):
    lines = [json.loads(l) for l in open(os.path.join(out, name))]
    bus = [(l["f"], l["t"], l["name"], l["args"]) for l in lines if l["kind"] == "bus"]
    return lines, bus

def names(bus):
    return [(b[2], b[3]) for b in bus]

def lost(lines):
    return [l for l in lines if l["kind"] == "log" and l["text"] == "Game Lose !"]

def won_once(lines, bus):
    n = names(bus)
    assert n.count(("GetWinCondition", [])) == 1, n
    assert n[n.index(("GetWinCondition", [])) + 1] == ("GameWin", []), n
    assert not lost(lines), "won, not lost"
    end = lines[-1]
    assert end["kind"] == "end" and end["gameProcess"] == "OutGame", end
    return bus[n.index(("GetWinCondition", []))]

# Backpack: three books carried in, each handed over (the cat lets go of it in the bag); the win
# comes with the third, in the same frame.
lines, bus = load("backpack-a.jsonl")
win = won_once(lines, bus)
handed = [b for b in bus if b[2] == "HeadUnlock" and b[3][0].startswith("catNdog/Cat/Book")]
assert [h[3][0] for h in handed] == ["catNdog/Cat/BookA", "catNdog/Cat/BookB", "catNdog/Cat/BookC"], handed
assert handed[-1][0] == win[0], (handed, win)
assert ("otherHintBroadcast", ["Backpack", "UI/Sprites/Hand"]) in names(bus)
assert ("BouthDeathLock", []) not in names(bus)

# The dog bites a book: torn, the pets out of play, lost 2 s later with nothing reached.
lines, bus = load("backpack-dog.jsonl")
n = names(bus)
bite = bus[n.index(("LockHead", ["BookD", "catNdog/Dog"]))]
assert n[n.index(("LockHead", ["BookD", "catNdog/Dog"])) + 1] == ("BouthDeathLock", []), n
assert ("GetWinCondition", []) not in n, n
fail = lost(lines)
assert len(fail) == 1 and abs(fail[0]["t"] - bite[1] - 2.0) < 0.03, (bite, fail)

# The man: sweater and slippers handed over (by whichever pet carried them), then the camera looks
# forward and the win follows 1.5 s later.
lines, bus = load("man.jsonl")
win = won_once(lines, bus)
handed = [b for b in bus if b[2] == "HeadUnlock" and b[3][0].split("/")[-1] in ("Clothes", "Shoes")]
assert sorted(h[3][0].split("/")[-1] for h in handed) == ["Clothes", "Shoes"], handed
dressed = handed[-1]
assert abs(win[1] - dressed[1] - 1.5) < 0.03, (dressed, win)
cams = [l for l in lines if l["kind"] == "camera" and l["f"] >= dressed[0]]
assert cams and cams[0]["live"] == "Cameras/CM_LookForward", cams

# The crow: scared off by the cat with its caw, which is the win.
lines, bus = load("crow.jsonl")
win = won_once(lines, bus)
caw = [l for l in lines if l["kind"] == "audio" and l["clip"] == "Audio/Caw"]
assert len(caw) == 1 and caw[0]["f"] == win[0], (caw, win)

# The postman: the dog barks every 0.5 s of play until it bites the post; then quiet, the hint
# goes, and the letter is posted once he is near the mailbox.
lines, bus = load("postman.jsonl")
win = won_once(lines, bus)
n = names(bus)
start = bus[n.index(("GameStart", []))]
lock = bus[n.index(("LockHead", ["BitePost", "catNdog/Dog"]))]
assert n[n.index(("LockHead", ["BitePost", "catNdog/Dog"])) + 1] == ("otherHideHint", ["PostManHint"]), n
woofs = [l["t"] for l in lines if l["kind"] == "audio" and l["clip"] == "Audio/Woof"]
# The finger goes down on the dog's side at 1.8 s, which makes the dog shout once more.
barks = [t for t in woofs if abs(t - 1.8) > 0.005]
assert len(barks) == 3 and abs(barks[0] - start[1] - 0.5) < 0.03, (start, barks)
assert all(abs(b - a - 0.5) < 0.02 for a, b in zip(barks, barks[1:])), barks
assert all(t < lock[1] for t in woofs), (woofs, lock)
assert win[1] - lock[1] > 1.0, (lock, win)
print("characters ok")
PY
