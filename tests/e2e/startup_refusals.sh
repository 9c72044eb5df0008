#!/usr/bin/env bash
# The two ways the real program refuses to start: a second copy on the same program
# folder (a self-closing box, then it ends and leaves the first copy alone), and a
# program folder that cannot be created (a box naming it, then a non-zero exit).
set -euo pipefail
LUMOR=${1:?usage: startup_refusals.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"

# Prints the log's records that have the key $2, one JSON text a line.
records() {
    python3 - "$1" "$2" <<'PY'
import json, sys
for line in open(sys.argv[1], encoding="utf-8"):
    r = json.loads(line)
    if sys.argv[2] in r:
        print(json.dumps(r[sys.argv[2]], ensure_ascii=False))
PY
}

start_xserver
HOME_DIR="$E2E_TMP/home"

# --- A second copy.
start_lumor --home "$HOME_DIR" --log "$E2E_TMP/first.jsonl"
FIRST_PID=$LUMOR_PID
MAIN=$(wait_for_window 'Lumor电子琴201801' 30) || { show_lumor_output; fail "the first copy's main window did not appear"; }
sleep 0.5
before=$(cd "$HOME_DIR" && find . -printf '%p %s %T@\n' | sort)

start_lumor --home "$HOME_DIR" --log "$E2E_TMP/second.jsonl"
SECOND_PID=$LUMOR_PID
wait_for_window '提示' 10 >/dev/null || { show_lumor_output; fail "the second copy showed no box"; }
# The box closes itself after 5 s and the copy ends.
wait_for_exit "$SECOND_PID" 15 || fail "the second copy did not end within 15 s"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second copy ended with status $EXIT_STATUS"
box=$(records "$E2E_TMP/second.jsonl" box)
[ "$box" = '{"caption": "提示", "text": "你已经运行这个应用程序了！", "timeout": 5000}' ] ||
    fail "the second copy's box was: $box"
[ -z "$(records "$E2E_TMP/second.jsonl" midi)" ] || fail "the second copy sent MIDI messages"
after=$(cd "$HOME_DIR" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the second copy changed the program folder"
kill -0 "$FIRST_PID" 2>/dev/null || fail "the first copy ended too"
[ -n "$(xdotool search --onlyvisible --name 'Lumor电子琴201801' 2>/dev/null)" ] || fail "the first copy's window went away"

close_window "$MAIN"
wait_for_exit "$FIRST_PID" 20 || fail "the first copy did not end after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "the first copy ended with status $EXIT_STATUS"

# --- A program folder that cannot be created: its parent is a plain file.
: >"$E2E_TMP/plain-file"
BAD="$E2E_TMP/plain-file/lumor"
start_lumor --home "$BAD" --log "$E2E_TMP/bad.jsonl"
BOX=$(wait_for_window 'Lumor电子琴201801' 15) || { show_lumor_output; fail "no box about the unusable folder"; }
close_window "$BOX"
wait_for_exit "$LUMOR_PID" 10 || fail "lumor did not end after the box about the folder"
[ "$EXIT_STATUS" -ne 0 ] || fail "lumor ended with status 0 although its folder cannot be used"
box=$(records "$E2E_TMP/bad.jsonl" box)
case "$box" in
    *"$BAD"*) ;;
    *) fail "the box does not name the folder $BAD: $box" ;;
esac
[ "$(records "$E2E_TMP/bad.jsonl" exit)" = "$EXIT_STATUS" ] || fail "the log does not end with the exit status"
echo "ok: a second copy and an unusable folder are refused"
