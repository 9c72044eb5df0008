#!/usr/bin/env bash
# Installs the Debian packages Lumor builds and runs with, when any is missing.
# Used by ./run and ./test; safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev
  libfluidsynth-dev libglib2.0-dev fluidsynth fluid-soundfont-gm timgm6mb-soundfont
  libsdl2-dev libasound2-dev libsndfile1-dev libmpg123-dev libmp3lame-dev lame
  googletest libgtest-dev libgmock-dev
  fonts-wqy-microhei fonts-arphic-ukai
  xvfb xauth xdotool x11-utils imagemagick python3
  desktop-file-utils appstream
)
# Further packages a caller needs (scripts/fuzz.sh: clang and its sanitizer runtimes).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "These Debian packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
