#!/usr/bin/env bash
# --record: the window (offscreen, driven by a level's win replay) writes what it was played with;
# the runner playing that recording wins the level with the same log as the replay itself, and
# recording over the script being played is refused before anything is written.
set -euo pipefail
window=$1 sim=$2 replay=$3 out=$4
scene="Lv 1"
rm -rf "$out"
mkdir -p "$out"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$window" --scene "$scene" --script "$replay" --seconds 4 \
    --screenshot "$out/shot.png" --data-dir :memory: --record "$out/recorded.json" --events "$out/window.jsonl" > /dev/null 2>&1
"$sim" --scene "$scene" --script "$replay" --seconds 4 --events "$out/replay.jsonl" 2> /dev/null
"$sim" --scene "$scene" --script "$out/recorded.json" --seconds 4 --events "$out/recorded.jsonl" 2> /dev/null
python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
steps = json.load(open(f"{out}/recorded.json"))
kinds = {next(k for k in s if k != "at") for s in steps}
assert kinds == {"touch"}, kinds
assert any(s["touch"]["phase"] == "Moved" for s in steps) and len(steps) > 10, steps
def kept(name):
    return [json.dumps(l, sort_keys=True) for l in map(json.loads, open(f"{out}/{name}.jsonl")) if l["kind"] in ("bus", "panel", "scene", "end")]
replay, recorded, window = kept("replay"), kept("recorded"), kept("window")
assert any('"GameWin"' in l for l in recorded), "the recording did not win"
assert recorded == replay, "the recording plays differently from the replay"
assert window == replay, "the window played differently from the runner"
PY
set +e
"$sim" --scene "$scene" --script "$out/recorded.json" --record "$out/recorded.json" --seconds 1 2> "$out/refused.txt"
rc=$?
set -e
[ "$rc" = 2 ] && grep -q "is the script being played" "$out/refused.txt"
python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$out/recorded.json"
echo "record ok"
