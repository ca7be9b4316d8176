// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Extraction: the names files get, embedded packages as folders or package files, damaged data,
// and what keeps a wrong or partial file from looking complete: data that is not what its entry
// says is refused, one failure does not stop the rest, links planted in the destination are not
// followed, names are unique over the folder, and a file that fails leaves the old one in place.

#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/extract.h"
#include "sis/sisfile.h"
#include "support/filesizelimit.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace sisbuild;

namespace {

// The index is the place of the bytes in the controller's data list. The language of a file is not
// given here; it comes from the If or ElseIf block the entry is put in.
File file(const QString &target, quint32 index, quint32 operation = 1, const QString &mime = {})
{
    File f;
    f.target = target;
    f.fileIndex = index;
    f.operation = operation;
    f.mime = mime;
    return f;
}

// A file that cannot be opened gives a text rather than empty bytes, so a missing file does not
// compare equal to an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A package loaded from bytes in memory, together with the stream it was loaded from. extract()
// lets errors through to the test; failures() turns them into a list of messages.
struct Opened
{
    // Declared before the package: members are destroyed in reverse order, so the stream is there
    // for as long as the package exists.
    QBuffer stream;
    TSISFile package;
    explicit Opened(const QByteArray &bytes)
    {
        stream.setData(bytes);
        stream.open(QIODevice::ReadOnly);
        package.LoadFromStream(stream, 0);
    }
    void extract(const QString &folder, bool subfolders = false, bool embeddedAsPackages = false)
    {
        TSISDataExtractStruct settings;
        settings.path = folder;
        settings.Subfolders = subfolders;
        settings.EmbeddedAsPackages = embeddedAsPackages;
        package.Contents().ExtractPackage(settings);
    }
    // The failures of extracting the whole package into the folder below root (none: empty).
    QStringList failures(const QString &folder, const QString &root = {})
    {
        TSISDataExtractStruct settings;
        settings.path = folder;
        settings.root = root;
        try {
            package.Contents().ExtractPackage(settings);
        } catch (const TExtractionFailed &failure) {
            // One message for each file that failed, in the order they were met. An empty list
            // from this method therefore means that the extraction reported nothing.
            return failure.Failures();
        } catch (const QuillboxError &error) {
            return { error.message() }; // the package folder could not be made
        }
        return {};
    }
};

// Three files, the middle one stored, the last one of lastSize bytes, and the package bytes with
// the digest of the given file flipped, so that its data no longer matches its entry.
struct ThreeFiles
{
    Controller controller;
    QByteArray bytes;
    explicit ThreeFiles(int wrongDigestOf = -1, int lastSize = 3000)
    {
        controller.names = { QStringLiteral("Three") };
        for (int i = 0; i < 3; ++i) {
            // The seeds 1, 2 and 3 make the three contents differ, and so their digests, which the
            // search below relies on to hit the right entry. The flag is false for file 1 alone,
            // which is stored uncompressed.
            controller.data.push_back({ Noise(i == 2 ? lastSize : 3000, quint32(i + 1)), i != 1 });
            controller.block.files.push_back(file(QStringLiteral("!:\\data\\file%1.dat").arg(i), quint32(i)));
        }
        Options stored;
        stored.compressController = false; // the digests can be found in the bytes
        bytes = Package(controller, stored);
        if (wrongDigestOf >= 0) {
            const QByteArray digest = QCryptographicHash::hash(
                controller.data[size_t(wrongDigestOf)].bytes, QCryptographicHash::Sha1);
            const qsizetype at = bytes.indexOf(digest);
            // Stops the whole run: without the change the tests for damage would work on an
            // undamaged package.
            if (at < 0)
                qFatal("digest not found");
            // Flips one bit in the eighth of the 20 digest bytes. The data itself is untouched and
            // unpacks without error, so it takes the comparison with the digest to notice.
            bytes[at + 7] = char(bytes[at + 7] ^ 0x01);
        }
    }
    QByteArray data(int i) const { return controller.data[size_t(i)].bytes; }
};

// Two levels of embedded packages, language blocks, an option block, a text, a logo, shared
// data, a null entry and a hostile target.
Controller richPackage()
{
    Controller top;
    top.names = { QStringLiteral("Top") };
    // Each piece says its number and then repeats a letter, so piece 1 is "data 1" and 200 times
    // 'b'. Even numbers are compressed and odd ones stored, which puts both forms through an
    // extraction.
    for (int i = 0; i < 7; ++i)
        top.data.push_back(
            { QByteArray("data ") + QByteArray::number(i) + QByteArray(200, char('a' + i)), i % 2 == 0 });
    top.block.files.push_back(file("!:\\sys\\bin\\app.exe", 0));
    top.block.files.push_back(file("!:\\sys\\bin\\copy.exe", 0)); // shares FileData 0
    top.block.files.push_back(file("", 3, 4)); // a text shown during install
    top.block.files.push_back(file("!:\\data\\nul.txt", 4));
    top.block.files.push_back(file("!:\\..\\..\\escape.txt", 5));
    // The index 0 means nothing for operation 8; it does not make this entry a third user of that
    // data.
    top.block.files.push_back(file("c:\\logs\\x.log", 0, 8)); // null: nothing to extract
    If languages;
    languages.expression = LanguageIs(1);
    languages.block.files.push_back(file("!:\\resource\\apps\\game.rsc", 1));
    ElseIf french;
    french.expression = LanguageIs(2);
    french.block.files.push_back(file("!:\\data\\readme.txt", 2));
    languages.elseIfs.push_back(french);
    top.block.ifs.push_back(languages);
    top.logo = std::make_unique<File>(file("", 6, 3, "image/x-mbm"));

    Controller inner;
    inner.names = { QStringLiteral("Inner") };
    inner.data.push_back({ QByteArray("inner bytes"), false });
    inner.block.files.push_back(file("!:\\data\\inner.txt", 0));
    Controller deepest;
    deepest.names = { QStringLiteral("Deepest") };
    deepest.installType = 1;
    deepest.data.push_back({ QByteArray("deepest bytes"), true });
    deepest.block.files.push_back(file("!:\\data\\deep.txt", 0));
    // push_back() takes a copy, so "deepest" has to be complete before it goes into "inner", and
    // "inner" before it goes into "top".
    inner.block.embedded.push_back(deepest);
    top.block.embedded.push_back(inner);
    return top;
}

} // namespace

// Tests that write use temporary folders, deleted when the test ends. Where the full list of files
// is compared, an unexpected extra file fails the test just as a missing one does.
class TestExtract : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholePackage()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        QList<QPair<TSISFileDescription *, QString>> events;
        opened.package.Contents().Data().OnFileExtraction
            = [&](TSISFileDescription *entry, const QString &name) {
                  events.append({ entry, name });
              };
        opened.extract(folder.path(), true);
        // Nine files come from eleven entries: copy.exe shares its data with app.exe and is not
        // written again, and the null entry has nothing to write. nul.txt gets an underscore,
        // since NUL is a device name on Windows, and the ".." parts are dropped from the path of
        // escape.txt. Text(0-3) is built from data unit 0 and file index 3, as that entry has no
        // target.
        QCOMPARE(FilesBelow(folder.path()),
            QStringList({ "Inner/Deepest/data/deep.txt", "Inner/data/inner.txt", "Logo(0-6).mbm",
                "Text(0-3).txt", "data/_nul.txt", "data/readme_02.txt", "escape.txt",
                "resource/apps/game.r01", "sys/bin/app.exe" }));
        QCOMPARE(contentsOf(folder.filePath("resource/apps/game.r01")),
            QByteArray("data 1") + QByteArray(200, 'b'));
        QCOMPARE(contentsOf(folder.filePath("Inner/Deepest/data/deep.txt")), QByteArray("deepest bytes"));
        // One call for each file written, so the two entries that share data give a single event,
        // for the first of them.
        QCOMPARE(events.size(), 9);
        QCOMPARE(events.first().first->Target.Text, QStringLiteral("!:\\sys\\bin\\app.exe"));
        QCOMPARE(events.first().second, folder.filePath("sys/bin/app.exe"));
    }

    void withoutSubfolders()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        opened.extract(folder.path());
        const QStringList names = FilesBelow(folder.path());
        // Without subfolders the files of both embedded packages land in the same data folder as
        // those of the top one.
        QVERIFY(names.contains("data/inner.txt"));
        QVERIFY(names.contains("data/deep.txt"));
    }

    // Embedded packages written as package files hold their own controller and data only.
    void embeddedAsPackages()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        opened.extract(folder.path(), true, true);
        QVERIFY(FilesBelow(folder.path()).contains("Inner.sis"));
        QFile inner(folder.filePath("Inner.sis"));
        QVERIFY(inner.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(inner, 0);
        TSISController &top = package.Contents().Controller();
        // In the package it came from, "Inner" is 1 and "Deepest" 2. As a package of its own it
        // starts at 0 and "Deepest" follows at 1, with two units and none for "Top".
        QCOMPARE(top.DataIndex, 0u);
        QCOMPARE(top.PackageName(), QStringLiteral("Inner"));
        QCOMPARE(package.Contents().Data().UnitCount(), 2);
        QCOMPARE(top.FindByDataIndex(1)->PackageName(), QStringLiteral("Deepest"));
        // Unpacking the written package shows that its indexes lead to the right bytes, which the
        // numbers alone do not prove.
        QTemporaryDir again;
        TSISDataExtractStruct settings;
        settings.path = again.path();
        package.Contents().ExtractPackage(settings);
        QCOMPARE(contentsOf(again.filePath("data/deep.txt")), QByteArray("deepest bytes"));
        // The original keeps its numbering.
        QCOMPARE(opened.package.Contents().Controller().FindByDataIndex(1)->DataIndex, 1u);
    }

    // A package named like a parent folder still extracts into a folder of the chosen one.
    void hostilePackageNames()
    {
        Controller top;
        top.data.push_back({ QByteArray("top"), false });
        top.block.files.push_back(file("!:\\top.txt", 0));
        Controller parent;
        // Used as a folder name as it stands, this would lead out of the chosen folder. It becomes
        // "_..", an ordinary name, and the ".." in the target below is dropped.
        parent.names = { QStringLiteral("..") };
        parent.data.push_back({ QByteArray("inner"), false });
        parent.block.files.push_back(file("!:\\..\\inner.txt", 0));
        top.block.embedded.push_back(parent);
        QTemporaryDir outer;
        const QString folder = outer.filePath("chosen");
        Opened opened(Package(top));
        opened.extract(folder, true);
        // The list is taken from the parent of the chosen folder, so a file that got out by one
        // level would be in it.
        QCOMPARE(FilesBelow(outer.path()), QStringList({ "chosen/_../inner.txt", "chosen/top.txt" }));
        opened.extract(folder, true, true);
        QVERIFY(QFile::exists(folder + "/_...sis"));
    }

    // Two entries with one target but different data get distinct names.
    void sameTargetTwice()
    {
        Controller c;
        c.data.push_back({ QByteArray("first"), false });
        c.data.push_back({ QByteArray("second"), false });
        c.block.files.push_back(file("!:\\data\\Same.txt", 0));
        // Differs from the target above in case alone. Such names count as equal, as both would be
        // one file on a file system that ignores case.
        c.block.files.push_back(file("!:\\DATA\\same.txt", 1));
        QTemporaryDir folder;
        Opened opened(Package(c));
        opened.extract(folder.path());
        QCOMPARE(contentsOf(folder.filePath("data/Same.txt")), QByteArray("first"));
        // The tag gives data unit 0 and file index 1. The folder keeps the spelling of its own
        // target.
        QCOMPARE(contentsOf(folder.filePath("DATA/same(0-1).txt")), QByteArray("second"));
    }

    void extractionNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        // For .rsc and .hlp the last two letters of the extension become the language in two
        // digits, so .rsc gives .r01.
        QTest::newRow("resource in language 1")
            << "!:\\resource\\apps\\game.rsc" << 1 << "!:\\resource\\apps\\game.r01";
        QTest::newRow("text in language 2") << "!:\\data\\readme.txt" << 2 << "!:\\data\\readme_02.txt";
        // The first letter keeps its case: .HLP in language 31 becomes .H31.
        QTest::newRow("help in language 31") << "!:\\help\\x.HLP" << 31 << "!:\\help\\x.H31";
        // The dot in the folder name must not be taken for the start of an extension; the language
        // goes at the end of the file name.
        QTest::newRow("no extension") << "!:\\data.d\\readme" << 3 << "!:\\data.d\\readme_03";
        QTest::newRow("no language") << "!:\\a.rsc" << -1 << "!:\\a.rsc";
    }

    void extractionNames()
    {
        QFETCH(QString, target);
        QFETCH(int, language);
        QFETCH(QString, expected);
        Controller c;
        c.data.push_back({ QByteArray("x"), false });
        // A negative language puts the file straight into the install block, outside any
        // condition, where its name has to stay as it is.
        if (language < 0) {
            c.block.files.push_back(file(target, 0));
        } else {
            If branch;
            branch.expression = LanguageIs(quint32(language));
            branch.block.files.push_back(file(target, 0));
            c.block.ifs.push_back(branch);
        }
        Opened opened(Package(c));
        TSISController &top = opened.package.Contents().Controller();
        QCOMPARE(ExtractionName(*tree::BlockEntries(top.InstallBlock).first()), expected);
    }

    // Extracting a single entry, also one given by folder only.
    void singleEntry()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        TSISController &top = opened.package.Contents().Controller();
        // Position 1 is copy.exe, which a whole extraction skips because it shares data 0. Chosen
        // by itself it is written, with the bytes of app.exe.
        TSISFileDescription *copy = tree::BlockEntries(top.InstallBlock).at(1);
        opened.package.Contents().ExtractEntry(*copy, folder.filePath("chosen.bin"));
        QCOMPARE(contentsOf(folder.filePath("chosen.bin")), QByteArray("data 0") + QByteArray(200, 'a'));
        // The path ends in a slash, so it names a folder and the file name comes from the entry.
        // File index 5 is the one with ".." in its target, which must land in this folder.
        opened.package.Contents().Data().ExtractFile(opened.stream, &top, folder.path() + "/", 5);
        QCOMPARE(FilesBelow(folder.path()), QStringList({ "chosen.bin", "escape.txt" }));
        // Nothing is checked after this call; it has to return without an error.
        opened.package.Contents().ExtractEntry(*copy, QString()); // no path: nothing
    }

    // A damaged stream is an error naming the entry, and never gives more than declared.
    void damagedData_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<quint64>("declared");
        const QByteArray bytes(4000, 'q');
        QByteArray corrupt = Zlib(bytes);
        // A zlib stream starts with two header bytes. The change is made behind them, so the
        // header is still accepted and the fault is met while inflating.
        corrupt[4] = char(corrupt[4] ^ 0x7F);
        corrupt[5] = char(corrupt[5] ^ 0x7F);
        QTest::newRow("corrupt deflate") << corrupt << true << quint64(4000);
        QTest::newRow("inflates to less than declared") << Zlib(bytes) << true << quint64(5000);
        QTest::newRow("inflates to more than declared") << Zlib(bytes) << true << quint64(3000);
        // Both the stream and the declared size are right; the eight bytes left over are the
        // fault.
        QTest::newRow("bytes after the zlib stream")
            << Zlib(bytes) + QByteArray(8, 'z') << true << quint64(4000);
        QTest::newRow("stored, declared larger") << bytes << false << quint64(9000);
        // 2 to the power of 62 bytes is more than memory can hold, so this row fails in the wrong
        // way if the declared size is used to reserve room before the data is read.
        QTest::newRow("declared absurd") << Zlib(bytes) << true << (quint64(1) << 62);
    }

    void damagedData()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, compressed);
        QFETCH(quint64, declared);
        Controller c;
        // The stored bytes and the declared size are set separately here, so that the two can
        // disagree.
        FileData data;
        data.compressed = compressed;
        data.stored = stored;
        data.declaredSize = declared;
        c.data.push_back(data);
        c.block.files.push_back(file("!:\\sys\\bin\\broken.dll", 0));
        const QByteArray package = Package(c);

        QTemporaryDir folder;
        Opened opened(package);
        try {
            opened.extract(folder.path());
            QFAIL("damaged data was extracted");
        } catch (const QuillboxError &error) {
            QVERIFY2(error.message().contains("broken.dll"), qPrintable(error.message()));
        }
        // Nothing that could pass for the file is left.
        QCOMPARE(FilesBelow(folder.path()), QStringList());
    }

    void folderCannotBeCreated()
    {
        QTemporaryDir folder;
        // An empty file stands where the folder "sys" is needed, so the folder sys/bin for app.exe
        // cannot be made.
        QFile blocker(folder.filePath("sys"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Opened opened(Package(richPackage()));
        try {
            opened.extract(folder.path());
            QFAIL("extracted below a file");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(),
                QStringLiteral("Error occured during creation of folder \r\n") + folder.filePath("sys/bin"));
        }
    }
    // A file whose data does not match its entry's digest is not written; the others are, and
    // the failure names the damaged one.
    void wrongDigestIsDamageAndTheRestGoesOn_data()
    {
        QTest::addColumn<int>("damaged");
        // The rows cover both forms of storage and the first, middle and last place in the order,
        // so that files before and after the damaged one are seen to be written.
        QTest::newRow("first, compressed") << 0;
        QTest::newRow("second, stored") << 1;
        QTest::newRow("last, compressed") << 2;
    }

    void wrongDigestIsDamageAndTheRestGoesOn()
    {
        QFETCH(int, damaged);
        const ThreeFiles sample(damaged);
        Opened opened(sample.bytes);
        QTemporaryDir folder;
        const QStringList failures = opened.failures(folder.path());
        QCOMPARE(failures,
            QStringList { QStringLiteral("The data of !:\\data\\file%1.dat is damaged").arg(damaged) });
        QStringList expected;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("data/file%1.dat").arg(i);
            if (i == damaged)
                continue;
            expected << name;
            QCOMPARE(contentsOf(folder.filePath(name)), sample.data(i));
        }
        QCOMPARE(FilesBelow(folder.path()), expected);
    }

    // Every file that fails is reported, in order, and the sound ones are all written.
    void everyFailureIsReported()
    {
        ThreeFiles sample;
        QByteArray bytes = sample.bytes;
        for (int i : { 0, 2 }) {
            const QByteArray digest = QCryptographicHash::hash(sample.data(i), QCryptographicHash::Sha1);
            // Both searches are done before the byte is assigned, so they find the same place. A
            // later search for this digest would fail.
            bytes[bytes.indexOf(digest)] = char(bytes[bytes.indexOf(digest)] ^ 0x40);
        }
        Opened opened(bytes);
        QTemporaryDir folder;
        QCOMPARE(opened.failures(folder.path()),
            QStringList({ "The data of !:\\data\\file0.dat is damaged",
                "The data of !:\\data\\file2.dat is damaged" }));
        QCOMPARE(FilesBelow(folder.path()), QStringList { "data/file1.dat" });
    }

    // A file that fails leaves the file it would replace as it was and nothing beside it.
    void failedFileLeavesTheOldOneInPlace_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("damaged data") << QStringLiteral("damage");
        QTest::newRow("disk full part-way") << QStringLiteral("disk");
    }

    void failedFileLeavesTheOldOneInPlace()
    {
        QFETCH(QString, fault);
        // In the damage case file 2 has a wrong digest; in the disk case no digest is changed. Its
        // 200000 bytes make it the one file that a limit of 150000 stops, while the other two have
        // 3000 each.
        const ThreeFiles sample(fault == QStringLiteral("damage") ? 2 : -1, 200000);
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(folder.filePath("data")));
        WriteBytes(folder.filePath("data/file2.dat"), "old contents");
        Opened opened(sample.bytes);
        QStringList failures;
        {
            // Held in this inner block, so that the limit has ended before the checks below.
            std::unique_ptr<FileSizeLimit> limit;
            if (fault == QStringLiteral("disk"))
                limit = std::make_unique<FileSizeLimit>(150000);
            failures = opened.failures(folder.path());
        }
        QCOMPARE(failures.size(), 1);
        // The message is compared up to the folder, which leaves open what name the file had while
        // it was being written.
        if (fault == QStringLiteral("disk"))
            QVERIFY2(failures.first().startsWith("Cannot write file \"" + folder.filePath("data/")),
                qPrintable(failures.first()));
        QCOMPARE(contentsOf(folder.filePath("data/file2.dat")), QByteArray("old contents"));
        QCOMPARE(
            FilesBelow(folder.path()), QStringList({ "data/file0.dat", "data/file1.dat", "data/file2.dat" }));
    }

    // Links already in the destination are refused, naming them; nothing outside changes. The
    // destination itself may be a link.
    void linksBelowTheDestinationAreNotFollowed_data()
    {
        QTest::addColumn<QString>("link"); // below the destination
        QTest::addColumn<bool>("toFolder");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a file name links outside") << QStringLiteral("dest/data/file1.dat") << false << true;
        QTest::newRow("a folder links outside") << QStringLiteral("dest/data") << true << true;
        // This link is below the destination but is the package folder itself, so the check has to
        // begin at the root and not at the folder extracted into.
        QTest::newRow("the package folder links outside") << QStringLiteral("dest/pkg") << true << true;
        // A link at the root itself is followed, so here the files do go to the folder outside.
        QTest::newRow("the destination is a link") << QStringLiteral("dest") << true << false;
    }

    void linksBelowTheDestinationAreNotFollowed()
    {
        QFETCH(QString, link);
        QFETCH(bool, toFolder);
        QFETCH(bool, refused);
        QTemporaryDir root;
        const QString outside = root.filePath("outside");
        QVERIFY(QDir().mkpath(outside));
        WriteBytes(outside + "/file1.dat", "precious");
        // Makes the folders that lead to the link but nothing at its own name, where a folder
        // would be in the way.
        QVERIFY(QDir().mkpath(QFileInfo(root.filePath(link)).path()));
        QVERIFY(QFile::link(toFolder ? outside : outside + "/file1.dat", root.filePath(link)));
        const QString destination = root.filePath("dest");
        const QString packageFolder = link.endsWith("pkg") ? destination + "/pkg" : destination;

        Opened opened(ThreeFiles().bytes);
        // The destination is passed as root: links below it are refused, while the root itself may
        // be one.
        const QStringList failures = opened.failures(packageFolder, destination);
        QStringList outsideFiles = FilesBelow(outside);
        if (!refused) {
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
            // The three files went through the link into "outside", next to the old file1.dat,
            // which is a different file from data/file1.dat.
            QCOMPARE(outsideFiles,
                QStringList({ "data/file0.dat", "data/file1.dat", "data/file2.dat", "file1.dat" }));
            return;
        }
        QVERIFY(!failures.isEmpty());
        // How many files fail depends on which link it is, but each failure has to name the link
        // and not the file behind it.
        for (const QString &failure : failures)
            QCOMPARE(failure,
                QStringLiteral("Refused to follow the symbolic link \"%1\"").arg(root.filePath(link)));
        QCOMPARE(outsideFiles, QStringList { "file1.dat" });
        QCOMPARE(contentsOf(outside + "/file1.dat"), QByteArray("precious"));
        // The link must still be a link. Replacing it with a real file would leave "outside"
        // unchanged too, but is not accepted.
        QVERIFY(QFileInfo(root.filePath(link)).isSymLink());
    }

    // What stands at a file's name is looked at only once the name is found taken: an old file
    // is replaced, a folder or a link is not, and the files beside it are written all the same.
    void whatStandsAtTheName_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<QString>("failure"); // %1: the path
        QTest::newRow("old file") << QStringLiteral("file") << QString();
        QTest::newRow("folder") << QStringLiteral("folder")
                                << QStringLiteral("Cannot create file \"%1\". Is a directory");
        QTest::newRow("link to nowhere") << QStringLiteral("dangling link")
                                         << QStringLiteral("Refused to follow the symbolic link \"%1\"");
    }

    void whatStandsAtTheName()
    {
        QFETCH(QString, standing);
        QFETCH(QString, failure);
        const ThreeFiles sample;
        QTemporaryDir folder;
        QVERIFY(QDir().mkpath(folder.filePath("data")));
        const QString name = folder.filePath("data/file1.dat");
        if (standing == QStringLiteral("file"))
            WriteBytes(name, "old contents");
        else if (standing == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(name + QStringLiteral("/inside")));
        else
            QVERIFY(QFile::link(folder.filePath("nowhere"), name));
        Opened opened(sample.bytes);
        const QStringList failures = opened.failures(folder.path());
        if (failure.isEmpty()) {
            QCOMPARE(failures, QStringList());
            QCOMPARE(contentsOf(name), sample.data(1));
        } else {
            QCOMPARE(failures, QStringList { failure.arg(name) });
            // The folder has to be there still. The dangling link gives false here, as isDir()
            // follows it to nothing.
            QCOMPARE(QFileInfo(name).isDir(), standing == QStringLiteral("folder"));
            // Writing through the link would have created its target.
            QVERIFY(!QFileInfo::exists(folder.filePath("nowhere")));
        }
        QCOMPARE(contentsOf(folder.filePath("data/file2.dat")), sample.data(2));
        // No hidden file is left beside them.
        QCOMPARE(QDir(folder.filePath("data")).entryList(QDir::Hidden | QDir::Files).filter(".part"),
            QStringList());
    }

    // Files of different components that would get one name are all written, under distinct
    // names; the first keeps the plain name.
    void namesAreUniqueOverTheFolder()
    {
        Controller top;
        top.names = { QStringLiteral("Top") };
        top.data.push_back({ QByteArray("top's"), false });
        top.block.files.push_back(file("!:\\data\\same.txt", 0));
        Controller inner;
        inner.names = { QStringLiteral("Inner") };
        inner.data.push_back({ QByteArray("inner's"), false });
        inner.block.files.push_back(file("!:\\DATA\\Same.txt", 0));
        top.block.embedded.push_back(inner);
        Opened opened(Package(top));
        QTemporaryDir folder;
        QCOMPARE(opened.failures(folder.path()), QStringList());
        // The first number in the tag is the data unit, 1 for "Inner", and the second the file
        // index. The embedded file is the one that gives way, although its target differs from the
        // other in case.
        QCOMPARE(FilesBelow(folder.path()), QStringList({ "DATA/Same(1-0).txt", "data/same.txt" }));
        QCOMPARE(contentsOf(folder.filePath("data/same.txt")), QByteArray("top's"));
        QCOMPARE(contentsOf(folder.filePath("DATA/Same(1-0).txt")), QByteArray("inner's"));
    }

    // Files chosen from the list land side by side in one folder: language variants of one
    // target keep their language in the name, other clashes get the index tag.
    void chosenEntriesGetUniqueNames()
    {
        Controller c;
        If languages;
        for (quint32 language = 1; language <= 13; ++language) {
            c.data.push_back({ QByteArray("language ") + QByteArray::number(language), false });
            // Language 1 uses the If itself and each later one a new ElseIf. The reference is
            // taken after the list has grown and used before it grows again; kept into the next
            // round it could refer to moved memory.
            Block &block = language == 1 ? languages.block : languages.elseIfs.emplace_back().block;
            if (language > 1)
                languages.elseIfs.back().expression = LanguageIs(language);
            // One piece is pushed in each round, so language 1 has index 0 and language 13 index
            // 12. The two text files follow with 13 and 14.
            block.files.push_back(file("!:\\resource\\apps\\PodcastClient.rsc", language - 1));
        }
        languages.expression = LanguageIs(1);
        c.block.ifs.push_back(languages);
        c.data.push_back({ QByteArray("one"), false });
        c.data.push_back({ QByteArray("two"), false });
        c.block.files.push_back(file("!:\\a\\readme.txt", 13));
        c.block.files.push_back(file("!:\\b\\readme.txt", 14));
        Opened opened(Package(c));
        QTemporaryDir folder;
        const QList<TSISFileDescription *> entries
            = tree::BlockEntries(opened.package.Contents().Controller().InstallBlock);
        QCOMPARE(entries.size(), 15);
        // The folders of the targets are dropped, so the two readme.txt from a and b meet in one
        // folder, while the thirteen variants already differ through the language in their
        // extension.
        const QStringList written = opened.package.Contents().ExtractEntries(entries, folder.path());
        QCOMPARE(written.size(), 15);
        QStringList expected { "readme(0-14).txt", "readme.txt" };
        for (int language = 1; language <= 13; ++language)
            expected << QString::asprintf("PodcastClient.r%02d", language);
        // Sorted because the names were added in a different order from the one FilesBelow() is
        // compared in.
        expected.sort();
        QCOMPARE(FilesBelow(folder.path()), expected);
        QCOMPARE(contentsOf(folder.filePath("PodcastClient.r13")), QByteArray("language 13"));
        QCOMPARE(contentsOf(folder.filePath("readme(0-14).txt")), QByteArray("two"));
    }
};

QTEST_GUILESS_MAIN(TestExtract)
#include "tst_extract.moc"
