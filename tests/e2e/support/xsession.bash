# Helpers for tests that drive the real window on a private virtual X server.
# Source it, then call start_xserver; everything started here is cleaned up on exit.

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/lumor-e2e.XXXXXX")
E2E_PIDS=()
XVFB_PID=""

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh installs it)"
    done
}

# Starts Xvfb on a free display and points DISPLAY at it. The tests run side by side: X
# servers looking for a free display at the same moment can take each other's, so they start
# one at a time (a lock held until the display answers).
start_xserver() {
    need Xvfb xdotool python3 flock
    local fd_file="$E2E_TMP/display" lock
    exec {lock}>"${TMPDIR:-/tmp}/lumor-e2e-xvfb.lock"
    flock "$lock"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd_file" {lock}>&- \
        2>"$E2E_TMP/xvfb.log" &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$fd_file" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
        sleep 0.05
    done
    [ -s "$fd_file" ] || fail "Xvfb reported no display within 5 s"
    export DISPLAY=":$(head -n1 "$fd_file")"
    for i in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdotool getdisplaygeometry >/dev/null 2>&1 ||
        fail "Xvfb on $DISPLAY does not answer: $(cat "$E2E_TMP/xvfb.log")"
    exec {lock}>&-
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# Starts lumor in the background with the given arguments; its pid goes to LUMOR_PID.
start_lumor() {
    "$LUMOR" "$@" >>"$E2E_TMP/lumor.out" 2>&1 &
    LUMOR_PID=$!
    E2E_PIDS+=("$LUMOR_PID")
}

# Prints the id of the first visible window whose title matches, waiting up to $2 s.
wait_for_window() {
    local name=$1 seconds=$2 wid="" i
    for i in $(seq $((seconds * 10))); do
        wid=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && { echo "$wid"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 s for process $1 to end; its exit status goes to EXIT_STATUS.
wait_for_exit() {
    local pid=$1 seconds=$2 i
    for i in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            EXIT_STATUS=0
            wait "$pid" || EXIT_STATUS=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Asks a window to close the way a window manager does when its close box is clicked
# (a WM_DELETE_WINDOW message); there is no window manager on the virtual server.
close_window() {
    python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}

# Waits up to 30 s for lumor's main window (the splash shows for 3 s before it), focuses it
# and puts its id in MAIN_WINDOW.
focus_main_window() {
    MAIN_WINDOW=$(wait_for_window 'Lumor电子琴201801' 30) ||
        { show_lumor_output; fail "the main window did not appear within 30 s"; }
    sleep 0.5
    xdotool windowfocus --sync "$MAIN_WINDOW" || fail "could not focus the main window"
    sleep 0.3
}

# Closes window $1 (lumor's main window) as its close box would and fails unless lumor then
# ends within 20 s (its goodbye window ends the program 4 s after it shows) with status 0.
close_and_expect_exit() {
    close_window "$1" || fail "could not send the close request"
    if ! wait_for_exit "$LUMOR_PID" 20; then
        show_lumor_output
        fail "lumor did not end within 20 s after its window was closed"
    fi
    [ "$EXIT_STATUS" -eq 0 ] || { show_lumor_output; fail "lumor ended with status $EXIT_STATUS"; }
}

# Prints what lumor wrote to its standard streams, for a failure's context.
show_lumor_output() {
    [ -s "$E2E_TMP/lumor.out" ] && { echo "--- lumor output:" >&2; tail -n 40 "$E2E_TMP/lumor.out" >&2; }
    return 0
}
