// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Little-endian reading and writing over QIODevice, and a bounded reader over bytes in memory.
// Every format reads through these, so that a length read from a file is always checked against
// what is actually left before anything is allocated.

#include "base/error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QtEndian>
#include <concepts>
#include <cstring>
#include <limits>

namespace le {

// Bytes between the position and the end of a random-access device (never negative).
qint64 bytesLeft(const QIODevice &device);

// Reads one little-endian integer; on a short read the value is 0 and the result false.
template <std::integral T> bool tryRead(QIODevice &device, T &value)
{
    char buffer[sizeof(T)];
    if (device.read(buffer, sizeof(T)) != qint64(sizeof(T))) {
        value = 0;
        return false;
    }
    value = qFromLittleEndian<T>(buffer);
    return true;
}

// Lenient read: a short read gives 0.
template <std::integral T> T read(QIODevice &device)
{
    T value;
    tryRead(device, value);
    return value;
}

// Strict read: a short read raises the read error of the formats.
template <std::integral T> T readStrict(QIODevice &device)
{
    T value;
    if (!tryRead(device, value))
        throwError(kReadErrorMessage);
    return value;
}

// A write to a file that failed names the file with the system's reason (TWriteError); to any
// other device it is kWriteErrorMessage.
[[noreturn]] void failedWrite(QIODevice &device);

template <std::integral T> void write(QIODevice &device, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    if (device.write(buffer, sizeof(T)) != qint64(sizeof(T)))
        failedWrite(device);
}

// Appends one little-endian integer to bytes being built in memory.
template <std::integral T> void append(QByteArray &bytes, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    bytes.append(buffer, sizeof(T));
}

// Reads exactly n bytes, refusing before allocating when fewer are left.
QByteArray readBytesStrict(QIODevice &device, qint64 n);
// Reads up to n bytes, never allocating more than what is left.
QByteArray readBytesAvailable(QIODevice &device, qint64 n);
void writeBytes(QIODevice &device, QByteArrayView bytes);
void writeZeros(QIODevice &device, qint64 n);

// Copies n bytes in chunks of 32 kB (256 kB for long copies); false when the source ends early. A
// write that fails raises as writeBytes does.
bool copyBytes(QIODevice &from, QIODevice &to, qint64 n);

} // namespace le

// A bounded little-endian reader over bytes in memory. Every read is checked against the end of
// its range and raises the message it was made with; sub() gives a length-prefixed child a range
// it cannot read past.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView data, QString errorMessage = kReadErrorMessage);

    qsizetype pos() const { return m_pos; }
    qsizetype size() const { return m_data.size(); }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    QByteArrayView data() const { return m_data; }

    void seek(qsizetype pos);
    void skip(qsizetype n);
    QByteArrayView bytes(qsizetype n);
    ByteReader sub(qsizetype n);
    bool canRead(qsizetype n) const { return n >= 0 && n <= remaining(); }

    template <std::integral T> T read()
    {
        require(qsizetype(sizeof(T)));
        T value = qFromLittleEndian<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

private:
    void require(qsizetype n) const;

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_error;
};

// Overflow-checked offset arithmetic.
template <std::integral T> bool addOverflows(T a, T b, T &out)
{
    return __builtin_add_overflow(a, b, &out);
}
template <std::integral T> bool mulOverflows(T a, T b, T &out)
{
    return __builtin_mul_overflow(a, b, &out);
}
// A sum of sizes read from a file (stored lengths, file sizes): a damaged file may declare sizes
// whose sum passes the type, which no real file reaches. The sum then stays at the largest value
// instead of wrapping; reading that many bytes fails as damage where it is tried.
template <std::unsigned_integral T> T saturatingAdd(T a, T b)
{
    T sum;
    return addOverflows(a, b, sum) ? std::numeric_limits<T>::max() : sum;
}
