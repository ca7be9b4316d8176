#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Measures the image pages against an older checkout on the same bytes: builds bench_pictures from
# this checkout's bench/picturebench.cpp on the sources of REVISION (by default the last one whose
# lists drew vector icons as stock icons) in a temporary folder, then runs the old and the new
# benchmark in turn, ROUNDS times each, so that both see the same load. Prints the medians.
#   bench/picturebench-compare.sh [REVISION] [ROUNDS]     (after building build/bench/bench_pictures)
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:-e850fd0^}
rounds=${2:-3}
new=$PWD/build/bench/bench_pictures
[ -x "$new" ] || { echo "build bench_pictures first (cmake --build build --target bench_pictures)" >&2; exit 2; }
old=$(mktemp -d)
trap 'rm -rf "$old"' EXIT
git archive "$revision" | tar -x -C "$old"
cp bench/picturebench.cpp "$old/bench/"
# The old checkout may not know the benchmark yet.
grep -q bench_pictures "$old/bench/CMakeLists.txt" || sed -n '/^# The image pages/,/^quillbox_warnings(bench_pictures)/p' bench/CMakeLists.txt >>"$old/bench/CMakeLists.txt"
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake -S "$old" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBOX_BENCH=ON >/dev/null
cmake --build "$old/build" --parallel "${JOBS:-6}" --target bench_pictures >/dev/null
# The same skin items database for both, so the skin pages read the same names.
mkdir -p "$old/build/Depot"
cp build/Depot/skinitems.dat "$old/build/Depot/"
export QUILLBOX_CORPUS=${QUILLBOX_CORPUS:-$(cd .. && pwd)/shared/corpus}
for round in $(seq "$rounds"); do
  for side in old new; do
    binary=$new
    [ "$side" = old ] && binary=$old/build/bench/bench_pictures
    echo "== $side ($([ "$side" = old ] && echo "$revision" || git rev-parse --short HEAD)), round $round"
    "$binary" "${@:3}" 2>/dev/null | grep -E '^cores|_median'
  done
done
