#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Configures and builds the fuzz targets with clang-14 in BUILD (default build-fuzz/), installing
# clang-14 and its runtime libraries when they are missing. Usage: fuzz/build.sh [BUILD]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
cd "$root"
source scripts/setup.sh
quillbox_install_missing clang-14 libclang-rt-14-dev
if [ ! -f "$build/build.ninja" ]; then
  mkdir -p "$build"
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLBOX_FUZZ=ON -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
fi
source fuzz/targets.sh
cmake --build "$build" --parallel "${QUILLBOX_FUZZ_JOBS:-$(nproc)}" --target "${QUILLBOX_FUZZ_TARGETS[@]}" \
  quillbox_fuzz_seedgen quillbox_languages quillbox_skinitems -- --quiet >&2
