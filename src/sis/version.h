// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Version (type 4) and VersionRange (type 5) fields. Reading never raises.

#include "sis/field.h"

struct TSISVersion
{
    quint64 Length = 12;
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Build = 0;

    bool operator==(const TSISVersion &o) const
    {
        return Major == o.Major && Minor == o.Minor && Build == o.Build;
    }
};

// Type 4, length 12, major, minor, build.
void WriteVersionField(QIODevice &stream, const TSISVersion &version);
// The type word 4 has been consumed: reads the length and the three numbers (when they fit).
void ReadVersionField(QIODevice &stream, TSISVersion &version);
constexpr quint64 kVersionFieldSize = 20; // with type word

class TSISVersionRange : public TSISField
{
public:
    TSISVersionRange();

    TSISVersion From;
    TSISVersion To;
    // The "to" version counts when any of its numbers is above 0.
    bool HasTo() const { return To.Major > 0 || To.Minor > 0 || To.Build > 0; }

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};
