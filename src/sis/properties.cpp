// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/properties.h"

#include "base/stream.h"

// Reads and writes the properties field, whose whole content is one nested Array; each element
// there is a length of 8, a key and a value. The field passes its size, reading and writing on to
// the Array, which calls the element codec for each pair.
bool TSISPropertyElement::Read(QIODevice &stream, TSISProperty &property)
{
    return ReadFixedElement(stream, 8, property.Length,
        [&] { return le::tryRead(stream, property.Key) && le::tryRead(stream, property.Value); });
}

void TSISPropertyElement::Write(QIODevice &stream, const TSISProperty &property)
{
    WriteFieldLength(stream, 8);
    le::write<qint32>(stream, property.Key);
    le::write<qint32>(stream, property.Value);
}

TSISProperties::TSISProperties()
    : TSISField(FieldType::Properties)
{
}

quint64 TSISProperties::ContentLength() const
{
    return Array.TotalSize();
}

void TSISProperties::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    // The type word has to be consumed before Array.ReadFrom, which starts at the length. On
    // another type the Array is not cleared.
    if (ReadMandatoryType(stream, FieldType::Array))
        Array.ReadFrom(stream, stream.pos());
}

void TSISProperties::WriteContent(QIODevice &stream)
{
    Array.WriteTo(stream);
}
