#!/usr/bin/env bash
# Plays the start scene with a script twice and checks the logs are identical and well formed.
set -euo pipefail
sim=$1 data=$2 out=$3
mkdir -p "$out"
rm -rf "$out/data"
run() { "$sim" --script "$data/steer.json" --seconds 4 --data-dir "$1" --events "$2" --seed 7; }
run :memory: "$out/a.jsonl"
run :memory: "$out/b.jsonl"
cmp "$out/a.jsonl" "$out/b.jsonl" || { echo "two runs of the same script differ"; diff "$out/a.jsonl" "$out/b.jsonl" | head; exit 1; }

python3 - "$out/a.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
kinds = [l["kind"] for l in lines]
assert kinds[-1] == "end", "the log ends with the end line"
assert lines[-1]["frames"] == 240, lines[-1]
scene = [l for l in lines if l["kind"] == "scene"]
assert scene and scene[0]["name"] == "Start" and scene[0]["buildIndex"] == 0, scene
assert all(list(l)[:3] == ["f", "t", "kind"] for l in lines), "every line starts with f, t, kind"
frames = [l["f"] for l in lines]
assert frames == sorted(frames), "lines are in frame order"
PY

# A settings folder on disk: the run writes its log file there and the store survives.
run "$out/data" "$out/c.jsonl"
test -f "$out/data/tethered.log"

# A malformed script is refused with the file and the reason, and no run happens.
echo '[{"at": 1, "drag": {"from": [0, 0]}}]' > "$out/bad.json"
if "$sim" --script "$out/bad.json" --seconds 1 2> "$out/err.txt"; then echo "a bad script was accepted"; exit 1; fi
grep -q "bad.json: /0/drag/to: missing" "$out/err.txt" || { cat "$out/err.txt"; exit 1; }
# A tap on a control that is not there is refused with an error line, and the run goes on.
echo '[{"at": 0.5, "tap": "Canvas/NoSuchButton"}]' > "$out/tap.json"
"$sim" --script "$out/tap.json" --seconds 1 --events "$out/tap.jsonl"
python3 - "$out/tap.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
# The start scene asks for the stored level, which this build has no scene for yet: that is an
# error line of its own, in the first frame.
errors = [l for l in lines if l["kind"] == "log" and l["level"] == "error" and "tap.json" in l["text"]]
assert len(errors) == 1 and "tap.json: step 0 (tap) refused" in errors[0]["text"], errors
assert errors[0]["f"] == 30, errors[0]
assert lines[-1]["kind"] == "end" and lines[-1]["frames"] == 60
PY
echo "replay ok"
