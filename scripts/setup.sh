#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Shared by run.sh and test.sh: installs missing Debian packages, then configures and builds.
# Quiet when nothing needs installing; the build is incremental.
set -euo pipefail

QUILLBOX_PACKAGES=(cmake g++ ninja-build qt6-base-dev qt6-svg-dev libgl-dev zlib1g-dev libssl-dev libbenchmark-dev openssl desktop-file-utils shared-mime-info appstream zsh fish)

quillbox_install_missing() {
  local missing=()
  for pkg in "${QUILLBOX_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
  fi
}

# The project's files, one per line, relative to its root (the current folder): those git tracks
# in a checkout, every file outside the build folders in an unpacked tarball.
quillbox_source_files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files
  else
    find . \( -path './build*' -o -path ./.git \) -prune -o -type f -print | sed 's|^\./||' | sort
  fi
}

# quillbox_build BUILD_DIR [cmake options...]
quillbox_build() {
  local dir=$1; shift
  mkdir -p "$dir"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 \
      || { cat "$dir/configure.log" >&2; return 1; }
  fi
  [ -f "$dir/.quillbox-built" ] || echo "Building Quillbox in $dir (the first build takes a few minutes)..." >&2
  # Only what needs saying reaches the terminal: compiler messages and errors, not the re-run of the configuration or "no work to do".
  cmake --build "$dir" --parallel "$(nproc)" -- --quiet 2>&1 | { grep --line-buffered -v -e '^ninja: no work to do\.$' -e '^-- ' >&2 || true; }
  local status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] && touch "$dir/.quillbox-built"
  return "$status"
}
