// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "formats/aknskindesc.h"

#include "base/regularfile.h"
#include "base/savefile.h"

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

namespace {

// Offset of the info chunk's length field. The length counts from this field, so the chunk ends at
// 42 plus its value.
constexpr qint64 kInfoLengthAt = 42;
constexpr quint32 kNameChunkType = 0x00010001;
constexpr quint32 kFileNameChunkType = 0x00010002;
constexpr qint64 kNameLengthAt = 10;
constexpr qint64 kFileNameLengthAt = 12;

[[noreturn]] void refuse()
{
    throwError(kSkinFormatMessage);
}

// Eight hexadecimal digits and nothing else: no sign, spaces or "0x".
bool parseHex(const QString &digits, quint32 &value)
{
    if (digits.size() != 8)
        return false;
    value = 0;
    for (QChar c : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            return false;
        value = value << 4 | quint32(digit);
    }
    return true;
}

} // namespace

// The element object is built on m_stream, which works here because m_stream is declared before
// m_elements; on destruction the elements go first, while the stream still exists.
TAknSkinDesc::TAknSkinDesc()
    : m_elements(std::make_unique<TSkinElements>(m_stream))
{
    m_stream.setBuffer(&m_bytes);
    m_stream.open(QIODevice::ReadWrite);
}

TAknSkinDesc::~TAknSkinDesc() = default;

void TAknSkinDesc::LoadFromStream(QIODevice &stream)
{
    if (le::bytesLeft(stream) < kMinimumSize)
        throwError(kSkinCorruptedMessage);
    // QBuffer ignores setBuffer while it is open, so the stream is closed before the array is
    // swapped. The size test above runs first, so a stub leaves the loaded skin untouched.
    m_stream.close();
    m_bytes = stream.readAll();
    m_stream.setBuffer(&m_bytes);
    m_stream.open(QIODevice::ReadWrite);
    if (m_bytes.size() < kMinimumSize)
        throwError(kSkinCorruptedMessage);
    parse();
}

void TAknSkinDesc::LoadFromFile(const QString &fileName)
{
    QFile file;
    OpenForReading(file, fileName, kSkinBound);
    LoadFromStream(file);
}

void TAknSkinDesc::parse()
{
    ByteReader reader(m_bytes, kSkinFormatMessage);
    reader.seek(8);
    m_packageID[0] = reader.read<quint32>();
    m_packageID[1] = reader.read<quint32>();
    reader.seek(kInfoLengthAt);
    m_infoLength = reader.read<quint32>();
    if (m_infoLength <= 24 || m_infoLength > reader.size() - kInfoLengthAt)
        refuse();
    const qint64 infoEnd = kInfoLengthAt + m_infoLength;
    m_carried = reader.bytes(20).toByteArray();
    m_authorLength = reader.read<quint16>();
    // The author is only there when it fits; its bytes are not skipped otherwise.
    m_author.clear();
    if (2 * qint64(m_authorLength) < qint64(m_infoLength) - 22)
        m_author = ReadUtf16(reader, m_authorLength);
    m_copyrightLength = reader.read<quint16>();
    // An author text that ran past infoEnd makes the left side negative, so this test refuses that
    // case too.
    if (infoEnd - reader.pos() < 2 * qint64(m_copyrightLength))
        refuse();
    m_copyright = ReadUtf16(reader, m_copyrightLength);

    m_namePosition = infoEnd;
    // Each call returns the start of the next chunk, so the four positions form a chain that
    // begins at infoEnd.
    m_mbmPosition = readNameChunk(reader, m_namePosition, kNameChunkType, kNameLengthAt, m_name);
    m_nameLength = quint16(m_name.size());
    m_mifPosition = readNameChunk(reader, m_mbmPosition, kFileNameChunkType, kFileNameLengthAt, MBMFileName);
    m_elementsPosition
        = readNameChunk(reader, m_mifPosition, kFileNameChunkType, kFileNameLengthAt, MIFFileName);
    m_elements->LoadFromStream(m_stream, m_elementsPosition);
}

// Reads a chunk that holds one text and returns where the next chunk starts.
qint64 TAknSkinDesc::readNameChunk(
    ByteReader &reader, qint64 pos, quint32 typeWord, qint64 lengthAt, QString &name)
{
    reader.seek(pos);
    const quint32 length = reader.read<quint32>();
    if (reader.read<quint32>() != typeWord || length < lengthAt + 3 || length > reader.size() - pos)
        refuse();
    ByteReader chunk(reader.data().sliced(pos, length), kSkinFormatMessage);
    chunk.seek(lengthAt);
    const quint16 count = chunk.read<quint16>();
    // The text must lie inside its own chunk, before the final 0xF5.
    if (count > length - 8 || 2 * qint64(count) > chunk.remaining() - 1
        || quint8(chunk.data().back()) != skinio::kChunkEnd)
        refuse();
    name = ReadUtf16(chunk, count);
    return pos + length;
}

void TAknSkinDesc::SetName(const QString &text)
{
    m_name = text.left(kMaxNameLength);
}

QString TAknSkinDesc::InstallFolder() const
{
    // A zero second half is left out: 0xA0001234 and 0 give "a0001234", not sixteen digits.
    QString folder = QString::asprintf("%08x", m_packageID[0]);
    if (m_packageID[1] != 0)
        folder += QString::asprintf("%08x", m_packageID[1]);
    return folder;
}

void TAknSkinDesc::SetInstallFolder(const QString &text)
{
    // Short text is padded with zeros on the right: "a0001234" yields 0xA0001234 and 0. A bad
    // first half leaves both numbers unchanged, a bad second half counts as 0.
    QString digits(16, QLatin1Char('0'));
    digits.replace(0, std::min<qsizetype>(text.size(), 16), text.left(16));
    quint32 first = 0;
    if (!parseHex(digits.left(8), first))
        return;
    quint32 second = 0;
    if (!parseHex(digits.mid(8, 8), second))
        second = 0;
    m_packageID[0] = first;
    m_packageID[1] = second;
}

void TAknSkinDesc::GenerateInstallFolder(QRandomGenerator &random)
{
    m_packageID[0] = 0xA0000000u + random.bounded(0xFFFFFFFFu - 0xA0000000u);
    m_packageID[1] = random.bounded(0x7FFFFFFFu);
}

// --- saving

void TAknSkinDesc::rewriteName(qint64 &chunk, qint64 lengthAt, const QString &name, QList<qint64 *> later)
{
    // Used only before bytes move, since shifting the tail can reallocate m_bytes under the
    // reader.
    ByteReader reader(m_bytes, kSkinFormatMessage);
    reader.seek(chunk);
    const quint32 oldLength = reader.read<quint32>();
    reader.seek(chunk + lengthAt);
    const qint64 oldCount = reader.read<quint16>();
    const qint64 delta = 2 * (qint64(name.size()) - oldCount);
    // First byte behind the old text. Going from 8 to 5 characters gives delta -6, and the last
    // six bytes of the old text are dropped.
    const qint64 behind = chunk + lengthAt + 2 + 2 * oldCount;
    if (delta > 0)
        skinio::openGap(m_stream, behind, delta, skinio::kDescMoveChunk);
    else if (delta < 0)
        skinio::closeGap(m_stream, behind + delta, -delta, skinio::kDescMoveChunk);
    if (delta != 0) {
        for (qint64 *pos : later)
            *pos += delta;
        m_elements->ShiftPositions(behind, delta);
    }
    // The chunk keeps whatever it held behind the text, so its length moves by the same amount.
    skinio::write32(m_stream, chunk, quint32(oldLength + delta));
    skinio::write16(m_stream, chunk + lengthAt, quint16(name.size()));
    QByteArray chars;
    AppendUtf16(chars, name);
    skinio::writeBytes(m_stream, chunk + lengthAt + 2, chars);
}

void TAknSkinDesc::serialise()
{
    skinio::write32(m_stream, 8, m_packageID[0]);
    skinio::write32(m_stream, 12, m_packageID[1]);
    if (m_namePosition < 0)
        return;
    // Front to back: each call corrects the positions behind it, and the next call relies on the
    // corrected value.
    rewriteName(
        m_namePosition, kNameLengthAt, m_name, { &m_mbmPosition, &m_mifPosition, &m_elementsPosition });
    m_nameLength = quint16(m_name.size());
    // The count field has 16 bits, so a longer name would no longer match its count.
    MBMFileName.truncate(0xFFFF);
    MIFFileName.truncate(0xFFFF);
    rewriteName(m_mbmPosition, kFileNameLengthAt, MBMFileName, { &m_mifPosition, &m_elementsPosition });
    rewriteName(m_mifPosition, kFileNameLengthAt, MIFFileName, { &m_elementsPosition });
    // Written last, because the rewrites above change the total size.
    skinio::write32(m_stream, 0, quint32(m_bytes.size()));
}

void TAknSkinDesc::SaveToStream(QIODevice &stream)
{
    serialise();
    const qint64 start = stream.pos();
    le::writeBytes(stream, m_bytes);
    // A QSaveFile starts empty, so it has no old tail to cut.
    if (auto *file = qobject_cast<QFileDevice *>(&stream); file && !qobject_cast<QSaveFile *>(&stream)) {
        if (!file->resize(start + m_bytes.size()))
            throwError(kWriteErrorMessage);
    } else if (auto *buffer = qobject_cast<QBuffer *>(&stream)) {
        buffer->buffer().resize(start + m_bytes.size());
    }
}

void TAknSkinDesc::SaveToFile(const QString &fileName)
{
    SaveFile(fileName, [this](QIODevice &file) { SaveToStream(file); });
}
