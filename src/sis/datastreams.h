// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Streaming of file bytes: inflate, deflate and SHA-1 in 32 KB chunks, so that no file of a
// package is ever held in memory whole. Damaged compressed data raises QuillboxError.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

// Chunk size of every copy, compression and hash of file bytes.
constexpr qint64 kDataChunk = 32 * 1024;
// Chunk size of the reads and writes of extraction and checking: large enough that a big file
// costs few system calls, small enough for a buffer per worker.
constexpr qint64 kReadChunk = 256 * 1024;

class TPositionalSource;

// The stored bytes of one file checked as they pass: inflated when compressed, counted and hashed.
// Finish tells whether they were the file the entry describes: a zlib stream must end exactly
// where the stored bytes end and pass its Adler-32 check, the file must have its declared size,
// and its SHA-1 must be the entry's digest (when the entry carries a 20-byte one). Damage raises
// "The data of %1 is damaged" with the name given, as soon as it shows.
class TDataCheck
{
public:
    // algorithm: 0 stored, 1 zlib. out: where the file's bytes go (none: they are only checked).
    // digest: the entry's SHA-1, or anything else for an entry that is not checked.
    TDataCheck(quint32 algorithm, quint64 size, const QByteArray &digest, QIODevice *out, QString name);
    ~TDataCheck();
    TDataCheck(const TDataCheck &) = delete;
    TDataCheck &operator=(const TDataCheck &) = delete;

    void Feed(const char *data, qint64 n);
    void Finish();
    [[noreturn]] void Damaged() const;

private:
    void emitBytes(const char *data, qint64 n);

    struct State;
    std::unique_ptr<State> m_state;
};

// Reads storedLength bytes at the source's position through the check and finishes it; raises
// the check's message when the source ends early. copy, when given, gets the stored bytes as
// they are.
void CheckedCopy(QIODevice &from, qint64 storedLength, TDataCheck &check, QIODevice *copy = nullptr);

// The same for the storedLength bytes at position, read positionally (safe from several threads
// at once for different checks).
void CheckedCopyAt(TPositionalSource &from, qint64 position, qint64 storedLength, TDataCheck &check);

// Inflates storedLength zlib bytes at the source's position into the destination: exactly size
// bytes, checked as TDataCheck does (without digest). Returns the bytes written.
qint64 InflateCopy(QIODevice &from, qint64 storedLength, QIODevice &to, qint64 size, const QString &name);

// Copies exactly n bytes; raises the same message when the source ends early.
qint64 StoredCopy(QIODevice &from, qint64 n, QIODevice &to, const QString &name);

// Deflates the source from its position to its end at the default level and appends the result
// at the destination's position. Returns the compressed size.
qint64 DeflateCopy(QIODevice &from, QIODevice &to);

// Deflates bytes in memory (controllers).
QByteArray DeflateBytes(QByteArrayView bytes);

// SHA-1 of the whole stream, from offset 0 to its end.
QByteArray Sha1OfStream(QIODevice &stream);

QString DamagedDataMessage(const QString &name);

class TSISFileData;
// The bytes of one file, inflated when compressed, checked as TDataCheck does (without digest);
// name is the file's name for the damage message.
void CopyFileData(QIODevice &source, const TSISFileData &data, QIODevice &to, const QString &name);
