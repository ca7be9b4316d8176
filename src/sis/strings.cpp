// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/strings.h"

#include "base/stream.h"

#include <QStringList>
#include <QtEndian>

// Converts between QString and UTF-16LE bytes and reads and writes String fields, alone or as
// Array elements. ReadStringField stops before the padding, which its two wrappers then skip.
QString TextFromUtf16Le(QByteArrayView bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 characters.
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
    return text;
}

QByteArray Utf16LeFromText(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

bool ReadStringField(QIODevice &stream, TSISString &string)
{
    const quint64 length = ReadFieldLength(stream, stream.pos());
    if (!LengthFits(stream, length)) {
        NoteUnreadable();
        SeekClamped(stream, stream.size());
        return false;
    }
    // UTF-16 has no odd byte: the last one would be lost on writing.
    if (length % 2 != 0)
        NoteUnreadable();
    const QByteArray bytes = le::readBytesAvailable(stream, qint64(length));
    // Length keeps the stored value, even an odd one, because the callers work out the padding
    // from it: 5 bytes are followed by the padding for 5, not for the 4 that became text.
    string.Length = length;
    string.Text = TextFromUtf16Le(bytes);
    return true;
}

void ReadStringFieldPadded(QIODevice &stream, TSISString &string)
{
    // After a failed read the stream is already at its end and Length is not from this field, so
    // no padding is skipped.
    if (ReadStringField(stream, string))
        SkipPadding(stream, string.Length);
}

quint64 WriteStringField(QIODevice &stream, const QString &text, bool withType)
{
    const quint64 length = quint64(text.size()) * 2;
    if (withType)
        le::write<quint32>(stream, FieldType::String);
    WriteFieldLength(stream, length);
    le::writeBytes(stream, Utf16LeFromText(text));
    WritePadding(stream, length);
    // Computed from the text rather than measured on the stream, so it has to agree with the
    // writes above.
    return StringFieldSize(text, withType);
}

quint64 StringFieldSize(const QString &text, bool withType)
{
    // Two bytes per UTF-16 unit: "abc" has a content of 6, and a character outside the basic plane
    // counts as two units.
    return TotalSize(quint64(text.size()) * 2, withType);
}

bool TSISStringElement::Read(QIODevice &stream, TSISString &string)
{
    if (!ReadStringField(stream, string))
        return false;
    SkipPadding(stream, string.Length);
    return true;
}

void TSISStringElement::Write(QIODevice &stream, const TSISString &string)
{
    // No type word here, since the Array gives it once for all its elements.
    WriteStringField(stream, string.Text, false);
}

QStringList TSISStringArray::ToList() const
{
    QStringList list;
    for (const TSISString &s : m_values)
        list << s.Text;
    return list;
}
