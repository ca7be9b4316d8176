// Batch extraction into a folder that cannot be written: the package is reported with the
// reason, the run fails, and nothing is written outside the destination.

#include "app/batch.h"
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

// Builds a package with three files whose data differs by seed. Each file refers to its data by
// index, so both lists are filled in step. The 4000 bytes per file exceed the 1000-byte limit of
// the size-limit case, and the target folder "data" is the name the sub-folder case blocks.
QByteArray samplePackage()
{
    Controller top;
    top.names = { QStringLiteral("Sample") };
    for (int i = 0; i < 3; ++i) {
        top.data.push_back({ Noise(4000, quint32(i + 1)), i != 1 });
        File f;
        f.target = QStringLiteral("!:\\data\\file%1.dat").arg(i);
        f.fileIndex = quint32(i);
        top.block.files.push_back(f);
    }
    return Package(top);
}

// Every entry below the folder with its size, so that any new or grown file shows.
QMap<QString, qint64> snapshot(const QString &folder)
{
    QMap<QString, qint64> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Folders are stored as -1, which no file size can equal, so a file taking the place of a
        // folder shows up as a change.
        entries.insert(QDir(folder).relativeFilePath(info.filePath()), info.isDir() ? -1 : info.size());
    }
    return entries;
}

// Tries to create a file instead of reading the permission bits, because root can write in spite
// of them. The probe is removed again and so stays out of the snapshots.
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
        // The package and the destination lie side by side in this folder, so a snapshot of it
        // also covers what is outside the destination.
        QTemporaryDir root;
        const QString package = root.filePath("sample.sis");
        const QByteArray bytes = samplePackage();
        {
            // The inner scope closes and flushes the file before the run opens it by its path.
            QFile file(package);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString dest = root.filePath("dest");
        QVERIFY(QDir().mkpath(dest));
        if (fault == QStringLiteral("file")) {
            // An empty file takes the name of the folder that sample.sis would be extracted into.
            QFile blocker(dest + "/sample");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (fault == QStringLiteral("subfolder")) {
            QVERIFY(QDir().mkpath(dest + "/sample"));
            // The package's own folder exists in this case, so the failure comes one level deeper,
            // at the folder named in the targets.
            QFile blocker(dest + "/sample/data");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        } else if (fault == QStringLiteral("read-only")) {
            QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            if (writable(dest)) {
                // QSKIP leaves the function, so the reset further down would not be reached.
                QFile::setPermissions(
                    dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("permissions do not stop this user from writing (root)");
            }
        }
        // Taken after the obstacles are in place, so that a difference later can come only from
        // the run.
        const QMap<QString, qint64> before = snapshot(root.path());

        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        CommandIo io { outStream, errStream };
        int status = 0;
        {
            // The limit object exists in the size-limit case alone and is destroyed as soon as the
            // run ends, before the test goes on with its own checks.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QStringLiteral("size limit"))
                limit = std::make_unique<FileSizeLimit>(1000);
            status = RunBatch({ "quillbox", "-x", package, "-d", dest }, root.path(), "%filename%", io);
        }
        // The text stream buffers its output, so err may be incomplete until this call.
        errStream.flush();
        // Write access is restored before the first check that can return early, so that the
        // temporary folder can be deleted in the read-only case.
        QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(status, 1);
        const QString reported = "quillbox: " + package + ": ";
        QVERIFY2(err.contains(reported), qPrintable(err));
        const QString reason = err.mid(err.indexOf(reported) + reported.size()).section(u'\n', 0, 0);
        QVERIFY2(reason.contains(message, Qt::CaseInsensitive), qPrintable(err));

        // Whatever appeared lies inside the destination; nothing outside it changed.
        const QMap<QString, qint64> after = snapshot(root.path());
        // The default of -2 equals neither a folder's -1 nor a file size, so an entry that is new
        // outside the destination fails as well as one that grew.
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!it.key().startsWith("dest/"))
                QVERIFY2(before.value(it.key(), -2) == it.value(), qPrintable("changed: " + it.key()));
        // Sizes alone would not reveal bytes overwritten in place, so the package is compared in
        // full.
        QFile file(package);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
