#!/usr/bin/env bash
# The installed desktop entry opens the main window: its Exec line, run as a desktop runs it
# (the installed bin/ on PATH, no options), shows the main window, and the window's class is
# the entry's StartupWMClass, so that a desktop files the window under the entry and its icon.
set -euo pipefail
LUMOR=${1:?usage: installed_entry.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"
need cmake xprop

PREFIX="$E2E_TMP/prefix"
cmake --install "$(dirname "$LUMOR")" --prefix "$PREFIX" >"$E2E_TMP/install.log" 2>&1 ||
    { cat "$E2E_TMP/install.log" >&2; fail "cmake --install failed"; }
DESKTOP="$PREFIX/share/applications/lumor.desktop"
EXEC=$(sed -n 's/^Exec=//p' "$DESKTOP")
WMCLASS=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP")
[ -n "$EXEC" ] || fail "the desktop entry has no Exec line"

start_xserver
# The program folder of a user who never ran Lumor.
export XDG_DATA_HOME="$E2E_TMP/data"
read -r -a command <<<"$EXEC"
PATH="$PREFIX/bin:$PATH" "${command[@]}" >>"$E2E_TMP/lumor.out" 2>&1 &
LUMOR_PID=$!
E2E_PIDS+=("$LUMOR_PID")

WID=$(wait_for_window 'Lumor电子琴201801' 30) || { show_lumor_output; fail "\"$EXEC\" showed no main window within 30 s"; }
class=$(xprop -id "$WID" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"$/\2/p')
[ "$class" = "$WMCLASS" ] || fail "the window's class is \"$class\", the entry's StartupWMClass \"$WMCLASS\""
[ -f "$XDG_DATA_HOME/lumor/演奏记录/小星星.txt" ] || fail "the program folder did not get the bundled scores"

sleep 0.5
close_window "$WID"
wait_for_exit "$LUMOR_PID" 20 || fail "lumor did not end after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "lumor ended with status $EXIT_STATUS"
echo "the installed entry's Exec line opened the main window (class $class)"
