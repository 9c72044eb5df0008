#!/usr/bin/env bash
# Saves pictures of the program's windows, taken from the running program on a virtual
# X server with a fresh program folder: the splash window, each tab of the main window,
# the score entry window, the music editor in 2/4 and 4/4, compact mode and the goodbye window.
#   scripts/screenshots.sh OUTDIR [LUMOR]     (LUMOR defaults to build/lumor)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
OUT=${1:?usage: scripts/screenshots.sh OUTDIR [LUMOR]}
LUMOR=${2:-$here/../build/lumor}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable (build it first)" >&2; exit 1; }
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
source "$here/../tests/e2e/support/xsession.bash"

start_xserver
start_lumor --home "$E2E_TMP/home" --screenshot-tour "$OUT"
# Splash 3 s, eight steps of 0.3 s (the editor's two pictures 0.6 s), then the goodbye window
# is clicked away.
if ! wait_for_exit "$LUMOR_PID" 60; then
    show_lumor_output
    fail "lumor did not finish its tour within 60 s"
fi
[ "$EXIT_STATUS" -eq 0 ] || { show_lumor_output; fail "lumor ended with status $EXIT_STATUS"; }
for name in splash main-melody main-chords main-rhythm main-help main-settings score-entry \
    editor-2-4 editor-4-4 main-compact goodbye; do
    [ -s "$OUT/$name.png" ] || { show_lumor_output; fail "no picture $OUT/$name.png"; }
done
echo "pictures in $OUT"
