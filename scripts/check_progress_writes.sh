#!/usr/bin/env bash
# The progress rule: only gameplay/progress.{h,cpp} changes the saved progress
# ("Level_Number", "Level_Completed"); everything else goes through its functions. Names
# every line of the tree's code outside those files that names either key other than to
# read it (getInt, hasKey), and exits 1. Tests are left out: they preset saved files.
#   scripts/check_progress_writes.sh [tree]   (default: the repository this script is in)
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
mapfile -t hits < <(
  find . \( -path './build*' -o -path './.git' -o -path './tests' \) -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sed 's|^\./||' | sort |
    grep -vxE 'gameplay/progress\.(h|cpp)|gameplay/saved_keys\.h' |
    while read -r f; do
      # Comments are left out; a line that only reads a key is no write.
      sed 's://.*$::' "$f" | grep -nE 'keys::Level_(Number|Completed)\b|"Level_(Number|Completed)"' |
        grep -vE '(getInt|hasKey) *\( *(keys::Level_(Number|Completed)|"Level_(Number|Completed)")' |
        sed "s|^|$f:|" || true
    done)
if [ ${#hits[@]} -gt 0 ]; then
  echo "progress: ${#hits[@]} line(s) change the saved progress outside gameplay/progress.{h,cpp} (call its functions):"
  printf '  %s\n' "${hits[@]}"
  exit 1
fi
echo "progress: only gameplay/progress.{h,cpp} changes \"Level_Number\" and \"Level_Completed\""
