// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The --include patterns of batch extraction, as unzip reads its patterns: shell wildcards (*, ?,
// [...] with ! or ^ for "none of") matched against a whole path without regard to case, "*"
// crossing folders, and "\" and "/" alike, since targets are device paths and the patterns are
// typed on Linux.

#include <QList>
#include <QRegularExpression>
#include <QStringList>

class TTargetPatterns
{
public:
    explicit TTargetPatterns(const QStringList &patterns);

    // No pattern: everything matches.
    bool IsEmpty() const { return m_patterns.isEmpty(); }
    // Whether one of the patterns matches one of the paths whole.
    bool Matches(const QStringList &paths) const;

private:
    QList<QRegularExpression> m_patterns;
};
