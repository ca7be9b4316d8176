// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/folders.h"
#include "app/settings/inifile.h"
#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "app/settings/startup.h"
#include "base/processmark.h"
#include "base/tables.h"
#include "base/texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Runs the program's start and end in a throwaway home folder and checks what each step leaves on
// disk. The usual path is InitializeModule, LoadProgramSettings, LoadUILanguages, ApplyUILanguage,
// SaveProgramSettings, then ShutDown. AppFolders(), Options() and the current language belong to
// the process, so a slot that leaves them set changes what the next one sees. The order of the
// slots matters as well: the console start expects no settings file in the program folder, and the
// full run after it writes one there.
class TestStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Ends with a slash, so relative names are appended to it directly. It holds the English
    // language files only, which is why any other language falls back here.
    QString m_program;

private Q_SLOTS:
    void initTestCase()
    {
        // HOME and test mode are set before the first folder is computed; otherwise the settings
        // and cache folders could be those of the user who runs the tests.
        qputenv("HOME", m_home.path().toUtf8());
        qunsetenv("XDG_DATA_HOME");
        QStandardPaths::setTestModeEnabled(true);
        // A program folder laid out as the build lays it.
        m_program = m_home.path() + QStringLiteral("/program/");
        // Without QUILLBOX_PROGRAM_DIR in the environment this becomes "/Depot/Languages/", and
        // the copy below fails with that path in its message.
        const QString shipped
            = QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/Depot/Languages/");
        QVERIFY(QDir().mkpath(m_program + QStringLiteral("Depot/Languages")));
        for (const QString &name : { QStringLiteral("english.scul"), QStringLiteral("english.txt") })
            QVERIFY2(QFile::copy(shipped + name, m_program + QStringLiteral("Depot/Languages/") + name),
                qPrintable(shipped + name));
    }

    void foldersOfTheProgram()
    {
        // The trailing slash is cut off here, yet every expected path has it: ComputeFolders must
        // accept the folder in either form and put the slash back.
        const TAppFolders f = ComputeFolders(m_program.chopped(1));
        QCOMPARE(f.ProgramFolder, m_program);
        QCOMPARE(f.LanguagesFolder, m_program + QStringLiteral("Depot/Languages/"));
        QCOMPARE(f.PluginsFolder, m_program + QStringLiteral("Plugins/"));
        QCOMPARE(f.SettingsFile, m_program + QStringLiteral("vellum.ini"));
        QCOMPARE(f.KeyPairStore, m_program + QStringLiteral("Depot/certstore.dat"));
        QCOMPARE(f.SkinItemsDatabase, m_program + QStringLiteral("Depot/skinitems.dat"));
        // The working copies are as large as the packages: on disk in the cache, one folder per
        // process, named so that a later run can tell when its process is gone.
        QCOMPARE(f.TempRoot,
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                + QStringLiteral("/quillbox/"));
        QCOMPARE(f.TempFolder, f.TempRoot + ProcessMark() + u'/');
    }

    // The tool passes through three states: absent, present without the execute bit, and
    // executable. Only the last gives a path. An empty file is enough, since it is looked for and
    // never started.
    void executableTranslatorOnlyWhenPresent()
    {
        const TAppFolders f = ComputeFolders(m_program);
        QCOMPARE(FindExecutableTranslator(f), QString());
        QVERIFY(QDir().mkpath(f.PluginsFolder));
        QFile tool(f.PluginsFolder + QStringLiteral("petran.exe"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.close();
        QCOMPARE(FindExecutableTranslator(f), QString()); // not runnable
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        QCOMPARE(FindExecutableTranslator(f), f.PluginsFolder + QStringLiteral("petran.exe"));
        // Later slots use the same program folder, so the plugins folder must not outlive this
        // one.
        QDir(f.PluginsFolder).removeRecursively();
    }

    void unwritableProgramFolderWritesToTheDataFolder()
    {
        // Root writes almost everywhere; a read-only mount stops it too.
        QString folder;
        // Takes the first candidate that is a folder this user cannot write; the isEmpty() test
        // keeps a later one from replacing it. If all are writable, as they can be for root, the
        // slot is skipped.
        for (const QString &candidate :
            { QStringLiteral("/proc/sys"), QStringLiteral("/proc"), QStringLiteral("/") })
            if (folder.isEmpty() && QFileInfo(candidate).isDir() && !QFileInfo(candidate).isWritable())
                folder = FolderPath(candidate);
        if (folder.isEmpty())
            QSKIP("no folder here that this user cannot write");
        // Only the files the program writes, the settings and the key-pair store, move out of the
        // program folder. What it merely reads, the languages and the skin items, is still
        // expected inside.
        const TAppFolders f = ComputeFolders(folder);
        QCOMPARE(f.ProgramFolder, folder);
        QVERIFY(!f.SettingsFile.startsWith(folder));
        QVERIFY(f.SettingsFile.endsWith(QStringLiteral("/vellum.ini")));
        QVERIFY(!f.KeyPairStore.startsWith(folder));
        QCOMPARE(f.LanguagesFolder, folder + QStringLiteral("Depot/Languages/"));
        QCOMPARE(f.SkinItemsDatabase, folder + QStringLiteral("Depot/skinitems.dat"));
    }

    // A console verb's start makes nothing: no temporary folder, no settings file, no key pair.
    void aConsoleStartMakesNothing()
    {
        InitializeModule(m_program);
        const TAppFolders &f = AppFolders();
        // Language names are available as soon as InitializeModule returns, before any settings
        // are loaded.
        QCOMPARE(LanguageName(1), QStringLiteral("English"));
        LoadProgramSettings(TRunKind::Console);
        QVERIFY(!QFileInfo::exists(f.TempFolder));
        QVERIFY(!QFileInfo::exists(f.SettingsFile));
        QVERIFY(!QFileInfo::exists(f.KeyPairStore));
        // A window run creates this folder while loading the settings, so the run kind alone makes
        // the difference.
        QVERIFY(!QFileInfo::exists(Options().UnpackedPath));
        ShutDown();
    }

    void aRunFromStartToEnd()
    {
        InitializeModule(m_program);
        const TAppFolders &f = AppFolders();
        QCOMPARE(LanguageName(1), QStringLiteral("English"));
        // An id without a name is shown as its number.
        QCOMPARE(LanguageName(999), QStringLiteral("999"));
        QVERIFY(PrepareTempFolder());
        QVERIFY(QFileInfo(f.TempFolder).isDir());
        // The mask has every bit of group and others. For 0700 the result is empty and the check
        // passes; for 0750 the group's read and execute bits would remain.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(f.TempFolder).permissions() & others, QFileDevice::Permissions());

        QVERIFY(!QFileInfo::exists(f.SettingsFile));
        // With TRunKind::Window this call writes the missing settings file and creates the
        // unpacking folder, both of which the console kind leaves undone.
        LoadProgramSettings(TRunKind::Window);
        QVERIFY(QFileInfo::exists(f.SettingsFile));
        QVERIFY(QFileInfo(Options().UnpackedPath).isDir());
        QVERIFY(!QFileInfo::exists(f.KeyPairStore)); // made by the first signature
        QVERIFY(MissingLanguagesFolderMessage().isEmpty());

        LoadUILanguages();
        // 2057 is the id of English, the one language in this program folder, so the result does
        // not depend on the locale the tests run under.
        QCOMPARE(CurrentLanguageId(), quint16(2057));
        QCOMPARE(
            MessageText(2, {}), QStringLiteral("This is a stub sis package which contains no file data"));
        Options().UILanguageID = 1036; // no such file: the fallback is applied and stored
        // Asking for 1036 returns the English entry and also writes 2057 back to Options(). The
        // save below therefore stores 2057, as the last check reads from the file.
        QCOMPARE(ApplyUILanguage(Options().UILanguageID, {})->Id, quint16(2057));
        QCOMPARE(Options().UILanguageID, quint16(2057));

        SaveProgramSettings();
        ShutDown();
        // f is read after ShutDown, so ShutDown must leave the computed paths in place while it
        // removes the folder itself.
        QVERIFY(!QFileInfo::exists(f.TempFolder));
        QCOMPARE(settingsValue(f.SettingsFile, QStringLiteral("UILanguageID")), QStringLiteral("2057"));
    }

    void tempFolderWithFilesStays()
    {
        InitializeModule(m_program);
        QVERIFY(PrepareTempFolder());
        // The path is copied because it is needed after ShutDown.
        const QString temp = AppFolders().TempFolder;
        QFile left(temp + QStringLiteral("left.tmp"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        // ShutDown removes the temporary folder only when it is empty; one leftover file is enough
        // to keep it.
        ShutDown();
        QVERIFY(QFileInfo(temp).isDir());
        QFile::remove(temp + QStringLiteral("left.tmp"));
        // Once the file is gone the same folder can be removed, which also leaves nothing behind
        // for the next slot.
        RemoveTempFolderWhenEmpty(temp);
        QVERIFY(!QFileInfo::exists(temp));
    }

    // Each start removes the working folders that killed runs left, and only those.
    void startRemovesWhatKilledRunsLeft()
    {
        const TAppFolders f = ComputeFolders(m_program);
        QProcess killed;
        // cat without arguments reads its standard input, a pipe that QProcess holds open, so it
        // lives until it is killed or the pipe is closed.
        killed.start(QStringLiteral("cat"), {});
        QVERIFY(killed.waitForStarted());
        // The mark is taken while the process runs, as processId() returns 0 once it has ended.
        const QString gone = ProcessMarkOf(killed.processId());
        QProcess running;
        running.start(QStringLiteral("cat"), {});
        QVERIFY(running.waitForStarted());
        const QString alive = ProcessMarkOf(running.processId());
        killed.kill();
        // Waiting also reaps the child. Until then a killed process still holds its process id and
        // could pass for a living one.
        QVERIFY(killed.waitForFinished());
        for (const QString &mark : { gone, alive }) {
            QVERIFY(QDir().mkpath(f.TempRoot + mark));
            // Each folder gets a file, so the cleanup has to remove a folder with its contents,
            // unlike RemoveTempFolderWhenEmpty.
            QFile copy(f.TempRoot + mark + QStringLiteral("/game(1A2B3).vellum.tmp"));
            QVERIFY(copy.open(QIODevice::WriteOnly));
        }

        // The cleanup belongs to InitializeModule: the dead process's folder is gone before
        // PrepareTempFolder is called, and the living one's file is untouched.
        InitializeModule(m_program);
        QVERIFY(!QFileInfo::exists(f.TempRoot + gone));
        QVERIFY(QFileInfo::exists(f.TempRoot + alive + QStringLiteral("/game(1A2B3).vellum.tmp")));
        QVERIFY(PrepareTempFolder());
        QVERIFY(QFileInfo(AppFolders().TempFolder).isDir());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        // The common root must be closed to others too, even where the mkpath above created it
        // with default permissions.
        QCOMPARE(QFileInfo(f.TempRoot).permissions() & others, QFileDevice::Permissions());

        // Closing the pipe gives cat its end of file and it exits by itself. The next
        // InitializeModule then finds this mark's process gone and removes its folder.
        running.closeWriteChannel();
        QVERIFY(running.waitForFinished());
        InitializeModule(m_program);
        QVERIFY(!QFileInfo::exists(f.TempRoot + alive));
        ShutDown();
    }

    // On the first start the system's languages pick the UI language when one ships; a language
    // the settings name stays, shipped or not.
    void firstStartFollowsTheSystemLanguage_data()
    {
        QTest::addColumn<QString>("settings"); // the settings file; empty: none yet
        QTest::addColumn<QStringList>("preferred"); // as QLocale::uiLanguages() lists them
        QTest::addColumn<int>("chosen"); // UILanguageID afterwards
        QTest::addColumn<int>("shown"); // the language made current
        // Shared by the rows with a settings file: German is what the system would pick, so any
        // other result comes from the file.
        const QStringList german { "de-DE" };
        QTest::newRow("German of Austria") << "" << QStringList { "de-AT", "de-Latn-AT" } << 1031 << 1031;
        QTest::newRow("Russian of Ukraine") << "" << QStringList { "ru-UA", "ru-Cyrl-UA" } << 1049 << 1049;
        QTest::newRow("Spanish of Mexico") << "" << QStringList { "es-MX" } << 3082 << 3082;
        QTest::newRow("Brazilian Portuguese") << "" << QStringList { "pt-BR", "pt" } << 1046 << 1046;
        // "pt" alone does not lead to Brazilian Portuguese; only the "pt-BR" of the row above
        // does. The search finds nothing and ends at English, 2057.
        QTest::newRow("Portuguese of Portugal is not Brazilian")
            << "" << QStringList { "pt-PT", "pt-Latn-PT", "pt" } << 2057 << 2057;
        // A language that does not ship is passed over and the search goes on: "pt-PT" and "pt"
        // give nothing, "de" gives 1031.
        QTest::newRow("Portugal, then German") << "" << QStringList { "pt-PT", "pt", "de" } << 1031 << 1031;
        QTest::newRow("Finnish before English")
            << "" << QStringList { "fi", "fi-Latn-FI", "fi-FI", "en", "en-US" } << 1035 << 1035;
        QTest::newRow("Italian of Switzerland") << "" << QStringList { "it-CH" } << 1040 << 1040;
        QTest::newRow("French, which does not ship") << "" << QStringList { "fr-FR" } << 2057 << 2057;
        QTest::newRow("American English before German")
            << "" << QStringList { "en-US", "de-DE" } << 2057 << 2057;
        QTest::newRow("C locale") << "" << QStringList { "C" } << 2057 << 2057;
        QTest::newRow("unknown, then German") << "" << QStringList { "xx", "de" } << 1031 << 1031;
        QTest::newRow("settings without a language") << "[Settings]\r\nEditModeByDefault=0\r\n"
                                                     << german << 1031 << 1031;
        // A value that is no number counts as no choice, so the system's language is taken.
        QTest::newRow("a language that is no number") << "[Settings]\r\nUILanguageID=abc\r\n"
                                                      << german << 1031 << 1031;
        QTest::newRow("English chosen") << "[Settings]\r\nUILanguageID=2057\r\n" << german << 2057 << 2057;
        // Hexadecimal is accepted: 0x410 is 4 * 256 + 16 = 1040.
        QTest::newRow("Italian chosen") << "[Settings]\r\nUILanguageID=0x410\r\n" << german << 1040 << 1040;
        // The only row whose last two columns differ: 1036 stays in the options after loading, but
        // English is shown.
        QTest::newRow("a language chosen that does not ship") << "[Settings]\r\nUILanguageID=1036\r\n"
                                                              << german << 1036 << 2057;
    }

    void firstStartFollowsTheSystemLanguage()
    {
        QFETCH(QString, settings);
        QFETCH(QStringList, preferred);
        QFETCH(int, chosen);
        QFETCH(int, shown);
        const QString program = shippedProgram();
        InitializeModule(program);
        // A failed QCOMPARE returns from the slot at once; the guard still resets the language and
        // shuts down for the next row.
        const auto end = qScopeGuard([] {
            ResetLocalization();
            ShutDown();
        });
        // All rows share one program folder, so the file saved by the row before must go first.
        QFile::remove(AppFolders().SettingsFile);
        if (!settings.isEmpty())
            writeUtf16(AppFolders().SettingsFile, settings);
        LoadProgramSettings();
        LoadUILanguages(preferred);
        // Compared before ApplyUILanguage, which overwrites the option when it falls back: in the
        // 1036 row it would already read 2057.
        QCOMPARE(int(Options().UILanguageID), chosen);
        QCOMPARE(int(ApplyUILanguage(Options().UILanguageID, {})->Id), shown);
        QCOMPARE(int(CurrentLanguageId()), shown);
        SaveProgramSettings();
        // The file gets the language shown, not the one chosen, so the 1036 row ends with 2057
        // stored.
        QCOMPARE(
            settingsValue(AppFolders().SettingsFile, QStringLiteral("UILanguageID")), QString::number(shown));
    }

    // The same with the locale of the process set as a desktop session sets it.
    void firstStartReadsTheLocaleOfTheSession()
    {
        // Remembers whether the variable was set at all, because qgetenv gives an empty result
        // both for an unset variable and for an empty one.
        const auto keep
            = [](const char *name) { return std::make_pair(qEnvironmentVariableIsSet(name), qgetenv(name)); };
        const auto language = keep("LANGUAGE");
        const auto all = keep("LC_ALL");
        const auto restore = qScopeGuard([&] {
            for (const auto &[name, value] :
                { std::make_pair("LANGUAGE", language), std::make_pair("LC_ALL", all) })
                value.first ? qputenv(name, value.second) : qunsetenv(name);
            ResetLocalization();
            ShutDown();
        });
        // Qt looks at LANGUAGE before LC_ALL when it lists the UI languages, so a value left there
        // would hide the locale set next.
        qunsetenv("LANGUAGE");
        qputenv("LC_ALL", "ru_UA.UTF-8");
        // Makes sure that Qt has taken up the changed environment; otherwise a failure further
        // down would wrongly point at the language choice.
        QCOMPARE(QLocale(QLocale::system().uiLanguages().value(0)).language(), QLocale::Russian);
        InitializeModule(shippedProgram());
        QFile::remove(AppFolders().SettingsFile);
        LoadProgramSettings();
        LoadUILanguages();
        QCOMPARE(ApplyUILanguage(Options().UILanguageID, {})->Id, quint16(1049));
        QCOMPARE(MessageText(74, {}), QStringLiteral("Сохранить изменения?"));
    }

    void missingLanguagesFolder()
    {
        const QString bare = m_home.path() + QStringLiteral("/bare");
        QDir().mkpath(bare);
        InitializeModule(bare);
        // The folder was passed without a trailing slash, and the message must still show exactly
        // one before "Depot".
        QCOMPARE(MissingLanguagesFolderMessage(),
            bare
                + QStringLiteral("/Depot/Languages/ directory not found. Quillbox cannot work. "
                                 "Please, reinstall application."));
        RemoveTempFolderWhenEmpty(AppFolders().TempFolder);
    }

private:
    static QString settingsValue(const QString &path, const QString &key);
    static void writeUtf16(const QString &path, const QString &text);
    // A program folder with every language the build ships.
    QString shippedProgram();
};

// Writes a little-endian byte order mark and then the text's 16-bit units as they lie in memory,
// hence two bytes per unit. On a little-endian machine the two agree.
void TestStartup::writeUtf16(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Fills the folder on the first call and returns the same one afterwards, so a settings file
// written there lasts from one test row to the next.
QString TestStartup::shippedProgram()
{
    const QString program = m_home.path() + QStringLiteral("/shipped/");
    const QString languages = program + QStringLiteral("Depot/Languages/");
    if (!QFileInfo(languages).isDir()) {
        QDir().mkpath(languages);
        const QString shipped
            = QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR")) + QStringLiteral("/Depot/Languages/");
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + name, languages + name);
    }
    return program;
}

// Loads the file anew each time, so it shows what was really saved and not what the options hold.
// A missing key gives an empty string.
QString TestStartup::settingsValue(const QString &path, const QString &key)
{
    TIniFile ini;
    ini.Load(path);
    return ini.Value(QStringLiteral("Settings"), key, {});
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
