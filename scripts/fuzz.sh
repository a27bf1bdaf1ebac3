#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each for a while on
# its seed corpus (tests/fuzz/corpus/<name>/). New inputs go to a scratch folder, so
# the seeds stay as committed; a crash leaves its input in build-fuzz/crashes/.
# Usage: scripts/fuzz.sh [seconds per target, default 10] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}; shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene prefs image sound options iconlist script analytics)
dir=${HB_FUZZ_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ "$root/scripts/build-targets.sh" "$dir" "${targets[@]/#/fuzz_}"
mkdir -p "$dir/crashes"
status=0
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  echo "fuzz: $t for ${seconds}s"
  # The preferences and analytics targets save with fsync: a memory file system keeps that fast.
  shm=; [ -d /dev/shm ] && shm=/dev/shm
  if ! TMPDIR=${shm:-${TMPDIR:-/tmp}} ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
       "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=1048576 \
       -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" "$work" "$root/tests/fuzz/corpus/$t" \
       >"$dir/fuzz_$t.log" 2>&1; then
    tail -n 40 "$dir/fuzz_$t.log" >&2
    echo "fuzz: $t found a fault (input in $dir/crashes/)" >&2
    status=1
  fi
  grep -E "stat::number_of_executed_units" "$dir/fuzz_$t.log" | sed "s/^/fuzz: $t /" || true
  rm -rf "$work"
done
exit $status
