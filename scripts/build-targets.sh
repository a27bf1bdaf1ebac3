#!/usr/bin/env bash
# Configures a build tree for the fuzz targets (clang, libFuzzer) and builds only the
# targets named. Usage: CC=clang CXX=clang++ scripts/build-targets.sh BUILD_DIR TARGET...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
log="$dir.log"
mkdir -p "$dir"
if [ ! -f "$dir/build.ninja" ]; then
  if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHB_FUZZ=ON -DHB_BENCH=OFF >"$log" 2>&1; then
    cat "$log" >&2; echo "build: configuring $dir failed" >&2; exit 1
  fi
fi
if ! cmake --build "$dir" -j"$(nproc)" --target "$@" >"$log" 2>&1; then
  grep -E "error|Error|FAILED" -A5 "$log" | head -n 200 >&2
  echo "build: building $dir failed (full output: $log)" >&2; exit 1
fi
