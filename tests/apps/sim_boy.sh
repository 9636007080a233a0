#!/usr/bin/env bash
# The boy's roles in the runner, on the fixture levels of tests/game/characters/data/boy with the
# real systems, pair, panels, boy and prop templates. Each level is started directly and play
# begins with a tap:
#   Lv 1  asleep beside the dog, who starts in his reach: 3 s of the dog wake him, "GetUp" plays
#         for 1.2 s, then the level is won; the dog barks every half second meanwhile. Played twice,
#         the two logs must be the same bytes.
#   Lv 2  in the pool, nobody comes: he drowns after 10 s of play and the level fails 2.5 s later.
#   Lv 3  the dog brings a cookie he never asked for (it stays with the dog), the cat his apple:
#         the level is won at once.
#   Lv 4  he sits barefoot; the dog brings one sock, the cat the other: the top camera, "Jump" for
#         1 s, the level is won.
#   Lv 5  the player's drag pushes him through both coins: one win condition, at once.
#   Lv 6  two ice-cream balls (a prefix and a suffix on their names) drop into his cone.
#   Lv 7  the dog goes into its kennel; he walks to the slide, slides, and is happy for 1 s.
#   Lv 8  the dog goes into its kennel; 3 s later he swings, and the 4 s swing is cut to 3.
#   Lv 9  the dog eats his burger: he cries for 2 s and the level fails.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 scripts=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks Characters Props Mechanisms Meshes UI Skins TempMat Icon UIPanelTypeJson.json

run() {  # level script seconds log
  "$sim" --assets "$out/assets" --data-dir :memory: --seconds "$3" --scene "Lv $1" --script "$scripts/$2" \
    --events "$out/$4.jsonl"
}
run 1 tap.json 7 sleep-a
run 1 tap.json 7 sleep-b
cmp "$out/sleep-a.jsonl" "$out/sleep-b.jsonl"
run 2 tap.json 14 drown
run 3 deliver-food.json 4 food
run 4 deliver-socks.json 4 socks
run 5 push-coins.json 4 coins
run 6 tap.json 4 icecream
run 7 tap.json 5 slide
run 8 tap.json 8 swing
run 9 dog-eats.json 5 eaten

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]

def load(name):
    lines = [json.loads(l) for l in open(f"{out}/{name}.jsonl")]
    assert lines[-1]["kind"] == "end", name
    problems = [l["text"] for l in lines if l["kind"] == "log" and l["level"] != "info"
                and not l["text"].startswith("Mediation") and l["text"] != "Game Lose !"]
    assert not problems, (name, problems)
    return lines

def bus(lines, name):
    return [l["t"] for l in lines if l["kind"] == "bus" and l["name"] == name]

def lost_at(lines):
    return [l["t"] for l in lines if l["kind"] == "log" and l["text"] == "Game Lose !"]

def started(lines):
    return bus(lines, "GameStart")[0]

def won(lines, name):
    wins = bus(lines, "GetWinCondition")
    assert len(wins) == 1, (name, wins)
    assert bus(lines, "GameWin") == wins, name
    assert not lost_at(lines), name
    return wins[0]

# Asleep: the dog in his reach from the first step, so he wakes 3 s into play and wins after
# "GetUp" (1.2 s); the dog barked every 0.5 s until then, and its hint went away when he woke.
s = load("sleep-a")
start = started(s)
win = won(s, "sleep")
assert abs(win - start - 4.2) < 0.05, (start, win)
barks = [l["t"] for l in s if l["kind"] == "audio" and l["clip"] == "Audio/Woof"]
assert len(barks) >= 6 and all(abs(b - a - 0.5) < 0.02 for a, b in zip(barks, barks[1:])), barks
assert all(b <= win - 1.15 for b in barks), "no barks once he is awake"
assert [l["args"] for l in s if l["kind"] == "bus" and l["name"] == "HintBroadcast"] == [["Dog", "UI/Sprites/HintBone"]]
hide = [l["t"] for l in s if l["kind"] == "bus" and l["name"] == "HideHint" and l["args"] == ["Dog"]]
assert hide and abs(hide[0] - (win - 1.2)) < 0.05, hide

# In the pool: 10 s of play without help, the pets out of play, the top camera, then the fail.
d = load("drown")
start = started(d)
lock = bus(d, "BouthDeathLock")
assert len(lock) == 1 and abs(lock[0] - start - 10) < 0.05, (start, lock)
assert any(l["kind"] == "camera" and l["live"].endswith("CM_TopView") for l in d)
assert abs(lost_at(d)[0] - lock[0] - 2.5) < 0.05, lost_at(d)
assert not bus(d, "GetWinCondition")
# Hints at the start of play: one over each pet and his own bubble, all gone 5 s later.
args = lambda name: [(l["t"], l["args"]) for l in d if l["kind"] == "bus" and l["name"] == name]
assert [a for _, a in args("HintBroadcast")] == [["Cat", "UI/Sprites/BitIt"], ["Dog", "UI/Sprites/BitIt"]]
assert [a for _, a in args("otherHintBroadcast")] == [["BoyHint", None]]
hid = args("HideHint")
assert [a for _, a in hid] == [["Default"]] and abs(hid[0][0] - start - 5) < 0.05, hid
assert [a for _, a in args("otherHideHint")][0] == ["BoyHint"]

# His food: the cookie is never taken from the dog, the apple is, and the level is won at once.
f = load("food")
unlocks = [l["args"] for l in f if l["kind"] == "bus" and l["name"] == "HeadUnlock"]
assert unlocks == [["catNdog/Cat/Apple"]], unlocks
win = won(f, "food")
assert bus(f, "HeadUnlock")[0] == win

# Socks: one from each pet, the last one turns the camera and wins after "Jump" (1 s).
k = load("socks")
unlocks = [(l["t"], l["args"]) for l in k if l["kind"] == "bus" and l["name"] == "HeadUnlock"]
assert sorted(a[0] for _, a in unlocks) == ["catNdog/Cat/Sock", "catNdog/Dog/Sock"], unlocks
top = [l["t"] for l in k if l["kind"] == "camera" and l["live"].endswith("CM_TopView")]
assert top and top[0] - unlocks[-1][0] < 0.05, (top, unlocks)
assert abs(won(k, "socks") - unlocks[-1][0] - 1.0) < 0.05

# Coins: both collected (the coin sound twice), one win condition the frame the second is taken.
c = load("coins")
coins = [l["t"] for l in c if l["kind"] == "audio" and l["clip"] == "Audio/Coin"]
assert len(coins) == 2, coins
win = won(c, "coins")
assert 0 <= win - coins[1] < 0.02, (coins, win)

# Ice cream: the second ball reports the win condition, no animation in between.
won(load("icecream"), "icecream")

# Slide: the kennel takes the pets out of play at once; the walk, the slide and a 1 s "Happy".
sl = load("slide")
assert bus(sl, "BouthDeathLock")[0] < 0.05
assert 1.0 < won(sl, "slide") - started(sl) < 3.0

# Swing: 3 s after the kennel, then the 4 s swing capped at 3 s.
sw = load("swing")
lock = bus(sw, "BouthDeathLock")[0]
assert abs(won(sw, "swing") - lock - 6.0) < 0.05, (lock, bus(sw, "GetWinCondition"))

# The dog eats his burger: the bite, then "Cry" (2 s) and the fail.
e = load("eaten")
bite = [l["t"] for l in e if l["kind"] == "audio" and l["clip"] == "Audio/Bite"]
assert len(bite) == 1, bite
assert abs(lost_at(e)[0] - bite[0] - 2.0) < 0.05, (bite, lost_at(e))
assert not bus(e, "GetWinCondition")
assert e[-1]["panels"][-1] == "GameLosePanel", e[-1]["panels"]
print("boy roles: ok")
PY
