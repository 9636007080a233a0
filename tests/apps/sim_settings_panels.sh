#!/usr/bin/env bash
# The settings and debug panels end to end on the pets' fixture level (with the real systems,
# pair, panels and skins): a player switches the sound off in the settings; a tester opens the
# debug panel with its key, raises the stored level twice and closes it, which loads that level.
# A second run on the same data folder starts on that level with the sound still off.
set -euo pipefail
. "$(dirname "$0")/scratch_game.sh"
sim=$1 fixture=$2 assets=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
scratch_game "$out/assets" "$fixture" "$assets" Systems Pets UI Skins TempMat UIPanelTypeJson.json
cp "$assets/Scenes/Start.scene.json" "$out/assets/Scenes/"
cp "$out/assets/Scenes/Lv 1.scene.json" "$out/assets/Scenes/Lv 3.scene.json"
echo '{"scenes": ["Start", "ShopScene", "Lv 1", "Lv 3"]}' > "$out/assets/Config/build.json"

play='Canvas/GamePlayPanel(Clone)/OutGameTrans'
cat > "$out/first.json" <<JSON
[{"at": 1.0, "tap": "$play/SettingButton"},
 {"at": 1.3, "tap": "Canvas/SettingPanel(Clone)/Card/volumeToggle"},
 {"at": 1.6, "tap": "Canvas/SettingPanel(Clone)/Card/CloseButton"},
 {"at": 2.0, "key": "D"},
 {"at": 2.3, "tap": "Canvas/DebugSettingPanel(Clone)/Card/addLevelButton"},
 {"at": 2.6, "tap": "Canvas/DebugSettingPanel(Clone)/Card/addLevelButton"},
 {"at": 2.9, "tap": "Canvas/DebugSettingPanel(Clone)/Card/CloseButton"}]
JSON
# Tapping the sound switch of the next run turns the sound on again: it opened off.
cat > "$out/second.json" <<JSON
[{"at": 1.0, "tap": "$play/SettingButton"},
 {"at": 1.3, "tap": "Canvas/SettingPanel(Clone)/Card/volumeToggle"}]
JSON
run() { "$sim" --assets "$out/assets" --data-dir "$out/data" --seconds 4 --script "$out/$1.json" --events "$out/$1.jsonl"; }
run first
run second

python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
def read(name):
    return [json.loads(l) for l in open(f"{out}/{name}.jsonl")]
def scenes(lines):
    return [l["name"] for l in lines if l["kind"] == "scene"]
def panels(lines):
    return [(l.get("op") or l.get("hook"), l["type"]) for l in lines if l["kind"] == "panel" and "op" in l]
def sets(lines, key):
    return [l["value"] for l in lines if l["kind"] == "prefs" and l.get("key") == key]

a = read("first")
assert scenes(a) == ["Start", "Lv 1", "Lv 3"], scenes(a)
# Opening the panel stores the switch as it stands (on), the tap stores it off.
assert sets(a, "NoAudio") == [1, 0], sets(a, "NoAudio")
assert sets(a, "levelIndex")[-2:] == [2, 3], sets(a, "levelIndex")
ops = panels(a)
for step in [("push", "SettingPanel"), ("pop", "SettingPanel"), ("push", "DebugSettingPanel"),
             ("pop", "DebugSettingPanel")]:
    assert step in ops, (step, ops)
# Level 3 was set up only once the debug panel had closed.
inits = [(l["f"], l["args"]) for l in a if l["kind"] == "bus" and l["name"] == "LevelInit"]
closed = [l["f"] for l in a if l["kind"] == "panel" and l.get("op") == "pop" and l["type"] == "DebugSettingPanel"]
assert [i[1] for i in inits] == [[1], [3]] and inits[1][0] > closed[0], (inits, closed)
end = a[-1]
assert end["kind"] == "end" and end["prefs"]["levelIndex"] == 3 and end["prefs"]["NoAudio"] == 0, end
assert end["panels"] == ["GamePlayPanel"], end

b = read("second")
assert scenes(b) == ["Start", "Lv 3"], scenes(b)
assert sets(b, "NoAudio") == [0, 1], sets(b, "NoAudio")  # it opened off
PY
echo "settings panels ok"
