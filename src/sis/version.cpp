// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/version.h"

#include "base/stream.h"

// Writes and reads single version fields and the range built from one or two of them.
// ContentLength and WriteContent both ask HasTo(), so the length given, 20 or 40, matches the
// bytes written. Reading goes by the lengths found in the stream instead.
void WriteVersionField(QIODevice &stream, const TSISVersion &version)
{
    le::write<quint32>(stream, FieldType::Version);
    le::write<quint32>(stream, 12);
    le::write<qint32>(stream, version.Major);
    le::write<qint32>(stream, version.Minor);
    le::write<qint32>(stream, version.Build);
}

void ReadVersionField(QIODevice &stream, TSISVersion &version)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    if (!LengthFits(stream, length)) {
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return;
    }
    const qint64 start = stream.pos();
    version.Length = length;
    if (length != 12)
        NoteUnreadable();
    // A longer field still gives its first three numbers and the seek below passes the rest; a
    // shorter one leaves the numbers as they were.
    if (length >= 12) {
        version.Major = le::read<qint32>(stream);
        version.Minor = le::read<qint32>(stream);
        version.Build = le::read<qint32>(stream);
    }
    SeekClamped(stream, FieldEnd(start, length));
}

TSISVersionRange::TSISVersionRange()
    : TSISField(FieldType::VersionRange)
{
}

quint64 TSISVersionRange::ContentLength() const
{
    return HasTo() ? 2 * kVersionFieldSize : kVersionFieldSize;
}

void TSISVersionRange::ReadContent(QIODevice &stream, quint64 length)
{
    const qint64 end = stream.pos() + qint64(length);
    if (ReadMandatoryType(stream, FieldType::Version))
        ReadVersionField(stream, From);
    // A range of one version ends here, and To keeps its values.
    if (stream.pos() >= end)
        return;
    if (ReadMandatoryType(stream, FieldType::Version))
        ReadVersionField(stream, To);
}

void TSISVersionRange::WriteContent(QIODevice &stream)
{
    // A length read from a file may differ; what is written is 12.
    From.Length = 12;
    To.Length = 12;
    WriteVersionField(stream, From);
    if (HasTo())
        WriteVersionField(stream, To);
}
