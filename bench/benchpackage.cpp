// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "benchpackage.h"

#include "base/checksum.h"
#include "sis/dataunit.h"
#include "sis/filedata.h"
#include "support/sispackagebuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <vector>
#include <zlib.h>

namespace {

// Builds a deflated SIS package field by field, and inflates stored files as a plain zlib
// baseline. WriteBenchPackage works in two passes: the first generates and compresses the files
// and notes their stored sizes, the second writes the headers, whose nested lengths depend on
// those sizes, and then copies the compressed bytes in. The small helpers serve both the size sums
// and the writing, so the two must stay in step. BenchPackagePath starts this only when the
// package is absent.
template <typename T> QByteArray le(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

// Seeding with the index makes a file come out the same on every run. Blocks of 4096 bytes whose
// number divides by 8 hold text, so a file of up to 4096 bytes has no noise and does not depend on
// the index.
QByteArray fileBytes(int index, qint64 size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator random(quint32(index + 1));
    for (qint64 i = 0; i < size; i += 4) {
        // Runs of noise with some text between, so that deflate has real work on both kinds.
        const quint32 word = (i / 4096) % 8 ? random.generate() : quint32(0x61626364 + (i % 7));
        // The last word is cut to fit: with size 10, the step at i = 8 copies 2 bytes.
        memcpy(bytes.data() + i, &word, std::min<qint64>(4, size - i));
    }
    return bytes;
}

// Must agree with what length() writes, since the enclosing lengths are summed before any output.
int width(quint64 n)
{
    return n < 0x80000000ull ? 4 : 8;
}

QByteArray length(quint64 n)
{
    return width(n) == 4 ? le<quint32>(quint32(n)) : le<quint64>(n);
}

// Rounds up to a multiple of 4: 17 becomes 20, 20 stays 20.
quint64 padded(quint64 n)
{
    return (n + 3) & ~quint64(3);
}

} // namespace

qint64 WriteBenchPackage(const QString &path, int fileCount, qint64 fileSize)
{
    QTemporaryFile parked;
    parked.open();
    sisbuild::Controller controller;
    controller.uid = 0xE0B0B0B0;
    controller.names = { QStringLiteral("Benchmark") };
    std::vector<quint64> stored;
    qint64 total = 0;
    for (int i = 0; i < fileCount; ++i) {
        const QByteArray bytes = fileBytes(i, fileSize);
        const QByteArray compressed = sisbuild::Zlib(bytes);
        parked.write(compressed);
        stored.push_back(quint64(compressed.size()));
        total += compressed.size();
        sisbuild::File file;
        file.target = QStringLiteral("!:\\data\\bench\\%1\\file%2.bin").arg(i / 500).arg(i);
        file.fileIndex = quint32(i);
        // The digest covers the uncompressed bytes, while length below counts the compressed ones.
        file.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        file.length = quint64(compressed.size());
        file.uncompressedLength = quint64(bytes.size());
        controller.block.files.push_back(file);
    }
    const QByteArray controllerField = sisbuild::ControllerField(controller);
    const QByteArray compressedController = sisbuild::Zlib(controllerField);
    const QByteArray compressedField = sisbuild::Field(
        3, le<quint32>(1) + le<quint64>(quint64(controllerField.size())) + compressedController);

    // Sums run from the innermost field outwards, and each 4 is a type word. One file with s = 5
    // has 5 + 12 = 17 bytes, padded to 20, so content is 28, fileItems 36, unitContent 44, units
    // 52 and dataContent 60.
    quint64 fileItems = 4;
    for (quint64 s : stored) {
        const quint64 content = 4 + width(s + 12) + padded(s + 12);
        fileItems += width(content) + content;
    }
    const quint64 unitContent = 4 + width(fileItems) + padded(fileItems);
    const quint64 units = 4 + width(unitContent) + unitContent;
    const quint64 dataContent = 4 + width(units) + units;
    const quint64 contents = compressedField.size() + 4 + width(dataContent) + dataContent;

    // The target appears only on commit, so an interrupted run leaves no partial package for
    // BenchPackagePath to reuse.
    QSaveFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(le<quint32>(0x10201A7A) + le<quint32>(0) + le<quint32>(controller.uid)
        + le<quint32>(UidChecksum(0x10201A7A, 0, controller.uid)));
    out.write(le<quint32>(12) + length(contents) + compressedField);
    out.write(le<quint32>(30) + length(dataContent) + le<quint32>(2) + length(units) + le<quint32>(31));
    out.write(length(unitContent) + le<quint32>(2) + length(fileItems) + le<quint32>(32));
    parked.seek(0);
    for (int i = 0; i < fileCount; ++i) {
        const quint64 s = stored[size_t(i)];
        const quint64 content = 4 + width(s + 12) + padded(s + 12);
        // The inner length leaves out the padding; the 12 extra bytes are the word 1 and the
        // 64-bit uncompressed size.
        out.write(length(content) + le<quint32>(3) + length(s + 12) + le<quint32>(1)
            + le<quint64>(quint64(fileSize)));
        out.write(parked.read(qint64(s)));
        out.write(QByteArray(qsizetype(padded(s + 12) - (s + 12)), '\0'));
    }
    out.commit();
    return total;
}

QString BenchPackagePath(const QString &name, int fileCount, qint64 fileSize)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillbox-bench/");
    QDir().mkpath(folder);
    const QString path = folder + name + QStringLiteral(".sis");
    // Only the name is checked: other counts or sizes under an existing name return the old
    // package.
    if (!QFile::exists(path))
        WriteBenchPackage(path, fileCount, fileSize);
    return path;
}

void InflateStoredFiles(QFile &file, const TSISDataUnit &unit, const QString &folder, qint64 chunk)
{
    std::vector<unsigned char> in(static_cast<size_t>(chunk)), out(static_cast<size_t>(chunk));
    for (int i = 0; i < unit.Count(); ++i) {
        const TSISFileData &data = unit.FileData(i);
        QFile target(folder + QStringLiteral("/%1").arg(i));
        // With no folder the target stays closed, and isOpen() below skips the writing.
        if (!folder.isEmpty())
            target.open(QIODevice::WriteOnly);
        file.seek(data.DataPosition());
        z_stream z {};
        inflateInit(&z);
        qint64 left = qint64(data.StoredLength());
        int status = Z_OK;
        while (status != Z_STREAM_END && left > 0) {
            const qint64 got = file.read(reinterpret_cast<char *>(in.data()), std::min(left, chunk));
            left -= got;
            z.next_in = in.data();
            z.avail_in = uInt(got);
            // A full output buffer may mean more is pending, so it is drained before new input is
            // read. If nothing was left, inflate returns Z_BUF_ERROR, which ends only this inner
            // loop.
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                status = inflate(&z, Z_NO_FLUSH);
                if (target.isOpen())
                    target.write(
                        reinterpret_cast<const char *>(out.data()), qint64(out.size() - z.avail_out));
            } while (z.avail_out == 0 && status == Z_OK);
        }
        inflateEnd(&z);
    }
}
