// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/data.h"

#include "base/error.h"
#include "base/stream.h"
#include "sis/dataprogress.h"
#include "sis/datastreams.h"
#include "sis/datawriter.h"

#include <algorithm>

using namespace datafield;

TSISData::TSISData()
{
    // Starts with one unit because a top-level controller has absolute index 0 and looks for its
    // file data there.
    m_units.push_back(std::make_unique<TSISDataUnit>());
}

TSISDataUnit &TSISData::InsertUnit(int index, std::unique_ptr<TSISDataUnit> unit)
{
    if (!unit)
        unit = std::make_unique<TSISDataUnit>();
    // Out-of-range positions are clamped: -1 inserts in front, a large index appends. Units behind
    // it move up by one, so the data indexes of their controllers must follow; references to units
    // stay valid, as each lives in its own allocation.
    index = std::clamp(index, 0, UnitCount());
    return **m_units.insert(m_units.begin() + index, std::move(unit));
}

std::unique_ptr<TSISDataUnit> TSISData::TakeUnit(int index)
{
    if (index < 0 || index >= UnitCount())
        return {};
    auto unit = std::move(m_units[size_t(index)]);
    m_units.erase(m_units.begin() + index);
    return unit;
}

void TSISData::DeleteUnit(int index)
{
    TakeUnit(index);
}

quint64 TSISData::arrayContentLength(const std::vector<int> *only) const
{
    quint64 length = 4;
    if (!only) {
        for (const auto &unit : m_units)
            length = saturatingAdd(length, unit->ItemSize());
        return length;
    }
    for (int index : *only)
        length = saturatingAdd(length, m_units.at(size_t(index))->ItemSize());
    return length;
}

quint64 TSISData::ContentLength() const
{
    return FieldTotalSize(arrayContentLength(nullptr));
}

quint64 TSISData::TotalSize() const
{
    return saturatingAdd<quint64>(4 + LengthWidth(ContentLength()), ContentLength());
}

quint64 TSISData::StoredBytes() const
{
    quint64 total = 0;
    for (const auto &unit : m_units)
        total = saturatingAdd(total, unit->StoredBytes());
    return total;
}

void TSISData::ReadDataField(QIODevice &stream, qint64 end, bool cutShort)
{
    // Earlier units are dropped before anything is checked, so after damage the list holds only
    // those read up to that point.
    m_units.clear();
    const quint64 length = FitLength(ReadLength(stream, end), stream, end, cutShort);
    const qint64 fieldEnd = stream.pos() + qint64(length);
    if (ReadWord(stream, fieldEnd) != 2)
        throwError(DamageMessage());
    const quint64 arrayLength = FitLength(ReadLength(stream, fieldEnd), stream, fieldEnd, cutShort);
    if (arrayLength < 4)
        throwError(DamageMessage());
    const qint64 arrayEnd = stream.pos() + qint64(arrayLength);
    if (ReadWord(stream, arrayEnd) != 31)
        throwError(DamageMessage());
    // No unit count is stored; units are read until the array ends. An array length of exactly 4
    // holds just the word 31 and gives no units.
    while (stream.pos() < arrayEnd) {
        const quint64 itemLength = FitLength(ReadLength(stream, arrayEnd), stream, arrayEnd, cutShort);
        auto unit = std::make_unique<TSISDataUnit>();
        unit->ReadFrom(stream, stream.pos() + qint64(itemLength), cutShort);
        m_units.push_back(std::move(unit));
    }
}

void TSISData::WriteDataField(
    QIODevice *source, QIODevice &destination, bool updatePositions, TDataProgress *progress, quint16 *crc)
{
    if (source)
        WriteDataFieldTo(*this, *source, destination, updatePositions, progress, crc);
}

void TSISData::WriteUnits(QIODevice &source, QIODevice &destination, const std::vector<int> &units,
    const std::function<std::unique_ptr<TDataCheck>(int unit, int fileIndex)> &check)
{
    const quint64 array = arrayContentLength(&units);
    le::write<quint32>(destination, 30);
    WriteLength(destination, FieldTotalSize(array));
    le::write<quint32>(destination, 2);
    WriteLength(destination, array);
    le::write<quint32>(destination, 31);
    for (int index : units) {
        std::function<std::unique_ptr<TDataCheck>(int)> own;
        if (check)
            own = [&check, index](int fileIndex) { return check(index, fileIndex); };
        m_units.at(size_t(index))->WriteTo(source, destination, false, own);
    }
}
