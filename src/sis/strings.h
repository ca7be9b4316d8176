// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// String fields (type 1, UTF-16LE without terminator) and the Array of String field. Reading
// never raises: a string longer than what is left of the stream leaves the text as it was.
// Index errors raise "List index out of bounds (%d)".

#include "sis/field.h"
#include "sis/valuearray.h"

#include <QString>
#include <QStringList>

struct TSISString
{
    quint64 Length = 0; // 2 x characters
    QString Text;

    TSISString() = default;
    explicit TSISString(const QString &text)
        : Length(quint64(text.size()) * 2)
        , Text(text)
    {
    }
    void Set(const QString &text)
    {
        Text = text;
        Length = quint64(text.size()) * 2;
    }
};

// Reads a length at the current position and then the characters; leaves the stream after the
// content (the caller skips the padding). False, with the string unchanged, when the length
// does not fit in the stream.
bool ReadStringField(QIODevice &stream, TSISString &string);
// The same followed by the padding: what every composite does with a String subfield.
void ReadStringFieldPadded(QIODevice &stream, TSISString &string);
// Returns the bytes written, padding included.
quint64 WriteStringField(QIODevice &stream, const QString &text, bool withType);
quint64 StringFieldSize(const QString &text, bool withType);

QString TextFromUtf16Le(QByteArrayView bytes);
QByteArray Utf16LeFromText(const QString &text);

// A String element of an Array: length, characters and padding.
struct TSISStringElement
{
    using Value = TSISString;
    static constexpr quint32 ElementType = FieldType::String;
    static quint64 ContentLength(const TSISString &string) { return quint64(string.Text.size()) * 2; }
    static bool Read(QIODevice &stream, TSISString &string);
    static void Write(QIODevice &stream, const TSISString &string);
};

class TSISStringArray : public TSISValueArray<TSISStringElement>
{
public:
    const QString &Strings(int index) const { return m_values.At(index).Text; }
    void SetStrings(int index, const QString &text) { m_values.Set(index, TSISString(text)); }
    int Add(const QString &text) { return m_values.Add(TSISString(text)); }
    void Insert(int index, const QString &text) { m_values.Insert(index, TSISString(text)); }
    QStringList ToList() const;
};
