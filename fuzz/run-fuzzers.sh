#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while, several at once.
# Usage: fuzz/run-fuzzers.sh [SECONDS_PER_TARGET] [PARALLEL] [TARGET...]
#   SECONDS_PER_TARGET  default 30
#   PARALLEL            targets run at the same time, default the cores (2 to 8)
#   TARGET...           only these targets (names as in fuzz/*_fuzz.cpp), default all
# Fails when a target crashes, hangs on one input (-timeout), runs out of memory
# (-rss_limit_mb) or a sanitizer reports; the input that did it is kept in
# build-fuzz/artifacts/<target>/ and the log in build-fuzz/logs/<target>.log.
# Seeds: fuzz/corpus/<target>/ (committed), plus tests/fixtures/dirw for the targets
# that read listings. New inputs found go to build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
# Each target is one single-threaded process: as many at once as there are cores, at
# least two, at most eight.
cores=$(nproc)
default_parallel=$(( cores < 2 ? 2 : cores ))
(( default_parallel > 8 )) && default_parallel=8
parallel=${2:-$default_parallel}
shift $(( $# < 2 ? $# : 2 ))
build=${QRB_FUZZ_BUILD:-build-fuzz}
# The targets work in a temporary folder of their own, so every path they get is absolute.
[[ $build = /* ]] || build="$PWD/$build"
src=$PWD

if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
fi
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$parallel"

if (( $# )); then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Extra seed folders for a target, besides its own.
extra_seeds() {
  case "$1" in
    *listing*|*numbering*|*inbound*) echo tests/fixtures/dirw ;;
  esac
}

mkdir -p "$build/logs"
# The boards live in memory when the host has a tmpfs for it: the whole-run targets do
# dozens of file operations per input.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
run_target() {
  local t=$1
  local work="$build/corpus/$t" artifacts="$build/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  local seeds=()
  [[ -d $src/fuzz/corpus/$t ]] && seeds+=("$src/fuzz/corpus/$t")
  local extra
  extra=$(extra_seeds "$t")
  [[ -n $extra ]] && seeds+=("$src/$extra")
  # ASAN/UBSAN stop at the first report; a leak is a report too.
  local rc=0
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "${seeds[@]}" \
    >"$build/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$build/logs/$t.rc"
}

status=0
running=0
started=()
for t in "${targets[@]}"; do
  if [[ ! -x $build/bin/$t ]]; then
    echo "no such target: $t" >&2
    status=1
    continue
  fi
  rm -f "$build/logs/$t.rc"
  run_target "$t" &
  started+=("$t")
  running=$((running + 1))
  if (( running >= parallel )); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

for t in "${started[@]}"; do
  rc=$(cat "$build/logs/$t.rc" 2>/dev/null || echo missing)
  if [[ $rc == 0 ]]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
    echo "ok    $t ($runs inputs)"
  else
    echo "FAIL  $t (status $rc; log $build/logs/$t.log, input in $build/artifacts/$t/)"
    grep -E -m5 'ERROR|runtime error|fuzz property|SUMMARY|Test unit written' "$build/logs/$t.log" | sed 's/^/      /' || true
    status=1
  fi
done
exit "$status"
