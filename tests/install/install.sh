#!/usr/bin/env bash
# The program as `cmake --install` leaves it in a prefix of its own: the desktop entry and the
# metainfo validate, the icons are there at their sizes, and the installed program runs without
# a display from its own data (a fresh program folder gets the bundled scores, the demo session
# and the demo render sound exactly as the build tree's program does), also after the prefix
# has been moved.
set -euo pipefail
CMAKE=${1:?usage: install.sh CMAKE BUILD_DIR}
BUILD=${2:?usage: install.sh CMAKE BUILD_DIR}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/lumor-install.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in desktop-file-validate appstreamcli python3 cmp; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/setup.sh installs it)"
done
unset DISPLAY WAYLAND_DISPLAY

PREFIX="$TMP/a prefix"
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log" 2>&1 ||
    { cat "$TMP/install.log" >&2; fail "cmake --install failed"; }
SHARE="$PREFIX/share"

# --- The files, where a desktop looks for them.
[ -x "$PREFIX/bin/lumor" ] || fail "no bin/lumor"
for f in applications/lumor.desktop icons/hicolor/scalable/apps/lumor.svg \
    metainfo/io.github.lumor.Lumor.metainfo.xml lumor/demo/小星星.script; do
    [ -f "$SHARE/$f" ] || fail "share/$f was not installed"
done
python3 - "$SHARE/icons/hicolor" <<'PY' || fail "the PNG icons are not at their sizes"
import struct, sys
for size in (48, 128, 256):
    path = f"{sys.argv[1]}/{size}x{size}/apps/lumor.png"
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
        sys.exit(f"{path} is not a {size}×{size} PNG")
PY

# --- The desktop entry and the metainfo.
DESKTOP="$SHARE/applications/lumor.desktop"
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate refused lumor.desktop"
entry() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(entry Name)" = "Lumor电子琴" ] || fail "the entry's Name is \"$(entry Name)\""
[ "$(entry Exec)" = "lumor" ] || fail "the entry's Exec is \"$(entry Exec)\""
[ "$(entry Icon)" = "lumor" ] || fail "the entry's Icon is \"$(entry Icon)\""
for category in Audio Music; do
    case ";$(entry Categories)" in *";$category;"*) ;; *) fail "the entry is not in $category: $(entry Categories)" ;; esac
done
METAINFO="$SHARE/metainfo/io.github.lumor.Lumor.metainfo.xml"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli refused the metainfo"
# The whole tree: the metainfo's launchable is the installed desktop entry, its icon there.
appstreamcli validate-tree --no-net "$PREFIX" || fail "appstreamcli refused the installed tree"
version=$("$PREFIX/bin/lumor" --version) || fail "lumor --version failed"
release=$(python3 - "$METAINFO" <<'PY'
import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("releases/release").get("version"))
PY
)
[ "$version" = "lumor $release" ] || fail "lumor --version says \"$version\", the metainfo's newest release is $release"

# --- A headless session in a fresh program folder, from the installed data: a score added
# there (and in no source tree) reaches the program folder with the bundled ones.
printf 'KC8KE8KG8TZ\r\n' >"$SHARE/lumor/scores/只在安装里.txt"
session() {  # LUMOR HOME WAV: the bundled demo session, rendered
    "$1" script --home "$2" --wav "$3" "$PREFIX/share/lumor/demo/小星星.script"
}
session "$PREFIX/bin/lumor" "$TMP/home" "$TMP/installed.wav" >"$TMP/session.jsonl" 2>"$TMP/session.err" ||
    { cat "$TMP/session.err" >&2; fail "the installed program's session failed"; }
grep -q '"text":"KC8KC8KG8KG8KA8KA8KG16' "$TMP/session.jsonl" || fail "the session wrote no score"
for f in "$PREFIX"/share/lumor/scores/*.txt; do
    cmp -s "$f" "$TMP/home/演奏记录/$(basename "$f")" ||
        fail "the fresh program folder did not get the bundled $(basename "$f")"
done
session "$BUILD/lumor" "$TMP/home-build" "$TMP/build.wav" >/dev/null 2>"$TMP/session.err" ||
    { cat "$TMP/session.err" >&2; fail "the build tree's session failed"; }
cmp -s "$TMP/installed.wav" "$TMP/build.wav" ||
    fail "the installed program's session sounds other than the build tree's"

# --- The demo render (the bundled score 小星星, read from the data folder), after a move.
mv "$PREFIX" "$TMP/moved"
wav=$("$TMP/moved/bin/lumor" demo --home "$TMP/home-demo" 2>"$TMP/demo.err") ||
    { cat "$TMP/demo.err" >&2; fail "the moved installation's demo failed"; }
build_wav=$("$BUILD/lumor" demo --home "$TMP/home-demo-build" 2>"$TMP/demo.err") ||
    { cat "$TMP/demo.err" >&2; fail "the build tree's demo failed"; }
cmp -s "$wav" "$build_wav" || fail "the moved installation's demo sounds other than the build tree's"
echo "installed into a prefix, validated, ran a session and the demo from there"
