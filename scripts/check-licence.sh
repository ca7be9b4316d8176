#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Fails when a source file lacks the licence line and the copyright line at its top (below a
# "#!" line). Works in a git checkout (the files git tracks) and in an unpacked tarball.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
failed=0
while IFS= read -r file; do
  case "$file" in
    *.cpp|*.h|*.inc|*.sh|*.py|*.cmake|CMakeLists.txt|*/CMakeLists.txt|.ci/run) ;;
    *) continue;;
  esac
  [ -f "$file" ] || continue
  head=$(head -n 4 "$file")
  if ! grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' <<<"$head" \
     || ! grep -q 'Copyright (C) 2026-2027 the Quillbox authors' <<<"$head"; then
    echo "$file: its first lines must be the licence and copyright lines:" >&2
    echo "  // SPDX-License-Identifier: GPL-3.0-or-later   (# in scripts and CMake files)" >&2
    echo "  // Copyright (C) 2026-2027 the Quillbox authors" >&2
    failed=1
  fi
done < <(quillbox_source_files)
[ "$failed" -eq 0 ] && echo "Every source file carries the licence line."
exit "$failed"
