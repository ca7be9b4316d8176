/*
 * Converts text to and from UTF-16LE and handles String fields, alone or in an array. A single
 * field may carry its own type word, while an array writes that word once and then its elements
 * without it. Reading a string leaves the stream before the padding, so each caller must skip it
 * or seek past the field. Lengths count bytes of text, not characters, and leave out type word and
 * padding.
 */
#include "sis/strings.h"

#include "base/stream.h"

#include <QStringList>
#include <QtEndian>

QString TextFromUtf16Le(QByteArrayView bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 characters.
    const qsizetype count = bytes.size() / 2;
    QString text(count, Qt::Uninitialized);
    QChar *out = text.data();
    // Code units are copied one by one in a fixed byte order, so the result does not depend on the
    // host, and unpaired surrogates survive a round trip.
    for (qsizetype i = 0; i < count; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
    return text;
}

QByteArray Utf16LeFromText(const QString &text)
{
    // size() counts UTF-16 units, so a character outside the basic plane takes two of them, 4
    // bytes.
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
    // Keeps the length as read, even an odd one, because the caller skips padding by it. A length
    // of 5 gives Length 5 with 2 characters, and writing the text later gives length 4.
    string.Length = length;
    string.Text = TextFromUtf16Le(bytes);
    return true;
}

void ReadStringFieldPadded(QIODevice &stream, TSISString &string)
{
    // After a failure the stream is already at its end, with no padding left to skip.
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
    return StringFieldSize(text, withType);
}

quint64 StringFieldSize(const QString &text, bool withType)
{
    return TotalSize(quint64(text.size()) * 2, withType);
}

// --- TSISStringArray

TSISStringArray::TSISStringArray()
    : TSISField(FieldType::Array)
{
}

void TSISStringArray::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
}

const QString &TSISStringArray::Strings(int index) const
{
    checkIndex(index);
    return m_strings[size_t(index)].Text;
}

void TSISStringArray::SetStrings(int index, const QString &text)
{
    checkIndex(index);
    m_strings[size_t(index)].Set(text);
}

int TSISStringArray::Add(const QString &text)
{
    m_strings.emplace_back(text);
    return Count() - 1;
}

void TSISStringArray::Insert(int index, const QString &text)
{
    // Unlike checkIndex, this accepts index == Count(), which appends.
    if (index < 0 || index > Count())
        ThrowListIndexError(index);
    m_strings.insert(m_strings.begin() + index, TSISString(text));
}

void TSISStringArray::Delete(int index)
{
    checkIndex(index);
    m_strings.erase(m_strings.begin() + index);
}

QStringList TSISStringArray::ToList() const
{
    QStringList list;
    for (const TSISString &s : m_strings)
        list << s.Text;
    return list;
}

quint64 TSISStringArray::ContentLength() const
{
    // The type word shared by the elements; an empty array still has it, so its content is 4
    // bytes.
    quint64 length = 4;
    for (const TSISString &s : m_strings)
        length += StringFieldSize(s.Text, false);
    return length;
}

void TSISStringArray::ReadFrom(QIODevice &stream, qint64 offset)
{
    // ReadContent only appends, so strings from an earlier read would otherwise remain in front.
    Clear();
    TSISField::ReadFrom(stream, offset);
}

void TSISStringArray::ReadContent(QIODevice &stream, quint64 length)
{
    // Taken before the type word is read, since length includes that word.
    const qint64 end = stream.pos() + qint64(length);
    if (length < 4 || ReadWord(stream) != FieldType::String) {
        // Exactly 4 bytes is an empty array and passes whatever its type word says; anything else
        // that lands here is noted.
        if (length != 4)
            NoteUnreadable();
        return;
    }
    // No element count is stored, so position decides the end. If a string cannot be read, those
    // before it are kept.
    while (stream.pos() < end) {
        TSISString string;
        if (!ReadStringField(stream, string))
            return;
        m_strings.push_back(string);
        SkipPadding(stream, string.Length);
    }
}

void TSISStringArray::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, FieldType::String);
    for (const TSISString &s : m_strings)
        WriteStringField(stream, s.Text, false);
}
