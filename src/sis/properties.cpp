/*
 * Stores key and value pairs in an array field, which TSISProperties wraps in a field of its own.
 * Reading replaces the pairs and keeps those read before a damaged one; writing gives every
 * element the same fixed length.
 */
#include "sis/properties.h"

#include "base/stream.h"

TSISPropertiesArray::TSISPropertiesArray()
    : TSISField(FieldType::Array)
{
}

const TSISProperty &TSISPropertiesArray::Items(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndexError(index);
    return m_items[size_t(index)];
}

void TSISPropertiesArray::SetItems(int index, qint32 key, qint32 value)
{
    // Called only for its range check, which throws before the vector is touched.
    Items(index);
    m_items[size_t(index)] = { 8, key, value };
}

void TSISPropertiesArray::Delete(int index)
{
    Items(index);
    m_items.erase(m_items.begin() + index);
}

quint64 TSISPropertiesArray::ContentLength() const
{
    // The element type word takes 4 bytes and each property 12, for length, key and value: 4 when
    // empty, 28 for two.
    return 4 + 12 * quint64(m_items.size());
}

void TSISPropertiesArray::ReadFrom(QIODevice &stream, qint64 offset)
{
    // ReadContent appends, so the old pairs have to go first.
    Clear();
    TSISField::ReadFrom(stream, offset);
}

void TSISPropertiesArray::ReadContent(QIODevice &stream, quint64 length)
{
    const qint64 end = stream.pos() + qint64(length);
    if (length < 4 || ReadWord(stream) != FieldType::Property) {
        // A length of exactly 4 has room for the type word and no elements, so it counts as an
        // empty array and is not noted.
        if (length != 4)
            NoteUnreadable();
        return;
    }
    while (stream.pos() < end) {
        const quint64 elementLength = ReadFieldLength(stream, stream.pos());
        const qint64 elementStart = stream.pos();
        // A property is two 4-byte words; anything else would not be written back.
        if (elementLength != 8 || !LengthFits(stream, elementLength))
            NoteUnreadable();
        if (!LengthFits(stream, elementLength))
            return;
        TSISProperty property;
        property.Length = quint32(elementLength);
        if (!le::tryRead(stream, property.Key) || !le::tryRead(stream, property.Value))
            return;
        m_items.push_back(property);
        // Key and value took 8 bytes even if the length is smaller; without the minimum, a length
        // of 0 would move back to the key and read it as the next length.
        SeekClamped(stream, FieldEnd(elementStart, std::max<quint64>(elementLength, 8)));
    }
}

void TSISPropertiesArray::WriteContent(QIODevice &stream)
{
    le::write<quint32>(stream, FieldType::Property);
    for (const TSISProperty &p : m_items) {
        le::write<quint32>(stream, 8); // ContentLength counts 12 bytes per element
        le::write<qint32>(stream, p.Key);
        le::write<qint32>(stream, p.Value);
    }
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
    if (ReadMandatoryType(stream, FieldType::Array))
        Array.ReadFrom(stream, stream.pos());
}

void TSISProperties::WriteContent(QIODevice &stream)
{
    Array.WriteTo(stream);
}
