#!/usr/bin/env bash
# The lucky skin end to end on the fixture levels of tests/game/ui/data/lucky ("Lv 3", and level 4
# in its older design, "Old Lv 4", as the first-run A/B group plays it), with the real systems,
# pair, panels, skins and "ShopScene" stage. A saved game at level 3, its first claim used.
#
# keep.json: tap to play, the cat bites its goal (the level's one win condition); 1.5 s later the
# win panel, whose full lucky bar opens the lucky panel and with it the stage; a watched video
# keeps the Top Hat (the first skin of the lucky sequence), the level comes back under the win
# panel without a new set-up, and Next plays level 4 in the hat. The run's log, cut to its scenes,
# panels, bus events and analytics, is kept in keep.expected.jsonl (UPDATE=1 writes it anew).
#
# decline.json: the decline button, tapped 2.8 s after the panel opened, is not there yet; at
# 3.8 s it declines, and Next stores the lucky index past the declined skin.
#
# A second run on the kept game's data folder still wears the hat.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 scripts=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets Locks UI Skins TempMat Icon UIPanelTypeJson.json
cp "$assets/Scenes/ShopScene.scene.json" "$out/assets/Scenes/"

store() {  # data folder: level 3, the first claim already used
  rm -rf "$1" && mkdir -p "$1"
  python3 - "$1/playerprefs.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES(?, ?, ?)", [("levelIndex", "int", 3), ("FirstCoinReward", "int", 0)])
db.commit()
PY
}

store "$out/keep-data"
"$sim" --assets "$out/assets" --data-dir "$out/keep-data" --seconds 9 --script "$scripts/keep.json" \
  --events "$out/keep.jsonl"
python3 - "$out/keep.jsonl" "$scripts/keep.expected.jsonl" "${UPDATE:-}" "$(dirname "$0")" <<'PY'
import json, sys
path, expected, update = sys.argv[1:4]
sys.path.insert(0, sys.argv[4])
from expected_log import check
lines = [json.loads(l) for l in open(path)]
errors = [l["text"] for l in lines if l["kind"] == "log" and l["level"] == "error" and not l["text"].startswith("Mediation")]
assert errors == [], errors
scenes = [l["name"] for l in lines if l["kind"] == "scene"]
assert scenes == ["Start", "Lv 3", "ShopScene", "Lv 3", "Old Lv 4"], scenes
bus = [l for l in lines if l["kind"] == "bus"]
inits = [l["args"] for l in bus if l["name"] == "LevelInit"]
assert inits == [[3], [4]], f"the level under the win panel is not set up again: {inits}"
unlocks = [l["params"]["SkinName"] for l in lines if l["kind"] == "analytics" and l["name"] == "Skin_unlocked"]
assert unlocks == ["Top Hat"], unlocks
shows = [l["placement"] for l in lines if l["kind"] == "ad" and l["op"] == "show" and l["format"] == "rewarded"]
assert shows == ["LuckySkin_Get"], shows
# After the preview the win panel is the only panel, and it is the one Next leaves.
panels = [(l.get("op") or l.get("hook"), l["type"]) for l in lines if l["kind"] == "panel"]
i = panels.index(("pop", "LuckySkinPanel"))
assert panels[i + 1:i + 4] == [("OnExit", "LuckySkinPanel"), ("OnResume", "GameWinPanel"), ("pop", "GameWinPanel")], panels[i:]
# Level 4 dresses the pets in the kept model skin: once for the default material, twice for the hat.
start4 = next(k for k, l in enumerate(lines) if l["kind"] == "scene" and l["name"] == "Old Lv 4")
refresh = [l for l in lines[start4:] if l["kind"] == "bus" and l["name"] == "SkinSlotRefresh" and l["f"] == lines[start4]["f"]]
assert len(refresh) == 3, refresh
end = lines[-1]
assert end["kind"] == "end" and end["panels"] == ["GamePlayPanel"], end
prefs = end["prefs"]
assert prefs["007"] == 1 and prefs["CurModelSkinID"] == "007" and prefs["levelIndex"] == 4, prefs
assert "lastLuckySkinIndex" not in prefs, "keeping leaves the lucky index alone"

check(lines, expected, update)
PY

store "$out/decline-data"
"$sim" --assets "$out/assets" --data-dir "$out/decline-data" --seconds 10 --script "$scripts/decline.json" \
  --events "$out/decline.jsonl"
python3 - "$out/decline.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
errors = [l["text"] for l in lines if l["kind"] == "log" and l["level"] == "error" and not l["text"].startswith("Mediation")]
assert len(errors) == 1 and "LoseItButton' is hidden" in errors[0], errors
entered = next(l["t"] for l in lines if l["kind"] == "panel" and l.get("hook") == "OnEnter" and l["type"] == "LuckySkinPanel")
popped = next(l["t"] for l in lines if l["kind"] == "panel" and l.get("op") == "pop" and l["type"] == "LuckySkinPanel")
assert 3.5 <= popped - entered < 4.0, (entered, popped)
end = lines[-1]
prefs = end["prefs"]
assert "007" not in prefs and prefs["CurModelSkinID"] == "", prefs
assert prefs["lastLuckySkinIndex"] == 1 and prefs["levelIndex"] == 4, prefs
assert end["panels"] == ["GamePlayPanel"], end
PY

# The kept game, played again: the pets still wear the hat.
"$sim" --assets "$out/assets" --data-dir "$out/keep-data" --seconds 1 --events "$out/again.jsonl"
python3 - "$out/again.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
scenes = [l["name"] for l in lines if l["kind"] == "scene"]
assert scenes == ["Start", "Old Lv 4"], scenes
refresh = [l for l in lines if l["kind"] == "bus" and l["name"] == "SkinSlotRefresh"]
assert len(refresh) == 3, refresh
assert lines[-1]["prefs"]["CurModelSkinID"] == "007", lines[-1]
PY
echo "lucky skin ok"
