// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/options.h"

TSISSupportedOption::TSISSupportedOption(TSISCollection *owner)
    : TSISCollectionItem(FieldType::SupportedOption, owner)
{
}

quint64 TSISSupportedOption::ContentLength() const
{
    return Names.TotalSize();
}

void TSISSupportedOption::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Array))
        Names.ReadFrom(stream, stream.pos());
}

void TSISSupportedOption::WriteContent(QIODevice &stream)
{
    Names.WriteTo(stream);
}

TSISSupportedOptions::TSISSupportedOptions()
    : TSISField(FieldType::SupportedOptions)
    , Options(FieldType::SupportedOption, this)
{
}

quint64 TSISSupportedOptions::ContentLength() const
{
    return Options.TotalSize();
}

void TSISSupportedOptions::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::Array))
        Options.ReadFrom(stream);
}

void TSISSupportedOptions::WriteContent(QIODevice &stream)
{
    Options.WriteTo(stream);
}
