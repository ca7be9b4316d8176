// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin session on the theme packages of the corpus: the skin's MIF and MBM are found in every
// block that installs them, load from their copies, and an image added through the session reaches
// every copy in the package and survives saving the package and reading it again. (The Metro
// theme's MBM holds no bitmaps.)

#include "app/contents/filecontents.h"
#include "app/skin/skinsession.h"
#include "sis/contentstree.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "support/workingcopy.h"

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
};

CORPUS_TEST_GUILESS_MAIN(TestSkinCorpus)
#include "tst_skincorpus.moc"
