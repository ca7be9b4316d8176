// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The progress interface of the long data operations lives in base, so that every reader of
// packages (the older format's too) reports through the one the window implements.

#include "base/dataprogress.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

// Bytes as progress counts them: sums of sizes a damaged package declares can pass what qint64
// holds (they are added with saturatingAdd and stay at the largest value).
inline qint64 ProgressBytes(quint64 bytes)
{
    return qint64(std::min<quint64>(bytes, quint64(std::numeric_limits<qint64>::max())));
}
