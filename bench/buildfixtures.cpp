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
constexpr int kTinyFiles = 20000;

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

// Words with numbers, and every eighth 4 kB block noise: deflate gains about half, and has work
// on both kinds.
QByteArray fileBytes(quint64 seed, qint64 size)
{
    static const char *const kWords[] = { "install", "package", "symbian", "device", "component", "vendor",
        "language", "version", "resource", "bitmap", "file", "data", "system", "library", "option",
        "condition", "target", "source", "signed", "certificate" };
    XorShift random { seed * 0x9E3779B97F4A7C15ull + 1 };
    // The number first keeps even the tiniest files apart.
    QByteArray bytes = QByteArray::number(seed) + ' ';
    bytes.reserve(size + 64);
    while (bytes.size() < size) {
        if ((bytes.size() / 4096) % 8 == 7) {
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

// The folder with its script and the files the script lists, unless a complete one is there.
QString makeFolder(const QString &name, int count, const std::function<qint64(int)> &size)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/quillbox-bench/build-") + name + u'/';
    const QString script = folder + QStringLiteral("bench.pkg");
    if (QFile::exists(folder + QStringLiteral("complete")))
        return script;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("files"));
    QString text
        = QStringLiteral("&EN\n#{\"Bench %1\"},(0xE0B0B0B1),1,0,0\n%{\"Vendor\"}\n:\"Vendor\"\n").arg(name);
    for (int i = 0; i < count; ++i) {
        const QString file = QStringLiteral("file%1.bin").arg(i);
        writeFile(folder + QStringLiteral("files/") + file, fileBytes(quint64(i) + 1, size(i)));
        text += QStringLiteral("\"files\\%1\"-\"!:\\data\\bench\\%1\"\n").arg(file);
    }
    writeFile(script, text.toUtf8());
    writeFile(folder + QStringLiteral("complete"), {});
    return script;
}

} // namespace

BenchFixtures MakeBuildFixtures()
{
    BenchFixtures fixtures;
    // Sizes spread over 1-64 kB, the same for every run.
    fixtures.smallFiles = makeFolder(QStringLiteral("small"), kSmallFiles,
        [](int i) { return 1024 + qint64((quint64(i) * 2654435761u) % (63 * 1024)); });
    fixtures.bigScript = makeFolder(QStringLiteral("big"), 1, [](int) { return kBigFile; });
    fixtures.bigFile = QFileInfo(fixtures.bigScript).path() + QStringLiteral("/files/file0.bin");
    fixtures.tinyFiles = makeFolder(QStringLiteral("tiny"), kTinyFiles, [](int i) { return 16 + i % 48; });
    return fixtures;
}
