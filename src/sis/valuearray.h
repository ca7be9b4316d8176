// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors
#pragma once

// Arrays of plain values: the elements of a name list, of the language list and of the
// properties are no fields of their own but a length and a value each. A codec per kind of value
// gives its element type and reads and writes one element; TSISValueList holds the values and
// reads and writes an Array's content (the element type word, then the elements), and
// TSISValueArray is an Array field of them. Reading never raises, writing changes nothing in the
// model, and index errors raise "List index out of bounds (%d)".
//
// A codec: `using Value`, `static constexpr quint32 ElementType`, `static quint64
// ContentLength(const Value &)` (the content it writes), `static bool Read(QIODevice &, Value &)`
// (length, content and padding; false when nothing more can be read) and `static void
// Write(QIODevice &, const Value &)` (length, content and padding).

#include "base/stream.h"
#include "sis/field.h"

#include <algorithm>
#include <utility>
#include <vector>

template <class Codec> class TSISValueList
{
public:
    using Value = typename Codec::Value;

    int Count() const { return int(m_values.size()); }
    const Value &At(int index) const
    {
        checkIndex(index);
        return m_values[size_t(index)];
    }
    void Set(int index, Value value)
    {
        checkIndex(index);
        m_values[size_t(index)] = std::move(value);
    }
    int Add(Value value)
    {
        m_values.push_back(std::move(value));
        return Count() - 1;
    }
    // At any index from 0 to Count.
    void Insert(int index, Value value)
    {
        if (index < 0 || index > Count())
            ThrowListIndexError(index);
        m_values.insert(m_values.begin() + index, std::move(value));
    }
    void Delete(int index)
    {
        checkIndex(index);
        m_values.erase(m_values.begin() + index);
    }
    void Clear() { m_values.clear(); }
    auto begin() const { return m_values.cbegin(); }
    auto end() const { return m_values.cend(); }

    // The element type word and every element with its length field and padding.
    quint64 ContentLength() const
    {
        quint64 length = 4;
        for (const Value &value : m_values)
            length += TotalSize(Codec::ContentLength(value), false);
        return length;
    }

    // Appends the elements of an Array's content of length bytes at the stream's position. False
    // when it is no array of this element type (nothing is read then).
    bool ReadContent(QIODevice &stream, quint64 length)
    {
        const qint64 end = stream.pos() + qint64(length);
        if (length < 4 || ReadWord(stream) != Codec::ElementType) {
            // An empty array of another element type loses nothing but that word.
            if (length != 4)
                NoteUnreadable();
            return false;
        }
        while (stream.pos() < end) {
            Value value;
            if (!Codec::Read(stream, value))
                break;
            m_values.push_back(std::move(value));
        }
        return true;
    }

    void WriteContent(QIODevice &stream) const
    {
        le::write<quint32>(stream, Codec::ElementType);
        for (const Value &value : m_values)
            Codec::Write(stream, value);
    }

private:
    void checkIndex(int index) const
    {
        if (index < 0 || index >= Count())
            ThrowListIndexError(index);
    }

    std::vector<Value> m_values;
};

// An Array field (type 2) of values; the typed accessors are its subclasses'.
template <class Codec> class TSISValueArray : public TSISField
{
public:
    TSISValueArray()
        : TSISField(FieldType::Array)
    {
    }

    int Count() const { return m_values.Count(); }
    void Delete(int index) { m_values.Delete(index); }
    void Clear() { m_values.Clear(); }

    quint64 ContentLength() const override { return m_values.ContentLength(); }
    // The type word 2 has been consumed.
    void ReadFrom(QIODevice &stream, qint64 offset) override
    {
        Clear();
        TSISField::ReadFrom(stream, offset);
    }

protected:
    void ReadContent(QIODevice &stream, quint64 length) override { m_values.ReadContent(stream, length); }
    void WriteContent(QIODevice &stream) override { m_values.WriteContent(stream); }

    TSISValueList<Codec> m_values;
};

// Reads an element whose content is size bytes: its length, then the content through
// readContent, then whatever the element holds beyond. An element of another length would be
// written back at its size, so it is noted; it is read as far as it goes. length receives the
// length read.
template <class F> bool ReadFixedElement(QIODevice &stream, quint64 size, quint32 &length, F &&readContent)
{
    const quint64 elementLength = ReadFieldLength(stream, stream.pos());
    const qint64 elementStart = stream.pos();
    const bool fits = LengthFits(stream, elementLength);
    if (elementLength != size || !fits)
        NoteUnreadable();
    if (!fits || !readContent())
        return false;
    length = quint32(elementLength);
    SeekClamped(stream, FieldEnd(elementStart, std::max(elementLength, size)));
    return true;
}
