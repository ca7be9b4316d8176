#pragma once

// SupportedLanguages (type 15): an Array of Language (11) elements, each a 32-bit Symbian language
// code. Reading never raises; the controller writes the field (an empty list is written as
// English). Index errors raise "List index out of bounds (%d)".

#include "sis/field.h"

#include <QList>
#include <vector>

struct TSISLanguages
{
    quint32 Length = 4;
    quint32 Language = 0;
};

class TSISSupportedLanguages : public TSISField
{
public:
    TSISSupportedLanguages();

    int Count() const { return int(m_languages.size()); }
    quint32 Languages(int index) const;
    void SetLanguages(int index, quint32 code);
    int Add(quint32 code);
    void Delete(int index);
    void Clear() { m_languages.clear(); }
    int IndexOf(quint32 code) const;
    QList<quint32> Codes() const;

    // Always at least one element: an empty list is written as English (1).
    quint64 ContentLength() const override;
    void ReadFrom(QIODevice &stream, qint64 offset) override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    void checkIndex(int index) const;

    std::vector<TSISLanguages> m_languages;
};
