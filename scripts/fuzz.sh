#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs each for SECONDS (default 60) on its own
# corpus, seeded from fuzz/seeds, the bundled files in data/ and the findings kept in
# fuzz/regressions. Prints the executions of each target and what it found; exits 1 on a
# finding (kept in build-fuzz/findings/TARGET/).
#
#   scripts/fuzz.sh [SECONDS]
#
# FUZZ_TARGETS="script score_reader"  only these targets
# FUZZ_PARALLEL=N                     targets run at once (default: the cores less six, at least 1)
# FUZZ_FORKS="N" or "script=4 ..."     processes per target, or for the targets named
#                                     (default 1): each a whole libFuzzer run on the target's
#                                     corpus, taking in what the others add to it
# FUZZ_TIMEOUT=S                      seconds an input may run before it counts as a hang
#                                     (default 5). libFuzzer measures wall time: for a run
#                                     that may be paused (SIGSTOP), give more than the pause
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac
timeout=${FUZZ_TIMEOUT:-5}

# clang and its sanitizer and libFuzzer runtimes, installed like every other package.
if ! command -v clang++ >/dev/null 2>&1; then "$root/scripts/setup.sh" clang; fi
major=$(clang++ -dumpversion | cut -d. -f1)
"$root/scripts/setup.sh" clang "libclang-rt-$major-dev"

all_targets=(settings_file app_settings score_reader rhythm_file template_library editor_file
  score_import script media_command midi_file midi_input)
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"
cores=$(nproc)
parallel=${FUZZ_PARALLEL:-$((cores > 6 ? cores - 6 : 1))}
# The processes for target $1.
forks_of() {
  local n=1 entry
  for entry in ${FUZZ_FORKS:-}; do
    case $entry in
      "$1="*) n=${entry#*=} ;;
      *=*) ;;
      *) n=$entry ;;
    esac
  done
  echo "$n"
}

# The longest input worth trying for each format.
max_len() {
  case $1 in
    settings_file | app_settings | script) echo 4096 ;;
    rhythm_file | media_command) echo 1024 ;;
    midi_input) echo 4096 ;;
    editor_file | template_library) echo 16384 ;;
    midi_file) echo 32768 ;;
    *) echo 8192 ;;
  esac
}
# The bundled files that are inputs of a target.
bundled() {
  case $1 in
    score_reader | score_import) echo "$root/data/scores" ;;
    script) echo "$root/data/demo" ;;
  esac
}

build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS="-O1 -g" -DCMAKE_CXX_FLAGS="-O1 -g" -DLUMOR_FUZZ=ON >/dev/null
cmake --build "$build" -j"$cores" --target "${targets[@]/#/fuzz_}"

# Readers that write files do so on a memory file system when there is one: a sync there
# costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp

run_target() {
  local t=$1 corpus=$build/corpus/$1 findings=$build/findings/$1 log=$build/logs/$1.log
  mkdir -p "$corpus" "$findings" "$build/logs"
  local inputs=("$corpus" "$root/fuzz/seeds/$t")
  local extra
  extra=$(bundled "$t")
  [ -n "$extra" ] && inputs+=("$extra")
  [ -d "$root/fuzz/regressions/$t" ] && inputs+=("$root/fuzz/regressions/$t")
  # Several processes are separate runs rather than libFuzzer's -fork, whose jobs start the
  # target afresh every few seconds to minutes: a target whose start-up is a whole program
  # ran at half its pace that way. Each has its own log; what one adds to the corpus, the
  # others read in (-reload).
  local forks k
  forks=$(forks_of "$t")
  rm -f "$build/logs/$t".*.log
  for ((k = 1; k <= forks; k++)); do
    [ "$forks" -gt 1 ] && log=$build/logs/$t.$k.log
    (cd "$findings" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" \
      -max_len="$(max_len "$t")" -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$findings/" "${inputs[@]}") >"$log" 2>&1 || true &
  done
  wait
}

echo "Fuzzing ${targets[*]} for $seconds s each, $parallel at once${FUZZ_FORKS:+, processes: $FUZZ_FORKS}"
running=0
for t in "${targets[@]}"; do
  rm -f "$build/findings/$t"/{crash,leak,timeout,oom,slow-unit}-*
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

# Executions: the sum of the processes' final statistics; exec/s, that of each process.
found=0
printf '%-18s %14s %10s  %s\n' target executions exec/s findings
for t in "${targets[@]}"; do
  logs=("$build/logs/$t.log")
  [ "$(forks_of "$t")" -gt 1 ] && logs=("$build/logs/$t".*.log)
  execs=$(cat "${logs[@]}" | grep -oE 'stat::number_of_executed_units: [0-9]+' |
    awk '{ n += $2 } END { if (NR) print n }' || true)
  rate=$(cat "${logs[@]}" | grep -oE 'stat::average_exec_per_sec: +[0-9]+' | awk '{ print $2 }' |
    paste -sd/ - || true)
  mapfile -t hits < <(find "$build/findings/$t" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
  printf '%-18s %14s %10s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${#hits[@]}"
  if [ "${#hits[@]}" -gt 0 ]; then
    found=1
    printf '    %s\n' "${hits[@]}"
    cat "${logs[@]}" |
      grep -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|broken:' |
      sed 's/^/    /' || true
  fi
done
[ "$found" -eq 0 ] || { echo "Findings: see build-fuzz/logs/ and build-fuzz/findings/" >&2; exit 1; }
