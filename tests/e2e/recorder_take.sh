#!/usr/bin/env bash
# The recorder panel of the real main window under a virtual X server (sound on the null
# device): a take of three keys between 录音 and 停止, saved as an MP3 through the save dialog,
# then played back from the play list. The log shows the media commands; the MP3 decodes with
# mpg123 to the take's length, and the notes are in it.
set -euo pipefail
LUMOR=${1:?usage: recorder_take.sh PATH_TO_LUMOR}
[ -x "$LUMOR" ] || { echo "FAIL: $LUMOR is not an executable" >&2; exit 1; }
source "$(dirname "$0")/support/xsession.bash"
need python3

start_xserver
LOG="$E2E_TMP/session.jsonl"
HOME_DIR="$E2E_TMP/home"
OUT="$E2E_TMP/takes"
mkdir -p "$OUT"
start_lumor --home "$HOME_DIR" --log "$LOG"

focus_main_window
WID=$MAIN_WINDOW

# The recorder frame stands at (580, 11): 录音, 播放, 停止 from (592, 31), 34 apart; 保存 at
# (742, 31); the play list below them from (588, 93) once a command label was hovered.
click() {
    xdotool mousemove --window "$WID" "$1" "$2" click 1
    sleep 0.3
}
click 608 40  # 录音
# The keyboard button 键 takes the keys again.
click 376 16
for key in g h j; do
    xdotool keydown "$key"
    sleep 0.4
    xdotool keyup "$key"
    sleep 0.2
done
sleep 0.5
click 676 40  # 停止
[ -s "$HOME_DIR/temp.wav" ] || { show_lumor_output; fail "停止 left no take in $HOME_DIR/temp.wav"; }

click 758 40  # 保存
DIALOG=$(wait_for_window '保存录音文件' 10) || { show_lumor_output; fail "the save dialog did not appear"; }
sleep 0.5
xdotool windowfocus --sync "$DIALOG" key ctrl+a type --delay 5 "$OUT/take.mp3"
sleep 0.3
# A first Return may only close the name completer's list.
for i in 1 2 3; do
    xdotool search --onlyvisible --name '保存录音文件' >/dev/null 2>&1 || break
    xdotool key Return
    sleep 0.4
done
# The encoder's completion box closes itself after 5 s; the play list is rebuilt with it.
wait_for_window '成功' 30 >/dev/null || { show_lumor_output; fail "no completion box after the MP3 save"; }
for i in $(seq 100); do
    xdotool search --onlyvisible --name '成功' >/dev/null 2>&1 || break
    sleep 0.1
done
[ -s "$OUT/take.mp3" ] || { show_lumor_output; fail "the save wrote no $OUT/take.mp3"; }

xdotool windowfocus --sync "$WID" || true
xdotool mousemove --window "$WID" 608 40  # hovering 录音 shows the play list
sleep 0.3
click 640 101  # its first entry, the take
sleep 1.5

close_and_expect_exit "$WID"

python3 - "$LOG" "$HOME_DIR/temp.wav" "$OUT/take.mp3" <<'PY'
import ctypes, json, sys, wave

log, take, mp3 = sys.argv[1:4]
records = [json.loads(line) for line in open(log, encoding="utf-8")]
mci = [(r["t"], r["mci"]) for r in records if "mci" in r]
commands = [c for _, c in mci]
errors = []

def index(pred, start=0):
    for i in range(start, len(commands)):
        if pred(commands[i]):
            return i
    return None

record = index(lambda c: c == "record NOWMUSIC")
if record is None or index(lambda c: c == "record NOWMUSIC overwrite ", record) != record + 1:
    errors.append("no \"record NOWMUSIC\" followed by \"record NOWMUSIC overwrite \"")
stop = index(lambda c: c == "stop NOWMUSIC", record or 0)
save = index(lambda c: c == "save NOWMUSIC " + take, stop or 0)
if stop is None or save is None:
    errors.append(f"no \"stop NOWMUSIC\" then \"save NOWMUSIC {take}\" after the record")
opened = index(lambda c: c.startswith("open ") and mp3 in c and " alias NOWMUSIC" in c
               and " type MPEGVideo" in c, save or 0)
if opened is None:
    errors.append(f"the take {mp3} was not opened as MPEGVideo on NOWMUSIC")
elif index(lambda c: c == "play NOWMUSIC", opened) is None:
    errors.append("the opened take was not played")

with wave.open(take) as w:
    if (w.getframerate(), w.getnchannels(), w.getsampwidth()) != (44100, 2, 2):
        errors.append(f"temp.wav is {w.getframerate()} Hz, {w.getnchannels()} channels")
    take_frames = w.getnframes()
if record is not None and stop is not None:
    wall = (mci[stop][0] - mci[record][0]) / 1000
    if abs(take_frames / 44100 - wall) > 0.3:
        errors.append(f"the take lasts {take_frames / 44100:.2f} s, the recording {wall:.2f} s")

# Decoded as a player would, with mpg123 (gapless: the encoder's delay and padding trimmed).
m = ctypes.cdll.LoadLibrary("libmpg123.so.0")
m.mpg123_new.restype = ctypes.c_void_p
m.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
m.mpg123_open.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
m.mpg123_getformat.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_long),
                               ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
m.mpg123_read.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                          ctypes.POINTER(ctypes.c_size_t)]
m.mpg123_close.argtypes = [ctypes.c_void_p]
m.mpg123_delete.argtypes = [ctypes.c_void_p]
m.mpg123_init()
err = ctypes.c_int()
h = m.mpg123_new(None, ctypes.byref(err))
if not h or m.mpg123_open(h, mp3.encode()) != 0:
    sys.exit(f"FAIL: mpg123 cannot open {mp3}")
rate, channels, encoding = ctypes.c_long(), ctypes.c_int(), ctypes.c_int()
m.mpg123_getformat(h, ctypes.byref(rate), ctypes.byref(channels), ctypes.byref(encoding))
pcm = bytearray()
buf = (ctypes.c_ubyte * 65536)()
done = ctypes.c_size_t()
while True:
    r = m.mpg123_read(h, buf, len(buf), ctypes.byref(done))
    pcm += bytes(buf[:done.value])
    if r == -11:  # a new format: read on
        continue
    if r != 0:
        break
m.mpg123_close(h)
m.mpg123_delete(h)
if (rate.value, channels.value, encoding.value) != (44100, 2, 0xD0):
    errors.append(f"the MP3 decodes to {rate.value} Hz, {channels.value} channels")
samples = memoryview(bytes(pcm)).cast("h")
frames = len(samples) // 2
if frames != take_frames:
    errors.append(f"the MP3 decodes to {frames} frames, the take has {take_frames}")
peak = max((abs(s) for s in samples), default=0)
if peak < 1000:
    errors.append(f"the MP3 is silent (peak {peak})")

if errors:
    print("FAIL: " + "\nFAIL: ".join(errors), file=sys.stderr)
    print(f"media commands: {commands}", file=sys.stderr)
    sys.exit(1)
print(f"ok: a take of {take_frames / 44100:.2f} s, its MP3 {frames} frames, peak {peak}")
PY
echo "PASS: recorder take"
