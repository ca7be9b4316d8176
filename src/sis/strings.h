#pragma once

// String fields (type 1, UTF-16LE without terminator) and the Array of String field. Reading
// never raises: a string longer than what is left of the stream leaves the text as it was.
// Index errors raise "List index out of bounds (%d)".

#include "sis/field.h"

#include <QString>
#include <vector>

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

class TSISStringArray : public TSISField
{
public:
    TSISStringArray();

    int Count() const { return int(m_strings.size()); }
    const QString &Strings(int index) const;
    void SetStrings(int index, const QString &text);
    int Add(const QString &text);
    void Insert(int index, const QString &text);
    void Delete(int index);
    void Clear() { m_strings.clear(); }
    QStringList ToList() const;

    quint64 ContentLength() const override;
    // The type word 2 has been consumed.
    void ReadFrom(QIODevice &stream, qint64 offset) override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    void checkIndex(int index) const;

    std::vector<TSISString> m_strings;
};
