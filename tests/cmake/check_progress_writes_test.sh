#!/usr/bin/env bash
# The progress rule's check on a small tree: it must fail, naming the lines outside
# gameplay/progress.{h,cpp} that change either key (a write on one line and one broken
# over two) and only them, and pass once they are gone.
#   tests/cmake/check_progress_writes_test.sh <source tree>
set -euo pipefail
source=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/gameplay" "$tree/frontend" "$tree/tests" "$tree/build"
printf 'void f(P& p) { p.setInt(keys::Level_Number, 0); }\n' >"$tree/gameplay/progress.cpp"
cat >"$tree/frontend/screen.cpp" <<'CPP'
// Stores the level as "Level_Number" through the progress rule.
int open(P& p) { return p.getInt(keys::Level_Completed); }
void pick(P& p, int n) { p.setInt(keys::Level_Number, n); }
void open(P& p, int n) {
    p.setInt(
        keys::Level_Completed, n);
}
CPP
printf 'void preset(P& p) { p.setInt("Level_Number", 2); }\n' >"$tree/tests/preset.cpp"   # tests preset saved files
printf 'void generated(P& p) { p.setInt("Level_Number", 2); }\n' >"$tree/build/gen.cpp"  # build folders are not ours
if out=$("$source/scripts/check_progress_writes.sh" "$tree" 2>&1); then
  echo "the progress check passed a tree that writes the keys outside the rule:"; echo "$out"; exit 1
fi
expected=$'progress: 2 line(s) change the saved progress outside gameplay/progress.{h,cpp} (call its functions):\n  frontend/screen.cpp:3:void pick(P& p, int n) { p.setInt(keys::Level_Number, n); }\n  frontend/screen.cpp:6:        keys::Level_Completed, n);'
if [ "$out" != "$expected" ]; then
  echo "the progress check named the wrong lines:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi
sed -i '3,7d' "$tree/frontend/screen.cpp"
"$source/scripts/check_progress_writes.sh" "$tree"
