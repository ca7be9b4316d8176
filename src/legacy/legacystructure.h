// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The field tree of a package of the older format, for the console and `--structure`: every
// block with its offset and size, the header fields, the records in stored order with their
// strings and data, and embedded packages below the records that hold them.

#include <QList>
#include <QString>

struct TLegacyPackage;

struct TLegacyField
{
    QString text;
    qint64 offset = -1; // -1: not a block of the file
    qint64 size = -1;
    QList<TLegacyField> children;

    TLegacyField &Add(const QString &childText, qint64 childOffset = -1, qint64 childSize = -1)
    {
        children.append(TLegacyField { childText, childOffset, childSize, {} });
        return children.last();
    }
    // The text, with "[offset 0x64, 2 bytes]" for a block.
    QString Line() const;
};

TLegacyField LegacyStructure(const TLegacyPackage &package);

// One node per line, children indented by two blanks.
QString LegacyStructureText(const TLegacyField &root);
