#!/usr/bin/env bash
# The layout check: every C++ file of the tree must read as .clang-format lays it out.
# Names each file that differs and exits 1; `scripts/check_format.sh --fix` rewrites them.
#   scripts/check_format.sh [--fix] [tree]   (default: the repository this script is in)
set -euo pipefail
fix=""
if [ "${1:-}" = --fix ]; then fix=1; shift; fi
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
command -v clang-format >/dev/null || { echo "format: clang-format is missing (scripts/deps.sh installs it)" >&2; exit 2; }
[ -f "$root/.clang-format" ] || { echo "format: $root/.clang-format is missing" >&2; exit 2; }
cd "$root"
# The files git knows (tracked or new, ignored ones left out); a tree without git: every
# C++ file outside the build folders.
if git rev-parse --show-toplevel 2>/dev/null | grep -qxF "$root"; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find . -path './build*' -prune -o -path './.git' -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
fi
if [ -n "$fix" ]; then
  [ ${#files[@]} -eq 0 ] || clang-format -i "${files[@]}"
  exit 0
fi
# clang-format names each file that differs in its first complaint about it.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -r -P "$(nproc)" -n 16 clang-format --dry-run --Werror 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: ${#bad[@]} of ${#files[@]} files differ from .clang-format (scripts/check_format.sh --fix rewrites them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format lays them out"
