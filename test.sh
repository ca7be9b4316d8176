#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. "--sanitize" builds into build-sanitize/
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
dir=build
opts=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  opts=(-DQUILLBOX_SANITIZE=ON)
  shift
fi
[ "${CI:-}" = "true" ] && opts+=(-DQUILLBOX_WERROR=ON)
quillbox_install_missing
mkdir -p "$dir"
quillbox_build "$dir" "${opts[@]}"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" "$@"
