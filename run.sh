#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Installs what is missing, builds into build/ and starts Quillbox with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
quillbox_install_missing
mkdir -p build
quillbox_build build
exec ./build/quillbox "$@"
