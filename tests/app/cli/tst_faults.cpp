// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Batch extraction into a folder that cannot be written: the package is reported with the
// reason, the run fails, and nothing is written outside the destination.

#include "app/cli/batch.h"
#include "base/error.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace sisbuild;

namespace {

Controller sampleController(qsizetype size = 4000)
{
    Controller top;
    top.names = { QStringLiteral("Sample") };
    for (int i = 0; i < 3; ++i) {
        top.data.push_back({ Noise(size, quint32(i + 1)), i != 1 });
        File f;
        f.target = QStringLiteral("!:\\data\\file%1.dat").arg(i);
        f.fileIndex = quint32(i);
        top.block.files.push_back(f);
    }
    return top;
}

QByteArray samplePackage()
{
    return Package(sampleController());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int runBatch(const QStringList &arguments, const QString &folder, QString &err)
{
    QString out;
    QTextStream outStream(&out), errStream(&err);
    CommandIo io { outStream, errStream };
    const int status = RunBatch(QStringList { "quillbox", "-x" } + arguments, folder, "%filename%", io);
    errStream.flush();
    return status;
}

// Every entry below the folder with its size, so that any new or grown file shows.
QMap<QString, qint64> snapshot(const QString &folder)
{
    QMap<QString, qint64> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.insert(QDir(folder).relativeFilePath(info.filePath()), info.isDir() ? -1 : info.size());
    }
    return entries;
}

bool writable(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void unwritableDestination_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message"); // part of the reported reason
        QTest::newRow("destination is a file")
            << QStringLiteral("file") << QStringLiteral("creation of folder");
        QTest::newRow("sub-folder taken by a file")
            << QStringLiteral("subfolder") << QStringLiteral("creation of folder");
        QTest::newRow("disk full part-way") << QStringLiteral("size limit") << QStringLiteral("data");
        QTest::newRow("read-only destination") << QStringLiteral("read-only") << QStringLiteral("dest");
    }

    void unwritableDestination()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QString package = root.filePath("sample.sis");
        const QByteArray bytes = samplePackage();
        {
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString dest = root.filePath("dest");
        QVERIFY(QDir().mkpath(dest));
        if (fault == QStringLiteral("file")) {
            QFile blocker(dest + "/sample");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (fault == QStringLiteral("subfolder")) {
            QVERIFY(QDir().mkpath(dest + "/sample"));
            QFile blocker(dest + "/sample/data");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (fault == QStringLiteral("read-only")) {
            QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            if (writable(dest)) {
                QFile::setPermissions(
                    dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("permissions do not stop this user from writing (root)");
            }
        }
        const QMap<QString, qint64> before = snapshot(root.path());

        QString err;
        int status = 0;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QStringLiteral("size limit"))
                limit = std::make_unique<FileSizeLimit>(1000);
            status = runBatch({ package, "-d", dest }, root.path(), err);
        }
        QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(status, 1);
        const QString reported = "quillbox: " + package + ": ";
        QVERIFY2(err.contains(reported), qPrintable(err));
        const QString reason = err.mid(err.indexOf(reported) + reported.size()).section(u'\n', 0, 0);
        QVERIFY2(reason.contains(message, Qt::CaseInsensitive), qPrintable(err));

        // Whatever appeared lies inside the destination; nothing outside it changed.
        const QMap<QString, qint64> after = snapshot(root.path());
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!it.key().startsWith("dest/"))
                QVERIFY2(before.value(it.key(), -2) == it.value(), qPrintable("changed: " + it.key()));
        QFile file(package);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // A folder holding an earlier extraction keeps that extraction's script when extracting the
    // package again fails: the new script would name files that are not there.
    void failedExtractionKeepsTheEarlierScript_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full part-way") << QStringLiteral("size limit");
        QTest::newRow("damaged file") << QStringLiteral("damaged");
    }

    void failedExtractionKeepsTheEarlierScript()
    {
        QFETCH(QString, fault);
        QTemporaryDir root;
        const QString package = root.filePath("sample.sis");
        WriteBytes(package, Package(sampleController()));
        const QString script = root.filePath("dest/sample/Sample.pkg");
        QString err;
        QCOMPARE(runBatch({ package, "-d", root.filePath("dest") }, root.path(), err), 0);
        const QByteArray earlier = readAll(script);
        QVERIFY(earlier.contains("\"Vendor\""));

        Controller changed = sampleController(100000);
        changed.vendor = QStringLiteral("Another vendor");
        if (fault == QStringLiteral("damaged"))
            changed.data[2].stored = Zlib(changed.data[2].bytes).left(5000);
        WriteBytes(package, Package(changed));
        int status = 0;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QStringLiteral("size limit"))
                limit = std::make_unique<FileSizeLimit>(50000);
            status = runBatch({ package, "-d", root.filePath("dest") }, root.path(), err);
        }
        QCOMPARE(status, 1);
        QCOMPARE(readAll(script), earlier);
        QVERIFY2(err.contains("quillbox: " + package + ": The PKG script \"" + script
                     + "\" was not written: not every file was extracted\n"),
            qPrintable(err));

        // Once every file is written, so is the script.
        changed = sampleController(100000);
        changed.vendor = QStringLiteral("Another vendor");
        WriteBytes(package, Package(changed));
        QCOMPARE(runBatch({ package, "-d", root.filePath("dest") }, root.path(), err), 0);
        QVERIFY(readAll(script).contains("\"Another vendor\""));
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
