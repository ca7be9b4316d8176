#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts Quillbox with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quillbox_install_missing
mkdir -p build
quillbox_build build
exec ./build/quillbox "$@"
