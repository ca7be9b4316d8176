// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Names for extracted files and packages (base/filenames.h), and the check of a file entry's
// target, which depends on its operation.

#include "base/filenames.h"

// FirstInvalidChar for targets: a colon at position 2 is allowed, and for operation 8 the
// asterisk too.
int FirstInvalidChar(const QString &target, quint32 operation);
