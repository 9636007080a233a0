#!/usr/bin/env bash
# Downloaded levels: the fixture level of tests/apps/data/bundle is packed by tools/bundle into the
# bundle "levels" with its manifest "ABundles", served over HTTP on loopback, downloaded by the
# runner into the data folder and played to a win: its scene joins the build list, so the start
# scene's controller loads it as level 1; the tap starts play and the cat's head, starting inside
# the lamp's lock collider, wins the level's one condition.
#
# Then the same data folder meets a server that fails: a manifest that is not there (404), a
# listed bundle that is not there, a damaged bundle (its checksum fails) and a download cut half
# way. Each run logs an error naming the address and the reason, keeps the bundles it had, and
# plays the level from them again.
set -euo pipefail
sim=$1 tool=$2 data=$3 out=$4
rm -rf "$out"
mkdir -p "$out/served/ok" "$out/served/bad" "$out/served/gone"

# The game's data without its own levels, so the downloaded "Lv 1" is the only level there is.
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
mkdir -p "$out/assets/Config" "$out/assets/Scenes"
ln -s "$assets/Resources" "$out/assets/Resources"
cp "$assets/Config/"*.json "$out/assets/Config/"
echo '{"scenes": ["Start", "ShopScene"]}' > "$out/assets/Config/build.json"
cp "$assets/Scenes/Start.scene.json" "$assets/Scenes/ShopScene.scene.json" "$out/assets/Scenes/"

"$tool" pack "$data/level" "$out/served/ok/levels" >/dev/null
"$tool" manifest "$out/served/ok/ABundles" levels >/dev/null
"$tool" list "$out/served/ok/levels" | grep -q "scene 'Lv 1'"
cp "$out/served/ok/ABundles" "$out/served/bad/"
python3 - "$out/served/ok/levels" "$out/served/bad/levels" <<'PY'
import sys
b = bytearray(open(sys.argv[1], "rb").read())
b[len(b) // 2] ^= 0x40
open(sys.argv[2], "wb").write(bytes(b))
PY
cp "$out/served/ok/levels" "$out/served/gone/"
"$tool" manifest "$out/served/gone/ABundles" levels extra >/dev/null
if "$tool" list "$out/served/bad/levels" 2>"$out/list-bad.txt"; then exit 1; fi
grep -q "damaged" "$out/list-bad.txt"

# Files under served/; /cut/<path> of a bundle announces the whole file but sends half and hangs up.
python3 -u - "$out/served" "$out/port" >"$out/server.log" 2>&1 <<'PY' &
import http.server, os, sys
root, portfile = sys.argv[1], sys.argv[2]
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        cut = self.path.startswith("/cut/")
        rel = self.path[len("/cut/"):] if cut else self.path.lstrip("/")
        path = os.path.join(root, rel)
        if ".." in rel.split("/") or not os.path.isfile(path):
            self.send_error(404)
            return
        body = open(path, "rb").read()
        cut = cut and os.path.basename(path) != "ABundles"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2] if cut else body)
        if cut:
            self.close_connection = True
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(portfile + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
PY
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -f "$out/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$out/port")"

run() {  # run <name> <data dir> <url>
  "$sim" --assets "$out/assets" --bundles "$3" --data-dir "$2" --seconds 4 --script "$data/win.json" --events "$out/$1.jsonl" \
    2>"$out/$1.err"
}

run a "$out/data-a" "$base/ok"
run b "$out/data-b" "$base/ok"
cmp "$out/a.jsonl" "$out/b.jsonl"
cmp "$out/data-a/ABundles/levels" "$out/served/ok/levels"
cmp "$out/data-a/ABundles/ABundles" "$out/served/ok/ABundles"

for bad in missing gone bad cut; do
  rm -rf "$out/data-$bad"
  cp -r "$out/data-a" "$out/data-$bad"
  case $bad in
    missing) url="$base/nowhere" ;;
    cut) url="$base/cut/ok" ;;
    *) url="$base/$bad" ;;
  esac
  run "$bad" "$out/data-$bad" "$url"
  cmp "$out/data-$bad/ABundles/levels" "$out/served/ok/levels"
  cmp "$out/data-$bad/ABundles/ABundles" "$out/served/ok/ABundles"
  [ -z "$(ls "$out/data-$bad/ABundles" | grep -v -x -e levels -e ABundles)" ]
done

# Downloads need a data folder to go into: refused before anything is written.
rc=0
"$sim" --assets "$out/assets" --bundles "$base/ok" --data-dir :memory: --seconds 1 --events "$out/refused.jsonl" 2>"$out/refused.err" || rc=$?
[ "$rc" -eq 2 ] && grep -q -- "--bundles: needs a --data-dir" "$out/refused.err" && [ ! -e "$out/refused.jsonl" ]

# Nothing downloaded before and nothing to download: the start scene runs without the level.
run none "$out/data-none" "$base/nowhere"

python3 - "$out" "$base" <<'PY'
import json, sys
out, base = sys.argv[1], sys.argv[2]
def load(name):
    return [json.loads(l) for l in open(f"{out}/{name}.jsonl")]
def errors(lines):
    return [l["text"] for l in lines if l["kind"] == "log" and l["level"] == "error" and l["text"].startswith("Bundles")]
def won(lines, name):
    scenes = [(l["name"], l["buildIndex"]) for l in lines if l["kind"] == "scene"]
    assert scenes == [("Start", 0), ("Lv 1", 2)], (name, scenes)
    bus = [l["name"] for l in lines if l["kind"] == "bus"]
    assert "GameStart" in bus and bus.index("GameWin") > bus.index("GameStart"), (name, bus)
    assert bus.count("GameWin") == 1, (name, bus)
    locks = [l["args"] for l in lines if l["kind"] == "bus" and l["name"] == "LockHead"]
    assert locks == [["Lamp", "catNdog/Cat"]], (name, locks)
    assert lines[-1]["kind"] == "end" and lines[-1]["gameProcess"] == "OutGame", (name, lines[-1])

a = load("a")
won(a, "a")
info = [l["text"] for l in a if l["kind"] == "log" and l["text"].startswith("Bundles")]
assert info == [f"Bundles: 1 downloaded from {base}/ok"], info
assert a[0]["f"] == 0, "the bundles are in place before the first frame"

expected = {
    "missing": [f"{base}/nowhere/ABundles", "HTTP 404"],
    "gone": [f"{base}/gone/extra", "HTTP 404"],
    "bad": [f"{base}/bad/levels", "damaged"],
    "cut": [f"{base}/cut/ok/levels", "before the whole body arrived"],
}
for name, parts in expected.items():
    lines = load(name)
    errs = errors(lines)
    assert len(errs) == 1, (name, errs)
    for p in parts:
        assert p in errs[0], (name, p, errs[0])
    assert "playing with the bundles downloaded before" in errs[0], errs[0]
    won(lines, name)

none = load("none")
errs = errors(none)
assert len(errs) == 2 and "HTTP 404" in errs[0] and "no bundles in" in errs[1], errs
assert [l["name"] for l in none if l["kind"] == "scene"] == ["Start"], none
assert none[-1]["kind"] == "end"
PY
echo "bundles ok"
