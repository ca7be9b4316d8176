#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026-2027 the Quillbox authors

# Fails when a C++ file of the project differs from what clang-format makes of it. Works in a
# git checkout (the files git tracks) and in an unpacked tarball.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quillbox_install_missing clang-format
quillbox_source_files | grep -E '\.(cpp|h)$' | tr '\n' '\0' | xargs -0 clang-format --dry-run -Werror
