#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Installs what is missing, builds and runs every test. "--sanitize" builds into build-sanitize/
# with AddressSanitizer and UndefinedBehaviorSanitizer and stops at the first finding.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
dir=build
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  # GCC's -Warray-bounds reports false positives on QByteArray::constData() under ASan.
  opts=(-DQUILLBOX_SANITIZE=ON -DCMAKE_CXX_FLAGS=-Wno-array-bounds)
  supp="$PWD/tests/sanitizer/lsan.supp"
  export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:print_summary=1"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
  shift
fi
[ "${CI:-}" = "true" ] && opts+=(-DQUILLBOX_WERROR=ON)
quillbox_install_missing
mkdir -p "$dir"
quillbox_build "$dir" "${opts[@]}"
export QT_QPA_PLATFORM=offscreen
shared="$(dirname "$PWD")/shared"
cd "$dir"
# CTest lists the skipped tests; the last line says how many and why, since a clone without the
# shared corpus and reference data beside it skips every test that reads them (under CI such a
# test fails).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure --parallel "$(nproc)" "$@" | tee "$log" || status=$?
skipped=$(grep -c -- '\*\*\*Skipped' "$log" || true)
if [ "$skipped" -gt 0 ]; then
  missing=()
  for folder in corpus data; do
    [ -d "$shared/$folder" ] || missing+=("$shared/$folder")
  done
  reason=""
  [ ${#missing[@]} -eq 0 ] || reason=": missing beside the checkout: ${missing[*]}"
  echo "$skipped test executables skipped some or all of their cases$reason"
fi
exit "$status"
