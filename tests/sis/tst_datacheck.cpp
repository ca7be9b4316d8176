// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// What counts as a package's whole data. An embedded package is written as a package file only
// when every file of it is there and sound; a package that is no stub but lacks the data its
// entries need is damaged, while stubs and pre-installed packages need none; the check made
// before signing reads every file as extraction does; and stored lengths near 2^62, which only a
// package cut short can declare, are summed without wrapping any size or progress amount.

#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/dataprogress.h"
#include "sis/extract.h"
#include "sis/sisfile.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace sisbuild;

namespace {

File entry(const QString &target, quint32 index, quint64 length = 0)
{
    File f;
    f.target = target;
    f.fileIndex = index;
    f.length = length; // used when the controller has no data for the index
    f.uncompressedLength = length;
    return f;
}

// Two large files of its own first, then an embedded "Component" of small ones (one stored):
// cut at half its size, the package loses the component's data unit whole, as in the package
// a user reported (Component.sis written with 1,092 of its 1,460 bytes, a controller and no data).
// componentEntries beyond 3 name file data the component does not hold.
Controller withComponent(int componentEntries = 3)
{
    Controller top;
    top.names = { QStringLiteral("Top") };
    top.data.push_back({ Noise(4000, 1), true });
    top.data.push_back({ Noise(4000, 2), false });
    top.block.files.push_back(entry("!:\\sys\\bin\\top.exe", 0));
    top.block.files.push_back(entry("!:\\data\\top.dat", 1));
    Controller component;
    component.names = { QStringLiteral("Component") };
    component.uid = 0xE0000002;
    for (int i = 0; i < 3; ++i)
        component.data.push_back({ Noise(200, quint32(10 + i)), i != 1 });
    for (int i = 0; i < componentEntries; ++i)
        component.block.files.push_back(
            entry(QStringLiteral("!:\\data\\part%1.dat").arg(i), quint32(i), 200));
    top.block.embedded.push_back(component);
    return top;
}

// The package with one byte changed in the middle of the stored bytes of that file.
QByteArray damagedFile(const Controller &top, const QByteArray &stored)
{
    QByteArray bytes = Package(top);
    const qsizetype at = bytes.indexOf(stored);
    if (at < 0)
        qFatal("stored bytes not found");
    bytes[at + stored.size() / 2] = char(bytes[at + stored.size() / 2] ^ 0x5A);
    return bytes;
}

Options withoutDataUnits()
{
    Options options;
    options.dataUnits = false;
    return options;
}

// Two files that state 100 bytes each and no data for them.
Controller twoFilesWithoutData(quint8 installType, quint64 length = 100)
{
    Controller c;
    c.installType = installType;
    c.block.files.push_back(entry("!:\\data\\a.txt", 0, length));
    c.block.files.push_back(entry("!:\\data\\b.txt", 1, length));
    return c;
}

QStringList failuresOf(const std::function<void()> &extraction)
{
    try {
        extraction();
    } catch (const TExtractionFailed &failure) {
        return failure.Failures();
    } catch (const QuillboxError &error) {
        return { error.message() };
    }
    return {};
}

// Progress as a progress dialog takes it: a total that is a size, and amounts that only grow and
// stay within it.
class ProgressRecord : public TDataProgress
{
public:
    QStringList problems;

    void Started(const QString &task, qint64 total) override
    {
        m_task = task;
        m_total = total;
        m_done = 0;
        if (total < 0)
            problems << QStringLiteral("%1: total %2").arg(task).arg(total);
    }
    void Progressed(qint64 done) override
    {
        if (done < m_done || done > m_total)
            problems
                << QStringLiteral("%1: %2 after %3 of %4").arg(m_task).arg(done).arg(m_done).arg(m_total);
        m_done = done;
    }
    void Finished() override { }

private:
    QString m_task;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// A component whose three files each declare 2^62 stored bytes, in a package cut short (its
// Contents field runs 64 bytes past the end of the file), the only form in which a reader keeps
// a stored length the file cannot hold. The top-level package's own file is sound.
QByteArray packageDeclaringExabytes()
{
    Controller top;
    top.names = { QStringLiteral("Top") };
    top.data.push_back({ Noise(300, 7), true });
    top.block.files.push_back(entry("!:\\data\\top.dat", 0));
    Controller inner;
    inner.names = { QStringLiteral("Inner") };
    for (quint32 i = 0; i < 3; ++i) {
        FileData data;
        data.compressed = false;
        data.stored = QByteArray("abcd");
        data.declaredSize = 4;
        data.declaredLength = (quint64(1) << 62) + 12;
        inner.data.push_back(data);
        inner.block.files.push_back(entry(QStringLiteral("!:\\data\\huge%1.dat").arg(i), i));
    }
    top.block.embedded.push_back(inner);
    QByteArray bytes = Package(top);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(bytes.constData() + 20) + 64, bytes.data() + 20);
    return bytes;
}

} // namespace

class TestDataCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Written as a package file by -x -xcsis (the package with its embedded ones as package
    // files) and by the window's "Extract component as Sis package" (the component alone).
    void embeddedPackageFileNeedsItsWholeData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("damaged"); // the file named; empty: the package file is written
        const QByteArray sound = Package(withComponent());
        QTest::newRow("sound") << sound << QString();
        QTest::newRow("cut at 50 %") << sound.left(sound.size() / 2) << "!:\\data\\part0.dat";
        QTest::newRow("its last file data missing") << Package(withComponent(4)) << "!:\\data\\part3.dat";
        QTest::newRow("a compressed file damaged")
            << damagedFile(withComponent(), Zlib(Noise(200, 10))) << "!:\\data\\part0.dat";
        QTest::newRow("a stored file damaged")
            << damagedFile(withComponent(), Noise(200, 11)) << "!:\\data\\part1.dat";
    }

    void embeddedPackageFileNeedsItsWholeData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, damaged);
        for (const bool alone : { false, true }) {
            TestWorkingCopy copy(bytes);
            QTemporaryDir folder;
            TSISDataExtractStruct settings;
            settings.path = folder.path();
            settings.EmbeddedAsPackages = !alone;
            settings.AsPackage = alone;
            settings.dataIndex = alone ? 1 : 0;
            const QStringList failures = failuresOf([&] { copy.contents().ExtractPackage(settings); });
            const QStringList written = FilesBelow(folder.path());
            if (damaged.isEmpty()) {
                QCOMPARE(failures, QStringList());
                QVERIFY(written.contains("Component.sis"));
                QFile file(folder.filePath("Component.sis"));
                QVERIFY(file.open(QIODevice::ReadOnly));
                TSISFile reopened;
                reopened.LoadFromStream(file, 0);
                QCOMPARE(reopened.Contents().Data().Unit(0).Count(), 3);
                QCOMPARE(reopened.Contents().CheckAllData(), QStringList());
                continue;
            }
            // Never left under its name, nor under a temporary one.
            QVERIFY2(!written.contains("Component.sis"), qPrintable(written.join(u' ')));
            for (const QString &name : written)
                QVERIFY2(!name.startsWith(u'.'), qPrintable(name));
            const QString expected = folder.filePath("Component.sis")
                + QStringLiteral(": The data of %1 is damaged").arg(damaged);
            QVERIFY2(failures.contains(expected), qPrintable(failures.join(u'\n')));
        }
    }

    // The data a package needs: none for stubs (a bare controller lists the sizes of files it
    // never carried), pre-installed packages (their files are on the media already) and entries
    // that state an empty file; every other entry without its data is damaged.
    void entriesWithoutTheirData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("full package without data units")
            << Package(twoFilesWithoutData(InstallType::SA), withoutDataUnits()) << true;
        QTest::newRow("its data unit empty") << Package(twoFilesWithoutData(InstallType::SA)) << true;
        QTest::newRow("partial upgrade without data units")
            << Package(twoFilesWithoutData(InstallType::PU), withoutDataUnits()) << true;
        QTest::newRow("pre-installed application")
            << Package(twoFilesWithoutData(InstallType::PA), withoutDataUnits()) << false;
        QTest::newRow("pre-installed patch")
            << Package(twoFilesWithoutData(InstallType::PP), withoutDataUnits()) << false;
        QTest::newRow("stub") << Stub(twoFilesWithoutData(InstallType::SA)) << false;
        QTest::newRow("entries of empty files")
            << Package(twoFilesWithoutData(InstallType::SA, 0), withoutDataUnits()) << false;
    }

    void entriesWithoutTheirData()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        TestWorkingCopy copy(bytes);
        const QStringList expected = damaged ? QStringList { "The data of !:\\data\\a.txt is damaged",
            "The data of !:\\data\\b.txt is damaged" }
                                             : QStringList();
        QTemporaryDir folder;
        TSISDataExtractStruct settings;
        settings.path = folder.path();
        QCOMPARE(failuresOf([&] { copy.contents().ExtractPackage(settings); }), expected);
        QCOMPARE(FilesBelow(folder.path()), QStringList());
        QCOMPARE(copy.contents().CheckAllData(), expected);
        // A damaged one is extracted, checked and scripted as a package with data.
        QCOMPARE(HasNoFileData(copy.package), !damaged);
    }

    // The check made before signing reads every file of every component as extraction does and
    // names each damaged one, in the order extraction takes them.
    void checkOfEveryFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("damaged");
        const QByteArray sound = Package(withComponent());
        QTest::newRow("sound") << sound << QStringList();
        QTest::newRow("a file of the package")
            << damagedFile(withComponent(), Zlib(Noise(4000, 1))) << QStringList { "!:\\sys\\bin\\top.exe" };
        QTest::newRow("a file of the component")
            << damagedFile(withComponent(), Noise(200, 11)) << QStringList { "!:\\data\\part1.dat" };
        QTest::newRow("cut at 50 %") << sound.left(sound.size() / 2)
                                     << QStringList { "!:\\data\\top.dat", "!:\\data\\part0.dat",
                                            "!:\\data\\part1.dat", "!:\\data\\part2.dat" };
    }

    void checkOfEveryFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, damaged);
        TestWorkingCopy copy(bytes);
        QStringList expected;
        for (const QString &target : damaged)
            expected << QStringLiteral("The data of %1 is damaged").arg(target);
        QCOMPARE(copy.contents().CheckAllData(), expected);
    }

    // Extraction, its plan, the check before signing and saving all sum the declared sizes:
    // nothing may overflow or wrap (the sanitizer build stops at signed overflow), every file is
    // reported as damaged, and the sound one is still extracted.
    void sizesPastWhatAnyFileHolds()
    {
        TestWorkingCopy copy(packageDeclaringExabytes());
        TSISPackageContents &contents = copy.contents();
        ProgressRecord progress;
        contents.Progress = &progress;
        const QStringList damaged { "The data of !:\\data\\huge0.dat is damaged",
            "The data of !:\\data\\huge1.dat is damaged", "The data of !:\\data\\huge2.dat is damaged" };

        QTemporaryDir folder;
        TSISDataExtractStruct settings;
        settings.path = folder.path();
        settings.Subfolders = true;
        QCOMPARE(failuresOf([&] { contents.ExtractPackage(settings); }), damaged);
        QCOMPARE(FilesBelow(folder.path()), QStringList { "data/top.dat" });
        QVERIFY2(progress.problems.isEmpty(), qPrintable(progress.problems.join(u'\n')));

        QTemporaryDir packages;
        settings.path = packages.path();
        settings.EmbeddedAsPackages = true;
        QCOMPARE(failuresOf([&] { contents.ExtractPackage(settings); }),
            QStringList { packages.filePath("Inner.sis") + ": " + damaged.first() });

        QTemporaryDir chosen;
        TSISController &inner = *contents.Controller().FindByDataIndex(1);
        QStringList failures;
        contents.ExtractEntries(tree::ControllerEntries(inner), chosen.path(), &failures);
        QCOMPARE(failures, damaged);
        QVERIFY2(progress.problems.isEmpty(), qPrintable(progress.problems.join(u'\n')));

        QCOMPARE(contents.CheckAllData(), damaged);
        QVERIFY(contents.Data().StoredBytes() > quint64(1) << 63);
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        QVERIFY(!MessageOf([&] { copy.package.SaveToStream(saved); }).isEmpty());
        QVERIFY2(progress.problems.isEmpty(), qPrintable(progress.problems.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestDataCheck)
#include "tst_datacheck.moc"
