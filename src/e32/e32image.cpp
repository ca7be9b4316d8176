// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "e32/e32image.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"

#include <QTimeZone>
#include <QtEndian>
#include <zlib.h>

namespace {

const QString kInvalidHeader = QStringLiteral("Invalid E32 Image header");
const QString kUpdateFailed = QStringLiteral("Update operation failed");
const QString kWrongImage = QStringLiteral("Wrong E32 Image");

// Stands in for the CRC word while the CRC is computed.
constexpr quint32 kProvisionalCrc = 0xC90FDAA2;
constexpr qint64 kSecondsFrom0ADTo1970 = 62168259600LL;

void seekTo(QIODevice &stream, qint64 offset)
{
    if (!stream.seek(offset))
        throwError(kReadErrorMessage);
}

// Register starting at 0 and no final inversion: the complement of zlib's usual form.
quint32 headerCrc(const QByteArray &header)
{
    // zlib inverts the start value on entry and the result on exit. Passing all ones therefore
    // starts the register at 0, and the final ~ undoes the closing inversion.
    const uLong crc
        = crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef *>(header.constData()), uInt(header.size()));
    return quint32(~crc);
}

} // namespace

bool IsE32Image(QIODevice &stream)
{
    // A stream of exactly 156 bytes is refused; 157 is the smallest size accepted.
    if (stream.size() <= kE32HeaderSize || !stream.seek(0))
        return false;
    return IsE32ImageStart(stream.read(20), stream.size());
}

bool IsE32ImageStart(QByteArrayView start, qint64 size)
{
    if (size <= kE32HeaderSize || start.size() < 20)
        return false;
    const quint32 uid1 = qFromLittleEndian<quint32>(start.data());
    return (uid1 == kE32ExeUid1 || uid1 == kE32DllUid1) && start.sliced(16, 4) == "EPOC";
}

bool HasSymbian9Header(QIODevice &stream)
{
    if (!IsE32Image(stream) || !stream.seek(0))
        return false;
    return HasSymbian9HeaderStart(stream.read(kE32HeaderSize), stream.size());
}

bool HasSymbian9HeaderStart(QByteArrayView start, qint64 size)
{
    if (!IsE32ImageStart(start, size) || start.size() < kE32HeaderSize)
        return false;
    QByteArray header = start.first(kE32HeaderSize).toByteArray();
    const quint32 stored = qFromLittleEndian<quint32>(header.constData() + 20);
    qToLittleEndian<quint32>(kProvisionalCrc, header.data() + 20);
    return headerCrc(header) == stored;
}

void E32ImageHeader::LoadFromStream(QIODevice &stream)
{
    if (!IsE32Image(stream))
        throwError(kInvalidHeader);
    seekTo(stream, 0);
    m_uid1 = le::readStrict<quint32>(stream);
    m_uid2 = le::readStrict<quint32>(stream);
    m_uid3 = le::readStrict<quint32>(stream);
    m_uidChecksum = le::readStrict<quint32>(stream);
    // Skips the four signature bytes at 16, which IsE32Image has already compared.
    seekTo(stream, 20);
    m_headerCrc = le::readStrict<quint32>(stream);
    m_moduleVersion = le::readStrict<quint32>(stream);
    m_compressionType = le::readStrict<quint32>(stream);
    m_toolsVersion = le::readStrict<quint32>(stream);
    m_timeStamp = le::readStrict<qint64>(stream);
    m_flags = le::readStrict<quint32>(stream);
    m_codeSize = le::readStrict<quint32>(stream);
    m_dataSize = le::readStrict<quint32>(stream);
    m_heapSizeMin = le::readStrict<quint32>(stream);
    m_heapSizeMax = le::readStrict<quint32>(stream);
    m_stackSize = le::readStrict<quint32>(stream);
    m_bssSize = le::readStrict<quint32>(stream);
    m_entryPoint = le::readStrict<quint32>(stream);
    // The position is 76 after the entry point; the bytes from there to 99 are not kept.
    seekTo(stream, 100);
    m_codeOffset = le::readStrict<quint32>(stream);
    seekTo(stream, 120);
    m_processPriority = le::readStrict<quint16>(stream);
    m_cpuIdentifier = le::readStrict<quint16>(stream);
    // The position is now 124, and the readTail overrides rely on it because they do not seek.
    readTail(stream);
}

void E32ImageHeader::readTail(QIODevice &)
{
}

void E32ImageHeader::SetUID3(quint32 value)
{
    // Setting the same value keeps the checksum that was read from the file.
    if (value == m_uid3)
        return;
    m_uid3 = value;
    m_uidChecksum = UidChecksum(m_uid1, m_uid2, m_uid3);
}

void E32ImageHeader::WriteChangedFields(QIODevice &stream)
{
    // UID3 at 8 and its checksum at 12 are adjacent, so one seek serves both.
    seekTo(stream, 8);
    le::write<quint32>(stream, m_uid3);
    le::write<quint32>(stream, m_uidChecksum);
    seekTo(stream, 36);
    le::write<qint64>(stream, m_timeStamp);
}

void E32ImageHeader::UpdateImage(QIODevice &stream)
{
    if (!IsE32Image(stream))
        throwError(kInvalidHeader);
    WriteChangedFields(stream);

    char word[4];
    // The CRC word lies inside the 156 bytes it covers, so it must hold this fixed value during
    // the computation; otherwise the result would depend on the old CRC.
    qToLittleEndian<quint32>(kProvisionalCrc, word);
    if (!stream.seek(20) || stream.write(word, 4) != 4)
        throwError(kUpdateFailed);

    if (!stream.seek(0))
        throwError(kWrongImage);
    // Reading the header back, after the changed fields are written, also covers the bytes that no
    // member holds.
    const QByteArray header = stream.read(kE32HeaderSize);
    if (header.size() != kE32HeaderSize)
        throwError(kWrongImage);

    m_headerCrc = headerCrc(header);
    qToLittleEndian<quint32>(m_headerCrc, word);
    if (!stream.seek(20) || stream.write(word, 4) != 4)
        throwError(kUpdateFailed);
}

void E32ImageHeaderComp::readTail(QIODevice &stream)
{
    m_uncompressedSize = le::readStrict<quint32>(stream);
}

E32ImageHeaderCompV::E32ImageHeaderCompV()
    : m_securityInfo(std::make_unique<TSecurityInfo>())
{
}

E32ImageHeaderCompV::~E32ImageHeaderCompV() = default;

void E32ImageHeaderCompV::readTail(QIODevice &stream)
{
    // The base must read first: its four bytes move the position from 124 to 128, where the secure
    // ID starts.
    E32ImageHeaderComp::readTail(stream);
    m_securityInfo->SetSecureID(le::readStrict<quint32>(stream));
    m_securityInfo->SetVendorID(le::readStrict<quint32>(stream));
    m_securityInfo->SetCapabilities(le::readStrict<quint32>(stream));
}

void E32ImageHeaderCompV::WriteChangedFields(QIODevice &stream)
{
    E32ImageHeaderComp::WriteChangedFields(stream);
    // Skips the uncompressed size at 124, which is not rewritten. The three words land at 128, 132
    // and 136, the last being kE32CapabilityOffset.
    seekTo(stream, 128);
    le::write<quint32>(stream, m_securityInfo->SecureID());
    le::write<quint32>(stream, m_securityInfo->VendorID());
    le::write<quint32>(stream, m_securityInfo->Capabilities());
}

QDateTime E32TimeStampToDateTime(qint64 timeStamp)
{
    // The integer division drops fractions of a second before the epoch is shifted to 1970.
    const qint64 seconds = timeStamp / 1000000 - kSecondsFrom0ADTo1970;
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}
