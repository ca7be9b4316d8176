// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Properties (type 19): one Array of Property (20) elements, each a (key, value) pair of signed
// 32-bit integers. Reading never raises; index errors raise "List index out of bounds (%d)".

#include "sis/field.h"
#include "sis/valuearray.h"

struct TSISProperty
{
    quint32 Length = 8;
    qint32 Key = 0;
    qint32 Value = 0;
};

// A Property element of an Array: length 8, key and value.
struct TSISPropertyElement
{
    using Value = TSISProperty;
    static constexpr quint32 ElementType = FieldType::Property;
    static quint64 ContentLength(const TSISProperty &) { return 8; }
    static bool Read(QIODevice &stream, TSISProperty &property);
    static void Write(QIODevice &stream, const TSISProperty &property);
};

class TSISPropertiesArray : public TSISValueArray<TSISPropertyElement>
{
public:
    const TSISProperty &Items(int index) const { return m_values.At(index); }
    void SetItems(int index, qint32 key, qint32 value) { m_values.Set(index, { 8, key, value }); }
    void Add(qint32 key, qint32 value) { m_values.Add({ 8, key, value }); }
};

class TSISProperties : public TSISField
{
public:
    TSISProperties();

    TSISPropertiesArray Array;
    void AddProperty(qint32 key, qint32 value) { Array.Add(key, value); }

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};
