#!/usr/bin/env bash
# Configures and builds one build tree quietly; prints the build output only on failure.
# Usage: scripts/build.sh BUILD_DIR [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
log="$dir.log"
mkdir -p "$dir"
if [ ! -f "$dir/build.ninja" ]; then
  if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$log" 2>&1; then
    cat "$log" >&2; echo "build: configuring $dir failed" >&2; exit 1
  fi
fi
if ! cmake --build "$dir" -j"${HB_JOBS:-$(nproc)}" >"$log" 2>&1; then
  grep -E "error|Error|FAILED" -A5 "$log" | head -n 200 >&2
  echo "build: building $dir failed (full output: $log)" >&2; exit 1
fi
