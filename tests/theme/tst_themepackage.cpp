// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The S60 theme package builder on real skins and image files and on small ones made here: the
// identity, targets and files it gives, the version 3 conversion, the checks made before anything
// changes, and the search for the image files and the index DLL beside a skin.

#include "base/error.h"
#include "formats/tst_skinfixture.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/sisfile.h"
#include "support/corpus.h"
#include "support/formatsmif.h"
#include "support/packagedescription.h"
#include "support/testpaths.h"
#include "support/workingcopy.h"
#include "theme/themefiles.h"
#include "theme/themepackage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The build tests give a skin, a MIF, an MBM and sometimes an index DLL to the builder through
// ThemeBuild, then inspect the package after it has been saved and loaded again, so what they
// compare has survived the file format. Entries are compared as one ordered list of targets, and
// contents byte for byte. The failure test calls the builder directly and compares the package
// before and after. The remaining tests build nothing and check which paths are found near a skin
// or a MIF.
const QString kUiResources
    = QStringLiteral("SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__");
// The ! stands for the drive chosen at installation. Both folders end in a backslash, so a theme's
// folder name can be appended directly.
const QString kImport = QStringLiteral("!:\\private\\10207114\\import\\");
const QString kSkins = QStringLiteral("!:\\resource\\skins\\");

// A file that can't be opened reads as empty, the same as a file with no bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so tests can pass nested paths. A failed QVERIFY2 marks the test
// as failed but by default returns only from this helper, and the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A new package as the main window makes one, saved after the build and read back.
struct ThemeBuild
{
    // The buffers are declared before the package that is given their addresses, so they are
    // destroyed after it.
    QBuffer a;
    QBuffer b;
    TSISFile package;
    // Null until build() has run; top(), targets() and bytesOf() dereference it without a check,
    // so build() has to come first.
    std::unique_ptr<TestWorkingCopy> reopened;

    ThemeBuild()
    {
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        package.AttachStreams(&a, &b);
    }
    // The package is written to a fresh buffer and loaded again from those bytes, so the other
    // methods show what a reader of the saved file gets, not the objects the builder filled in.
    void build(const QString &skin, const QString &mif, const QString &mbm, const QString &dll = {})
    {
        BuildThemePackage(skin, mif, package, mbm, dll);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        reopened = std::make_unique<TestWorkingCopy>(out.data());
    }
    TSISController &top() { return reopened->top(); }
    // Target and operation of every entry, depth-first through the If and its ELSE.
    QStringList targets()
    {
        QStringList list;
        for (TSISFileDescription *entry : tree::BlockEntries(top().InstallBlock))
            list << QStringLiteral("%1 %2").arg(entry->Target.Text).arg(entry->Operation);
        return list;
    }
    QByteArray bytesOf(const QString &target)
    {
        // The first entry with this target wins. The tests ask for full paths, and the import and
        // skins folders differ, so the two copies of an image file are told apart.
        for (TSISFileDescription *entry : tree::BlockEntries(top().InstallBlock))
            if (entry->Target.Text == target)
                return EntryBytes(reopened->contents(), *entry);
        // A marker instead of an empty array, so that a missing entry can't pass as equal to an
        // empty source file or one that readAll() could not open.
        return "<no entry>";
    }
};

// The complete list in the order the entries must have, since the string lists are compared item
// by item. The image files appear twice, under import and under skins, while the .ini file and the
// skin appear under import alone. For folder a1234567 the first item is
// "!:\private\10207114\import\a1234567\a1234567.ini 8".
QStringList expectedTargets(
    const QString &folder, const QString &skin, const QString &mif, const QString &mbm)
{
    const QString import = kImport + folder + u'\\';
    const QString skins = kSkins + folder + u'\\';
    return { import + folder + ".ini 8", import + skin + " 1", import + mif + " 1", import + mbm + " 1",
        skins + mif + " 1", skins + mbm + " 1" };
}

// A skin with an empty item list is enough for the builder. The default name comes back as the
// package name, which the tests compare with "Night".
QByteArray skinFile(quint32 id1, quint32 id2, const skinfixture::SkinTexts &texts = {},
    const QString &name = QStringLiteral("Night"))
{
    return skinfixture::skin(skinfixture::list({}), name, id1, id2, texts);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data first, to fill the rows for the test of the same name.
class TestThemePackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realThemes_data();
    void realThemes();
    void installFolderAndVendor_data();
    void installFolderAndVendor();
    void version3MifGoesInAsVersion2();
    void imageNames_data();
    void imageNames();
    void missingFilesChangeNothing_data();
    void missingFilesChangeNothing();
    void findsImageFiles_data();
    void findsImageFiles();
    void indexDllName_data();
    void indexDllName();
};

// The name and folder columns are expected results; the other three are corpus paths. The folders
// cover both lengths: 8 hex digits, and 16 in the Bollywood row.
void TestThemePackage::realThemes_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("mif");
    QTest::addColumn<QString>("mbm");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");

    // Its file name has nothing to do with the skins, so finding it installed as themepackage.mbm
    // proves that the name in the skin decides.
    const QString callStatus
        = QStringLiteral("mbm/DrJukka__Symbian_Codes/Y_Apps__FakeCalls__themes_for_testing__callstatus.mbm");
    QTest::newRow("Fresh, from its sources") << "skn/" + kUiResources + "themepackage.skn"
                                             << "mif/" + kUiResources + "themepackage.mif"
                                             << "mbm/" + kUiResources + "themepackage~2.mbm"
                                             << "Fresh"
                                             << "200259e6";
    QTest::newRow("Bollywood, extracted from its package")
        << "skn/extracted-from-sis/DrJukka__Symbian_Codes__bollywood_ntv4zswe_ea3c1318__themepackage.skn"
        << "mif/extracted-from-sis/DrJukka__Symbian_Codes__bollywood_ntv4zswe_ea3c1318__themepackage.mif"
        << callStatus << "Bollywood"
        << "239885d668cbc0b5";
    QTest::newRow("Metro Reversal Plus, extracted")
        << "skn/extracted-from-sis/"
           "gauravssnl__Symbian-Python-Files__Metro%20reversal%20plus_dbc359c1__themepackage.skn"
        << "mif/" + kUiResources + "themepackage~3.mif" << callStatus << "Metro Reversal Plus by NovaG"
        << "2004a816";
}

// The built package carries the identity and targets of a theme, and every file extracts as the
// file it came from; the image files are installed under the names the skin gives them
// ("themepackage.mif" and "themepackage.mbm" in each of these), whatever the chosen files are called.
void TestThemePackage::realThemes()
{
    // Has to stand before the build, which reads corpus files that a clone may lack.
    REQUIRE_CORPUS();
    QFETCH(QString, skin);
    QFETCH(QString, mif);
    QFETCH(QString, mbm);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    ThemeBuild t;
    t.build(CorpusPath(skin), CorpusPath(mif), CorpusPath(mbm));

    TSISController &top = t.top();
    // The UID is the same for each row, unlike the folder. It is read from the controller's info
    // and from the package's UID3, and the two must agree.
    QCOMPARE(top.Info.UID(), 0xA00000EBu);
    QCOMPARE(t.reopened->package.UID3(), 0xA00000EBu);
    QCOMPARE(top.Info.Names.Strings(0), name);
    QCOMPARE(top.Info.InstallType, InstallType::SP);
    // The rows list no vendor, so this only asks that the unique and the localised name agree and
    // are not empty; installFolderAndVendor() compares exact vendor texts.
    QCOMPARE(top.Info.VendorUniqueName.Text, top.Info.VendorNames.Strings(0));
    QVERIFY(!top.Info.VendorUniqueName.Text.isEmpty());
    QCOMPARE(QStringLiteral("%1.%2.%3")
                 .arg(top.Info.Version.Major)
                 .arg(top.Info.Version.Minor)
                 .arg(top.Info.Version.Build),
        QStringLiteral("1.0.0"));
    QStringList devices;
    for (int i = 0; i < top.Prerequisites.TargetDevices.Count(); ++i)
        devices << QString::number(top.Prerequisites.TargetDevices.Item(i).UID, 16);
    // The order counts as well as the values. The first device is also the one the If condition
    // below asks for.
    QCOMPARE(devices, QStringList({ "101f7961", "1028315f", "20022e6d" }));
    QStringList dependencies;
    for (int i = 0; i < top.Prerequisites.Dependencies.Count(); ++i) {
        const TSISDependency &d = top.Prerequisites.Dependencies.Item(i);
        dependencies << QStringLiteral("%1 %2").arg(d.UID, 0, 16).arg(d.Names.Strings(0));
    }
    QCOMPARE(dependencies,
        QStringList({ "a00000eb Series60SkinsSupport", "10207113 Series60ScalableSkinsSupport" }));

    // The skin, unlike the image files, is installed under the name of the chosen file.
    const QString skinName = QFileInfo(skin).fileName();
    const QString mifName = QStringLiteral("themepackage.mif");
    const QString mbmName = QStringLiteral("themepackage.mbm");
    QCOMPARE(t.targets(), expectedTargets(folder, skinName, mifName, mbmName));
    QCOMPARE(top.InstallBlock.Ifs.Count(), 1);
    const TSISIf &branch = top.InstallBlock.Ifs.If(0);
    QCOMPARE(branch.Expression.Operator, ExprOperator::Package);
    // Checked before the next line dereferences the operand; a failed QVERIFY leaves the test at
    // once.
    QVERIFY(branch.Expression.LeftOperand);
    QCOMPARE(branch.Expression.LeftOperand->Operator, ExprOperator::Number);
    QCOMPARE(quint32(branch.Expression.LeftOperand->IntegerValue), 0x101F7961u);
    // The ELSE is held as an else-if whose expression says IsElse, so a count of 1 means that no
    // further condition stands beside it.
    QCOMPARE(branch.ElseIfs.Count(), 1);
    QVERIFY(branch.ElseIfs.Item(0).Expression.IsElse());

    const QString import = kImport + folder + u'\\';
    QCOMPARE(t.bytesOf(import + skinName), readAll(CorpusPath(skin)));
    // Each image file is extracted from both folders, since one copy could be right and the other
    // wrong.
    for (const QString &place : { import, kSkins + folder + u'\\' }) {
        QCOMPARE(t.bytesOf(place + mifName), readAll(CorpusPath(mif)));
        QCOMPARE(t.bytesOf(place + mbmName), readAll(CorpusPath(mbm)));
    }
}

void TestThemePackage::installFolderAndVendor_data()
{
    QTest::addColumn<quint32>("id1");
    QTest::addColumn<quint32>("id2");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("copyright");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("vendor");
    QTest::newRow("one package ID word, author") << 0xA1234567u << 0u << "Ann"
                                                 << "(c) Ann"
                                                 << "a1234567"
                                                 << "Ann";
    QTest::newRow("two words, copyright only") << 0x00ABCDEFu << 0x12u << ""
                                               << "(c) Studio"
                                               << "00abcdef00000012"
                                               << "(c) Studio";
    QTest::newRow("neither") << 0xA1234567u << 0u << ""
                             << ""
                             << "a1234567"
                             << "Unknown Vendor";
}

void TestThemePackage::installFolderAndVendor()
{
    QFETCH(quint32, id1);
    QFETCH(quint32, id2);
    QFETCH(QString, author);
    QFETCH(QString, copyright);
    QFETCH(QString, folder);
    QFETCH(QString, vendor);
    QTemporaryDir dir;
    writeFile(dir.filePath("night.skn"), skinFile(id1, id2, { author, copyright }));
    // A version 2 MIF, so the build below needs no index DLL and passes none.
    writeFile(dir.filePath("skin.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
    writeFile(dir.filePath("skin.mbm"), "not looked at");
    ThemeBuild t;
    t.build(dir.filePath("night.skn"), dir.filePath("skin.mif"), dir.filePath("skin.mbm"));
    QCOMPARE(t.targets(), expectedTargets(folder, "night.skn", "skin.mif", "skin.mbm"));
    QCOMPARE(t.top().Info.VendorUniqueName.Text, vendor);
    QCOMPARE(t.top().Info.VendorNames.Strings(0), vendor);
    QCOMPARE(t.top().Info.Names.Strings(0), QStringLiteral("Night"));
}

// Both branches hold the version 2 copy with the DLL's index, and neither the version 3 file; a
// version 2 file given with a DLL goes in as it is.
void TestThemePackage::version3MifGoesInAsVersion2()
{
    const QByteArray svg = "<svg>one</svg>";
    const QByteArray png = "\x89PNG two";
    const QByteArray v3 = MakeMifV3({ MifRecord(svg), MifRecord(png, 0) }, 0x2000ABCD);
    // The first record starts at byte 20, and each takes 32 bytes more than its data. The 14 bytes
    // of svg make the first record 46 long, so the second starts at 66; with 8 bytes of data it is
    // 40 long.
    const qint32 second = 20 + 32 + qint32(svg.size());
    const QByteArray dll
        = MakeIndexDll({ { 20, 32 + qint32(svg.size()) }, { second, 32 + qint32(png.size()) } });
    // The expected result: the same two records, in the same order, packed as version 2.
    const QByteArray v2 = MakeMif(2, { { MifRecord(svg) }, { MifRecord(png, 0) } });
    QTemporaryDir dir;
    writeFile(dir.filePath("night.skn"), skinFile(0xA1234567, 0));
    writeFile(dir.filePath("skin.mif"), v3);
    writeFile(dir.filePath("plain.mif"), v2);
    writeFile(dir.filePath("skin.mbm"), "bitmaps");
    // The file name is the UID given to MakeMifV3 above, written as hex.
    writeFile(dir.filePath("2000ABCD.dll"), dll);

    ThemeBuild t;
    t.build(dir.filePath("night.skn"), dir.filePath("skin.mif"), dir.filePath("skin.mbm"),
        dir.filePath("2000ABCD.dll"));
    for (const QString &place : { kImport + "a1234567\\", kSkins + "a1234567\\" }) {
        QCOMPARE(t.bytesOf(place + "skin.mif"), v2);
        // Holds only if the two fixtures differ. Were they equal, the comparison above would pass
        // without any conversion.
        QVERIFY(t.bytesOf(place + "skin.mif") != v3);
    }
    QCOMPARE(readAll(dir.filePath("skin.mif")), v3); // the source stays as it was

    // A second ThemeBuild, so that this build starts from an empty package and not from the one
    // already filled.
    ThemeBuild plain;
    plain.build(dir.filePath("night.skn"), dir.filePath("plain.mif"), dir.filePath("skin.mbm"),
        dir.filePath("2000ABCD.dll"));
    // The chosen file is plain.mif, yet the entry is called skin.mif, because the name comes from
    // the skin.
    QCOMPARE(plain.bytesOf(kSkins + "a1234567\\skin.mif"), v2);
}

// A name made only of spaces counts as no name, a path is cut down to its last part, and upper and
// lower case are kept. The last row shows that the two names are settled separately: one comes
// from the skin, the other from the chosen file.
void TestThemePackage::imageNames_data()
{
    QTest::addColumn<QString>("namedMif"); // what the skin names, "" for nothing
    QTest::addColumn<QString>("namedMbm");
    QTest::addColumn<QString>("installedMif");
    QTest::addColumn<QString>("installedMbm");
    QTest::newRow("the skin's names") << "Night.mif"
                                      << "night.MBM"
                                      << "Night.mif"
                                      << "night.MBM";
    QTest::newRow("a path before the names") << "c:\\data\\night.mif"
                                             << "c:\\data\\night.mbm"
                                             << "night.mif"
                                             << "night.mbm";
    QTest::newRow("names of the chosen files") << ""
                                               << "  "
                                               << "chosen icons.mif"
                                               << "chosen bitmaps.mbm";
    QTest::newRow("one of each") << ""
                                 << "night.mbm"
                                 << "chosen icons.mif"
                                 << "night.mbm";
}

// The chosen files may have any name: they go in under the names the skin gives; a skin naming
// none goes in naming the chosen files, and one naming both goes in as it is.
void TestThemePackage::imageNames()
{
    QFETCH(QString, namedMif);
    QFETCH(QString, namedMbm);
    QFETCH(QString, installedMif);
    QFETCH(QString, installedMbm);
    QTemporaryDir dir;
    // The MBM name comes before the MIF name in these texts, the reverse of the order used for the
    // builder's file arguments.
    const QByteArray skin = skinFile(0xA1234567, 0, { {}, {}, namedMbm, namedMif });
    writeFile(dir.filePath("night.skn"), skin);
    const QByteArray mif = MakeMif(2, { { MifRecord("<svg/>") } });
    writeFile(dir.filePath("chosen icons.mif"), mif);
    writeFile(dir.filePath("chosen bitmaps.mbm"), "bitmaps");
    ThemeBuild t;
    t.build(dir.filePath("night.skn"), dir.filePath("chosen icons.mif"), dir.filePath("chosen bitmaps.mbm"));
    QCOMPARE(t.targets(), expectedTargets("a1234567", "night.skn", installedMif, installedMbm));
    for (const QString &place : { kImport + "a1234567\\", kSkins + "a1234567\\" }) {
        QCOMPARE(t.bytesOf(place + installedMif), mif);
        QCOMPARE(t.bytesOf(place + installedMbm), QByteArray("bitmaps"));
    }
    const QByteArray installedSkin = t.bytesOf(kImport + "a1234567\\night.skn");
    const std::unique_ptr<TAknSkinDesc> read = skinfixture::loadedSkin(installedSkin);
    // A name the skin already has stays as written, path included: in the second row the entry is
    // night.mif while the skin still says c:\data\night.mif. Only a blank name is filled in, with
    // the installed one.
    QCOMPARE(read->MIFFileName, namedMif.trimmed().isEmpty() ? installedMif : namedMif);
    QCOMPARE(read->MBMFileName, namedMbm.trimmed().isEmpty() ? installedMbm : namedMbm);
    QCOMPARE(read->Name(), QStringLiteral("Night"));
    // With both names present there is nothing to fill in, so the skin must come out byte for
    // byte, not merely with equal fields.
    if (!namedMif.trimmed().isEmpty() && !namedMbm.trimmed().isEmpty())
        QCOMPARE(installedSkin, skin);
    // With no MBM path the MBM install name is empty, even in the rows where the skin names one.
    QCOMPARE(
        ThemeInstallNames(*skinfixture::loadedSkin(skin), dir.filePath("chosen icons.mif"), QString()).Mbm,
        QString());
}

// The message tells which check stopped the build. An empty first column means that no file is
// removed and the skin's content is bad instead.
void TestThemePackage::missingFilesChangeNothing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("withDll");
    QTest::addColumn<QString>("message");
    QTest::newRow("skin") << "night.skn" << true << "Skin file not found";
    QTest::newRow("MIF before the rest") << "skin.mif" << true << "Multi-image file not found";
    QTest::newRow("a DLL that was given") << "2000ABCD.dll" << true << "MifIndex DLL specified but not found";
    QTest::newRow("MBM") << "skin.mbm" << false << "Multi-bitmap file not found";
    QTest::newRow("a skin that is no skin") << "" << false << kSkinFormatMessage;
}

void TestThemePackage::missingFilesChangeNothing()
{
    QFETCH(QString, missing);
    QFETCH(bool, withDll);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // 200 bytes of x are a file that exists but can't be read as a skin, so the build gets past
    // the search for the file and fails on its format.
    writeFile(dir.filePath("night.skn"), missing.isEmpty() ? QByteArray(200, 'x') : skinFile(0xA1234567, 0));
    writeFile(dir.filePath("skin.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
    writeFile(dir.filePath("skin.mbm"), "bitmaps");
    writeFile(dir.filePath("2000ABCD.dll"), "dll");
    if (!missing.isEmpty()) {
        // Everything is written first and one file then taken away, so only the file named in the
        // row can be the cause of the error.
        QFile::remove(dir.filePath(missing));
        if (missing == "skin.mbm")
            QDir().mkpath(dir.filePath(missing)); // a folder of that name is no file either
    }
    ThemeBuild t;
    // Taken before the build and compared after the failure; the full description stands for the
    // package's state, so a partial change that it shows makes the test fail.
    const QByteArray before = DescribePackage(t.package, PackageDetail::Full).toUtf8();
    try {
        // Called directly, because ThemeBuild::build() would also save and reopen the package.
        // QFAIL returns from the test, so the last comparison is reached only after the expected
        // exception.
        BuildThemePackage(dir.filePath("night.skn"), dir.filePath("skin.mif"), t.package,
            dir.filePath("skin.mbm"), withDll ? dir.filePath("2000ABCD.dll") : QString());
        QFAIL("the build succeeded");
    } catch (const QuillboxError &error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(DescribePackage(t.package, PackageDetail::Full).toUtf8(), before);
}

// The rows set the order of the search: beside the skin, then the resource folder below it, then
// the import folder. In the first two rows an extra skin.mif lies in a place of lower rank and
// must lose.
void TestThemePackage::findsImageFiles_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("mif");
    QTest::addColumn<QString>("mbm");
    const QString skins = QStringLiteral("resource/skins/a1234567/");
    const QString import = QStringLiteral("private/10207114/import/a1234567/");
    QTest::newRow("beside the skin") << "t/night.skn"
                                     << QStringList { "t/skin.mif", "t/skin.mbm", "t/" + skins + "skin.mif" }
                                     << "t/skin.mif"
                                     << "t/skin.mbm";
    QTest::newRow("the skins folder below")
        << "t/night.skn"
        << QStringList { "t/" + skins + "skin.mif", "t/" + skins + "skin.mbm", "t/" + import + "skin.mif" }
        << "t/" + skins + "skin.mif"
        << "t/" + skins + "skin.mbm";
    QTest::newRow("the import folder below")
        << "t/night.skn" << QStringList { "t/" + import + "skin.mif", "t/" + import + "skin.mbm" }
        << "t/" + import + "skin.mif"
        << "t/" + import + "skin.mbm";
    // The skin itself lies in the import folder here, so the image files are found only by going
    // up to the root of the tree and down again into resource.
    QTest::newRow("an extracted package's tree")
        << "t/" + import + "night.skn" << QStringList { "t/" + skins + "skin.mif", "t/" + skins + "skin.mbm" }
        << "t/" + skins + "skin.mif"
        << "t/" + skins + "skin.mbm";
    // The expected paths have the spelling on disk, not the one the skin or the folder rule would
    // give.
    QTest::newRow("names in another case")
        << "t/night.skn" << QStringList { "t/SKIN.MIF", "t/Resource/Skins/A1234567/Skin.mbm" } << "t/SKIN.MIF"
        << "t/Resource/Skins/A1234567/Skin.mbm";
    // A file in an unrelated folder is not picked up, and a missing MIF doesn't keep the MBM from
    // being found.
    QTest::newRow("one found, one not")
        << "t/night.skn" << QStringList { "t/skin.mbm", "t/other/skin.mif" } << ""
        << "t/skin.mbm";
}

void TestThemePackage::findsImageFiles()
{
    QFETCH(QString, skin);
    QFETCH(QStringList, files);
    QFETCH(QString, mif);
    QFETCH(QString, mbm);
    QTemporaryDir dir;
    // The skin has to be a readable one with this ID, because the folder a1234567 to look in
    // follows from it.
    writeFile(dir.filePath(skin), skinFile(0xA1234567, 0));
    // One byte is enough, as the search goes by name and place and does not need valid image
    // files.
    for (const QString &file : files)
        writeFile(dir.filePath(file), "x");
    const TThemeImageFiles found = FindThemeImageFiles(dir.filePath(skin));
    // An empty path means not found and has to stay empty to match the row, so it is not passed
    // through relativeFilePath().
    const auto relative = [&dir](const QString &path) {
        return path.isEmpty() ? path : QDir(dir.path()).relativeFilePath(path);
    };
    QCOMPARE(relative(found.Mif), mif);
    QCOMPARE(relative(found.Mbm), mbm);
}

// Only a version 3 file that carries the UID gives a name. The other rows take away one condition
// each: the version, the word, the length and the magic. They expect an empty name, not an error.
void TestThemePackage::indexDllName_data()
{
    QTest::addColumn<QByteArray>("mif");
    QTest::addColumn<QString>("name");
    const QByteArray v3 = MakeMifV3({ MifRecord("<svg/>") }, 0x2000ABCD);
    QTest::newRow("version 3 naming its DLL") << v3 << "2000ABCD.dll";
    QTest::newRow("version 2") << MakeMif(2, { { MifRecord("<svg/>") } }) << "";
    QTest::newRow("version 3 without the word") << MakeMifV3({ MifRecord("<svg/>") }) << "";
    QTest::newRow("only 20 bytes") << v3.left(20) << "";
    // Just the first four bytes differ; the rest still holds the UID, so the empty result can come
    // only from the check of the magic.
    QTest::newRow("another magic") << QByteArray("\x42\x23\x23\x35") + v3.mid(4) << "";
}

void TestThemePackage::indexDllName()
{
    QFETCH(QByteArray, mif);
    QFETCH(QString, name);
    QTemporaryDir dir;
    writeFile(dir.filePath("skin.mif"), mif);
    QCOMPARE(MifIndexDllName(dir.filePath("skin.mif")), name);
    // The name is known from the MIF alone, but the DLL isn't there yet, so the search has to come
    // back empty. This must run before the file is written below.
    QCOMPARE(FindMifIndexDll(dir.filePath("skin.mif")), QString());
    if (name.isEmpty())
        return;
    writeFile(dir.filePath(name.toLower()), "dll"); // as copied from a phone
    // The MIF gives 2000ABCD.dll and the file is called 2000abcd.dll: the search ignores case and
    // returns the name as it is on disk.
    QCOMPARE(FindMifIndexDll(dir.filePath("skin.mif")), dir.filePath(name.toLower()));
}

// The moc output is included after this line because the Q_OBJECT class is declared in a source
// file and not in a header.
CORPUS_TEST_GUILESS_MAIN(TestThemePackage)
#include "tst_themepackage.moc"
