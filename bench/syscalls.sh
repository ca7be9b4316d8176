#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# System calls per file of the benchmarks' small-file cases, counted by strace -c -f over the
# whole process: extracting 20,000 files of 2 kB on every core (bench_extract) and building
# 20,000 sources of 2 kB (bench_build). Calls a run makes once (loading, threads) are spread over
# the files too, so the figures are a little above what one file costs.
#
#   bench/syscalls.sh [BUILD-FOLDER]       (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v strace > /dev/null || { echo "strace is missing (apt-get install strace)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quillbox-syscalls-XXXXXX")
trap 'rm -rf "$work"' EXIT
files=20000
echo "cores: $(nproc)"

# Prints the calls per file of each system call made at least once per ten files, and the total.
per_file() {
  awk -v files="$files" '
    $1 ~ /^[0-9.]+$/ && NF >= 5 && $NF != "total" {
      name = $NF; calls = $4; errors = (NF == 6 ? $5 : 0)
      if (calls >= files / 10)
        printf "  %-16s %6.2f per file (%d calls, %d failed)\n", name, calls / files, calls, errors
      total += calls
    }
    END { printf "  %-16s %6.2f per file\n", "all calls", total / files }' "$1"
}

"$build/bench/bench_extract" --run extract-20000-all "$work/warm" > /dev/null # the package made, cached
strace -c -f -o "$work/extract.txt" "$build/bench/bench_extract" --run extract-20000-all "$work/x" > /dev/null
echo "extract 20,000 files of 2 kB, all cores:"
per_file "$work/extract.txt"

"$build/bench/bench_build" --cases 2kb --runs 1 > /dev/null # makes the sources
script=$(dirname "$(mktemp -u)")/quillbox-bench/build-2kb/bench.pkg
strace -c -f -o "$work/build.txt" "$build/bench/bench_build" --build "$script" "$work/out.sis" "$(nproc)"
echo "build 20,000 sources of 2 kB, all cores:"
per_file "$work/build.txt"
