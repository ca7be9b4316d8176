// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/languages.h"

#include "base/stream.h"

namespace {
constexpr quint32 kEnglish = 1;
}

bool TSISLanguageElement::Read(QIODevice &stream, TSISLanguages &language)
{
    return ReadFixedElement(
        stream, 4, language.Length, [&] { return le::tryRead(stream, language.Language); });
}

void TSISLanguageElement::Write(QIODevice &stream, const TSISLanguages &language)
{
    WriteFieldLength(stream, 4);
    le::write<quint32>(stream, language.Language);
}

TSISSupportedLanguages::TSISSupportedLanguages()
    : TSISField(FieldType::SupportedLanguages)
{
}

int TSISSupportedLanguages::IndexOf(quint32 code) const
{
    for (int i = 0; i < Count(); ++i)
        if (Languages(i) == code)
            return i;
    return -1;
}

QList<quint32> TSISSupportedLanguages::Codes() const
{
    QList<quint32> codes;
    for (const TSISLanguages &l : m_languages)
        codes << l.Language;
    return codes;
}

const TSISValueList<TSISLanguageElement> &TSISSupportedLanguages::written() const
{
    static const TSISValueList<TSISLanguageElement> english = [] {
        TSISValueList<TSISLanguageElement> list;
        list.Add({ 4, kEnglish });
        return list;
    }();
    return m_languages.Count() > 0 ? m_languages : english;
}

// Type 2, the array's length, then its content.
quint64 TSISSupportedLanguages::ContentLength() const
{
    return ::TotalSize(written().ContentLength(), true);
}

void TSISSupportedLanguages::ReadFrom(QIODevice &stream, qint64 offset)
{
    // ReadContent only appends, so without this a second read would add to the old list.
    Clear();
    TSISField::ReadFrom(stream, offset);
}

void TSISSupportedLanguages::ReadContent(QIODevice &stream, quint64 length)
{
    Q_UNUSED(length);
    if (!ReadMandatoryType(stream, FieldType::Array))
        return;
    const quint64 arrayLength = ReadFieldLength(stream, stream.pos());
    if (!LengthFits(stream, arrayLength)) {
        NoteUnreadable();
        return;
    }
    TFieldBound bound(stream, stream.pos() + qint64(arrayLength));
    // Unlike a name list, even an empty list of another element type is kept as read: it would be
    // written as English.
    if (!m_languages.ReadContent(stream, arrayLength))
        NoteUnreadable();
}

void TSISSupportedLanguages::WriteContent(QIODevice &stream)
{
    const TSISValueList<TSISLanguageElement> &languages = written();
    le::write<quint32>(stream, FieldType::Array);
    WriteFieldLength(stream, languages.ContentLength());
    languages.WriteContent(stream);
}
