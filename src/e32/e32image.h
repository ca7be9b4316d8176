// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The header of a Symbian OS 9 executable (E32 image): read for display, UID3, secure ID, vendor
// ID and the low capability word changed in place, and both checksums repaired. The image body
// is never touched. Failures raise QuillboxError with the format's messages.

#include <QDateTime>
#include <QIODevice>
#include <memory>

// Size of the complete version header; anything not longer is not treated as an image.
constexpr qint64 kE32HeaderSize = 156;
constexpr quint32 kE32DllUid1 = 0x10000079;
constexpr quint32 kE32ExeUid1 = 0x1000007A;
constexpr quint32 kE32CompressionDeflate = 0x101F7AFC;
constexpr quint32 kE32CompressionBytePair = 0x102822AA;
// Offset of the low capability word, also read by the package model.
constexpr qint64 kE32CapabilityOffset = 136;

// True for a stream longer than the header with an executable UID1 and "EPOC" at offset 16.
// The stream position is left anywhere.
bool IsE32Image(QIODevice &stream);
// The same test on the first bytes of a file of the given size (at least 20 of them).
bool IsE32ImageStart(QByteArrayView start, qint64 size);
// An image whose header CRC holds: the header this reader knows. Images made for the releases
// before Symbian OS 9 keep their CPU type where its CRC stands, and their fields elsewhere.
bool HasSymbian9Header(QIODevice &stream);
// The same test on the bytes of a file of the given size already read from its start (the whole
// header of them), for a caller that must not read the file twice.
bool HasSymbian9HeaderStart(QByteArrayView start, qint64 size);

class TSecurityInfo
{
public:
    quint32 SecureID() const { return m_secureId; }
    quint32 VendorID() const { return m_vendorId; }
    quint32 Capabilities() const { return m_capabilities; }
    void SetSecureID(quint32 value) { m_secureId = value; }
    void SetVendorID(quint32 value) { m_vendorId = value; }
    void SetCapabilities(quint32 value) { m_capabilities = value; }

private:
    quint32 m_secureId = 0;
    quint32 m_vendorId = 0;
    quint32 m_capabilities = 0;
};

class E32ImageHeader
{
public:
    virtual ~E32ImageHeader() = default;

    // Raises "Invalid E32 Image header" (reading nothing) when the stream is not an image.
    void LoadFromStream(QIODevice &stream);
    void SetUID3(quint32 value);
    virtual void WriteChangedFields(QIODevice &stream);
    // Writes the changed fields and repairs the header CRC.
    void UpdateImage(QIODevice &stream);

    quint32 UID1() const { return m_uid1; }
    quint32 UID2() const { return m_uid2; }
    quint32 UID3() const { return m_uid3; }
    quint32 UIDChecksum() const { return m_uidChecksum; }
    quint32 HeaderCrc() const { return m_headerCrc; }
    quint32 ModuleVersion() const { return m_moduleVersion; }
    quint32 CompressionType() const { return m_compressionType; }
    quint32 ToolsVersion() const { return m_toolsVersion; }
    qint64 TimeStamp() const { return m_timeStamp; }
    quint32 Flags() const { return m_flags; }
    quint32 CodeSize() const { return m_codeSize; }
    quint32 DataSize() const { return m_dataSize; }
    quint32 HeapSizeMin() const { return m_heapSizeMin; }
    quint32 HeapSizeMax() const { return m_heapSizeMax; }
    quint32 StackSize() const { return m_stackSize; }
    quint32 BssSize() const { return m_bssSize; }
    quint32 EntryPoint() const { return m_entryPoint; }
    quint32 CodeOffset() const { return m_codeOffset; }
    quint16 ProcessPriority() const { return m_processPriority; }
    quint16 CpuIdentifier() const { return m_cpuIdentifier; }

protected:
    virtual void readTail(QIODevice &stream);

private:
    quint32 m_uid1 = 0;
    quint32 m_uid2 = 0;
    quint32 m_uid3 = 0;
    quint32 m_uidChecksum = 0;
    quint32 m_headerCrc = 0;
    quint32 m_moduleVersion = 0;
    quint32 m_compressionType = 0;
    quint32 m_toolsVersion = 0;
    qint64 m_timeStamp = 0;
    quint32 m_flags = 0;
    quint32 m_codeSize = 0;
    quint32 m_dataSize = 0;
    quint32 m_heapSizeMin = 0;
    quint32 m_heapSizeMax = 0;
    quint32 m_stackSize = 0;
    quint32 m_bssSize = 0;
    quint32 m_entryPoint = 0;
    quint32 m_codeOffset = 0;
    quint16 m_processPriority = 0;
    quint16 m_cpuIdentifier = 0;
};

class E32ImageHeaderComp : public E32ImageHeader
{
public:
    quint32 UncompressedSize() const { return m_uncompressedSize; }

protected:
    void readTail(QIODevice &stream) override;

private:
    quint32 m_uncompressedSize = 0;
};

class E32ImageHeaderCompV : public E32ImageHeaderComp
{
public:
    E32ImageHeaderCompV();
    ~E32ImageHeaderCompV() override;

    TSecurityInfo &SecurityInfo() { return *m_securityInfo; }
    const TSecurityInfo &SecurityInfo() const { return *m_securityInfo; }
    void WriteChangedFields(QIODevice &stream) override;

protected:
    void readTail(QIODevice &stream) override;

private:
    std::unique_ptr<TSecurityInfo> m_securityInfo;
};

// The class the file contents window works with.
class E32ImageInfo : public E32ImageHeaderCompV
{
};

// Display form of the time stamp (microseconds since 0 AD), as a UTC date and time.
QDateTime E32TimeStampToDateTime(qint64 timeStamp);
