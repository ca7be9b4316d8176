// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Inputs that stand for several files: the parts are joined by a separator line, and a part that
// is a named file starts with its relative path up to the first line break. The seed generator
// joins real files this way and the targets split them again.

#include <QByteArray>
#include <QList>
#include <QString>

// A line no real file of the corpus holds, short enough for the fuzzer to find and keep.
inline constexpr char kFuzzPartSeparator[] = "\n=QBXPART=\n";

// At most maxParts parts; whatever follows the last separator counted stays in the last part.
inline QList<QByteArray> FuzzSplitParts(const QByteArray &bytes, int maxParts)
{
    const QByteArray separator(kFuzzPartSeparator);
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() + 1 < maxParts) {
        const qsizetype at = bytes.indexOf(separator, from);
        if (at < 0)
            break;
        parts.append(bytes.mid(from, at - from));
        from = at + separator.size();
    }
    parts.append(bytes.mid(from));
    return parts;
}

inline QByteArray FuzzJoinParts(const QList<QByteArray> &parts)
{
    return parts.join(QByteArray(kFuzzPartSeparator));
}

struct TFuzzNamedPart
{
    QString name; // as written in the part, not yet made safe
    QByteArray bytes;
};

inline TFuzzNamedPart FuzzNamedPart(const QByteArray &part)
{
    const qsizetype end = part.indexOf('\n');
    if (end < 0)
        return { QString::fromUtf8(part), {} };
    return { QString::fromUtf8(part.left(end)), part.mid(end + 1) };
}

inline QByteArray FuzzNamedPartBytes(const QString &name, const QByteArray &bytes)
{
    return name.toUtf8() + '\n' + bytes;
}
