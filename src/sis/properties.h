#pragma once

// Properties (type 19): one Array of Property (20) elements, each a (key, value) pair of signed
// 32-bit integers. Reading never raises; index errors raise "List index out of bounds (%d)".

#include "sis/field.h"

#include <vector>

struct TSISProperty
{
    quint32 Length = 8;
    qint32 Key = 0;
    qint32 Value = 0;
};

class TSISPropertiesArray : public TSISField
{
public:
    TSISPropertiesArray();

    int Count() const { return int(m_items.size()); }
    const TSISProperty &Items(int index) const;
    void SetItems(int index, qint32 key, qint32 value);
    void Add(qint32 key, qint32 value) { m_items.push_back({ 8, key, value }); }
    void Delete(int index);
    void Clear() { m_items.clear(); }

    quint64 ContentLength() const override;
    // The type word 2 has been consumed.
    void ReadFrom(QIODevice &stream, qint64 offset) override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;

private:
    std::vector<TSISProperty> m_items;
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
