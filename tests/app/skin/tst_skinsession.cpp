// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The skin session: finding the skin's MIF and MBM in the package, the image operation with real
// MIF and MBM bytes, the copies written back into every matching entry, the installation folder
// rename and the check of a typed folder.

#include "skinthemefixture.h"
#include "support/skinitemsbuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace skintheme;

// Apart from the tests of the two text helpers and of the shared database, each test, or each row
// of its table, builds its own ThemeFixture with a fresh package and fresh temporary copies. The
// tests compare three places that have to agree: the entries loaded in the session, its MIF and
// MBM copies on disk, and the bytes held by the matching package entries.
class TestSkinSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locatesTheSkinFilesInEveryBlock();
    void aPackageWithoutMbmRefusesImageOperations();
    void theSkinIsNeverItsOwnImageFile();
    void imageOperation_data();
    void imageOperation();
    void imageOperationRefuses_data();
    void imageOperationRefuses();
    void aFailedImageOperationLeavesCopiesAsThePackageHoldsThem();
    void renameFolderText_data();
    void renameFolderText();
    void installFolderChangeRenamesExactlyTheSkinTargets();
    void imageFileRenameRenamesExactlyItsEntries();
    void checkInstallPath_data();
    void checkInstallPath();
    void copiesAreRemovedWithTheSession();
    void theItemsDatabaseIsLoadedOnceAndKept();
};

void TestSkinSession::locatesTheSkinFilesInEveryBlock()
{
    ThemeFixture f;
    TSkinSession &s = *f.session;
    // The MIF of the skins folder and the one inside the IF block (other case); not other.mif.
    QCOMPARE(s.MifTargets().size(), 2);
    // The targets are pointers to the package's own entries, so a change made through them is a
    // change of the package.
    QCOMPARE(s.MifTargets().at(0), f.entry(1));
    // The match ignores case, since the skin names the file in lower case.
    QVERIFY(s.MifTargets().at(1)->Target.Text.endsWith(u"SKIN.MIF"));
    QCOMPARE(s.MbmTargets().size(), 1);
    QCOMPARE(s.Mif().Count(), 2);
    QCOMPARE(s.Mbm().Count(), 1);
    QVERIFY(s.MifError().isEmpty() && s.MbmError().isEmpty());
    // The copy: a number below 1000 and the file name, in the temporary folder.
    const QFileInfo copy(s.MifCopyPath());
    QCOMPARE(copy.absolutePath() + u'/', QDir(f.tempFolder()).absolutePath() + u'/');
    // The number in front keeps copies of equally named files apart; "7skin.mif" and "123skin.mif"
    // both fit the pattern.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,3}skin\\.mif$")).match(copy.fileName()).hasMatch(),
        qPrintable(copy.fileName()));
    // Entries with data are called Entry and links Image. The link at index 1 is Image01, so its
    // number is not taken from its place in the MIF.
    QCOMPARE(s.MifEntryName(0), QStringLiteral("Entry01.svg"));
    QCOMPARE(s.MifEntryName(1), QStringLiteral("Image01.bmp"));
    QVERIFY(!s.PackageChanged());
}

void TestSkinSession::aPackageWithoutMbmRefusesImageOperations()
{
    ThemeFixture f(false);
    QVERIFY(f.session->MbmTargets().isEmpty());
    QCOMPARE(f.session->Mbm().Count(), 0);
    // The MIF is still found and loaded. Only the image operation is refused, because it needs
    // both files.
    QCOMPARE(f.session->Mif().Count(), 2);
    int index = 0;
    QVERIFY(!f.session->ImageOperation(false, index, f.path("other.mif")));
    QVERIFY(!f.session->PackageChanged());
}

void TestSkinSession::theSkinIsNeverItsOwnImageFile()
{
    skinfixture::SkinTexts texts;
    // The skin names itself as its MIF. Accepting that would let an image operation write MIF
    // bytes over the skin, so the entry must not become a target and its bytes are compared at the
    // end.
    texts.mif = QStringLiteral("skin.skn");
    ThemeFixture f(true, skinfixture::list({}), { MifItem { MifRecord(kSvg) } }, 1, nullptr, texts);
    QVERIFY(f.session->MifTargets().isEmpty());
    QCOMPARE(f.session->MbmTargets().size(), 1);
    int index = 0;
    QVERIFY(!f.session->ImageOperation(false, index, f.path("other.mif")));
    QCOMPARE(f.entryBytes(f.entry(0)), f.skinBytes);
}

void TestSkinSession::imageOperation_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("bmp");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("mifCount");
    QTest::addColumn<int>("mbmCount");
    QTest::addColumn<bool>("mifChanged");
    // Entry 0 is SVG data, entry 1 a link to bitmap 0 (mask 1) of the MBM.
    QTest::newRow("add svg") << false << -1 << false << 2 << 3 << 1 << true;
    QTest::newRow("add bmp") << false << -1 << true << 2 << 3 << 2 << true;
    QTest::newRow("replace data with svg") << true << 0 << false << 0 << 2 << 1 << true;
    // Data and links are not turned into each other. The SVG entry stays, the bitmap goes into the
    // MBM, and a link to it is appended as entry 2; the next row does the same the other way
    // round.
    QTest::newRow("replace data with bmp") << true << 0 << true << 2 << 3 << 2 << true;
    QTest::newRow("replace link with svg") << true << 1 << false << 2 << 3 << 1 << true;
    // The link stays as it is and the bitmap behind it is replaced in the MBM. This is the one row
    // in which the bytes of the MIF do not change.
    QTest::newRow("replace link with bmp") << true << 1 << true << 1 << 2 << 1 << false;
}

void TestSkinSession::imageOperation()
{
    QFETCH(bool, replace);
    QFETCH(int, index);
    QFETCH(bool, bmp);
    QFETCH(int, expectedIndex);
    QFETCH(int, mifCount);
    QFETCH(int, mbmCount);
    QFETCH(bool, mifChanged);
    ThemeFixture f;
    TSkinSession &s = *f.session;
    // Three pixels wide, so that its width identifies the new bitmap in the MBM further down.
    const QByteArray bmpBytes = MakeBmp24(3, 1, { 0x102030, 0x405060, 0x708090 });
    f.write("new.bmp", bmpBytes);
    f.write("new.svg", kOtherSvg);
    // Read before the operation, which rewrites the bytes of these entries.
    const QByteArray mifBefore = f.entryBytes(s.MifTargets().first());
    const QByteArray mbmBefore = f.entryBytes(s.MbmTargets().first());

    QVERIFY(s.ImageOperation(replace, index, f.path(bmp ? "new.bmp" : "new.svg")));
    QCOMPARE(index, expectedIndex);
    QCOMPARE(s.Mif().Count(), mifCount);
    QCOMPARE(s.Mbm().Count(), mbmCount);
    QVERIFY(s.PackageChanged());

    // What the MIF entry now shows.
    const TMifEntry &shown = s.Mif().Entry(index);
    if (bmp) {
        QVERIFY(shown.IsLink);
        // Replacing a link reuses bitmap 0. In the other cases the bitmap is appended, so with two
        // bitmaps in the MBM it is number 1.
        const int bitmap = replace && index == 1 ? 0 : mbmCount - 1;
        QCOMPARE(shown.BitmapIndex(), bitmap);
        // A new link names its bitmap as its own mask. The replaced link keeps the mask 1 it had,
        // so it is left out of this check.
        if (!(replace && index == 1))
            QCOMPARE(shown.MaskIndex(), bitmap);
        QCOMPARE(s.Mbm().Entry(bitmap).Width, 3);
    } else {
        QVERIFY(!shown.IsLink);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        s.Mif().ExtractEntry(index, out);
        QCOMPARE(out.data(), kOtherSvg);
    }
    // Every matching entry holds the copies' bytes; untouched files stay as they were.
    const QByteArray mifCopy = ThemeFixture::fileBytes(s.MifCopyPath());
    const QByteArray mbmCopy = ThemeFixture::fileBytes(s.MbmCopyPath());
    for (TSISFileDescription *e : s.MifTargets())
        QCOMPARE(f.entryBytes(e), mifCopy);
    for (TSISFileDescription *e : s.MbmTargets())
        QCOMPARE(f.entryBytes(e), mbmCopy);
    QCOMPARE(mifCopy != mifBefore, mifChanged);
    // Only a bitmap source touches the MBM.
    QCOMPARE(mbmCopy != mbmBefore, bmp);
    // Entry 2 is the MIF of another folder. It has the same file name in its path but does not
    // belong to this skin.
    QCOMPARE(f.entryBytes(f.entry(2)), MakeMif(2, { MifItem { MifRecord(kOtherSvg) } }));
    // The package's bytes load again as MIF and MBM.
    QBuffer mifStream;
    // The last target is the one inside the IF block, so this also proves that nested entries
    // receive complete files.
    mifStream.setData(f.entryBytes(s.MifTargets().last()));
    mifStream.open(QIODevice::ReadWrite);
    TMifEntries reread;
    reread.LoadFromStream(&mifStream);
    QCOMPARE(reread.Count(), mifCount);
}

void TestSkinSession::imageOperationRefuses_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("source");
    // The first two rows fail because of the source, whatever the index. The MIF has two entries,
    // so for a replacement only 0 and 1 are valid.
    QTest::newRow("missing source") << false << 0 << QStringLiteral("missing.svg");
    QTest::newRow("empty source") << false << 0 << QString();
    QTest::newRow("index past the list") << true << 2 << QStringLiteral("new.svg");
    QTest::newRow("negative index") << true << -1 << QStringLiteral("new.svg");
    QTest::newRow("link to no bitmap") << true << 2 << QStringLiteral("new.bmp");
}

void TestSkinSession::imageOperationRefuses()
{
    QFETCH(bool, replace);
    QFETCH(int, index);
    QFETCH(QString, source);
    ThemeFixture f;
    TSkinSession &s = *f.session;
    f.write("new.svg", kOtherSvg);
    f.write("new.bmp", MakeBmp24(1, 1, { 0 }));
    // One side is a QByteArray, so the text is compared and not the pointers.
    if (QTest::currentDataTag() == QByteArrayLiteral("link to no bitmap")) {
        // A link naming bitmap 5 of a one-bitmap MBM.
        s.Mif().AddBitmapLink(5, 6);
    }
    const int before = index;
    // An empty source has to reach the session as an empty path, not as a path inside the
    // fixture's folder.
    const QString path = source.isEmpty() ? QString() : f.path(qPrintable(source));
    QVERIFY(!s.ImageOperation(replace, index, path));
    // The index is passed by reference and must keep its value when the operation is refused.
    QCOMPARE(index, before);
    QCOMPARE(s.Mbm().Count(), 1);
    QVERIFY(!s.PackageChanged());
}

void TestSkinSession::aFailedImageOperationLeavesCopiesAsThePackageHoldsThem()
{
    ThemeFixture f;
    TSkinSession &s = *f.session;
    // It starts with the BMP signature but no usable header follows, so the failure comes while
    // the picture is read and shows as an exception, not as the result false.
    f.write("broken.bmp", "BM not a bitmap at all");
    int index = 0;
    QVERIFY_THROWS_EXCEPTION(QuillboxError, s.ImageOperation(false, index, f.path("broken.bmp")));
    QCOMPARE(s.Mif().Count(), 2);
    QCOMPARE(s.Mbm().Count(), 1);
    // The copies are compared with the package because the next operation builds on them; a
    // half-written copy would reach the package then.
    QCOMPARE(ThemeFixture::fileBytes(s.MifCopyPath()), f.entryBytes(s.MifTargets().first()));
    QCOMPARE(ThemeFixture::fileBytes(s.MbmCopyPath()), f.entryBytes(s.MbmTargets().first()));
    // The session goes on working after the failure.
    f.write("new.svg", kOtherSvg);
    QVERIFY(s.ImageOperation(false, index, f.path("new.svg")));
    // 2 is the first free place, so the failed attempt has not left an entry behind.
    QCOMPARE(index, 2);
}

void TestSkinSession::renameFolderText_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("oldFolder");
    QTest::addColumn<QString>("newFolder");
    QTest::addColumn<QString>("expected");
    const QString a = QStringLiteral("a1b2c3d4");
    const QString b = QStringLiteral("a1b2c3d5");
    // The folder name is replaced where a backslash or ".ini" follows it. This path contains both
    // cases.
    QTest::newRow("folder and ini") << QStringLiteral("!:\\private\\10207114\\import\\a1b2c3d4\\a1b2c3d4.ini")
                                    << a << b
                                    << QStringLiteral(
                                           "!:\\private\\10207114\\import\\a1b2c3d5\\a1b2c3d5.ini");
    QTest::newRow("skins folder") << QStringLiteral("!:\\resource\\skins\\a1b2c3d4\\skin.mif") << a << b
                                  << QStringLiteral("!:\\resource\\skins\\a1b2c3d5\\skin.mif");
    QTest::newRow("other case stays") << QStringLiteral("!:\\resource\\skins\\A1B2C3D4\\skin.mif") << a << b
                                      << QStringLiteral("!:\\resource\\skins\\A1B2C3D4\\skin.mif");
    // Neither an "x" nor ".txt" after the name counts, so the path stays as it is.
    QTest::newRow("not followed by a separator") << QStringLiteral("!:\\data\\a1b2c3d4x\\a1b2c3d4.txt") << a
                                                 << b << QStringLiteral("!:\\data\\a1b2c3d4x\\a1b2c3d4.txt");
    // The new text holds the old one: the scan goes on behind it and ends.
    QTest::newRow("inserted text is not matched again")
        << QStringLiteral("!:\\resource\\skins\\a1b2c3d4\\a1b2c3d4\\x") << a
        << QStringLiteral("a1b2c3d4a1b2c3d4")
        << QStringLiteral("!:\\resource\\skins\\a1b2c3d4a1b2c3d4\\a1b2c3d4a1b2c3d4\\x");
    // Each replacement shortens the text by eight characters, so the scan must continue from the
    // length of the new name. The first match stands at the very start, which shows that no
    // separator is needed in front.
    QTest::newRow("shorter new folder")
        << QStringLiteral("a1b2c3d4e5f60718\\a1b2c3d4e5f60718.ini") << QStringLiteral("a1b2c3d4e5f60718") << a
        << QStringLiteral("a1b2c3d4\\a1b2c3d4.ini");
}

void TestSkinSession::renameFolderText()
{
    QFETCH(QString, target);
    QFETCH(QString, oldFolder);
    QFETCH(QString, newFolder);
    QFETCH(QString, expected);
    QCOMPARE(RenameSkinFolderIn(target, oldFolder, newFolder), expected);
}

void TestSkinSession::installFolderChangeRenamesExactlyTheSkinTargets()
{
    ThemeFixture f;
    TSkinSession &s = *f.session;
    QStringList expected = f.targets();
    // replaceInStrings is case-sensitive by default, so the upper-case target keeps its folder in
    // the expected list, just as the session is meant to treat it.
    expected.replaceInStrings(QStringLiteral("\\a1b2c3d4\\"), QStringLiteral("\\a1b2c3d5\\"));
    expected.replaceInStrings(QStringLiteral("\\a1b2c3d4.ini"), QStringLiteral("\\a1b2c3d5.ini"));
    QVERIFY(s.ChangeInstallFolder(QStringLiteral("a1b2c3d5")));
    QCOMPARE(f.targets(), expected);
    QCOMPARE(f.targets().filter(QStringLiteral("a1b2c3d5")).size(), 4);
    QVERIFY(s.PackageChanged());
    // The same folder in other letters is no change, and the call returns false.
    QVERIFY(!s.ChangeInstallFolder(QStringLiteral("A1B2C3D5")));

    // Saved, the skin carries the new package ID and its images are still found under it.
    s.SaveSkin();
    QVERIFY(f.file->Modified());
    TAknSkinDesc reread;
    // Saving leaves the position of the stream behind the written data, so it is set back to the
    // start before reading.
    f.skinStream.seek(0);
    reread.LoadFromStream(f.skinStream);
    QCOMPARE(reread.InstallFolder(), QStringLiteral("a1b2c3d5"));
    TSkinSession again(*f.file, &f.contents(), f.tempFolder(), nullptr);
    QCOMPARE(again.MifTargets().size(), 1); // the upper-case copy keeps its old folder
    QCOMPARE(again.MbmTargets().size(), 1);
}

// The entries installing the MIF, in every block and whatever their case, take the new name; the
// MIF of another folder and the other files keep theirs, and a session on the saved skin finds the
// renamed files again.
void TestSkinSession::imageFileRenameRenamesExactlyItsEntries()
{
    ThemeFixture f;
    TSkinSession &s = *f.session;
    QStringList expected = f.targets();
    expected.replaceInStrings(QStringLiteral("a1b2c3d4\\skin.mif"), QStringLiteral("a1b2c3d4\\icons.mif"));
    expected.replaceInStrings(QStringLiteral("A1B2C3D4\\SKIN.MIF"), QStringLiteral("A1B2C3D4\\icons.mif"));
    // A name that differs from the current one only in case is refused, and so is one made of
    // blanks. Neither marks the package as changed.
    QVERIFY(!s.RenameImageFile(true, QStringLiteral("SKIN.mif")));
    QVERIFY(!s.RenameImageFile(true, QStringLiteral("  ")));
    QVERIFY(!s.PackageChanged());
    QVERIFY(s.RenameImageFile(true, QStringLiteral("icons.mif")));
    QCOMPARE(f.targets(), expected);
    // This file has the same name in another folder, so a match by file name alone would have
    // renamed it too.
    QVERIFY(f.targets().contains(QStringLiteral("!:\\resource\\skins\\b1b2c3d4\\skin.mif")));
    QVERIFY(s.PackageChanged());
    QCOMPARE(s.Skin().MIFFileName, QStringLiteral("icons.mif"));

    s.SaveSkin();
    TSkinSession again(*f.file, &f.contents(), f.tempFolder(), nullptr);
    // Both are found again, the one in the upper-case folder included, because the skin was saved
    // with the new name.
    QCOMPARE(again.MifTargets().size(), 2);
    QCOMPARE(again.Mif().Count(), 2);
    QCOMPARE(again.MbmTargets().size(), 1);
}

void TestSkinSession::checkInstallPath_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("message");
    // Blanks around the text and the "0x" are dropped and the digits turn to lower case.
    QTest::newRow("upper case with 0x") << QStringLiteral(" 0xA1B2C3D4 ") << QStringLiteral("a1b2c3d4") << 0;
    QTest::newRow("sixteen digits") << QStringLiteral("a1b2c3d4e5f60718")
                                    << QStringLiteral("a1b2c3d4e5f60718") << 0;
    // 0 means accepted. 36 is used where nothing is left after trimming and removing the prefix,
    // 37 for a character that is not a hexadecimal digit; the folder column then holds that
    // character.
    QTest::newRow("empty") << QString() << QString() << 36;
    QTest::newRow("blanks") << QStringLiteral("   ") << QString() << 36;
    QTest::newRow("only 0x") << QStringLiteral("0x") << QString() << 36;
    QTest::newRow("letter g") << QStringLiteral("a1g2") << QStringLiteral("g") << 37;
    QTest::newRow("inner blank") << QStringLiteral("a1 b2") << QStringLiteral(" ") << 37;
}

void TestSkinSession::checkInstallPath()
{
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    QFETCH(int, message);
    // A value that no typed text produces, so the test can tell that a refused path leaves the
    // output alone.
    QString result = QStringLiteral("unchanged");
    const QString problem = CheckSkinInstallPath(typed, result);
    if (message == 0) {
        QVERIFY(problem.isEmpty());
        QCOMPARE(result, folder);
    } else {
        QVERIFY(!problem.isEmpty());
        QCOMPARE(result, QStringLiteral("unchanged"));
        if (message == 37)
            QVERIFY2(problem.contains(u'"' + folder + u'"'), qPrintable(problem));
    }
}

void TestSkinSession::copiesAreRemovedWithTheSession()
{
    ThemeFixture f;
    // The paths are taken first, because the session that knows them is destroyed before the files
    // are looked for.
    const QString mif = f.session->MifCopyPath();
    const QString mbm = f.session->MbmCopyPath();
    QVERIFY(QFile::exists(mif) && QFile::exists(mbm));
    f.session.reset();
    QVERIFY(!QFile::exists(mif));
    QVERIFY(!QFile::exists(mbm));
}

void TestSkinSession::theItemsDatabaseIsLoadedOnceAndKept()
{
    QTemporaryDir dir;
    // The failing load has to come first: once a database is loaded it stays for the run, and a
    // damaged file would not be noticed any more. For the same reason no earlier test may load it,
    // and the sessions above are given a null pointer or the fixture's default.
    const QString path = dir.filePath(QStringLiteral("skinitems.dat"));
    QFile damaged(path);
    QVERIFY(
        damaged.open(QIODevice::WriteOnly) && damaged.write("this is not a skin items database at all") > 0);
    damaged.close();
    // A damaged file: no database and the message; the next skin tries again.
    QString error;
    QVERIFY(!SharedSkinItemsDatabase(path, &error));
    QCOMPARE(error, kSkinItemsDatabaseMessage);
    QFile::remove(path);
    QFile good(path);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(skinbuild::database(skinbuild::group(
        0x101F84B6, skinbuild::record(0x10005901, QStringLiteral("Cale"), QStringLiteral("Calendar")))));
    good.close();
    // Cleared because it still holds the message of the failed attempt, which would hide whether
    // the good load reports anything.
    error.clear();
    const TSkinItemsDatabase *database = SharedSkinItemsDatabase(path, &error);
    QVERIFY(database);
    QVERIFY(error.isEmpty());
    // Loaded once, it stays for the run even when the file goes.
    QFile::remove(path);
    // The same pointer comes back and the file is not read again, so callers can keep the database
    // without owning it.
    QCOMPARE(SharedSkinItemsDatabase(path, &error), database);
}

QTEST_GUILESS_MAIN(TestSkinSession)
#include "tst_skinsession.moc"
