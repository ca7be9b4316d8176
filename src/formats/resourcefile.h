// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A compiled Symbian resource file (the compressed-Unicode "new" format): its UIDs and the index of
// its resources. Works on the caller's stream, which it never owns; the resources themselves are
// only listed. A file that fails any check raises kResourceFileMessage.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

inline const QString kResourceFileMessage = QStringLiteral("Resource file may be corrupted or not supported");

struct TResourceEntry
{
    quint16 Offset = 0;
    quint16 Length = 0;
    bool CompressedUnicode = false;
};

class TResourceFile
{
public:
    static constexpr quint32 kUid1 = 0x101F4A6B;
    static constexpr qint64 kHeaderSize = 19; // 16 UID bytes, flags, largest resource size

    void LoadFromStream(QIODevice &stream);

    quint32 UID1() const { return m_uid[0]; }
    quint32 UID2() const { return m_uid[1]; }
    quint32 UID3() const { return m_uid[2]; }
    quint32 Checksum() const { return m_uid[3]; }
    // Rewrites the 16 UID bytes at offset 0 with a new checksum; nothing when unchanged.
    void SetUID3(quint32 value);

    quint8 Flags() const { return m_flags; }
    quint16 LargestResourceSize() const { return m_largest; }
    int BitArrayLength() const { return m_bitArrayLength; }
    quint16 IndexOffset() const { return m_indexOffset; }

    int Count() const { return int(m_entries.size()); }
    const TResourceEntry &Entry(int index) const { return m_entries.at(index); }
    // The raw bytes of one resource, read from the stream.
    QByteArray ResourceData(int index) const;

private:
    void readIndex(qint64 size);
    void readBitArray();

    QIODevice *m_stream = nullptr;
    quint32 m_uid[4] = { kUid1, 0, 0, 0 };
    quint8 m_flags = 0;
    quint16 m_largest = 0;
    int m_bitArrayLength = 0;
    quint16 m_indexOffset = 0;
    QList<TResourceEntry> m_entries;
};
