#!/usr/bin/env bash
# The runner with bad options, scripts and data: each is refused with its reason and exit code,
# refused runs leave nothing behind, and a stopped run keeps its event log.
set -euo pipefail
sim=$1 assets=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

script() { printf '%s\n' "$2" > "$out/$1.json"; echo "$out/$1.json"; }
long=$out/$(printf 'n%.0s' {1..300})
deep=$out/$(printf 'd%.0s' {1..200})/$(printf 'd%.0s' {1..200})/$(printf 'd%.0s' {1..200})
echo "a file, not a folder" > "$out/file"
# The build list as the refusal names it (it grows with the game's levels).
listed=$(python3 -c 'import json, sys; print(", ".join(json.load(open(sys.argv[1]))["scenes"]))' "$assets/Config/build.json")

# expected exit code | stderr must contain | arguments
cases=(
  "2|--screen: expected WxH, two whole numbers from 1 to 16384|--screen 99999999999x1"
  "2|--screen: expected WxH|--screen 4294967297x100"
  "2|got '1080x1920junk'|--screen 1080x1920junk"
  "2|got '0x100'|--screen 0x100"
  "2|--seconds: expected game seconds from 1/60 (one frame) to 86400 (a day), got 1e+12|--seconds 1e12"
  "2|got 1e+300|--seconds 1e300"
  "2|got nan|--seconds nan"
  "2|got 0|--seconds 0"
  "2|Could not convert: --seconds = 2x|--seconds 2x"
  "2|--scene: '../Scenes/Start' is not in the build list|--scene ../Scenes/Start"
  "2|--scene: 'Lv 99' is not in the build list (${assets}/Config/build.json: ${listed})|--scene@Lv 99"
  "2|phase.json: /0/touch: \"phase\" must be one of Began|--script $(script phase '[{"at": 0, "touch": {"phase": 3, "x": 1, "y": 1}}]')"
  "2|release.json: /0/drag: \"release\" must be true or false, found \"no\"|--script $(script release '[{"at": 0, "drag": {"from": [0, 0], "to": [9, 9], "seconds": 1, "release": "no"}}]')"
  "2|tap.json: /0/tap: a tap names a control by its object path|--script $(script tap '[{"at": 0, "tap": 5}]')"
  "2|kinds.json: /0: a step has one kind, found key and tap|--script $(script kinds '[{"at": 0, "tap": "Canvas/A", "key": "K"}]')"
  "2|drag.json: /0/drag: \"seconds\" must be at most 86400|--script $(script drag '[{"at": 0, "drag": {"from": [0, 0], "to": [9, 9], "seconds": 1e6}}]')"
  "2|finger.json: /0/touch: \"id\" must be a finger number from 0 to 2147483647, found 4294967296|--script $(script finger '[{"at": 0, "touch": {"id": 4294967296, "x": 1, "y": 1}}]')"
  "2|missing.json: /: cannot be read|--script $out/missing.json"
  "2|--data-dir: cannot use '$out/nnnn|--data-dir $long"
  "2|is too long for the settings store: at most 480 characters|--data-dir $deep"
  "2|--data-dir: cannot use '$out/file/data' as the data folder|--data-dir $out/file/data"
  "2|--events: cannot write '$out/file/log.jsonl'|--events $out/file/log.jsonl"
)
for c in "${cases[@]}"; do
  IFS='|' read -r code text args <<< "$c"
  # "@" joins an option to a value that has spaces.
  if [[ $args == *@* ]]; then argv=("${args%%@*}" "${args#*@}"); else read -ra argv <<< "$args"; fi
  rm -rf "$out/left" "$out/left.jsonl"
  set +e
  base=()
  [[ $args == --events* ]] || base+=(--events "$out/left.jsonl")
  [[ $args == --seconds* ]] || base+=(--seconds 1)
  [[ $args == --data-dir* ]] || base+=(--data-dir "$out/left")
  "$sim" "${base[@]}" "${argv[@]}" > /dev/null 2> "$out/err.txt"
  rc=$?
  set -e
  [ "$rc" = "$code" ] || fail "$args: exit $rc, expected $code; $(cat "$out/err.txt")"
  grep -qF -- "$text" "$out/err.txt" || fail "$args: no '$text' in: $(cat "$out/err.txt")"
  # Refused before anything is made: no data folder, no log file, no event log.
  [ ! -e "$out/left" ] || [[ $args == --data-dir* ]] || fail "$args: left a data folder behind"
  [ ! -e "$out/left.jsonl" ] || fail "$args: left an event log behind"
done
"$sim" --help | grep -q -- "--seconds" || fail "--help does not list --seconds"

# A start scene that does not load fails the run (exit 1); its log says why and ends properly.
cp -r "$assets" "$out/assets"
echo '{"objects": [' > "$out/assets/Scenes/Start.scene.json"
set +e
"$sim" --assets "$out/assets" --seconds 5 --events "$out/broken.jsonl" 2> "$out/err.txt"
rc=$?
set -e
[ "$rc" = 1 ] || fail "a broken start scene exits $rc, expected 1"
grep -q "the start scene 'Start' failed to load" "$out/err.txt" || fail "$(cat "$out/err.txt")"
python3 - "$out/broken.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
assert lines[0]["kind"] == "log" and lines[0]["level"] == "error" and "Start.scene.json" in lines[0]["text"], lines
assert lines[-1]["kind"] == "end" and lines[-1]["frames"] == 1, lines
PY

# A long run stopped by a signal: the log is on disk while the run goes on (flushed each frame),
# and the stop ends it cleanly with its end line and exit 128 + the signal.
script late '[{"at": 0.5, "tap": "Canvas/NoSuchButton"}]' > /dev/null
for sig in TERM INT; do
  log=$out/stopped-$sig.jsonl
  "$sim" --script "$out/late.json" --seconds 86400 --events "$log" 2> "$out/err.txt" &
  pid=$!
  for _ in $(seq 600); do grep -q '"f":30,' "$log" 2> /dev/null && break; sleep 0.1; done
  grep -q '"f":30,' "$log" || { kill -KILL $pid; fail "SIG$sig: no line of frame 30 on disk while running"; }
  kill -$sig $pid
  set +e
  wait $pid
  rc=$?
  set -e
  want=$((128 + $(kill -l $sig)))
  [ "$rc" = "$want" ] || fail "SIG$sig: exit $rc, expected $want"
  python3 - "$log" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
# The advert manager of the start scene starts the publisher services while the scene loads.
scenes = [l for l in lines if l["kind"] == "scene"]
assert scenes and scenes[0]["f"] == 1, lines[:3]
assert any(l["kind"] == "log" and l["f"] == 30 for l in lines), lines
end = lines[-1]
assert end["kind"] == "end" and 30 <= end["frames"] < 86400 * 60 and end["f"] == end["frames"], end
PY
done

# Killed outright (as in a hang): every line of the frames before is there, and whole.
log=$out/killed.jsonl
"$sim" --script "$out/late.json" --seconds 86400 --events "$log" 2> /dev/null &
pid=$!
for _ in $(seq 600); do grep -q '"f":30,' "$log" 2> /dev/null && break; sleep 0.1; done
kill -KILL $pid
wait $pid 2> /dev/null || true
python3 - "$log" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
assert text.endswith("\n"), "the log ends with a whole line"
lines = [json.loads(l) for l in text.splitlines()]
# The start scene starts the game's systems (the stored level, the advert manager), so more than
# the scene line comes before the refused tap of frame 30.
assert any(l["kind"] == "scene" and l["f"] == 1 for l in lines), lines[:3]
assert any(l["kind"] == "log" and l["f"] == 30 and "late.json" in l["text"] for l in lines), lines
assert all(l["kind"] != "end" for l in lines), "a killed run writes no end line"
PY
echo "bad input ok"
