#!/usr/bin/env bash
# The layout check on a small tree: it must fail, naming the misformatted files and only
# them (a header and a source in a subfolder), and pass once they are fixed.
#   tests/cmake/check_format_test.sh <source tree>
set -euo pipefail
source=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp "$source/.clang-format" "$tree/"
mkdir -p "$tree/room" "$tree/build/room"
printf 'int good() { return 1; }\n' >"$tree/room/good.cpp"
printf 'int  bad( ) {return 1;}\n' >"$tree/room/bad.cpp"
printf '#pragma once\nstruct   Wide{int a;};\n' >"$tree/room/wide.h"
printf 'int  ignored;\n' >"$tree/build/room/generated.cpp"  # build folders are not ours
if out=$("$source/scripts/check_format.sh" "$tree" 2>&1); then
  echo "the layout check passed a tree with misformatted files:"; echo "$out"; exit 1
fi
expected=$'format: 2 of 3 files differ from .clang-format (scripts/check_format.sh --fix rewrites them):\n  room/bad.cpp\n  room/wide.h'
if [ "$out" != "$expected" ]; then
  echo "the layout check named the wrong files:"; echo "$out"; echo "expected:"; echo "$expected"; exit 1
fi
"$source/scripts/check_format.sh" --fix "$tree"
"$source/scripts/check_format.sh" "$tree"
