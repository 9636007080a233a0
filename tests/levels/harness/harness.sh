#!/usr/bin/env bash
# The replay runner catches what it is there for: on the game's "Lv 1" and a second level "Lv 2"
# (a copy), a win replay that does not win, a fail replay that wins, a level without a win replay
# and a replay of a level that is not in the build list are each reported, and the run fails.
set -euo pipefail
runner=$1 sim=$2 assets=$3 replays=$4 out=$5
rm -rf "$out"
mkdir -p "$out/assets/Config" "$out/assets/Scenes"
ln -s "$assets/Resources" "$out/assets/Resources"
cp "$assets/Config/"*.json "$out/assets/Config/"
echo '{"scenes": ["Start", "ShopScene", "Lv 1", "Lv 2"]}' > "$out/assets/Config/build.json"
cp "$assets/Scenes/Start.scene.json" "$assets/Scenes/ShopScene.scene.json" "$assets/Scenes/Lv 1.scene.json" "$out/assets/Scenes/"
cp "$assets/Scenes/Lv 1.scene.json" "$out/assets/Scenes/Lv 2.scene.json"
set +e
python3 "$runner" "$sim" "$out/assets" "$replays" "$out/logs" > "$out/report.txt"
rc=$?
set -e
cat "$out/report.txt"
[ "$rc" = 1 ] || { echo "expected exit 1, got $rc"; exit 1; }
for want in \
    "FAIL Lv 1.win.json: the level was not won (no GameWin)" \
    "FAIL Lv 1.fail.json: the level was not lost (no level_failed)" \
    "FAIL Lv 1.fail.json: the level was won at" \
    "FAIL Lv 2: no win replay (Lv 2.win.json)" \
    "FAIL Lv 9.win.json: no level 'Lv 9' in the build list"; do
  grep -qF "$want" "$out/report.txt" || { echo "not reported: $want"; exit 1; }
done
echo "replay runner ok"
