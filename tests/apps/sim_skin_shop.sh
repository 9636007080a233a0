#!/usr/bin/env bash
# The skin shop in the runner, on the shop fixture of tests/game/ui/data/shop (a level with the
# pair and its cameras, played as level 3, and a stage with the pair) with the real systems, pair,
# panels and skins: from level 3 with 250 coins, open the shop, buy Snowball (100), wear the
# default skin, wear Snowball again, close. The level starts afresh with the pets in Snowball and
# 150 coins; a second run on the same data folder still dresses them in it.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 script=$4 out=$5
rm -rf "$out"
mkdir -p "$out/data"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets UI Skins TempMat Icon UIPanelTypeJson.json
cp "$out/assets/Scenes/Lv 1.scene.json" "$out/assets/Scenes/Lv 3.scene.json"

# The player's store before the first run: level 3, 250 coins.
python3 - "$out/data/playerprefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", [("levelIndex", "int", 3), ("CoinCount", "int", 250)])
db.commit()
PY

"$sim" --assets "$out/assets" --data-dir "$out/data" --seconds 6 --script "$script" --events "$out/shop.jsonl"
"$sim" --assets "$out/assets" --data-dir "$out/data" --seconds 2 --events "$out/again.jsonl"

python3 - "$out/shop.jsonl" "$out/again.jsonl" <<'PY'
import json, sys
def load(f):
    return [json.loads(l) for l in open(f)]
def of(lines, kind):
    return [l for l in lines if l["kind"] == kind]
run = load(sys.argv[1])
errors = [l["text"] for l in of(run, "log") if l["level"] == "error" and not l["text"].startswith("Mediation")]
assert not errors, errors
assert [l["name"] for l in of(run, "scene")] == ["Start", "Lv 3", "ShopScene", "Lv 3"], of(run, "scene")
shop = next(i for i, l in enumerate(run) if l["kind"] == "scene" and l["name"] == "ShopScene")
back = max(i for i, l in enumerate(run) if l["kind"] == "scene" and l["name"] == "Lv 3")

# Bought once: unlocked, reported, paid after the grant; the default and then Snowball worn again.
sets = [(l["key"], l["value"]) for l in of(run, "prefs") if l["op"] == "set"]
assert ("001", 1) in sets, sets
unlocks = [l["params"]["SkinName"] for l in of(run, "analytics") if l["name"] == "Skin_unlocked"]
assert unlocks == ["Snowball"], unlocks
coins = [v for k, v in sets if k == "CoinCount"]
assert coins == [150], coins
# On the stage: the pets dressed in the worn default, then the three taps.
worn = [l["value"] for l in run[shop:back] if l["kind"] == "prefs" and l.get("key") == "CurMatSkinID"]
assert worn == ["000", "001", "000", "001"], worn

# Back in the level: set up afresh (in-game panel, "LevelInit" with 3), the pets dressed in Snowball.
after = run[back:]
bus = [(l["name"], l["args"]) for l in of(after, "bus")]
assert ("LevelInit", [3]) in bus, bus
init = next(i for i, l in enumerate(after) if l["kind"] == "bus" and l["name"] == "CatNDogInit")
dressed = [l["value"] for l in after[init:] if l["kind"] == "prefs" and l.get("key") == "CurMatSkinID"]
assert dressed[:1] == ["001"], dressed
end = of(run, "end")[0]
assert end["panels"] == ["GamePlayPanel"], end["panels"]
assert end["prefs"]["CoinCount"] == 150 and end["prefs"]["CurMatSkinID"] == "001", end["prefs"]

# A second run on the same folder still wears it and keeps the coins.
again = load(sys.argv[2])
assert [l["name"] for l in of(again, "scene")] == ["Start", "Lv 3"], of(again, "scene")
dressed = [l["value"] for l in of(again, "prefs") if l.get("key") == "CurMatSkinID"]
assert dressed[:1] == ["001"], dressed
end = of(again, "end")[0]
assert end["prefs"]["CoinCount"] == 150 and end["prefs"]["001"] == 1, end["prefs"]
print("skin shop scenario: ok")
PY
