#!/usr/bin/env bash
# Configures and builds one build tree, or only one target of it:
# scripts/build.sh DIR [--target TARGET] [cmake options...]
set -euo pipefail
dir=$1; shift
target=()
if [ "${1:-}" = --target ]; then target=(--target "$2"); shift 2; fi
cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${target[@]}"
