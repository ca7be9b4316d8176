// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin session on the theme packages of the corpus: the skin's MIF and MBM are found in every
// block that installs them, load from their copies, and an image added through the session reaches
// every copy in the package and survives saving the package and reading it again. (The Metro
// theme's MBM holds no bitmaps.) Renaming the MIF and MBM on the Names tab renames the entries that
// install them, and a theme built from files of any name installs them where its skin finds them.

#include "app/contents/filecontents.h"
#include "app/skin/skinsession.h"
#include "sis/contentstree.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "support/workingcopy.h"
#include "theme/themepackage.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TSISFileDescription *skinEntry(TSISController &controller)
{
    for (TSISFileDescription *entry : tree::BlockEntries(controller.InstallBlock))
        if (entry->Target.Text.endsWith(QStringLiteral(".skn"), Qt::CaseInsensitive))
            return entry;
    return nullptr;
}

QByteArray entryBytes(TSISPackageContents &contents, TSISFileDescription &entry, const QString &folder)
{
    const QString path = folder + QStringLiteral("/entry.bin");
    QFile::remove(path);
    return contents.ExtractEntry(entry, path) ? readFile(path) : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// A session on the package's skin, as the file contents window opens one.
struct TSkinOnPackage
{
    QBuffer stream;
    std::unique_ptr<TFileContents> file;
    std::unique_ptr<TSkinSession> session;
    TSISFileDescription *skn = nullptr;

    TSkinOnPackage(TestWorkingCopy &copy, const QString &temp)
    {
        skn = skinEntry(copy.top());
        if (!skn)
            return;
        stream.setData(entryBytes(copy.contents(), *skn, temp));
        stream.open(QIODevice::ReadWrite);
        file = std::make_unique<TFileContents>(stream, skn, true);
        session = std::make_unique<TSkinSession>(*file, &copy.contents(), temp + u'/', nullptr);
    }
};

QStringList fileNames(const QList<TSISFileDescription *> &entries)
{
    QStringList names;
    for (const TSISFileDescription *entry : entries)
        names << entry->Target.Text.mid(entry->Target.Text.lastIndexOf(u'\\') + 1);
    return names;
}

} // namespace

class TestSkinCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void themePackages_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<int>("copies"); // entries installing each of the MIF and the MBM
        const QString platform = QStringLiteral("sis/SymbianSource__oss.FCL.sf.mw.uiresources/");
        QTest::newRow("themepackage")
            << platform + QStringLiteral("skins__Symbian__srcdata__themepackage.sis") << 1;
        QTest::newRow("themepackage unsigned")
            << platform + QStringLiteral("skins__Symbian__srcdata__themepackage-unsigned.sis") << 1;
        QTest::newRow("themepackage 2")
            << platform + QStringLiteral("skins__Symbian__srcdata__themepackage~2.sis") << 1;
        QTest::newRow("bollywood") << QStringLiteral(
            "sis/DrJukka__Symbian_Codes/"
            "Y_Apps__FakeCalls__themes_for_testing__bollywood_ntv4zswe.sis")
                                   << 2;
        QTest::newRow("metro") << QStringLiteral(
            "sis/gauravssnl__Symbian-Python-Files/Metro%20reversal%20plus.sis")
                               << 1;
    }

    void themePackages()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(int, copies);
        QTemporaryDir temp;
        TestWorkingCopy copy(readFile(CorpusPath(package)));
        TSISFileDescription *skn = skinEntry(copy.top());
        QVERIFY(skn);
        QBuffer skinStream;
        skinStream.setData(entryBytes(copy.contents(), *skn, temp.path()));
        skinStream.open(QIODevice::ReadWrite);
        TFileContents file(skinStream, skn, true);
        auto session = std::make_unique<TSkinSession>(file, &copy.contents(), temp.path() + u'/', nullptr);
        QCOMPARE(session->MifTargets().size(), copies);
        QCOMPARE(session->MbmTargets().size(), copies);
        QVERIFY2(session->MifError().isEmpty(), qPrintable(session->MifError()));
        QVERIFY2(session->MbmError().isEmpty(), qPrintable(session->MbmError()));
        const int mifCount = session->Mif().Count();
        QVERIFY(mifCount > 0);

        const QString svg = temp.filePath(QStringLiteral("added.svg"));
        QFile out(svg);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(kSvg) == kSvg.size());
        out.close();
        int index = -1;
        QVERIFY(session->ImageOperation(false, index, svg));
        QCOMPARE(index, mifCount);
        const QList<TSISFileDescription *> mifTargets = session->MifTargets();
        session.reset();

        // Saved and read again: every copy of the MIF holds the new entry.
        TestWorkingCopy reread(copy.saved());
        const QList<TSISFileDescription *> entries = tree::BlockEntries(reread.top().InstallBlock);
        const QList<TSISFileDescription *> before = tree::BlockEntries(copy.top().InstallBlock);
        for (TSISFileDescription *target : mifTargets) {
            TSISFileDescription *again = entries.at(before.indexOf(target));
            QBuffer mifStream;
            mifStream.setData(entryBytes(reread.contents(), *again, temp.path()));
            mifStream.open(QIODevice::ReadWrite);
            TMifEntries mif;
            mif.LoadFromStream(&mifStream);
            QCOMPARE(mif.Count(), mifCount + 1);
            QBuffer added;
            added.open(QIODevice::ReadWrite);
            mif.ExtractEntry(mifCount, added);
            QCOMPARE(added.data(), kSvg);
        }
    }

    void renamedImageFilesStayFound_data() { themePackages_data(); }

    // Renamed on the Names tab, the MIF and the MBM keep their pictures: the saved package installs
    // them under the new names in every block, and its skin finds them there.
    void renamedImageFilesStayFound()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, package);
        QFETCH(int, copies);
        QTemporaryDir temp;
        TestWorkingCopy copy(readFile(CorpusPath(package)));
        int mifCount = 0;
        {
            TSkinOnPackage skin(copy, temp.path());
            QVERIFY(skin.session);
            TSkinSession &session = *skin.session;
            mifCount = session.Mif().Count();
            QVERIFY(!session.RenameImageFile(true, session.Skin().MIFFileName.toUpper()));
            QVERIFY(session.RenameImageFile(true, QStringLiteral(" Renamed.mif ")));
            QVERIFY(session.RenameImageFile(false, QStringLiteral("renamed bitmaps.mbm")));
            QVERIFY(session.PackageChanged());
            session.SaveSkin();
            QVERIFY(copy.contents().SetFileContents(*skin.skn, &skin.stream));
        }
        TestWorkingCopy reread(copy.saved());
        TSkinOnPackage skin(reread, temp.path());
        QVERIFY(skin.session);
        TSkinSession &session = *skin.session;
        QCOMPARE(session.Skin().MIFFileName, QStringLiteral("Renamed.mif"));
        QCOMPARE(fileNames(session.MifTargets()), QStringList(copies, QStringLiteral("Renamed.mif")));
        QCOMPARE(fileNames(session.MbmTargets()), QStringList(copies, QStringLiteral("renamed bitmaps.mbm")));
        QCOMPARE(session.Mif().Count(), mifCount);
        QVERIFY(session.MifPicture(0).Drawn());
    }

    // A theme built from a skin and image files of other names installs them as the skin names
    // them, so that its skin finds them and their pictures.
    void builtThemeFindsItsImages()
    {
        REQUIRE_CORPUS();
        const QString source
            = QStringLiteral("SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__");
        QTemporaryDir temp;
        const QString skn = temp.filePath(QStringLiteral("fresh.skn"));
        const QString mif = temp.filePath(QStringLiteral("my icons.mif"));
        const QString mbm = temp.filePath(QStringLiteral("bitmaps.mbm"));
        writeFile(skn, readFile(CorpusPath("skn/" + source + "themepackage.skn")));
        writeFile(mif, readFile(CorpusPath("mif/" + source + "themepackage.mif")));
        writeFile(mbm, readFile(CorpusPath("mbm/" + source + "themepackage~2.mbm")));
        QBuffer a, b;
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        TSISFile built;
        built.AttachStreams(&a, &b);
        BuildThemePackage(skn, mif, built, mbm, QString());
        QBuffer saved;
        saved.open(QIODevice::ReadWrite);
        built.SaveToStream(saved);
        TestWorkingCopy copy(saved.data());
        TSkinOnPackage skin(copy, temp.path());
        QVERIFY(skin.session);
        TSkinSession &session = *skin.session;
        QCOMPARE(session.MifTargets().size(), 2); // the import folder and the skins folder
        QCOMPARE(session.MbmTargets().size(), 2);
        QVERIFY2(session.MifError().isEmpty(), qPrintable(session.MifError()));
        QVERIFY(session.Mif().Count() > 700);
        QVERIFY(session.Mbm().Count() > 0);
        QVERIFY(session.MifPicture(0).Drawn());
    }
};

CORPUS_TEST_GUILESS_MAIN(TestSkinCorpus)
#include "tst_skincorpus.moc"
