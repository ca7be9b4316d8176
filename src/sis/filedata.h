// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// One file's bytes in a data unit: the header of its Compressed field and where the stored bytes
// lie. The bytes themselves stay in the source stream; reading only records their position.
// Damage raises QuillboxError "Incorrect stream position".

#include <QIODevice>

class TDataCheck;
class TPositionalSource;

class TSISFileData
{
public:
    quint64 Length() const { return m_length; } // stored bytes + 12
    quint32 Algorithm() const { return m_algorithm; }
    quint64 UncompressedSize() const { return m_uncompressedSize; }
    qint64 DataPosition() const { return m_dataPosition; }
    quint64 StoredLength() const { return m_length - 12; }
    QIODevice *PrivateSource() const { return m_privateSource; }

    // New stored bytes: their checksum is not known until SetStoredCrc.
    void SetStored(quint32 algorithm, quint64 storedLength, quint64 uncompressedSize, qint64 position,
        QIODevice *privateSource);
    // The stored bytes now lie at the position of the stream that holds the data.
    void MovedTo(qint64 position)
    {
        m_dataPosition = position;
        m_privateSource = nullptr;
    }
    // The CRC-16 of the stored bytes (from 0), when known: saving needs it for the data checksum
    // and need not read the bytes for it then. The bytes never change once stored, wherever they
    // are copied.
    bool HasStoredCrc() const { return m_crcKnown; }
    quint16 StoredCrc() const { return m_crc; }
    void SetStoredCrc(quint16 crc)
    {
        m_crc = crc;
        m_crcKnown = true;
    }
    // The stream the next write copies the stored bytes from: for data brought in from another
    // package until the rebuild that follows.
    void SetPrivateSource(QIODevice *source) { m_privateSource = source; }

    // Bytes of the item as written in a data unit: item length and the Compressed field.
    quint64 ContentLength() const;
    quint64 ItemSize() const;

    // Reads the item at position, which moves to the next item; end bounds the enclosing field.
    // Only the item's header is read, positionally: opening a package of many large files reads
    // a few bytes per file, not a device buffer.
    void ReadFrom(TPositionalSource &source, qint64 &position, qint64 end, bool cutShort = false);
    // Copies the stored bytes from the private source (when set) or from source, through the
    // check when one is given.
    void WriteTo(QIODevice &source, QIODevice &destination, bool updatePosition, TDataCheck *check = nullptr);

private:
    quint64 m_length = 12;
    quint32 m_algorithm = 0;
    quint64 m_uncompressedSize = 0;
    qint64 m_dataPosition = 0;
    QIODevice *m_privateSource = nullptr;
    quint16 m_crc = 0;
    bool m_crcKnown = false;
};

// Field helpers shared by the data readers and writers.
namespace datafield {
const QString &DamageMessage(); // "Incorrect stream position"
quint64 ReadLength(QIODevice &stream, qint64 end, int *width = nullptr);
// A length read at the stream's position, checked against end. In a file cut short (the package
// declares more bytes than the file has) a length may run past the end: it is cut to what is
// there, so that the package still opens and only the cut file data reads as damaged. Otherwise
// a length past end raises.
quint64 FitLength(quint64 length, const QIODevice &stream, qint64 end, bool cutShort);
void WriteLength(QIODevice &stream, quint64 length);
int LengthWidth(quint64 length);
quint64 Padded(quint64 n);
// A field with its type word and length (an Array, the Data field) around content of that length.
quint64 FieldTotalSize(quint64 contentLength);
quint32 ReadWord(QIODevice &stream, qint64 end);
void SkipTo(QIODevice &stream, qint64 position, qint64 end);
} // namespace datafield
