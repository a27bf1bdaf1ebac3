# Sourced by the web build scripts: Emscripten from Debian runs its JavaScript tools on the
# system node, which finds Debian's node modules (acorn, ...) only through NODE_PATH.
if [ -z "${NODE_PATH:-}" ]; then
  NODE_PATH=$(dirname "$(dirname "$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$')")" 2>/dev/null || true)
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
fi
if ! command -v emcc >/dev/null; then
  echo "web: emscripten is missing; scripts/deps.sh web installs it" >&2
  exit 1
fi
