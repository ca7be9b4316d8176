// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/filedata.h"

#include "base/error.h"
#include "base/positionalread.h"
#include "base/stream.h"
#include "sis/datastreams.h"
#include "sis/field.h"

#include <QtEndian>
#include <algorithm>

namespace datafield {

const QString &DamageMessage()
{
    static const QString message = QStringLiteral("Incorrect stream position");
    return message;
}

quint32 ReadWord(QIODevice &stream, qint64 end)
{
    if (end - stream.pos() < 4)
        throwError(DamageMessage());
    quint32 word = 0;
    if (!le::tryRead(stream, word))
        throwError(DamageMessage());
    return word;
}

// Strict form of the codec's length reader: the data is damaged when the length is cut short.
quint64 FitLength(quint64 length, const QIODevice &stream, qint64 end, bool cutShort)
{
    // The clamp matters when the stream already stands beyond end: a negative difference cast to
    // unsigned would let nearly any length pass.
    const qint64 available = std::max<qint64>(0, end - stream.pos());
    if (length <= quint64(available))
        return length;
    // Shortening is allowed only where end reaches the end of the stream; a length overrunning an
    // inner boundary is damage even in a cut file.
    if (!cutShort || end < stream.size())
        throwError(DamageMessage());
    return quint64(available);
}

quint64 ReadLength(QIODevice &stream, qint64 end, int *width)
{
    const quint32 low = ReadWord(stream, end);
    if (!(low & 0x80000000u)) {
        if (width)
            *width = 4;
        return low;
    }
    const quint32 high = ReadWord(stream, end);
    if (width)
        *width = 8;
    // The first word gives the low 31 bits and the second the bits above them: words 0x80000005
    // and 1 give 5 + 2^31 = 2147483653.
    return quint64(low & 0x7FFFFFFFu) | (quint64(high) << 31);
}

int LengthWidth(quint64 length)
{
    return LengthFieldWidth(length);
}

void WriteLength(QIODevice &stream, quint64 length)
{
    WriteFieldLength(stream, length);
}

quint64 Padded(quint64 n)
{
    // Lengths are below 2^63 as the format stores them; sums of them may not be.
    return n > std::numeric_limits<quint64>::max() - 3 ? std::numeric_limits<quint64>::max() & ~quint64(3)
                                                       : PaddedLength(n);
}

quint64 FieldTotalSize(quint64 contentLength)
{
    return saturatingAdd<quint64>(4 + LengthWidth(contentLength), Padded(contentLength));
}

void SkipTo(QIODevice &stream, qint64 position, qint64 end)
{
    if (position < stream.pos() || position > end || !stream.seek(position))
        throwError(DamageMessage());
}

} // namespace datafield

using namespace datafield;

void TSISFileData::SetStored(quint32 algorithm, quint64 storedLength, quint64 uncompressedSize,
    qint64 position, QIODevice *privateSource)
{
    m_algorithm = algorithm;
    m_length = storedLength + 12;
    m_uncompressedSize = uncompressedSize;
    m_dataPosition = position;
    m_privateSource = privateSource;
    m_crcKnown = false;
}

quint64 TSISFileData::ContentLength() const
{
    return saturatingAdd<quint64>(4 + LengthWidth(m_length), Padded(m_length));
}

quint64 TSISFileData::ItemSize() const
{
    return saturatingAdd<quint64>(LengthWidth(ContentLength()), ContentLength());
}

namespace {

// The header of a FileData item, read in one call: opening a package visits one per file, and on
// large packages the number of device calls is what costs.
class HeaderCursor
{
public:
    HeaderCursor(TPositionalSource &source, qint64 start, qint64 end)
        : m_start(start)
        , m_size(source.ReadAt(start, m_bytes, std::clamp<qint64>(end - start, 0, sizeof(m_bytes))))
    {
        if (m_size < 0)
            throwError(DamageMessage());
    }
    qint64 position() const { return m_start + m_at; }
    quint32 word()
    {
        if (m_size - m_at < 4)
            throwError(DamageMessage());
        const quint32 value = qFromLittleEndian<quint32>(m_bytes + m_at);
        m_at += 4;
        return value;
    }
    quint64 length()
    {
        const quint32 low = word();
        if (!(low & 0x80000000u))
            return low;
        return quint64(low & 0x7FFFFFFFu) | (quint64(word()) << 31);
    }

private:
    // Holds the longest header: outer length 8, type 4, inner length 8, algorithm 4 and
    // uncompressed size 8.
    char m_bytes[32];
    qint64 m_start;
    qint64 m_size;
    qint64 m_at = 0;
};

} // namespace

void TSISFileData::ReadFrom(TPositionalSource &source, qint64 &position, qint64 end, bool fileCutShort)
{
    HeaderCursor header(source, position, end);
    // Only a file cut short may end inside an item: its declared stored length is kept, so that
    // extracting or saving it reads as damaged while the entries before it stay whole.
    const bool cutShort = fileCutShort && end >= source.Size();
    quint64 itemLength = header.length();
    if (itemLength > quint64(end - header.position())) {
        if (!cutShort)
            throwError(DamageMessage());
        itemLength = quint64(end - header.position());
    }
    const qint64 itemEnd = header.position() + qint64(itemLength);
    if (itemLength >= 4 && header.word() == 3) {
        const quint64 length = header.length();
        if (length < 12 || (length > quint64(itemEnd - header.position()) && !cutShort))
            throwError(DamageMessage());
        m_length = length;
        m_algorithm = header.word();
        m_uncompressedSize = quint64(header.word());
        m_uncompressedSize |= quint64(header.word()) << 32;
        m_dataPosition = header.position();
        m_privateSource = nullptr;
        m_crcKnown = false;
    }
    const qint64 next = std::min<qint64>(end, itemEnd + qint64(Padded(itemLength) - itemLength));
    if (next < header.position())
        throwError(DamageMessage());
    position = next;
}

void TSISFileData::WriteTo(QIODevice &source, QIODevice &destination, bool updatePosition, TDataCheck *check)
{
    QIODevice &from = m_privateSource ? *m_privateSource : source;
    m_privateSource = nullptr;
    WriteLength(destination, ContentLength());
    le::write<quint32>(destination, 3);
    WriteLength(destination, m_length);
    le::write<quint32>(destination, m_algorithm);
    le::write<quint64>(destination, m_uncompressedSize);
    const qint64 written = destination.pos();
    if (check) {
        if (!from.seek(m_dataPosition))
            check->Damaged();
        CheckedCopy(from, qint64(StoredLength()), *check, &destination);
    } else if (!from.seek(m_dataPosition) || !le::copyBytes(from, destination, qint64(StoredLength()))) {
        throwError(kWriteErrorMessage);
    }
    le::writeZeros(destination, qint64(Padded(m_length) - m_length));
    // Set only after the copy, which still needs the old position; from here on the item refers to
    // its data in the destination.
    if (updatePosition)
        m_dataPosition = written;
}
