#!/usr/bin/env bash
# Installs the Debian packages Hushabye builds and runs with. Idempotent: installs
# only what is missing. Without root and without sudo it prints the exact command.
# `deps.sh tools` installs the content tools instead (tools/regenerate only).
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config python3 libsdl2-dev libepoxy-dev libgl1-mesa-dri xvfb xauth
  libbullet-dev libopenal-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
  libstb-dev libfreetype-dev fonts-dejavu-core libglm-dev libgtest-dev libgmock-dev
  libbenchmark-dev libspng-dev libturbojpeg0-dev libvorbis-dev libtinygltf-dev zlib1g-dev
  librecast-dev clang libclang-rt-14-dev)
# The content generators of tools/ (not needed to build, play or test).
if [ "${1:-}" = tools ]; then packages=(python3 sox libsox-fmt-all); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then sudo="sudo"
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: run as root:  $line" >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
log=$(mktemp)
if ! { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "deps: installation failed; try:  $line" >&2
  exit 1
fi
rm -f "$log"
