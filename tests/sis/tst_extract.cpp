#include "base/error.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/extract.h"
#include "sis/sisfile.h"
#include "support/sispackagebuilder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace sisbuild;

namespace {

File file(const QString &target, quint32 index, quint32 operation = 1, const QString &mime = {})
{
    File f;
    f.target = target;
    f.fileIndex = index;
    f.operation = operation;
    f.mime = mime;
    return f;
}

QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next().mid(folder.size() + 1);
    names.sort();
    return names;
}

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct Opened
{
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
};

// Two levels of embedded packages, language blocks, an option block, a text, a logo, shared
// data, a null entry and a hostile target.
Controller richPackage()
{
    Controller top;
    top.names = { QStringLiteral("Top") };
    for (int i = 0; i < 7; ++i)
        top.data.push_back(
            { QByteArray("data ") + QByteArray::number(i) + QByteArray(200, char('a' + i)), i % 2 == 0 });
    top.block.files.push_back(file("!:\\sys\\bin\\app.exe", 0));
    top.block.files.push_back(file("!:\\sys\\bin\\copy.exe", 0)); // shares FileData 0
    top.block.files.push_back(file("", 3, 4)); // a text shown during install
    top.block.files.push_back(file("!:\\data\\nul.txt", 4));
    top.block.files.push_back(file("!:\\..\\..\\escape.txt", 5));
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
    inner.block.embedded.push_back(deepest);
    top.block.embedded.push_back(inner);
    return top;
}

} // namespace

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
        QCOMPARE(filesBelow(folder.path()),
            QStringList({ "Inner/Deepest/data/deep.txt", "Inner/data/inner.txt", "Logo(0-6).mbm",
                "Text(0-3).txt", "data/_nul.txt", "data/readme_02.txt", "escape.txt",
                "resource/apps/game.r01", "sys/bin/app.exe" }));
        QCOMPARE(contentsOf(folder.filePath("resource/apps/game.r01")),
            QByteArray("data 1") + QByteArray(200, 'b'));
        QCOMPARE(contentsOf(folder.filePath("Inner/Deepest/data/deep.txt")), QByteArray("deepest bytes"));
        QCOMPARE(events.size(), 9);
        QCOMPARE(events.first().first->Target.Text, QStringLiteral("!:\\sys\\bin\\app.exe"));
        QCOMPARE(events.first().second, folder.filePath("sys/bin/app.exe"));
    }

    void withoutSubfolders()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        opened.extract(folder.path());
        const QStringList names = filesBelow(folder.path());
        QVERIFY(names.contains("data/inner.txt"));
        QVERIFY(names.contains("data/deep.txt"));
    }

    // Embedded packages written as package files hold their own controller and data only.
    void embeddedAsPackages()
    {
        QTemporaryDir folder;
        Opened opened(Package(richPackage()));
        opened.extract(folder.path(), true, true);
        QVERIFY(filesBelow(folder.path()).contains("Inner.sis"));
        QFile inner(folder.filePath("Inner.sis"));
        QVERIFY(inner.open(QIODevice::ReadOnly));
        TSISFile package;
        package.LoadFromStream(inner, 0);
        TSISController &top = package.Contents().Controller();
        QCOMPARE(top.DataIndex, 0u);
        QCOMPARE(top.PackageName(), QStringLiteral("Inner"));
        QCOMPARE(package.Contents().Data().UnitCount(), 2);
        QCOMPARE(top.FindByDataIndex(1)->PackageName(), QStringLiteral("Deepest"));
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
        parent.names = { QStringLiteral("..") };
        parent.data.push_back({ QByteArray("inner"), false });
        parent.block.files.push_back(file("!:\\..\\inner.txt", 0));
        top.block.embedded.push_back(parent);
        QTemporaryDir outer;
        const QString folder = outer.filePath("chosen");
        Opened opened(Package(top));
        opened.extract(folder, true);
        QCOMPARE(filesBelow(outer.path()), QStringList({ "chosen/_../inner.txt", "chosen/top.txt" }));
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
        c.block.files.push_back(file("!:\\DATA\\same.txt", 1));
        QTemporaryDir folder;
        Opened opened(Package(c));
        opened.extract(folder.path());
        QCOMPARE(contentsOf(folder.filePath("data/Same.txt")), QByteArray("first"));
        QCOMPARE(contentsOf(folder.filePath("DATA/same(0-1).txt")), QByteArray("second"));
    }

    void extractionNames_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("resource in language 1")
            << "!:\\resource\\apps\\game.rsc" << 1 << "!:\\resource\\apps\\game.r01";
        QTest::newRow("text in language 2") << "!:\\data\\readme.txt" << 2 << "!:\\data\\readme_02.txt";
        QTest::newRow("help in language 31") << "!:\\help\\x.HLP" << 31 << "!:\\help\\x.H31";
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
        TSISFileDescription *copy = tree::BlockEntries(top.InstallBlock).at(1);
        opened.package.Contents().ExtractEntry(*copy, folder.filePath("chosen.bin"));
        QCOMPARE(contentsOf(folder.filePath("chosen.bin")), QByteArray("data 0") + QByteArray(200, 'a'));
        opened.package.Contents().Data().ExtractFile(opened.stream, &top, folder.path() + "/", 5);
        QCOMPARE(filesBelow(folder.path()), QStringList({ "chosen.bin", "escape.txt" }));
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
        corrupt[4] = char(corrupt[4] ^ 0x7F);
        corrupt[5] = char(corrupt[5] ^ 0x7F);
        QTest::newRow("corrupt deflate") << corrupt << true << quint64(4000);
        QTest::newRow("inflates to less than declared") << Zlib(bytes) << true << quint64(5000);
        QTest::newRow("stored, declared larger") << bytes << false << quint64(9000);
        QTest::newRow("declared absurd") << Zlib(bytes) << true << (quint64(1) << 62);
    }

    void damagedData()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, compressed);
        QFETCH(quint64, declared);
        Controller c;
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
        QVERIFY(QFileInfo(folder.filePath("sys/bin/broken.dll")).size() <= 4000);
    }

    void folderCannotBeCreated()
    {
        QTemporaryDir folder;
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
};

QTEST_GUILESS_MAIN(TestExtract)
#include "tst_extract.moc"
