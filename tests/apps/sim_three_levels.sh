#!/usr/bin/env bash
# A player's run through three levels and a fail, on the fixture levels of
# tests/apps/data/three-levels/assets with the real systems, pair, panels, skins and "ShopScene"
# stage. A saved game at level 1 whose first claim is used, so every win panel offers next and the
# claim by video:
#   level 1: the cat bites its goal; Next (3.5 s after the panel) pays the base 50;
#   level 2 (its older design, as the first-run A/B group plays it): the dog bites its goal; the
#     claim's video pays 50 times the multiplier the pointer shows;
#   level 3: the cat again; the full lucky bar opens the lucky skin on the stage, a video keeps
#     it, the level comes back under the win panel, and Next plays on in the Top Hat;
#   level 4 (older design): the dog is dragged into the hole; the lose panel's Replay plays it again.
# The run's log, cut to its scenes, panels, bus events and analytics, is kept in
# play.expected.jsonl (UPDATE=1 writes it anew).
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture/assets" "$assets" Systems Pets Locks UI Skins TempMat Icon UIPanelTypeJson.json
cp "$assets/Scenes/ShopScene.scene.json" "$out/assets/Scenes/"

mkdir -p "$out/data"
python3 - "$out/data/playerprefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", [("levelIndex", "int", 1), ("FirstCoinReward", "int", 0)])
db.commit()
PY
"$sim" --assets "$out/assets" --data-dir "$out/data" --seconds 24 --script "$fixture/play.json" --events "$out/play.jsonl"

python3 - "$out/play.jsonl" "$fixture/play.expected.jsonl" "${UPDATE:-}" "$(dirname "$0")" <<'PY'
import json, sys
path, expected, update = sys.argv[1:4]
sys.path.insert(0, sys.argv[4])
from expected_log import check
lines = [json.loads(l) for l in open(path)]
of = lambda kind: [l for l in lines if l["kind"] == kind]
errors = [l["text"] for l in of("log") if l["level"] == "error" and not l["text"].startswith(("Mediation", "Game Lose"))]
assert errors == [], errors
scenes = [l["name"] for l in of("scene")]
assert scenes == ["Start", "Lv 1", "Old Lv 2", "Lv 3", "ShopScene", "Lv 3", "Old Lv 4", "Old Lv 4"], scenes
inits = [l["args"] for l in of("bus") if l["name"] == "LevelInit"]
assert inits == [[1], [2], [3], [4], [4]], inits

# Coins: 50 for Next, the claim's multiple of 50, and 50 again.
coins = [l["args"][0] for l in of("bus") if l["name"] == "CoinCountChange"]
assert len(coins) == 3 and coins[0] == 50 and coins[2] - coins[1] == 50, coins
multiple = (coins[1] - coins[0]) // 50
assert (coins[1] - coins[0]) % 50 == 0 and 2 <= multiple <= 5, coins
shows = [l["placement"] for l in of("ad") if l["op"] == "show" and l["format"] == "rewarded"]
assert shows == ["4_coinReward", "LuckySkin_Get"], shows

# The lucky skin: kept, worn, and the win panel still under it when it closes.
unlocks = [l["params"]["SkinName"] for l in of("analytics") if l["name"] == "Skin_unlocked"]
assert unlocks == ["Top Hat"], unlocks
panels = [(l.get("op") or l.get("hook"), l["type"]) for l in of("panel")]
i = panels.index(("pop", "LuckySkinPanel"))
assert panels[i + 1:i + 3] == [("OnExit", "LuckySkinPanel"), ("OnResume", "GameWinPanel")], panels[i:]

# The fail and the replay.
failed = [l["params"]["level"] for l in of("analytics") if l["name"] == "level_failed"]
assert failed == [4], failed
restarts = [(l["params"]["level"], l["params"]["gameState"]) for l in of("analytics") if l["name"] == "level_restart"]
assert restarts == [(4, "Game_Fail")], restarts
completed = [l["params"]["level"] for l in of("analytics") if l["name"] == "level_completed"]
assert completed == [1, 2, 3], completed

end = lines[-1]
assert end["kind"] == "end" and end["panels"] == ["GamePlayPanel"] and end["gameProcess"] == "OutGame", end
prefs = end["prefs"]
assert prefs["levelIndex"] == 4 and prefs["CoinCount"] == coins[-1], prefs
assert prefs["007"] == 1 and prefs["CurModelSkinID"] == "007", prefs

check(lines, expected, update)
PY
echo "three levels ok"
