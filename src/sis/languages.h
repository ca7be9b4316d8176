// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// SupportedLanguages (type 15): an Array of Language (11) elements, each a 32-bit Symbian language
// code. Reading never raises; an empty list is written as English. Index errors raise "List index
// out of bounds (%d)".

#include "sis/field.h"
#include "sis/valuearray.h"

#include <QList>

struct TSISLanguages
{
    quint32 Length = 4;
    quint32 Language = 0;
};

// A Language element of an Array: length 4 and the code.
struct TSISLanguageElement
{
    using Value = TSISLanguages;
    static constexpr quint32 ElementType = FieldType::Language;
    static quint64 ContentLength(const TSISLanguages &) { return 4; }
    static bool Read(QIODevice &stream, TSISLanguages &language);
    static void Write(QIODevice &stream, const TSISLanguages &language);
};

class TSISSupportedLanguages : public TSISField
{
public:
    TSISSupportedLanguages();

    int Count() const { return m_languages.Count(); }
    quint32 Languages(int index) const { return m_languages.At(index).Language; }
    void SetLanguages(int index, quint32 code) { m_languages.Set(index, { 4, code }); }
    int Add(quint32 code) { return m_languages.Add({ 4, code }); }
    void Delete(int index) { m_languages.Delete(index); }
    void Clear() { m_languages.Clear(); }
    int IndexOf(quint32 code) const;
    QList<quint32> Codes() const;

    // Always at least one element: an empty list is written as English (1), which the model
    // does not take in.
    quint64 ContentLength() const override;
    void ReadFrom(QIODevice &stream, qint64 offset) override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    // The list as written.
    const TSISValueList<TSISLanguageElement> &written() const;

    TSISValueList<TSISLanguageElement> m_languages;
};
