#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Long fuzz runs: each named target (default all) for SECONDS (default 600), at most JOBS at once
# (default 10), with the limits of the smoke run. Corpora grow in BUILD/corpus/<target>, findings
# land in BUILD/artifacts/<target>/, logs in BUILD/runs/. Usage: fuzz/run.sh [-t SECONDS] [-j JOBS] [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${QUILLBOX_FUZZ_BUILD:-$here/../build-fuzz}
seconds=600
jobs=10
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
source "$here/targets.sh"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${QUILLBOX_FUZZ_TARGETS[@]}")
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=10}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
mkdir -p "$build/runs"
one() {
  local target=$1 dict=()
  [ -n "${QUILLBOX_FUZZ_DICT[$target]:-}" ] && dict=(-dict="$here/dicts/${QUILLBOX_FUZZ_DICT[$target]}")
  mkdir -p "$build/corpus/$target" "$build/artifacts/$target"
  (cd "$build/artifacts/$target" && "$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 \
    -ignore_timeouts=1 -max_total_time="$seconds" -timeout=2 -rss_limit_mb=256 "${dict[@]}" \
    -max_len="${QUILLBOX_FUZZ_MAXLEN[$target]}" -artifact_prefix="$build/artifacts/$target/" \
    "$build/corpus/$target" "$build/seeds/$target" >"$build/runs/$target.log" 2>&1) || true
  echo "$target: $(grep -E '^#[0-9]+' "$build/runs/$target.log" | tail -n1)"
  echo "  findings: $(find "$build/artifacts/$target" -type f | wc -l)"
}
running=0
for target in "${targets[@]}"; do
  one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
