// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "buildfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

constexpr int kSmallFiles = 2000;
constexpr qint64 kBigFile = 50LL * 1024 * 1024;
constexpr int kTwoKbFiles = 20000;
constexpr int kTinyFiles = 20000;
constexpr int kGigabyteFiles = 1000;
constexpr qint64 kGigabyte = 1024LL * 1024 * 1024;

// A small fast generator: the fixtures are the same on every machine.
struct XorShift
{
    quint64 state;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Noise in blocks 7 and 15 of every 16 blocks of 4 kB: deflate gains about two thirds.
constexpr quint32 kTextNoise = 0x8080;
// Noise in 11 blocks of 16: deflate gains a quarter, as in packages of media and executables.
constexpr quint32 kMediaNoise = 0xEEE3;

// Words with numbers, and noise in the 4 kB blocks the mask names of every 16.
QByteArray fileBytes(quint64 seed, qint64 size, quint32 noise)
{
    static const char *const kWords[] = { "install", "package", "symbian", "device", "component", "vendor",
        "language", "version", "resource", "bitmap", "file", "data", "system", "library", "option",
        "condition", "target", "source", "signed", "certificate" };
    XorShift random { seed * 0x9E3779B97F4A7C15ull + 1 };
    // The number first keeps even the tiniest files apart.
    QByteArray bytes = QByteArray::number(seed) + ' ';
    bytes.reserve(size + 64);
    while (bytes.size() < size) {
        if ((noise >> ((bytes.size() / 4096) % 16)) & 1) {
            const quint64 word = random.next();
            bytes.append(reinterpret_cast<const char *>(&word), sizeof(word));
        } else {
            bytes.append(kWords[random.next() % 20]);
            bytes.append(' ');
            if (random.next() % 4 == 0)
                bytes.append(QByteArray::number(random.next() % 100000)).append('\n');
        }
    }
    bytes.truncate(size);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// The concatenation of the folder's files, made from them when missing.
void joinFiles(const QString &folder, int count, const QString &target)
{
    if (QFile::exists(target))
        return;
    QFile all(target + QStringLiteral(".part"));
    all.open(QIODevice::WriteOnly);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("files/file%1.bin").arg(i));
        file.open(QIODevice::ReadOnly);
        all.write(file.readAll());
    }
    all.close();
    QFile::rename(all.fileName(), target);
}

// The folder with its script and the files the script lists, unless a complete one is there,
// and their concatenation.
BenchFixture makeFolder(
    const QString &name, int count, const std::function<qint64(int)> &size, quint32 noise = kTextNoise)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillbox-bench/build-") + name + u'/';
    const BenchFixture fixture { folder + QStringLiteral("bench.pkg"), folder + QStringLiteral("all.bin") };
    if (!QFile::exists(folder + QStringLiteral("complete"))) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("files"));
        QString text = QStringLiteral("&EN\n#{\"Bench %1\"},(0xE0B0B0B1),1,0,0\n%{\"Vendor\"}\n:\"Vendor\"\n")
                           .arg(name);
        for (int i = 0; i < count; ++i) {
            const QString file = QStringLiteral("file%1.bin").arg(i);
            writeFile(folder + QStringLiteral("files/") + file, fileBytes(quint64(i) + 1, size(i), noise));
            text += QStringLiteral("\"files\\%1\"-\"!:\\data\\bench\\%1\"\n").arg(file);
        }
        writeFile(fixture.script, text.toUtf8());
        writeFile(folder + QStringLiteral("complete"), {});
    }
    joinFiles(folder, count, fixture.allBytes);
    return fixture;
}

} // namespace

BenchFixtures MakeBuildFixtures(bool gigabyte)
{
    BenchFixtures fixtures;
    // Sizes spread over 1-64 kB, the same for every run.
    fixtures.smallFiles = makeFolder(QStringLiteral("small"), kSmallFiles,
        [](int i) { return 1024 + qint64((quint64(i) * 2654435761u) % (63 * 1024)); });
    fixtures.bigFile = makeFolder(QStringLiteral("big"), 1, [](int) { return kBigFile; });
    fixtures.twoKbFiles = makeFolder(QStringLiteral("2kb"), kTwoKbFiles, [](int) { return 2048; });
    fixtures.tinyFiles = makeFolder(QStringLiteral("tiny"), kTinyFiles, [](int i) { return 16 + i % 48; });
    if (gigabyte) {
        // Sizes spread over 0.5-1.5 MB, so that most files are deflated in chunks.
        fixtures.gigabyte = makeFolder(
            QStringLiteral("1gb"), kGigabyteFiles,
            [](int i) {
                return kGigabyte / kGigabyteFiles / 2
                    + qint64((quint64(i) * 2654435761u) % quint64(kGigabyte / kGigabyteFiles));
            },
            kMediaNoise);
    }
    return fixtures;
}
