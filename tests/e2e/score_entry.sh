#!/usr/bin/env bash
# The score entry window on the real program under a virtual X server: a take played on the
# keyboard, the new-score button opens the entry window in place of the main window, a score
# typed there is saved through the save dialog in upper case, the window's close box leads
# back, and the main window shows the take again.
set -euo pipefail
LUMOR=${1:?usage: score_entry.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"
need python3

start_xserver
LOG="$E2E_TMP/session.jsonl"
HOME_DIR="$E2E_TMP/home"
start_lumor --home "$HOME_DIR" --log "$LOG"

focus_main_window
MAIN=$MAIN_WINDOW
for key in g h space; do
    xdotool keydown "$key"
    sleep 0.25
    xdotool keyup "$key"
    sleep 0.25
done

# 新: the first score button under the score box (score area at 580, 32; the button at 142, 174).
xdotool mousemove --window "$MAIN" 742 217 click 1
ENTRY=$(wait_for_window '乐谱录入201801' 10) || { show_lumor_output; fail "the score entry window did not appear"; }
sleep 0.3
if xdotool search --onlyvisible --name 'Lumor电子琴201801' >/dev/null 2>&1; then
    fail "the main window is still shown beside the score entry window"
fi
# The score box has the focus of a new window: type into it.
xdotool mousemove --window "$ENTRY" 200 200 click 1
sleep 0.2
xdotool type --delay 30 'kc8kd8tz'
sleep 0.3
# 保存, then the save dialog: a name typed into it, in the record folder it opens in.
xdotool mousemove --window "$ENTRY" 543 407 click 1
DIALOG=$(wait_for_window '另存为' 10) || { show_lumor_output; fail "the save dialog did not appear"; }
sleep 0.5
xdotool windowfocus --sync "$DIALOG" || true
xdotool type --delay 30 'entry'
xdotool key Return
for i in $(seq 50); do [ -s "$HOME_DIR/演奏记录/entry.txt" ] && break; sleep 0.1; done
SAVED=$(od -An -c "$HOME_DIR/演奏记录/entry.txt" 2>/dev/null | tr -d ' \n')
[ "$SAVED" = 'KC8KD8TZ\r\n' ] || fail "the saved score file holds '$SAVED', expected KC8KD8TZ and CR LF"

close_window "$ENTRY" || fail "could not send the close request to the score entry window"
MAIN=$(wait_for_window 'Lumor电子琴201801' 10) || { show_lumor_output; fail "the main window did not come back"; }
sleep 0.5
if xdotool search --onlyvisible --name '乐谱录入201801' >/dev/null 2>&1; then
    fail "the score entry window is still shown after its close box"
fi
close_and_expect_exit "$MAIN"

python3 - "$LOG" <<'PY'
import json, re, sys
records = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
score = [r for r in records if r.get("show") == "Text3"]
if not score:
    sys.exit("FAIL: the log has no final record of the score box Text3")
# Space kept the take; coming back from the entry window put it into the score box again.
if not re.fullmatch(r"KC[0-9]{1,2}KD[0-9]{1,2}TZ", score[-1].get("text", "")):
    sys.exit(f"FAIL: the score box holds {score[-1].get('text')!r}, expected the take KC<n>KD<n>TZ")
print(f"ok: back in the main window with the take {score[-1]['text']}")
PY
