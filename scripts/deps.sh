#!/usr/bin/env bash
# Installs the Debian packages Hushabye builds and runs with. Idempotent: installs
# only what is missing. Without root and without sudo it prints the exact command.
# `deps.sh tools` installs the content tools instead (tools/regenerate only), `deps.sh web`
# what the web build and the browser test need.
# Two runs at once (./test and ./play on a fresh machine) take turns, and a package
# manager busy elsewhere is waited for: HB_DEPS_WAIT seconds at most (default 600).
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config python3 libsdl2-dev libepoxy-dev libgl1-mesa-dri xvfb xauth
  libbullet-dev libopenal-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libstb-dev libfreetype-dev fonts-dejavu-core libglm-dev libgtest-dev libgmock-dev
  libbenchmark-dev libspng-dev libturbojpeg0-dev libvorbis-dev libtinygltf-dev zlib1g-dev
  librecast-dev clang libclang-rt-14-dev clang-format)
# The content generators of tools/ (not needed to build, play or test).
if [ "${1:-}" = tools ]; then packages=(python3 sox libsox-fmt-all imagemagick espeak-ng fonts-gnutypewriter fonts-ebgaramond blender python3-numpy); fi
# The web build (scripts/build_web.sh): Emscripten on the system node, the tools that
# unpack Debian's source packages for its libraries and the native packages whose
# versions those sources must match; the browser test and the web benchmark (ctest -L
# web, bench/web_bench.py): headless Chromium driven over its DevTools protocol; brotli
# measures the compressed download.
if [ "${1:-}" = web ]; then packages=(python3 chromium python3-websocket brotli emscripten nodejs node-acorn
  dpkg-dev cmake ninja-build fonts-dejavu-core libbullet-dev libfreetype-dev libspng-dev zlib1g-dev
  libturbojpeg0-dev libogg-dev libvorbis-dev librecast-dev libsdl2-dev libstb-dev libtinygltf-dev libglm-dev
  nlohmann-json3-dev); fi
wait_max=${HB_DEPS_WAIT:-600}
case $wait_max in ''|*[!0-9]*) echo "deps: HB_DEPS_WAIT must be a whole number of seconds, got \"$wait_max\"" >&2; exit 2;; esac

find_missing() {
  missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then sudo="sudo"
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: run as root:  $line" >&2
  exit 1
fi

# One of our own runs at a time; the one that waited finds the packages the other put in.
start=$SECONDS
exec 9>"${HB_DEPS_LOCK:-${TMPDIR:-/tmp}/hushabye-deps.lock}"
if ! flock -n 9; then
  echo "deps: another deps.sh is installing packages; waiting for it (at most ${wait_max} s)"
  if ! flock -w "$wait_max" 9; then
    echo "deps: the other installation still runs after ${wait_max} s; try again when it ends, or:  $line" >&2
    exit 1
  fi
  find_missing
  [ ${#missing[@]} -eq 0 ] && exit 0
fi

# apt-get, retried while another package manager (an update elsewhere) holds its lock.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt() {
  local said=""
  while true; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=10 "$@" >"$log" 2>&1; then return 0; fi
    if ! grep -qiE "could not get lock|unable to lock|is another process using it" "$log"; then return 1; fi
    if [ $((SECONDS - start)) -ge "$wait_max" ]; then
      echo "deps: the package manager stayed locked for ${wait_max} s:" >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "deps: the package manager is busy (another apt-get or dpkg); waiting for it (at most ${wait_max} s)"
      said=1
    fi
    sleep "${HB_DEPS_RETRY:-5}"
  done
}
echo "deps: installing ${missing[*]}"
if ! { apt update && apt install -y --no-install-recommends "${missing[@]}"; }; then
  cat "$log" >&2
  echo "deps: installation failed; try:  $line" >&2
  exit 1
fi
