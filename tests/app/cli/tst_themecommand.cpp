// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// quillbox --theme driven as a theme designer's build script drives it: a theme extracted from a
// real theme package is packed again with the image files found by themselves, the package opens
// with the identity of a theme and gives back every file; failures leave no output behind.

#include "support/corpus.h"
#include "support/formatsmif.h"
#include "support/programrun.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Relative to the corpus root; CorpusPath makes it a full path. The same package is both the input
// of the rebuild and the reference its result is compared with.
const QString kThemePackage = QStringLiteral(
    "sis/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.sis");

// Runs the built executable as a process of its own, so the tests judge just what a script sees:
// exit status, standard output and standard error.
ProgramRun quillbox(const QStringList &arguments)
{
    return RunProgram(BuiltProgram(), arguments);
}

// A file that cannot be opened reads as "<missing>", so a deleted file differs from an empty one
// and shows as such in a failed comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, as theme/skin.skn needs one. A failing QVERIFY leaves only this
// helper: the failure is recorded but the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the first match in directory order, which is not sorted, so it suits patterns with one
// match. No match gives an empty string.
QString findFile(const QString &folder, const QString &pattern)
{
    QDirIterator it(folder, { pattern }, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

// Every file below the folder, by its path relative to it.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    // A QMap keeps its keys sorted, so keys() can be compared with a list written in alphabetical
    // order, whatever order the directory is walked in.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Lower case keys keep the comparison independent of the case of names on disk; two names
        // that differ only in case would share one entry.
        files.insert(QDir(folder).relativeFilePath(path).toLower(), readAll(path));
    }
    return files;
}

} // namespace

class TestThemeCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repacksAnExtractedTheme();
    void failuresWriteNothing_data();
    void failuresWriteNothing();
};

// The path is extract, build, inspect, extract again. Comparing file contents instead of whole
// packages leaves the rebuilt package free to differ in layout.
void TestThemeCommand::repacksAnExtractedTheme()
{
    REQUIRE_CORPUS();
    QTemporaryDir dir;
    const ProgramRun extract = quillbox({ "-x", CorpusPath(kThemePackage), "-d", dir.filePath("original") });
    QVERIFY2(extract.status == 0, qPrintable(extract.err));
    const QString skin = findFile(dir.filePath("original"), "*.skn");
    // The last folder is the theme's identity; the targets expected of the rebuilt package below
    // repeat it.
    QVERIFY2(skin.contains("/private/10207114/import/011fe14e87d4f21f/"), qPrintable(skin));

    // The MIF and MBM lie in the extracted resource/skins folder, found without being named.
    const QString output = dir.filePath("rebuilt.sis");
    const ProgramRun build = quillbox({ "--theme", skin, "-o", output });
    QVERIFY2(build.status == 0, qPrintable(build.err));
    // Success must also be silent: a warning on standard error fails the test even with status 0.
    QCOMPARE(build.err, QString());

    const ProgramRun info = quillbox({ "--info", output });
    QCOMPARE(info.status, 0);
    // Each text is looked for on its own, so their order does not matter, and a failure prints the
    // text that was not found.
    for (const char *line : { "Package UID: 0xA00000EB", "Package name: fresh_beta_2-11",
             "Vendor name: Unknown Vendor", "Version: 1.00(0)", "Install type: Augmentation [SP]",
             "Devices: S60 3rd Edition devices, S60 5th Edition devices, Symbian^3 devices",
             "Dependency: 0xA00000EB Series60SkinsSupport",
             "Dependency: 0x10207113 Series60ScalableSkinsSupport",
             "!:\\private\\10207114\\import\\011fe14e87d4f21f\\011fe14e87d4f21f.ini\tOperation: Remove on "
             "uninstall",
             "!:\\resource\\skins\\011fe14e87d4f21f\\themepackage.mif\tOperation: Install" })
        QVERIFY2(info.out.contains(QLatin1String(line)), line);

    // Extracted again, the package gives back the same files. The two places of each image share
    // their data, which extraction writes once, under the first entry's name.
    const ProgramRun again = quillbox({ "-x", "-nopkg", output, "-d", dir.filePath("rebuilt") });
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QMap<QString, QByteArray> original = filesBelow(dir.filePath("original"));
    QMap<QString, QByteArray> rebuilt = filesBelow(dir.filePath("rebuilt"));
    // Makes the two trees comparable: drops the .pkg script and the first folder of each path, so
    // "name/private/x.skn" becomes "private/x.skn".
    const auto strip = [](QMap<QString, QByteArray> &files) {
        QMap<QString, QByteArray> out;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (!it.key().endsWith(".pkg"))
                out.insert(it.key().section(u'/', 1), it.value()); // without the package's folder
        files = out;
    };
    strip(original);
    strip(rebuilt);
    const QString import = "private/10207114/import/011fe14e87d4f21f/";
    const QString skins = "resource/skins/011fe14e87d4f21f/";
    // The .ini listed above is missing here because its operation is removal on uninstall, so
    // there is no file to extract. The list is in the sorted order of the map's keys.
    QCOMPARE(rebuilt.keys(),
        QStringList(
            { import + "themepackage.mbm", import + "themepackage.mif", import + "themepackage.skn" }));
    QCOMPARE(rebuilt.value(import + "themepackage.skn"), original.value(import + "themepackage.skn"));
    QCOMPARE(rebuilt.value(import + "themepackage.mif"), original.value(skins + "themepackage.mif"));
    QCOMPARE(rebuilt.value(import + "themepackage.mbm"), original.value(skins + "themepackage.mbm"));
    // value() gives empty bytes for an unknown key, so two absent files would compare equal; the
    // size shows that real image data was compared.
    QVERIFY(original.value(skins + "themepackage.mif").size() > 900000);
}

// Status 1 stands for a build that failed and 2 for a command line refused with the usage text.
void TestThemeCommand::failuresWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // SKIN, MIF, MBM stand for the fixture's files
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("no skin") << QStringList { "--theme", "gone.skn", "-o", "OUT" } << 1
                             << "gone.skn: Skin file not found";
    // The skin lies in the theme folder and skin.mif one level above it, so the search beside the
    // skin finds nothing.
    QTest::newRow("MIF not found beside the skin") << QStringList { "--theme", "SKIN", "-o", "OUT", "--mbm",
        "MBM" } << 1 << "Multi-image file not found";
    QTest::newRow("a given DLL missing")
        << QStringList { "--theme", "SKIN", "-o", "OUT", "--mif", "MIF", "--mbm", "MBM", "--dll", "gone.dll" }
        << 1 << "MifIndex DLL specified but not found";
    // Inputs that would block the build or never end are refused at once.
    QTest::newRow("a skin that is a FIFO") << QStringList { "--theme", "FIFO", "-o", "OUT", "--mif", "MIF",
        "--mbm", "MBM" } << 1 << "pipe\". Not a regular file";
    // The message is matched from the end of the quoted path on, because the temporary folder
    // before it differs from run to run.
    QTest::newRow("a MIF that is a FIFO") << QStringList { "--theme", "SKIN", "-o", "OUT", "--mif", "FIFO",
        "--mbm", "MBM" } << 1 << "pipe\". Not a regular file";
    QTest::newRow("an MBM that is a link to /dev/zero") << QStringList { "--theme", "SKIN", "-o", "OUT",
        "--mif", "MIF", "--mbm", "ZERO" } << 1 << "zero\". Not a regular file";
    QTest::newRow("a DLL that is a FIFO")
        << QStringList { "--theme", "SKIN", "-o", "OUT", "--mif", "MIF", "--mbm", "MBM", "--dll", "FIFO" }
        << 1 << "pipe\". Not a regular file";
    QTest::newRow("no output") << QStringList { "--theme", "SKIN" } << 2 << "usage: quillbox --theme";
    // A repeated option is refused even when both values are the same, instead of the last one
    // winning.
    QTest::newRow("an option twice") << QStringList { "--theme", "SKIN", "-o", "OUT", "--mif", "MIF", "--mif",
        "MIF" } << 2 << "usage: quillbox --theme";
    QTest::newRow("an unknown option")
        << QStringList { "--theme", "SKIN", "-o", "OUT", "--png", "MIF" } << 2 << "usage: quillbox --theme";
}

// The fixture holds everything a row may name, and each row then picks its files through
// placeholders.
void TestThemeCommand::failuresWriteNothing()
{
    REQUIRE_CORPUS();
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString skin = CorpusPath(
        "skn/SymbianSource__oss.FCL.sf.mw.uiresources/skins__Symbian__srcdata__themepackage.skn");
    writeFile(dir.filePath("theme/skin.skn"), readAll(skin));
    writeFile(dir.filePath("skin.mif"), MakeMif(2, { { MifRecord("<svg/>") } }));
    writeFile(dir.filePath("skin.mbm"), "bitmaps");
    // The output exists beforehand, so the last check catches a failed run that truncates,
    // replaces or deletes it.
    writeFile(dir.filePath("out.sis"), "an older package");
    // Opening a FIFO for reading blocks until a writer comes, and none ever does here, so the
    // program has to look at the file type before it opens the input.
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero")));
    // The two gone files get full paths in the temporary folder but are never created.
    const QMap<QString, QString> names { { "SKIN", dir.filePath("theme/skin.skn") },
        { "MIF", dir.filePath("skin.mif") }, { "MBM", dir.filePath("skin.mbm") },
        { "OUT", dir.filePath("out.sis") }, { "gone.skn", dir.filePath("gone.skn") },
        { "gone.dll", dir.filePath("gone.dll") }, { "FIFO", dir.filePath("pipe") },
        { "ZERO", dir.filePath("zero") } };
    // Only whole arguments are replaced: "MIF" becomes a path, while "--mif" is not in the map and
    // falls back to itself.
    for (QString &argument : arguments)
        argument = names.value(argument, argument);
    const ProgramRun run = quillbox(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Errors belong on standard error alone, so a script reading the output never takes one for a
    // result.
    QCOMPARE(run.out, QString());
    QCOMPARE(readAll(dir.filePath("out.sis")), QByteArray("an older package"));
}

CORPUS_TEST_GUILESS_MAIN(TestThemeCommand)
#include "tst_themecommand.moc"
