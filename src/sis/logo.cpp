// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/logo.h"

TSISLogo::TSISLogo(TSISController *owner)
    : TSISField(FieldType::Logo)
    , m_owner(owner)
{
    // ReadContent expects a type word before the entry, so the entry must write one.
    m_entry.SetWriteType(true);
    m_entry.SetHolder(this);
}

quint64 TSISLogo::ContentLength() const
{
    return m_entry.TotalSize();
}

void TSISLogo::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (ReadMandatoryType(stream, FieldType::FileDescription))
        m_entry.ReadFrom(stream, stream.pos());
}

void TSISLogo::WriteContent(QIODevice &stream)
{
    m_entry.WriteTo(stream);
}
