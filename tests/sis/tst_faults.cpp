// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Faults while saving and reading: a save that fails part-way raises, leaves the file it would
// replace as it was and the open package usable; damaged file data is reported per entry.

#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/faildevice.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace sisbuild;

namespace {

File entry(const QString &target, quint32 index)
{
    File f;
    f.target = target;
    f.fileIndex = index;
    return f;
}

// Three files of bytes that do not compress (one stored) and an embedded package.
Controller sample()
{
    Controller top;
    top.names = { QStringLiteral("Faults") };
    top.data.push_back({ Noise(3000, 1), true });
    top.data.push_back({ Noise(3000, 2), false });
    top.data.push_back({ Noise(3000, 3), true });
    top.block.files.push_back(entry("!:\\sys\\bin\\first.exe", 0));
    top.block.files.push_back(entry("!:\\data\\second.dat", 1));
    top.block.files.push_back(entry("!:\\data\\third.dat", 2));
    Controller inner;
    inner.names = { QStringLiteral("Inner") };
    inner.data.push_back({ Noise(500, 4), true });
    inner.block.files.push_back(entry("!:\\data\\inner.dat", 0));
    top.block.embedded.push_back(inner);
    return top;
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const QuillboxError &error) {
        return error.message().isEmpty() ? QStringLiteral("<empty message>") : error.message();
    }
    return {};
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A package opened as the main window opens it, with one file changed so that it is modified and
// its data has been rebuilt into the second work stream.
struct Modified
{
    QBuffer a;
    QBuffer b;
    TSISFile package;
    QByteArray changed = Noise(1200, 9);

    explicit Modified(const QByteArray &bytes)
    {
        a.setData(bytes);
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        package.LoadWorkingCopy(&a, &b);
        QBuffer source(&changed);
        source.open(QIODevice::ReadOnly);
        if (!package.Contents().SetFileContents(firstEntry(), &source))
            qFatal("the sample package could not be changed");
    }
    TSISFileDescription &firstEntry() { return package.Contents().Controller().InstallBlock.Files.Item(0); }
    QByteArray save()
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        return out.data();
    }
};

// The saved bytes open, and the changed file extracts with its new bytes.
void verifySavedPackage(const QByteArray &saved, const QByteArray &changed)
{
    QBuffer stream;
    stream.setData(saved);
    stream.open(QIODevice::ReadOnly);
    TSISFile reopened;
    reopened.LoadFromStream(stream, 0);
    QTemporaryDir folder;
    TSISFileDescription &first = reopened.Contents().Controller().InstallBlock.Files.Item(0);
    reopened.Contents().ExtractEntry(first, folder.filePath("first.exe"));
    QCOMPARE(contentsOf(folder.filePath("first.exe")), changed);
}

// Truncates a package inside the stored bytes of one file of its top-level data unit.
QByteArray truncatedInside(const Controller &c, int fileIndex, int keep)
{
    QByteArray bytes = Package(c);
    const QByteArray &stored = c.data[size_t(fileIndex)].compressed ? Zlib(c.data[size_t(fileIndex)].bytes)
                                                                    : c.data[size_t(fileIndex)].bytes;
    const qsizetype at = bytes.indexOf(stored);
    if (at < 0)
        qFatal("stored bytes not found");
    return bytes.left(at + keep);
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The device gives up after N bytes: the save raises, and the package stays open, modified
    // and able to save everything again.
    void saveFailsPartWay_data()
    {
        QTest::addColumn<bool>("stub");
        QTest::addColumn<qint64>("failAfter"); // negative: counted from the end of the good save

        QTest::newRow("no byte") << false << qint64(0);
        QTest::newRow("inside the header") << false << qint64(10);
        QTest::newRow("right after the header") << false << qint64(16);
        QTest::newRow("inside the controller") << false << qint64(60);
        QTest::newRow("inside the file data") << false << qint64(4000);
        QTest::newRow("inside the last file") << false << qint64(-300);
        QTest::newRow("all but the last byte") << false << qint64(-1);
        QTest::newRow("stub, no byte") << true << qint64(0);
        QTest::newRow("stub, all but the last byte") << true << qint64(-1);
    }

    void saveFailsPartWay()
    {
        QFETCH(bool, stub);
        QFETCH(qint64, failAfter);
        Modified copy(Package(sample()));
        if (stub)
            copy.package.MakeStub();
        const QByteArray good = copy.save();
        QVERIFY(good.size() > 100);
        QIODevice *source = copy.package.Contents().SourceStream();

        FailDevice device(failAfter < 0 ? good.size() + failAfter : failAfter);
        device.open(QIODevice::ReadWrite);
        const QString error = errorOf([&] { copy.package.SaveToStream(device); });
        QVERIFY2(!error.isEmpty(), "a failed write was reported as a successful save");

        QCOMPARE(copy.package.Contents().SourceStream(), source);
        QCOMPARE(copy.package.Contents().Controller().PackageName(), QStringLiteral("Faults"));
        QCOMPARE(copy.save(), good);
        if (!stub)
            verifySavedPackage(good, copy.changed);
    }

    // A save through the file system that fails (the disk fills up, the folder refuses new
    // files) leaves the old target byte for byte and no stray file beside it.
    void saveToFileFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full part-way") << QStringLiteral("size limit");
        QTest::newRow("disk full at once") << QStringLiteral("no space");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
    }

    void saveToFileFails()
    {
        QFETCH(QString, fault);
        QTemporaryDir folder;
        const QString target = folder.filePath("game.sis");
        const QByteArray old = Package(Controller()) + QByteArray("old package");
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        Modified copy(Package(sample()));
        const QByteArray good = copy.save();

        QString error;
        if (fault == QStringLiteral("read-only")) {
            QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            if (QFile probe(folder.filePath("probe")); probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(
                    folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("permissions do not stop this user from writing (root)");
            }
            error = errorOf([&] { copy.package.SaveToFile(target); });
            QFile::setPermissions(
                folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else {
            FileSizeLimit limit(fault == QStringLiteral("size limit") ? 5000 : 0);
            error = errorOf([&] { copy.package.SaveToFile(target); });
        }
        QVERIFY2(!error.isEmpty(), "a failed save was reported as a success");
        QCOMPARE(contentsOf(target), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "game.sis" });

        // Still open and modified: saving again to a good place writes the changed package.
        QCOMPARE(copy.package.Contents().Controller().PackageName(), QStringLiteral("Faults"));
        copy.package.SaveToFile(target);
        QCOMPARE(contentsOf(target), good);
        verifySavedPackage(good, copy.changed);
    }

    // An embedded package whose data index is past every data unit (a damaged word, here one
    // the mutation sweep made) is written as a package at once, not after billions of steps.
    void embeddedPackageWithWildDataIndex()
    {
        Controller top = sample();
        Options stored;
        stored.compressController = false;
        QByteArray bytes = Package(top, stored);
        const QByteArray embeddedIndex = QByteArray::fromHex("280000000400000001000000");
        const qsizetype at = bytes.indexOf(embeddedIndex);
        QVERIFY(at > 0);
        bytes.replace(at + 8, 4, QByteArray::fromHex("2ba1c8d5")); // 0xD5C8A12B

        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        TSISFile package;
        package.LoadFromStream(stream, 0);
        QTemporaryDir folder;
        TSISDataExtractStruct settings;
        settings.path = folder.path();
        settings.EmbeddedAsPackages = true;
        QElapsedTimer timer;
        timer.start();
        errorOf([&] { package.Contents().ExtractPackage(settings); });
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    }

    // A package cut short inside its file data still opens and lists its entries; extracting
    // names the damaged entry, and the entries whose bytes are whole still extract.
    void truncatedFileData_data()
    {
        QTest::addColumn<int>("fileIndex");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("damaged");
        const QStringList second { "second.dat", "third.dat" };
        QTest::newRow("inside the last file") << 2 << 1000 << QStringList { "third.dat" };
        QTest::newRow("at the start of the last file") << 2 << 0 << QStringList { "third.dat" };
        QTest::newRow("inside a stored file") << 1 << 1500 << second;
    }

    void truncatedFileData()
    {
        QFETCH(int, fileIndex);
        QFETCH(int, keep);
        QFETCH(QStringList, damaged);
        Controller c = sample();
        c.block.embedded.clear();
        const QByteArray bytes = truncatedInside(c, fileIndex, keep);

        QBuffer stream;
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        TSISFile package;
        const QString openError = errorOf([&] { package.LoadFromStream(stream, 0); });
        QVERIFY2(openError.isEmpty(), qPrintable("a truncated package does not open: " + openError));
        const QList<TSISFileDescription *> entries = tree::ControllerEntries(package.Contents().Controller());
        QCOMPARE(entries.size(), 3);

        QTemporaryDir folder;
        for (int i = 0; i < entries.size(); ++i) {
            const QString name = QFileInfo(QString(entries[i]->Target.Text).replace(u'\\', u'/')).fileName();
            const QString error
                = errorOf([&] { package.Contents().ExtractEntry(*entries[i], folder.filePath(name)); });
            if (damaged.contains(name)) {
                QVERIFY2(error.contains(name), qPrintable(name + ": " + error));
                QVERIFY(QFileInfo(folder.filePath(name)).size() < c.data[size_t(i)].bytes.size());
            } else {
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(contentsOf(folder.filePath(name)), c.data[size_t(i)].bytes);
            }
        }

        // The whole package extracts up to the first damaged entry and names it.
        QTemporaryDir all;
        TSISDataExtractStruct settings;
        settings.path = all.path();
        const QString error = errorOf([&] { package.Contents().ExtractPackage(settings); });
        QVERIFY2(error.contains(damaged.first()), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
