#!/usr/bin/env bash
# Exports a long score from the real main window under a virtual X server: the score is
# opened with 打开, 导出 asks where to through its save dialog, and while the export runs the
# window still plays a key; the WAV file appears when the export has ended.
set -euo pipefail
LUMOR=${1:?usage: score_export.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"
need python3

start_xserver
HOME_DIR="$E2E_TMP/home"
mkdir -p "$HOME_DIR/演奏记录"
# About five minutes of music: one bundled tune (in C, without ti) ten times over.
TUNE=$(tr -d '\r\n' <"$(dirname "$0")/../../data/scores/小星星.txt")
TUNE=${TUNE%TZ}
SCORE="$HOME_DIR/演奏记录/long.txt"
for i in $(seq 10); do printf '%s\r\n' "$TUNE"; done >"$SCORE"
printf 'TZ\r\n' >>"$SCORE"
LOG="$E2E_TMP/session.jsonl"
start_lumor --home "$HOME_DIR" --log "$LOG"

focus_main_window
WID=$MAIN_WINDOW

# Answers the file dialog that a click on the window's point (x, y) opens with a path.
click_and_answer() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    local dialog
    dialog=$(wait_for_window "$3" 10) || { show_lumor_output; fail "no dialog \"$3\" appeared"; }
    sleep 0.5
    xdotool windowfocus --sync "$dialog" type --delay 5 "$4"
    sleep 0.3
    # A first Return may only close the name completer's list.
    local i
    for i in 1 2 3; do
        xdotool search --onlyvisible --name "$3" >/dev/null 2>&1 || break
        xdotool key Return
        sleep 0.4
    done
}
# The score buttons lie under the score box: 打开 second, 导出 last.
# The open dialog starts in 演奏记录/; xdotool types ASCII reliably, so the name alone.
click_and_answer 785 217 '打开' long.txt
# Opening starts the performance, which keeps the score box focused: 停止 ends it.
xdotool mousemove --window "$WID" 340 151 click 1
sleep 0.3
WAV="$E2E_TMP/long.wav"
click_and_answer 957 217 '导出乐谱' "$WAV"

# The export runs on a worker: the file is not there yet, and a key still plays.
[ ! -e "$WAV" ] || fail "the export had ended at once; the score is too short to see it run"
import -window "$WID" "$E2E_TMP/exporting.png" 2>/dev/null || true
# The keyboard button 键 takes the keys again.
xdotool windowfocus --sync "$WID" mousemove --window "$WID" 376 16 click 1
sleep 0.2
xdotool keydown apostrophe
sleep 0.2
xdotool keyup apostrophe
PLAYED_DURING=$([ -e "$WAV" ] && echo no || echo yes)
for i in $(seq 600); do
    [ -e "$WAV" ] && break
    sleep 0.1
done
[ -s "$WAV" ] || { show_lumor_output; fail "the export wrote no $WAV within 60 s"; }
[ "$PLAYED_DURING" = yes ] || fail "the export ended before the key was pressed"

close_and_expect_exit "$WID"

python3 - "$LOG" "$WAV" <<'PY'
import json, sys, wave
midi = [json.loads(l)["midi"] for l in open(sys.argv[1], encoding="utf-8") if '"midi"' in l]
# The key ' is middle ti (note 71) on the first voice, which the tune never plays there.
if not any(m[0] == 144 and m[1] == 71 and m[2] > 0 for m in midi):
    sys.exit("FAIL: the key pressed during the export did not play")
with wave.open(sys.argv[2]) as w:
    seconds = w.getnframes() / w.getframerate()
if not 300 < seconds < 340:
    sys.exit(f"FAIL: the exported file lasts {seconds:.1f} s, not the score's 320 s")
print(f"exported {seconds:.1f} s")
PY
echo "PASS: score export"
