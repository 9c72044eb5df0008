#!/usr/bin/env bash
# Plays G, H and Space on the real main window under a virtual X server, closes it with
# its close box, and checks the log: the notes, the stop sweep and the written score.
set -euo pipefail
LUMOR=${1:?usage: live_keys.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"
need python3

start_xserver
LOG="$E2E_TMP/session.jsonl"
start_lumor --home "$E2E_TMP/home" --log "$LOG"

focus_main_window
WID=$MAIN_WINDOW
press() {
    xdotool keydown "$1"
    sleep 0.25
    xdotool keyup "$1"
    sleep 0.25
}
press g
press h
press space
sleep 0.3

close_and_expect_exit "$WID"
[ -s "$LOG" ] || fail "lumor wrote no log"

python3 - "$LOG" <<'PY'
import json, re, sys

records = []
with open(sys.argv[1], encoding="utf-8") as f:
    for n, line in enumerate(f, 1):
        try:
            records.append(json.loads(line))
        except ValueError:
            sys.exit(f"FAIL: log line {n} is not JSON: {line.strip()}")
midi = [r["midi"] for r in records if "midi" in r]

def is_on(m, note):
    return 144 <= m[0] <= 159 and m[1] == note and m[2] > 0

def is_off(m, note, channel):
    return m[1] == note and (m[0] == 128 + channel or (m[0] == 144 + channel and m[2] == 0))

def first(pred, start=0):
    for i in range(start, len(midi)):
        if pred(midi[i]):
            return i
    return None

errors = []
on60 = {ch: first(lambda m, ch=ch: is_on(m, 60) and m[0] == 144 + ch) for ch in range(3)}
for ch, i in on60.items():
    if i is None:
        errors.append(f"no note-on of note 60 on channel {ch}")
on62 = first(lambda m: is_on(m, 62))
if on62 is None:
    errors.append("no note-on of note 62")
elif not errors:
    for ch in range(3):
        off = first(lambda m, ch=ch: is_off(m, 60, ch), on60[ch] + 1)
        if off is None or off > on62:
            errors.append(f"note 60 on channel {ch} was not released before note 62 started")
    for ch in range(3):
        if first(lambda m, ch=ch: m[0] == 144 + ch and m[1] == 62 and m[2] > 0) is None:
            errors.append(f"no note-on of note 62 on channel {ch}")
    # Space releases every note of the keyboard's range on the melody and chord channels.
    key_base = 60 - 24
    sweep = {(m[0], m[1]) for m in midi[on62 + 1:] if 128 <= m[0] <= 132}
    missing = [(s, key_base + k) for s in range(128, 133) for k in range(64)
               if (s, key_base + k) not in sweep]
    if missing:
        errors.append(f"{len(missing)} note-offs of the stop sweep missing, first {missing[:3]}")

score = [r for r in records if r.get("show") == "Text3"]
if not score:
    errors.append("the log has no final record of the score box Text3")
elif not re.fullmatch(r"KC[0-9]{1,2}KD[0-9]{1,2}TZ", score[-1].get("text", "")):
    errors.append(f"the score box holds {score[-1].get('text')!r}, expected KC<n>KD<n>TZ")
if records and records[-1].get("exit") != 0:
    errors.append(f"the log does not end with exit 0: {records[-1]}")

if errors:
    print("FAIL: " + "\nFAIL: ".join(errors), file=sys.stderr)
    print(f"({len(midi)} MIDI messages; the first 12: {midi[:12]})", file=sys.stderr)
    sys.exit(1)
print(f"ok: {len(midi)} MIDI messages, score {score[-1]['text']}")
PY
