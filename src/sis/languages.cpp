/*
 * Keeps the list of language codes in m_languages and converts it to and from an array nested in
 * the field. Reading replaces the list and keeps the elements read before a damaged one. Writing
 * can change the list, because an empty one first gets an English element.
 */
#include "sis/languages.h"

#include "base/stream.h"

namespace {
constexpr quint32 kEnglish = 1;
}

TSISSupportedLanguages::TSISSupportedLanguages()
    : TSISField(FieldType::SupportedLanguages)
{
}

void TSISSupportedLanguages::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
}

quint32 TSISSupportedLanguages::Languages(int index) const
{
    checkIndex(index);
    return m_languages[size_t(index)].Language;
}

void TSISSupportedLanguages::SetLanguages(int index, quint32 code)
{
    checkIndex(index);
    m_languages[size_t(index)].Language = code;
}

// Duplicates are not refused; a caller that wants each code once asks IndexOf first, which gives
// the first match.
int TSISSupportedLanguages::Add(quint32 code)
{
    m_languages.push_back({ 4, code });
    return Count() - 1;
}

void TSISSupportedLanguages::Delete(int index)
{
    checkIndex(index);
    m_languages.erase(m_languages.begin() + index);
}

int TSISSupportedLanguages::IndexOf(quint32 code) const
{
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i].Language == code)
            return int(i);
    return -1;
}

QList<quint32> TSISSupportedLanguages::Codes() const
{
    QList<quint32> codes;
    for (const TSISLanguages &l : m_languages)
        codes << l.Language;
    return codes;
}

quint64 TSISSupportedLanguages::ContentLength() const
{
    // The 12 is the array's type, its length and the element type; each language adds a length and
    // a code. Two languages give 28, and an empty list gives 20 because WriteContent will add one.
    const quint64 n = std::max<quint64>(1, m_languages.size());
    return 8 * n + 12;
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
    int width = 4;
    const quint64 arrayLength = ReadFieldLength(stream, stream.pos(), &width);
    const qint64 arrayStart = stream.pos();
    // At least 4 bytes are needed for the element type word. The length is checked first, before
    // it is used to compute the array's end.
    if (!LengthFits(stream, arrayLength) || arrayLength < 4 || ReadWord(stream) != FieldType::Language) {
        NoteUnreadable();
        return;
    }
    const qint64 arrayEnd = arrayStart + qint64(arrayLength);
    TFieldBound bound(stream, arrayEnd);
    while (stream.pos() < arrayEnd) {
        const quint64 elementLength = ReadFieldLength(stream, stream.pos());
        const qint64 elementStart = stream.pos();
        // A code is 4 bytes; anything else would not be written back.
        if (elementLength != 4 || !LengthFits(stream, elementLength))
            NoteUnreadable();
        // An odd length that still fits has been noted and its code is read anyway; one that does
        // not fit ends the reading.
        if (!LengthFits(stream, elementLength))
            return;
        quint32 code = 0;
        if (!le::tryRead(stream, code))
            return;
        m_languages.push_back({ quint32(elementLength), code });
        // Four bytes were read whatever the length says. With length 0 the seek would otherwise go
        // back and take the code for the next length.
        SeekClamped(stream, FieldEnd(elementStart, std::max<quint64>(elementLength, 4)));
    }
}

// Written by the controller: type 15, length 8n + 12, type 2, length 8n + 4, element type 11,
// then n elements of (length 4, code).
void TSISSupportedLanguages::WriteContent(QIODevice &stream)
{
    if (m_languages.empty())
        Add(kEnglish);
    le::write<quint32>(stream, FieldType::Array);
    // Covers the element type word and the elements but not the array's own type and length: 12
    // for one language, where ContentLength gives 20.
    le::write<quint32>(stream, quint32(8 * m_languages.size() + 4));
    le::write<quint32>(stream, FieldType::Language);
    for (TSISLanguages &l : m_languages) {
        // Reading may have kept another length, so it is set to the one written.
        l.Length = 4;
        le::write<quint32>(stream, 4);
        le::write<quint32>(stream, l.Language);
    }
}
