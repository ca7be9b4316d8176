#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Fails when a source file includes a header of a library that its own library may not use. The
# libraries and what each uses come from the library table of docs/ARCHITECTURE.md (the table
# whose header starts "| library |", rows "| `lib` | holds | `uses`, ... |"), so the page and the check cannot drift apart; what a library uses, it may use
# through any depth.
set -euo pipefail
cd "$(dirname "$0")/.."
table=docs/ARCHITECTURE.md
# "lib: used used ..." per library row of the table.
direct=$(awk -F'|' '/^\| library \|/ { table = 1; next } table && !/^\|/ { exit } table && /^\| `[a-z0-9]+`/ {
    libs = $2; uses = $4
    gsub(/[` ]/, "", libs); n = split(libs, names, ",")
    line = ""
    while (match(uses, /`[a-z0-9]+`/)) { line = line " " substr(uses, RSTART + 1, RLENGTH - 2); uses = substr(uses, RSTART + RLENGTH) }
    for (i = 1; i <= n; i++) print names[i] ":" line
  }' "$table")
[ -n "$direct" ] || { echo "check-layers: no library table found in $table" >&2; exit 2; }
declare -A uses
while IFS=: read -r lib deps; do uses[$lib]=$deps; done <<<"$direct"
# Everything a library may include: itself and the closure of what it uses.
allowed() {
  local todo=("$1") seen=" $1 " next dep
  while [ ${#todo[@]} -gt 0 ]; do
    next=${todo[0]}; todo=("${todo[@]:1}")
    for dep in ${uses[$next]:-}; do
      case "$seen" in *" $dep "*) ;; *) seen+="$dep "; todo+=("$dep");; esac
    done
  done
  echo "$seen"
}
failed=0
for lib in "${!uses[@]}"; do
  [ -d "src/$lib" ] || continue
  ok=$(allowed "$lib")
  while IFS=: read -r file line include; do
    target=${include#*\"}; target=${target%%/*}
    [ -n "${uses[$target]+x}" ] || continue # not a library of ours (a generated or local header)
    case "$ok" in *" $target "*) ;; *)
      echo "$file:$line: $lib may not include $target (${include#*#include })" >&2; failed=1;;
    esac
  done < <(grep -rn --include='*.cpp' --include='*.h' -E '^#include "[a-z0-9]+/' "src/$lib" || true)
done
for lib in $(ls src); do
  [ -d "src/$lib" ] && [ -z "${uses[$lib]+x}" ] && { echo "check-layers: src/$lib is not in the table of $table" >&2; failed=1; }
done
[ "$failed" -eq 0 ] && echo "Includes follow the library order of $table."
exit "$failed"
