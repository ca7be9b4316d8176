#pragma once

// Streaming of file bytes: inflate, deflate and SHA-1 in 32 KB chunks, so that no file of a
// package is ever held in memory whole. Damaged compressed data raises QuillboxError.

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Chunk size of every copy, compression and hash of file bytes.
constexpr qint64 kDataChunk = 32 * 1024;

// Inflates storedLength zlib bytes at the source's position into the destination, writing at
// most maxOut bytes. Raises "The data of %1 is damaged" (with the name given) when the stream is
// corrupt, ends early or gives fewer than maxOut bytes. Returns the bytes written.
qint64 InflateCopy(QIODevice &from, qint64 storedLength, QIODevice &to, qint64 maxOut, const QString &name);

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
// The bytes of one file, inflated when compressed, never more than its declared size; name is the
// file's name for the damage message.
void CopyFileData(QIODevice &source, const TSISFileData &data, QIODevice &to, const QString &name);
