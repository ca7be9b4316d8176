#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Short fuzz smoke for CI: builds the targets (fuzz/build.sh), makes the seed corpora and runs every
# target once over its seeds. Exits non-zero when any input crashes, leaks, hangs or runs away
# with memory. Usage: fuzz/smoke.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-fuzz}
source "$here/targets.sh"
"$here/build.sh" "$build"
"$here/seeds.sh" "$build" >/dev/null
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
logs=$build/smoke
rm -rf "$logs" && mkdir -p "$logs"
failed=0
for target in "${QUILLBOX_FUZZ_TARGETS[@]}"; do
  # -runs=0 runs every seed once; the copy keeps the seed folder as it was.
  mkdir -p "$logs/$target.corpus"
  if (cd "$logs" && "$build/fuzz/$target" -runs=0 -timeout=2 -rss_limit_mb=256 \
      -max_len="${QUILLBOX_FUZZ_MAXLEN[$target]}" "$logs/$target.corpus" "$build/seeds/$target" \
      >"$logs/$target.log" 2>&1); then
    echo "ok      $target"
  else
    echo "FAILED  $target (see $logs/$target.log)"
    tail -n 40 "$logs/$target.log"
    failed=1
  fi
done
exit $failed
