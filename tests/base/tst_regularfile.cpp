// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Opening inputs: what is no regular file, or larger than its kind may be, is refused at once,
// with the file's name, before anything is read.

#include "base/error.h"
#include "base/regularfile.h"
#include "support/testbytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr TSizeBound kBound { 1000, "a test file" };

// The input of each kind in the folder.
QString makeInput(const QTemporaryDir &dir, const QString &kind)
{
    const QString path = dir.filePath("input");
    if (kind == "FIFO")
        mkfifo(QFile::encodeName(path).constData(), 0600);
    else if (kind == "link to /dev/zero")
        QFile::link("/dev/zero", path);
    else if (kind == "folder")
        QDir().mkpath(path);
    else if (kind == "one byte too large") {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(kBound.maxBytes + 1);
    } else if (kind == "as large as allowed")
        WriteBytes(path, QByteArray(qsizetype(kBound.maxBytes), 'k'));
    else if (kind == "link to a file") {
        WriteBytes(dir.filePath("target"), "key");
        QFile::link(dir.filePath("target"), path);
    }
    return path;
}

} // namespace

class TestRegularFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A read that blocks fails the test through the alarm instead of hanging the suite.
    void init() { alarm(30); }
    void cleanup() { alarm(0); }

    void inputsOfEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: read
        QTest::addColumn<int>("size");
        QTest::newRow("FIFO") << "FIFO"
                              << "Not a regular file" << 0;
        QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                           << "Not a regular file" << 0;
        QTest::newRow("folder") << "folder"
                                << "Not a regular file" << 0;
        QTest::newRow("missing") << "missing"
                                 << "No such file or directory" << 0;
        QTest::newRow("too large") << "one byte too large"
                                   << "Too large for a test file (1001 bytes; at most 1000)" << 0;
        QTest::newRow("at the bound") << "as large as allowed" << QString() << 1000;
        QTest::newRow("link to a file") << "link to a file" << QString() << 3;
    }

    void inputsOfEveryKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = makeInput(dir, kind);
        QFile file;
        QCOMPARE(OpenRegularFile(file, path, kBound), reason);
        QCOMPARE(file.isOpen(), reason.isEmpty());
        const QString message = MessageOf([&] { QCOMPARE(ReadRegularFile(path, kBound).size(), size); });
        QCOMPARE(message,
            reason.isEmpty() ? QString() : QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
        QCOMPARE(IsRegularFile(path), reason.isEmpty() || kind == "one byte too large");
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
