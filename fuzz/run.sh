#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS seconds, each from its committed seeds
# (fuzz/corpus/<target>/) into a scratch corpus under BUILD_DIR, then prints one line per
# target with its execution count and whether it found a fault. WORKERS processes per target.
# Findings go to BUILD_DIR/findings/<target>/, logs to BUILD_DIR/logs/<target>/.
# Usage: fuzz/run.sh [BUILD_DIR] [SECONDS] [WORKERS] [TARGET...] (every target when none is
# named); exits 1 when a target found a fault.
set -u
build=$(cd "${1:-build-fuzz}" && pwd) || exit 2
seconds=${2:-60}
workers=${3:-1}
shift $(($# < 3 ? $# : 3))
source_dir=$(cd "$(dirname "$0")" && pwd)
targets=${*:-$(cd "$source_dir" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
# The file readers write one file per input: on a memory file system when there is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

for t in $targets; do
  [ -x "$build/fuzz/$t" ] || { echo "$t: not built ($build/fuzz/$t)"; exit 2; }
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs/$t"
  rm -f "$build/logs/$t"/fuzz-*.log
  # Inputs up to 1 MB, with the target's own dictionary or JSON's.
  dict="$source_dir/dict/$t.dict"
  [ -f "$dict" ] || dict="$source_dir/dict/json.dict"
  ( cd "$build/logs/$t" &&
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -max_len=1048576 -dict="$dict" -rss_limit_mb=4096 \
      -jobs="$workers" -workers="$workers" -artifact_prefix="$build/findings/$t/" \
      "$build/corpus/$t" "$source_dir/corpus/$t" >/dev/null 2>&1 ) &
done
wait

found=0
for t in $targets; do
  runs=0
  for log in "$build/logs/$t"/fuzz-*.log; do
    [ -f "$log" ] || continue
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
    [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    runs=$((runs + ${n:-0}))
  done
  findings=$(ls "$build/findings/$t" 2>/dev/null)
  if [ -n "$findings" ]; then
    found=1
    echo "$t: $runs runs, FINDING: $(echo "$findings" | sed "s|^|$build/findings/$t/|" | tr '\n' ' ')"
  else
    echo "$t: $runs runs, no finding"
  fi
done
exit $found
