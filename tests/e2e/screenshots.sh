#!/usr/bin/env bash
# Runs the screenshot tour into a temporary folder and checks that every picture is a
# real picture of its window: a PNG of the window's size with more than a few colours.
set -euo pipefail
LUMOR=${1:?usage: screenshots.sh PATH_TO_LUMOR}
here=$(cd "$(dirname "$0")" && pwd)
command -v identify >/dev/null 2>&1 || { echo "FAIL: identify (ImageMagick) is not installed" >&2; exit 1; }
OUT=$(mktemp -d "${TMPDIR:-/tmp}/lumor-shots.XXXXXX")
trap 'rm -rf "$OUT"' EXIT

bash "$here/../../scripts/screenshots.sh" "$OUT" "$LUMOR"

failed=0
check() {
    local name=$1 width=$2 height=$3 min_colours=$4 info
    info=$(identify -format '%m %w %h %k' "$OUT/$name.png" 2>&1) || {
        echo "FAIL: $name.png is not a picture: $info" >&2
        failed=1
        return
    }
    read -r format w h colours <<<"$info"
    if [ "$format" != PNG ]; then
        echo "FAIL: $name.png is $format, not PNG" >&2
        failed=1
    fi
    if [ -n "$width" ] && { [ "$w" -ne "$width" ] || [ "$h" -ne "$height" ]; }; then
        echo "FAIL: $name.png is $w x $h, expected $width x $height" >&2
        failed=1
    fi
    if [ "$colours" -lt "$min_colours" ]; then
        echo "FAIL: $name.png has only $colours colours" >&2
        failed=1
    fi
}
check splash 360 360 100
check goodbye 499 253 2
for tab in melody chords rhythm help settings; do check "main-$tab" "" "" 50; done
check score-entry 720 440 50
# The music editor's width follows its time signature.
check editor-2-4 753 588 50
check editor-4-4 940 588 50
check main-compact "" "" 50
# The compact window is smaller than the normal one.
normal=$(identify -format '%w' "$OUT/main-melody.png")
compact=$(identify -format '%w' "$OUT/main-compact.png")
if [ "$compact" -ge "$normal" ]; then
    echo "FAIL: the compact picture ($compact px wide) is not narrower than the normal one ($normal px)" >&2
    failed=1
fi
[ "$failed" -eq 0 ] && echo "ok: every picture checked"
exit "$failed"
