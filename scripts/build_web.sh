#!/usr/bin/env bash
# Builds the game for the browser: the libraries (scripts/web_deps.sh, cached), then the
# game with Emscripten's toolchain, into a folder of static files (default build-web/):
# index.html, hushabye.js, hushabye.wasm, hushabye.data. Any static host serves it.
#   scripts/build_web.sh [OUT]      HB_JOBS: build jobs; HB_WEB_BUILD: the CMake build folder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
jobs=${HB_JOBS:-2}
source "$root/scripts/web_env.sh"
prefix=$(HB_JOBS=$jobs "$root/scripts/web_deps.sh" | tail -1)
work=${HB_WEB_BUILD:-$root/build-web-cmake}
start=$SECONDS
# CMake keeps what pkg-config said about the last prefix: another prefix starts afresh.
if [ -f "$work/CMakeCache.txt" ] && ! grep -qx "HB_WEB_DEPS_PREFIX:UNINITIALIZED=$prefix" "$work/CMakeCache.txt"; then
  rm -f "$work/CMakeCache.txt"
fi
emcmake cmake -S "$root" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHB_WEB_DEPS_PREFIX="$prefix" \
  ${HB_CMAKE_ARGS:-} >"$work.configure.log" 2>&1 || { cat "$work.configure.log" >&2; exit 1; }
cmake --build "$work" -j "$jobs" --target hushabye
mkdir -p "$out"
cp "$work/app/hushabye.html" "$out/index.html"
cp "$work/app/hushabye.js" "$work/app/hushabye.wasm" "$work/app/hushabye.data" "$out/"
echo "web: built $out in $((SECONDS - start)) s"
ls -l "$out"
