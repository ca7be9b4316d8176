// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/dataunit.h"

#include "base/error.h"
#include "base/positionalread.h"
#include "base/stream.h"
#include "sis/datastreams.h"

using namespace datafield;

namespace {

// Read ahead while the headers lie within an eighth of this of each other.
constexpr qint64 kHeaderReadAhead = 64 * 1024;

} // namespace

int TSISDataUnit::Add()
{
    m_files.push_back(std::make_unique<TSISFileData>());
    return Count() - 1;
}

void TSISDataUnit::Delete(int index)
{
    // An index out of range is ignored. Files behind the deleted one move down by one, so file
    // indexes kept elsewhere must follow.
    if (index >= 0 && index < Count())
        m_files.erase(m_files.begin() + index);
}

quint64 TSISDataUnit::ArrayContentLength() const
{
    quint64 length = 4;
    for (const auto &file : m_files)
        length = saturatingAdd(length, file->ItemSize());
    return length;
}

quint64 TSISDataUnit::ContentLength() const
{
    return FieldTotalSize(ArrayContentLength());
}

quint64 TSISDataUnit::ItemSize() const
{
    return saturatingAdd<quint64>(LengthWidth(ContentLength()), ContentLength());
}

quint64 TSISDataUnit::StoredBytes() const
{
    quint64 total = 0;
    for (const auto &file : m_files)
        total = saturatingAdd(total, file->StoredLength());
    return total;
}

// The item length has been read; end is the end of the item.
void TSISDataUnit::ReadFrom(QIODevice &stream, qint64 end, bool cutShort)
{
    m_files.clear();
    if (ReadWord(stream, end) != 2)
        throwError(DamageMessage());
    const quint64 length = FitLength(ReadLength(stream, end), stream, end, cutShort);
    if (length < 4)
        throwError(DamageMessage());
    const qint64 arrayEnd = stream.pos() + qint64(length);
    if (ReadWord(stream, arrayEnd) != 32)
        throwError(DamageMessage());
    // Every item takes at least its length word, so the loop ends with the bytes. The headers of
    // small files, close to each other, are read many at once.
    TPositionalSource device(stream);
    TReadWindow source(device, kHeaderReadAhead);
    qint64 position = stream.pos();
    while (position < arrayEnd) {
        auto file = std::make_unique<TSISFileData>();
        file->ReadFrom(source, position, arrayEnd, cutShort);
        m_files.push_back(std::move(file));
    }
    if (end < position || !stream.seek(end))
        throwError(DamageMessage());
}

void TSISDataUnit::WriteTo(QIODevice &source, QIODevice &destination, bool updatePositions,
    const std::function<std::unique_ptr<TDataCheck>(int fileIndex)> &check)
{
    WriteLength(destination, ContentLength());
    le::write<quint32>(destination, 2);
    WriteLength(destination, ArrayContentLength());
    le::write<quint32>(destination, 32);
    for (size_t i = 0; i < m_files.size(); ++i) {
        const std::unique_ptr<TDataCheck> own = check ? check(int(i)) : nullptr;
        m_files[i]->WriteTo(source, destination, updatePositions, own.get());
    }
}
