// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/prerequisites.h"

#include "base/stream.h"

TSISDependency::TSISDependency(TSISCollection *owner)
    : TSISCollectionItem(FieldType::Dependency, owner)
{
}

quint64 TSISDependency::ContentLength() const
{
    // The 12 is the UID field written below: type, length and value, 4 bytes each.
    return 12 + VersionRange.TotalSize() + Names.TotalSize();
}

void TSISDependency::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Uid))
        UID = ReadUidField(stream);
    if (ReadMandatoryType(stream, FieldType::VersionRange))
        VersionRange.ReadFrom(stream, stream.pos());
    if (ReadMandatoryType(stream, FieldType::Array))
        Names.ReadFrom(stream, stream.pos());
}

void TSISDependency::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, FieldType::Uid);
    le::write<quint32>(stream, 4);
    le::write<quint32>(stream, UID);
    VersionRange.WriteTo(stream);
    Names.WriteTo(stream);
}

TSISPrerequisites::TSISPrerequisites()
    : TSISField(FieldType::Prerequisites)
    , TargetDevices(FieldType::Dependency, this)
    , Dependencies(FieldType::Dependency, this)
{
}

quint64 TSISPrerequisites::ContentLength() const
{
    return TargetDevices.TotalSize() + Dependencies.TotalSize();
}

void TSISPrerequisites::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    // Both arrays have the same type word and element type, so swapping these reads would turn
    // devices into dependencies unnoticed.
    if (ReadMandatoryType(stream, FieldType::Array))
        TargetDevices.ReadFrom(stream);
    if (ReadMandatoryType(stream, FieldType::Array))
        Dependencies.ReadFrom(stream);
}

void TSISPrerequisites::WriteContent(QIODevice &stream)
{
    TargetDevices.WriteTo(stream);
    Dependencies.WriteTo(stream);
}
