#!/usr/bin/env bash
# Runs the fuzz targets of a fuzzing build, each for SECONDS, as many at once as there are cores
# (VELQUOR_FUZZ_JOBS to change). Each target's corpus grows in BUILD_DIR/fuzz-runs/corpus/<name>,
# seeded from fuzz/corpus/<name>; inputs that break a target land in BUILD_DIR/fuzz-runs/findings/<name>.
# Prints one line per target and fails when any target found something.
#   usage: tools/fuzz.sh BUILD_DIR SECONDS [name...]     (names without "fuzz_")
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
secs=$2
shift 2
work=$build/fuzz-runs
mkdir -p "$work"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do
    [ -x "$f" ] && [ -f "$f" ] && names+=("$(basename "$f" | sed 's/^fuzz_//')")
  done
fi

# Qt keeps caches until exit; leak reports would be about those.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local name=$1 corpus=$work/corpus/$1 findings=$work/findings/$1
  mkdir -p "$corpus" "$findings"
  cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  local rc=0
  "$build/fuzz/fuzz_$name" -max_total_time="$secs" -print_final_stats=1 -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$findings"/ "$corpus" >"$work/$name.log" 2>&1 || rc=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  local found
  found=$(find "$findings" -type f | wc -l)
  printf '%-16s %6ss %12s runs  corpus %5s  findings %s%s\n' "$name" "$secs" "${execs:-?}" \
    "$(find "$corpus" -type f | wc -l)" "$found" "$([ $rc -ne 0 ] && echo "  (exit $rc, see $work/$name.log)")"
  [ "$rc" -eq 0 ] && [ "$found" -eq 0 ]
}

jobs=${VELQUOR_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
status=0
running=0
for n in "${names[@]}"; do
  run_one "$n" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
