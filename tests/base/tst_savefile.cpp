// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Saving on a full disk (the file size limit stands in for one) and into devices: every failure
// names the file that could not be written with the system's reason, and leaves what was there.

#include "base/savefile.h"
#include "base/stream.h"
#include "support/devicenode.h"
#include "support/filesizelimit.h"
#include "support/testbytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kLimit = 100000;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The three ways Qt meets a full disk: a write that fills its buffer, one larger than the
    // buffer (which stops short without a reason), and the rest of the buffer flushed at the end.
    void fullDiskNamesTheFileAndTheReason_data()
    {
        QTest::addColumn<qint64>("chunk");
        QTest::addColumn<qint64>("total");
        QTest::newRow("small writes") << qint64(3) << 3 * kLimit;
        QTest::newRow("writes larger than the buffer") << qint64(3 * kLimit) << 3 * kLimit;
        QTest::newRow("the last bytes, when the file is put in place") << qint64(10) << kLimit + 10;
    }

    void fullDiskNamesTheFileAndTheReason()
    {
        QFETCH(qint64, chunk);
        QFETCH(qint64, total);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.sis");
        WriteBytes(path, "an earlier package");
        const QByteArray block(qsizetype(chunk), 'x');
        try {
            const FileSizeLimit limit(kLimit);
            SaveFile(path, [&](QIODevice &device) {
                for (qint64 done = 0; done < total; done += chunk)
                    le::writeBytes(device, block);
            });
            QFAIL("the save succeeded");
        } catch (const TWriteError &error) {
            QCOMPARE(error.path(), path);
            QCOMPARE(error.reason(), systemText(EFBIG));
            QCOMPARE(
                error.message(), QStringLiteral("Cannot write file \"%1\". %2").arg(path, systemText(EFBIG)));
        } catch (const QuillboxError &error) {
            QFAIL(qPrintable(QStringLiteral("the file and the reason are lost: ") + error.message()));
        }
        QCOMPARE(fileBytes(path), QByteArray("an earlier package"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.sis" });
    }

    // QSaveFile's own cancelWriting() would say "Writing canceled by application" instead.
    void commitKeepsTheReason()
    {
        QTemporaryDir dir;
        QSaveFile file(dir.filePath("store.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        {
            const FileSizeLimit limit(kLimit);
            file.write(QByteArray(qsizetype(kLimit) - 10, 'x'));
            file.write(QByteArray(100, 'y'));
            QVERIFY(!CommitSaveFile(file));
            QCOMPARE(WriteFailureReason(file), systemText(EFBIG));
        }
        QVERIFY(!QFile::exists(dir.filePath("store.dat")));
    }

    // An error of the writer's own is no write error and keeps its words, also on a disk that
    // is nearly full.
    void writerErrorsPassThrough()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.sis");
        WriteBytes(path, "kept");
        try {
            const FileSizeLimit limit(10); // less than was written
            SaveFile(path, [](QIODevice &device) {
                le::writeBytes(device, "half a package");
                throwError(QStringLiteral("Parts of the package could not be read"));
            });
            QFAIL("the save succeeded");
        } catch (const TWriteError &error) {
            QFAIL(qPrintable(error.message()));
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Parts of the package could not be read"));
        }
        QCOMPARE(fileBytes(path), QByteArray("kept"));
    }

    void newFileGetsThePermissionsAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("certstore.dat");
        SaveFile(
            path, [](QIODevice &device) { le::writeBytes(device, "profiles"); },
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(fileBytes(path), QByteArray("profiles"));
        struct stat info
        {
        };
        QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    // A device named as the output takes the bytes (a build can be tried into /dev/null), and a
    // full one says so; the node itself stays a device.
    void devicesAreWrittenIntoNotReplaced_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<unsigned>("minor");
        QTest::addColumn<QString>("reason");
        QTest::newRow("null") << "null" << 3u << QString();
        QTest::newRow("full") << "full" << 7u << systemText(ENOSPC);
    }

    void devicesAreWrittenIntoNotReplaced()
    {
        QFETCH(QString, device);
        QFETCH(unsigned, minor);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = DeviceNode(dir, device, minor);
        if (path.isEmpty())
            QSKIP("no device node can be made here");
        // Larger than a copy's chunk, with a seek back as a package's checksums need.
        const auto write = [](QIODevice &out) {
            le::writeBytes(out, Noise(200000, 1));
            if (!out.seek(4))
                throwError(kWriteErrorMessage);
            le::write<quint32>(out, 7);
        };
        QString failure;
        try {
            SaveFile(path, write);
        } catch (const TWriteError &error) {
            QCOMPARE(error.path(), path);
            failure = error.reason();
        }
        QCOMPARE(failure, reason);
        QFileInfo node(path);
        QVERIFY(node.exists() && !node.isFile());
    }

    // A FIFO that nothing reads from is refused at once instead of holding the save for ever; one
    // with a reader gets the whole file.
    void fifos()
    {
        alarm(30);
        QTemporaryDir dir;
        const QString path = dir.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QByteArray bytes = Noise(300000, 2);
        const auto write = [&bytes](QIODevice &out) { le::writeBytes(out, bytes); };
        try {
            SaveFile(path, write);
            QFAIL("the save succeeded");
        } catch (const TWriteError &error) {
            QCOMPARE(error.reason(), QStringLiteral("No program reads from it"));
        }
        QProcess reader;
        reader.setStandardOutputFile(dir.filePath("read"));
        reader.start("cat", { path });
        QVERIFY(reader.waitForStarted());
        // The reader opens the FIFO a moment after it starts; until then the save is refused.
        for (bool saved = false; !saved;) {
            try {
                SaveFile(path, write);
                saved = true;
            } catch (const TWriteError &) {
                QThread::msleep(10);
            }
        }
        QVERIFY(reader.waitForFinished());
        QFile read(dir.filePath("read"));
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), bytes);
        QVERIFY(!QFileInfo(path).isFile());
        alarm(0);
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
