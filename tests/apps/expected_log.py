"""The runner scenarios' expected-output check: a run's log cut to the kinds that tell the story
(scenes, panels, bus events, analytics, the end line), compared line by line with a kept file, or
written anew with UPDATE=1."""
import json

KINDS = ("scene", "panel", "bus", "analytics", "end")


def check(lines, expected, update):
    kept = [l for l in lines if l["kind"] in KINDS]
    text = "".join(json.dumps(l, ensure_ascii=False, sort_keys=True) + "\n" for l in kept)
    if update:
        open(expected, "w").write(text)
        return
    want = open(expected).read()
    if text == want:
        return
    got, exp = text.splitlines(), want.splitlines()
    k = next((k for k in range(min(len(got), len(exp))) if got[k] != exp[k]), min(len(got), len(exp)))
    raise SystemExit(f"the log differs from {expected} at line {k + 1}:\n"
                     f" got  {got[k] if k < len(got) else '(end)'}\n"
                     f" want {exp[k] if k < len(exp) else '(end)'}")
