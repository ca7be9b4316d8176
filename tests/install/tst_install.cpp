// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Quillbox installed as a desktop program: `cmake --install` into a prefix of its own lays out the
// program, its data, the desktop entry, the AppStream metainfo, the icons, the MIME types and the
// manual page; the
// installed program finds its data, keeps its settings and key-pair store in the user's XDG
// folders, and the MIME package adds to the freedesktop.org database without changing it.

#include "support/corpus.h"
#include "support/programrun.h"
#include "support/sispackagebuilder.h"
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Installs the build once into a temporary prefix and then checks that tree from several sides:
// its file list, its programs as they run, and the desktop, metainfo, thumbnailer, MIME and manual
// files. The test slots share the prefix and the temporary folder around it, and put what they
// write into separate names beside the prefix, so the installed tree stays as it was laid out.
// Small readers at the top turn files, XML and roff into values that can be compared. The
// executable has a second role: the MIME test starts it again as a probe, which main answers
// before any test is set up.
const QString kHelloSis
    = QStringLiteral("sis/huellif__symbian-example/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0.sisx");
// The source package that the MIME test compares with and copies into its own database; when it
// can't be read, that test is skipped.
const QString kFreedesktop = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
// Kept as text because the sizes go into folder names; the icon check turns them back into numbers
// to compare pixel sizes.
const QStringList kIconSizes = { "16", "22", "24", "32", "48", "64", "128", "256" };

// Gives an empty array for a file that can't be opened, so a missing file and an empty one look
// the same. Callers must test for emptiness or for expected content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Paths are relative to the folder, with its subfolders searched too. Hidden files and empty
// folders don't appear, as the filter asks for plain files only.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so sorting is what lets the result be compared with a sorted
    // list.
    files.sort();
    return files;
}

// The children of each <mime-type> of a shared-mime-info package, by type.
QMap<QString, QStringList> mimeTypes(const QByteArray &xml)
{
    // A type without child elements gets no entry, and a child that occurs twice is listed twice.
    // Malformed XML ends the loop early and leaves what was gathered until then.
    QMap<QString, QStringList> types;
    QXmlStreamReader reader(xml);
    QString current;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // Counted before the name is looked at, so the root is at depth 1, a mime-type at 2
            // and its direct children at 3. For a type "a" holding a glob and a magic with a match
            // inside, the result is a: glob, magic; the match is at depth 4 and is left out.
            ++depth;
            if (reader.name() == QLatin1String("mime-type"))
                current = reader.attributes().value("type").toString();
            else if (depth == 3)
                types[current] << reader.name().toString();
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return types;
}

// The man page's text without its roff markup.
QString plainRoff(QString text)
{
    // The pattern matches a backslash, an f and one of the three font letters, so \fB\-\-help\fR
    // ends up as --help once the next step has run. Macro lines such as .TP stay, and the manual
    // page test relies on them.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIR]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
    text.remove(QStringLiteral("\\&"));
    return text;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set once by initTestCase and only read afterwards. It lies inside m_dir, so the installed
    // tree goes away together with the temporary folder.
    QString m_prefix;

private Q_SLOTS:
    // Qt Test calls this slot before the others, and a failure here keeps them from running, so
    // they may take the installed tree for granted.
    void initTestCase()
    {
        m_prefix = m_dir.filePath("prefix");
        // The prefix option overrides the one the build was configured with, so the installation
        // stays inside the temporary folder.
        const ProgramRun install = RunProgram(QStringLiteral(QUILLBOX_CMAKE),
            { "--install", QStringLiteral(QUILLBOX_BUILD_DIR), "--prefix", m_prefix });
        QVERIFY2(install.status == 0, qPrintable(install.err));
    }

    // The whole list is compared, so a file too many fails as surely as a missing one. A newly
    // installed file has to be added here.
    void laysOutAStandardTree()
    {
        QStringList expected = { "bin/quillbox", "bin/quillbox-draw", "bin/quillbox-gui",
            "share/applications/quillbox.desktop", "share/icons/hicolor/scalable/apps/quillbox.svg",
            "share/man/man1/quillbox.1", "share/doc/quillbox/manual.md",
            "share/metainfo/io.github.quillbox.metainfo.xml", "share/mime/packages/quillbox.xml",
            "share/quillbox/Depot/Languages/english.txt", "share/quillbox/Depot/skinitems.dat",
            "share/bash-completion/completions/quillbox", "share/zsh/site-functions/_quillbox",
            "share/fish/vendor_completions.d/quillbox.fish", "share/thumbnailers/quillbox.thumbnailer" };
        for (const char *language :
            { "brazilian", "english", "finnish", "german", "italian", "russian", "spanish" })
            expected << QStringLiteral("share/quillbox/Depot/Languages/%1.scul").arg(QLatin1String(language));
        // One arg call fills both places of %1, so "16" gives 16x16.
        for (const QString &size : kIconSizes)
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/quillbox.png").arg(size);
        expected.sort();
        QCOMPARE(filesBelow(m_prefix), expected);
        // The tree comparison has already shown that the installed icon exists, so an empty read
        // can't stand for a missing file on that side.
        QCOMPARE(readAll(m_prefix + "/share/icons/hicolor/scalable/apps/quillbox.svg"),
            readAll(SourceDir() + "/data/icons/quillbox.svg"));
        for (const QString &size : kIconSizes) {
            const QImage icon(
                m_prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/quillbox.png").arg(size));
            // An image that failed to load has size 0x0 and stops the test here, before a pixel is
            // read from it.
            QCOMPARE(icon.size(), QSize(size.toInt(), size.toInt()));
            QVERIFY(icon.hasAlphaChannel());
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0); // a transparent corner
            // The point halfway across and three quarters down, which is (8, 12) in the 16 pixel
            // icon. The limit of 200 out of 255 accepts a pixel that is nearly opaque.
            QVERIFY(qAlpha(icon.pixel(icon.width() / 2, icon.height() * 3 / 4)) > 200); // the box
        }
    }

    // A distribution refuses a program that looks for libraries beside itself.
    void installedProgramHasNoRunPath_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString &program : BuiltProgramNames())
            QTest::newRow(qPrintable(program)) << program;
    }
    void installedProgramHasNoRunPath()
    {
        QFETCH(QString, program);
        const QString readelf = QStandardPaths::findExecutable("readelf");
        if (readelf.isEmpty())
            QSKIP("readelf is not installed (package binutils)");
        const ProgramRun dynamic = RunProgram(readelf, { "-d", m_prefix + "/bin/" + program });
        QCOMPARE(dynamic.status, 0);
        // Shows that readelf did print a dynamic section; without this, empty output would pass
        // the next check.
        QVERIFY(dynamic.out.contains("(NEEDED)"));
        // A library search path can be stored under either of the two tags, so both have to be
        // absent.
        QVERIFY2(
            !dynamic.out.contains("(RPATH)") && !dynamic.out.contains("(RUNPATH)"), qPrintable(dynamic.out));
    }

    // Run with an empty home: the data comes from share/quillbox; what only reads leaves the home
    // empty, the files the program writes (the key pair of the first signature) go to the XDG
    // folders, nothing lands beside the installed program.
    void installedProgramRunsAndWritesToTheUsersFolders()
    {
        REQUIRE_CORPUS();
        // Beside the prefix, not in it, with the config and data folders below it, so that one
        // listing of the home shows what was written to either.
        const QString home = m_dir.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment environment;
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_DATA_HOME", home + "/data");
        const QString program = m_prefix + "/bin/quillbox";
        const ProgramRun version = RunProgram(program, { "--version" }, environment);
        QCOMPARE(version.status, 0);
        // The program in the build tree is the reference, so the version isn't repeated here.
        QCOMPARE(version.out, RunProgram(BuiltProgram(), { "--version" }).out);
        QVERIFY(version.out.startsWith("Quillbox "));

        const ProgramRun info = RunProgram(program, { "--info", CorpusPath(kHelloSis) }, environment);
        QVERIFY2(info.status == 0, qPrintable(info.err));
        QVERIFY(info.out.contains("Package UID: 0xE2047FAE"));
        QVERIFY2(info.out.contains("Languages: English"), "the language names of share/quillbox");

        // Has to come before the signing run, which creates the data folder. Hidden entries are
        // asked for as well, since a dot file in the home would count as written.
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        const ProgramRun sign = RunProgram(
            program, { "--sign", CorpusPath(kHelloSis), "-o", m_dir.filePath("signed.sis") }, environment);
        QVERIFY2(sign.status == 0, qPrintable(sign.err));
        QVERIFY(QFileInfo(home + "/data/Quillbox/Depot/certstore.dat").isFile());
        QVERIFY(!QFileInfo::exists(home + "/config")); // only the window writes its settings
        // Folders count too. The comparison depends on order, so BuiltProgramNames has to give the
        // names in the order entryList sorts them.
        QCOMPARE(
            QDir(m_prefix + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), BuiltProgramNames());
    }

    void desktopEntryValidates()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (package desktop-file-utils)");
        const QString entry = m_prefix + "/share/applications/quillbox.desktop";
        const ProgramRun check = RunProgram(validator, { entry });
        // Warnings and hints from the validator are accepted as long as it exits with 0 and prints
        // no "error:" on its standard output.
        QVERIFY2(check.status == 0 && !check.out.contains("error:"), qPrintable(check.out + check.err));
        const QString text = QString::fromUtf8(readAll(entry));
        // The line breaks on both sides pin the whole line, so an extra argument or a longer key
        // such as TryExec doesn't match.
        QVERIFY(text.contains("\nExec=quillbox %f\n"));
        QVERIFY(text.contains("\nIcon=quillbox\n"));
        QVERIFY(
            text.contains("\nMimeType=application/vnd.symbian.install;x-epoc/x-sisx-app;"
                          "application/vnd.nokia.n-gage.symbian.install;application/vnd.oma.drm.message;\n"));
    }

    // What software centres read: valid metainfo that launches the installed desktop entry, offers
    // the types the entry opens and names this build's version as its newest release.
    void metainfoValidates()
    {
        const QString metainfo = m_prefix + "/share/metainfo/io.github.quillbox.metainfo.xml";
        const QByteArray xml = readAll(metainfo);
        QVERIFY(!xml.isEmpty());
        QStringList launchables, mediaTypes, releases;
        QString licence;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Versions are gathered in document order, so the first one is taken as the newest; a
            // new release has to go at the top of the list.
            if (reader.name() == QLatin1String("release"))
                releases << reader.attributes().value("version").toString();
            else if (reader.name() == QLatin1String("launchable"))
                launchables << reader.readElementText();
            else if (reader.name() == QLatin1String("mediatype"))
                mediaTypes << reader.readElementText();
            else if (reader.name() == QLatin1String("project_license"))
                licence = reader.readElementText();
        }
        // The loop also ends at the first XML error, so only this check tells a complete read from
        // a broken one. It also catches child elements inside the elements read as text, which
        // readElementText reports as an error.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(licence, QStringLiteral("GPL-3.0-or-later"));
        QCOMPARE(launchables, QStringList { "quillbox.desktop" });
        QVERIFY(QFileInfo(m_prefix + "/share/applications/" + launchables.value(0)).isFile());
        const QString entry = QString::fromUtf8(readAll(m_prefix + "/share/applications/quillbox.desktop"));
        // The last semicolon stays outside the capture, so "a;b;" gives "a;b" and the split yields
        // two types with no empty one at the end.
        const QRegularExpression mimeLine(QStringLiteral("\nMimeType=([^\n]*);\n"));
        QStringList entryTypes = mimeLine.match(entry).captured(1).split(u';');
        // Both lists are sorted because only the set of types has to agree, not their order in the
        // two files.
        entryTypes.sort();
        mediaTypes.sort();
        QCOMPARE(mediaTypes, entryTypes);
        QVERIFY(!releases.isEmpty());
        const QString version = RunProgram(BuiltProgram(), { "--version" }).out;
        // Only the beginning is compared, so the program may print more after its version.
        QVERIFY2(version.startsWith(QStringLiteral("Quillbox %1").arg(releases.first())),
            qPrintable(QStringLiteral("the newest release is %1, the program says %2")
                           .arg(releases.first(), version)));

        const QString validator = QStandardPaths::findExecutable("appstreamcli");
        if (validator.isEmpty()) {
            // A missing tool normally skips the rest of the test, but with CI set, even to an
            // empty value, it is a failure, so the validation can't drop out unnoticed there.
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("appstreamcli is not installed (package appstream), which CI needs");
            QSKIP("appstreamcli is not installed (package appstream)");
        }
        // Without network access the result doesn't depend on whether the linked pages can be
        // reached.
        const ProgramRun check = RunProgram(validator, { "validate", "--no-net", "--pedantic", metainfo });
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));
    }

    // The thumbnailer names the package types of the desktop entry, and its command line, with the
    // file manager's input, output and size put in, writes the package's picture.
    void thumbnailerDrawsAPackage()
    {
        const QString text
            = QString::fromUtf8(readAll(m_prefix + "/share/thumbnailers/quillbox.thumbnailer"));
        QVERIFY(text.startsWith("[Thumbnailer Entry]\n"));
        QVERIFY(text.contains("\nTryExec=quillbox\n"));
        QVERIFY(text.contains("\nMimeType=application/vnd.symbian.install;x-epoc/x-sisx-app;"
                              "application/vnd.nokia.n-gage.symbian.install;\n"));
        // The leading line break keeps the TryExec line from matching.
        const qsizetype exec = text.indexOf("\nExec=");
        QVERIFY(exec >= 0);
        // The value starts 6 characters after the line break found above, and the search for its
        // end starts one further on so as not to find that same break. In "[T]\nExec=quillbox -s
        // %s\n" exec is 3, the value starts at 9 and the next break is at 23, which gives 23 - 3 -
        // 6 = 14 characters.
        QStringList command = text.mid(exec + 6, text.indexOf(u'\n', exec + 1) - exec - 6).split(u' ');
        // The name is taken off because the installed program is started by its full path below;
        // what remains are its arguments.
        QCOMPARE(command.takeFirst(), QStringLiteral("quillbox"));
        const QString out = m_dir.filePath("thumbnail.png");
        const QString package = m_dir.filePath("iconless.sis");
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sisbuild::Package({})) > 0);
        // Closing writes out what is still buffered, so the program started below reads the
        // complete package.
        file.close();
        // The placeholders are filled in after the split at spaces, so a temporary path with a
        // space in it remains one argument.
        command.replaceInStrings("%i", package).replaceInStrings("%o", out).replaceInStrings("%s", "256");
        QProcessEnvironment environment;
        environment.insert("HOME", m_dir.filePath("thumbnail-home"));
        environment.insert("QT_QPA_PLATFORM", QString());
        const ProgramRun run = RunProgram(m_prefix + "/bin/quillbox", command, environment);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // A missing or unreadable picture loads as 0x0 and fails here too.
        QCOMPARE(QImage(out).size(), QSize(256, 256));
    }

    // The package defines only what the database lacks; built into a database together with the
    // freedesktop.org one, it recognises N-Gage files and Symbian 9 packages by their bytes while
    // the types it shares keep their names, globs and the old format's magic.
    void mimePackageOnlyAdds()
    {
        const QByteArray freedesktop = readAll(kFreedesktop);
        if (freedesktop.isEmpty())
            QSKIP("the freedesktop.org MIME database is not installed (package shared-mime-info)");
        const QMap<QString, QStringList> ours
            = mimeTypes(readAll(m_prefix + "/share/mime/packages/quillbox.xml"));
        const QMap<QString, QStringList> known = mimeTypes(freedesktop);
        // QMap gives its keys in ascending order, so the expected names must be listed
        // alphabetically.
        QCOMPARE(ours.keys(),
            QStringList({ "application/vnd.nokia.n-gage.symbian.install", "application/vnd.oma.drm.message",
                "application/vnd.symbian.install" }));
        // For a type that both packages define, ours may hold a single magic element and nothing
        // else; a glob or comment of its own would change the shared type.
        for (auto it = ours.cbegin(); it != ours.cend(); ++it)
            if (known.contains(it.key()))
                QCOMPARE(it.value(), QStringList { "magic" });
        QVERIFY(!known.contains("application/vnd.nokia.n-gage.symbian.install"));
        QVERIFY(!known.contains("application/vnd.oma.drm.message"));

        // The updater writes its results into the folder it is given, so it works on copies and
        // the installed tree is left alone.
        const QString share = m_dir.filePath("mimeshare");
        QDir().mkpath(share + "/mime/packages");
        QVERIFY(QFile::copy(kFreedesktop, share + "/mime/packages/freedesktop.org.xml"));
        QVERIFY(QFile::copy(
            m_prefix + "/share/mime/packages/quillbox.xml", share + "/mime/packages/quillbox.xml"));
        const QString updater = QStandardPaths::findExecutable("update-mime-database");
        if (updater.isEmpty())
            QSKIP("update-mime-database is not installed (package shared-mime-info)");
        // A fresh process reads only that database.
        QProcessEnvironment environment;
        environment.insert("XDG_DATA_DIRS", share);
        // Points to a folder that isn't created here, so MIME types from the user's own data
        // folder don't mix into the result.
        environment.insert("XDG_DATA_HOME", m_dir.filePath("nomime"));
        const ProgramRun update = RunProgram(updater, { share + "/mime" }, environment);
        // Anything on the error output fails the test, even when the updater exits with 0.
        QVERIFY2(update.status == 0 && update.err.isEmpty(), qPrintable(update.err));
        REQUIRE_CORPUS();
        const QString legacy = CorpusPath("other/");
        QDirIterator legacyFiles(legacy, { "*legacy.sis" }, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(legacyFiles.hasNext());
        const QString legacyFile = legacyFiles.next();
        // The neutral extension gives no hint of a package, so the type found must come from the
        // bytes.
        const QString sis9 = m_dir.filePath("package.bin");
        QVERIFY(QFile::copy(CorpusPath(kHelloSis), sis9));
        // Starts this same executable in its probe role. The first two arguments are existing
        // files and go by content; the four bare names go by extension, provided no such files
        // exist in the working folder.
        const ProgramRun probe = RunProgram(QCoreApplication::applicationFilePath(),
            { "-mimeprobe", sis9, legacyFile, "game.n-gage", "app.sisx", "app.sis", "download.dm" },
            environment);
        // Six types in the order of the arguments, then the comment of the package type. Skipping
        // empty parts drops the piece after the last line break.
        QCOMPARE(probe.out.split(u'\n', Qt::SkipEmptyParts),
            QStringList({ "application/vnd.symbian.install", "application/vnd.symbian.install",
                "application/vnd.nokia.n-gage.symbian.install", "x-epoc/x-sisx-app",
                "application/vnd.symbian.install", "application/vnd.oma.drm.message", "SIS package" }));
    }

    void manPageFollowsTheHelp()
    {
        const QString page = QString::fromUtf8(readAll(m_prefix + "/share/man/man1/quillbox.1"));
        QVERIFY(page.startsWith(".TH QUILLBOX 1 "));
        const QString plain = plainRoff(page);
        const QString help = RunProgram(BuiltProgram(), { "--help" }).out;
        const QStringList lines = help.split(u'\n');
        // Keeps the loop below from passing with nothing to check when the help comes out empty or
        // cut short.
        QVERIFY(lines.size() > 10);
        for (const QString &line : lines) {
            // Taking off the heading makes the first usage line look like those after it: "Usage:
            // quillbox --info FILE" becomes "quillbox --info FILE", which must be a whole line of
            // the page. An option line such as "  --name VALUE   Some text" is cut at the first
            // run of two or more spaces, so "--name VALUE" must directly follow a .TP line.
            const QString usage = line.trimmed().remove(QRegularExpression("^Usage:\\s*"));
            if (usage.startsWith("quillbox "))
                QVERIFY2(plain.contains(u'\n' + usage + u'\n'), qPrintable(usage));
            else if (line.startsWith("  --")) // the term, before a description on the same line
                QVERIFY2(plain.contains(
                             ".TP\n" + line.trimmed().section(QRegularExpression("\\s{2,}"), 0, 0) + u'\n'),
                    qPrintable(line));
        }
        QVERIFY(plain.contains("--theme SKIN.skn -o OUT.sis [--mif FILE] [--mbm FILE] [--dll FILE]"));
        const QString groff = QStandardPaths::findExecutable("groff");
        if (groff.isEmpty())
            QSKIP("groff is not installed");
        // The page is processed without printing it and with all warnings on. These go to the
        // error output, which is why that has to be empty as well.
        const ProgramRun check
            = RunProgram(groff, { "-man", "-Tutf8", "-ww", "-z", m_prefix + "/share/man/man1/quillbox.1" });
        QVERIFY2(check.status == 0 && check.err.isEmpty(), qPrintable(check.err));
    }
};

// Called as "-mimeprobe FILE...": prints the type of each file (by content for those that exist, by
// name for the others), then the comment of the SIS package type, from the database the
// environment names.
int main(int argc, char **argv)
{
    // Handled before the QGuiApplication is made, so the probe needs no display and Qt Test never
    // sees its arguments.
    if (argc > 1 && QByteArray(argv[1]) == "-mimeprobe") {
        QCoreApplication app(argc, argv);
        QMimeDatabase database;
        QTextStream out(stdout);
        // Starts at 2 to pass over the program name and the probe switch.
        for (int i = 2; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            const QMimeType type = QFileInfo::exists(path)
                ? database.mimeTypeForFile(path, QMimeDatabase::MatchContent)
                : database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
            out << type.name() << '\n';
        }
        // Printed last and once, however many files were named; the MIME test expects it as the
        // final line.
        out << database.mimeTypeForName("application/vnd.symbian.install").comment() << '\n';
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestInstall test;
    return CorpusTestStatus(QTest::qExec(&test, argc, argv));
}

#include "tst_install.moc"
