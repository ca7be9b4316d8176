// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/folders.h"
#include "app/settings/inifile.h"
#include "app/settings/languageid.h"
#include "app/settings/options.h"
#include "base/workers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Writes the byte order mark and then each unit with its low byte first, whatever the byte order
// of the machine. é, U+00E9, becomes E9 00.
QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array for a file that cannot be opened. QVERIFY is no use here, because it
// returns without a value.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads through the INI class, so the tests can compare lines without regard to encoding or line
// ends. Section headings count as lines: in a file that starts with [Settings], index 1 is its
// first entry.
QStringList fileLines(const QString &path)
{
    TIniFile ini;
    ini.Load(path);
    return ini.Lines();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    // Ends with a slash, so the tests append names directly.
    QString m_program; // program folder of the test
    QString m_ini;

private Q_SLOTS:
    void initTestCase()
    {
        // Keep the documents and data folders of the fallbacks inside the test.
        qputenv("HOME", m_home.path().toUtf8());
        // These variables take precedence over HOME, so a value from the user's session would lead
        // the folders out of the temporary directory.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs before each test function and each data row. The program folder is emptied so that no
    // settings file survives, and the shared options go back to their defaults. The folders have
    // to be set before the path of the settings file is taken from them.
    void init()
    {
        m_program = FolderPath(m_home.path() + QStringLiteral("/program"));
        QDir(m_program).removeRecursively();
        QDir().mkpath(m_program);
        SetAppFolders(ComputeFolders(m_program));
        m_ini = AppFolders().SettingsFile;
        Options() = TOptions();
    }

    // The default file is written only where there is none. The second half puts a UTF-16 file in
    // its place and shows that its language identifier survives another call.
    void defaultFileIsTheBuiltInOne()
    {
        WriteDefaultSettingsWhenMissing(m_ini);
        // A new file is UTF-8, as Linux programs keep their settings, naming the program first.
        QCOMPARE(readFile(m_ini),
            QByteArray(
                "; Settings of Quillbox, the editor of Symbian OS 9 installation packages\n[RecentFiles]\n"));
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUILanguageID=1036\r\n")));
        WriteDefaultSettingsWhenMissing(m_ini); // an existing file stays
        LoadSettings(m_ini);
        QCOMPARE(Options().UILanguageID, quint16(1036));
    }

    // The default file has no [Settings] section, so loading has to supply every default checked
    // here, and saving has to add the section. Exactly eight keys are written; options such as
    // AlertOfStubs are read from the file but not added to it.
    void fileWithoutSettingsGivesDefaultsAndSavesEightKeys()
    {
        WriteDefaultSettingsWhenMissing(m_ini);
        // The opposite of the default, so the check below shows that loading resets an option the
        // file does not mention.
        Options().AlertOfStubs = false;
        LoadSettings(m_ini);
        const TOptions &o = Options();
        QCOMPARE(o.ExtractionDirFormat, QStringLiteral("%filename%"));
        QVERIFY(o.ExtractComponentsToSubdirs && !o.UncompressExecutables && o.AllowDuplicateFiles);
        QVERIFY(o.EditModeByDefault && o.AlertOfStubs && o.ConfirmationOnDelete);
        QVERIFY(!o.ShowMajorMinorIDs && !o.ShowComponentColors && !o.MifAdvancedTasks);
        QVERIFY(o.ImageFileNameAsSkinItemName);
        // No folder configured: the documents folder + "Quillbox", made on the way.
        QVERIFY(o.UnpackedPath.endsWith(QStringLiteral("/Quillbox/")));
        QVERIFY(QFileInfo(o.UnpackedPath).isDir());

        SaveSettings(m_ini);
        const QByteArray bytes = readFile(m_ini);
        QVERIFY(bytes.startsWith("; Settings of Quillbox"));
        QVERIFY(bytes.contains("\nExtractionDirFormat=%filename%\n")); // grep finds it
        TIniFile saved;
        QVERIFY(saved.Load(m_ini));
        QVERIFY(saved.HasSection(QStringLiteral("RecentFiles")));
        const QStringList keys = { "UILanguageID", "UnpackedPath", "ExtractionDirFormat",
            "ExtractComponentsToSubdirs", "UncompressExecutables", "AllowDuplicateFiles", "EditModeByDefault",
            "ImageFileNameAsSkinItemName" };
        const QStringList lines = saved.SectionLines(QStringLiteral("Settings"));
        // Together with the loop below, the equal count rules out any additional key.
        QCOMPARE(lines.size(), keys.size());
        for (const QString &key : keys)
            QVERIFY2(saved.Value(QStringLiteral("Settings"), key).has_value(), qPrintable(key));
        QCOMPARE(saved.Value(QStringLiteral("Settings"), QStringLiteral("ExtractComponentsToSubdirs"), {}),
            QStringLiteral("1"));
        QCOMPARE(saved.Value(QStringLiteral("Settings"), QStringLiteral("UncompressExecutables"), {}),
            QStringLiteral("0"));
    }

    // The placeholder is accepted in upper case and without a slash behind it. Saving turns the
    // program folder back into %appfolder%, so the file holds no absolute path. Loading
    // "%appfolder%/Out/" again must not double the slash, since m_program already ends with one.
    void appFolderResolvesAndFoldsBack()
    {
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUnpackedPath=%APPFOLDER%Out\r\n")));
        LoadSettings(m_ini);
        QCOMPARE(Options().UnpackedPath, m_program + QStringLiteral("Out/"));
        QVERIFY(QFileInfo(m_program + QStringLiteral("Out")).isDir());
        SaveSettings(m_ini);
        QCOMPARE(fileLines(m_ini).at(1), QStringLiteral("UnpackedPath=%appfolder%/Out/"));
        LoadSettings(m_ini);
        QCOMPARE(Options().UnpackedPath, m_program + QStringLiteral("Out/"));
    }

    void windowsSeparatorsAreFolderSeparators()
    {
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUnpackedPath=%appfolder%\\Extracted\\\r\n")));
        LoadSettings(m_ini);
        QCOMPARE(Options().UnpackedPath, m_program + QStringLiteral("Extracted/"));
    }

    void otherFoldersStayAsTheyAre()
    {
        const QString outside = FolderPath(m_home.path() + QStringLiteral("/elsewhere"));
        QDir().mkpath(outside);
        // chopped(1) takes off the final slash. Loading puts it back, and saving writes the path
        // with it.
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUnpackedPath=") + outside.chopped(1)));
        LoadSettings(m_ini);
        QCOMPARE(Options().UnpackedPath, outside);
        SaveSettings(m_ini);
        QCOMPARE(fileLines(m_ini).at(1), QStringLiteral("UnpackedPath=") + outside);
    }

    // The second argument of ParseLanguageId is the default, here 1, returned for anything that is
    // not a number from 0 to 65535. 0x809 is 8 * 256 + 9 = 2057.
    void languageId_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("id");
        QTest::newRow("hexadecimal") << "0x809" << 2057;
        QTest::newRow("upper-case prefix") << "0X40C" << 1036;
        QTest::newRow("decimal") << "1031" << 1031;
        QTest::newRow("not a number keeps the default") << "English" << 1;
        QTest::newRow("too large keeps the default") << "70000" << 1;
        QTest::newRow("bad hexadecimal keeps the default") << "0xZZ" << 1;
    }

    void languageId()
    {
        QFETCH(QString, value);
        QFETCH(int, id);
        QCOMPARE(int(ParseLanguageId(value, 1)), id);
    }

    // "WorkerThreads" chooses the thread count at once; what is not a count means one per core.
    void workerThreads_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("threads");
        QTest::newRow("a count") << "3" << 3;
        QTest::newRow("zero: one per core") << "0" << 0;
        QTest::newRow("negative") << "-4" << 0;
        QTest::newRow("not a number") << "many" << 0;
        QTest::newRow("too many") << "100000" << 0;
    }
    void workerThreads()
    {
        QFETCH(QString, value);
        QFETCH(int, threads);
        // The thread count belongs to the whole process. The guard puts it back even when a failed
        // comparison leaves the function early.
        const auto restore = qScopeGuard([] { SetWorkerThreads(0); });
        // A count that no row uses, so a row expecting 0 passes only if loading really replaced
        // it.
        SetWorkerThreads(7);
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nWorkerThreads=%1\r\n").arg(value)));
        LoadSettings(m_ini);
        QCOMPARE(Options().WorkerThreads, threads);
        // The option keeps the 0, while WorkerThreads reports the number in use. idealThreadCount
        // may return less than 1 when the cores cannot be counted, hence the lower bound.
        QCOMPARE(WorkerThreads(), threads == 0 ? std::max(1, QThread::idealThreadCount()) : threads);
    }

    // The reverse of LocaleOfLanguageId. The C locale and languages without an entry in the table
    // give 2057, British English, so the result is a usable identifier in these cases too.
    void systemLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::newRow("English, United Kingdom") << "en_GB" << 2057;
        QTest::newRow("English, United States") << "en_US" << 1033;
        QTest::newRow("French") << "fr_FR" << 1036;
        QTest::newRow("German, Austria") << "de_AT" << 3079;
        QTest::newRow("Spanish, Spain") << "es_ES" << 3082;
        QTest::newRow("Portuguese, Brazil") << "pt_BR" << 1046;
        QTest::newRow("Chinese, Taiwan") << "zh_TW" << 1028;
        QTest::newRow("Chinese, China") << "zh_CN" << 2052;
        QTest::newRow("Norwegian Nynorsk") << "nn_NO" << 2068;
        QTest::newRow("C locale") << "C" << 2057;
        QTest::newRow("a language the table lacks") << "yo_NG" << 2057;
    }

    void systemLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QCOMPARE(int(WindowsLanguageId(QLocale(locale))), id);
    }

    // A hexadecimal identifier is understood, but saving replaces the line with the decimal form.
    void savedLanguageIdIsDecimal()
    {
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUILanguageID=0x809\r\n")));
        LoadSettings(m_ini);
        QCOMPARE(Options().UILanguageID, quint16(2057));
        SaveSettings(m_ini);
        QCOMPARE(fileLines(m_ini).at(1), QStringLiteral("UILanguageID=2057"));
    }

    // Values are read as whole numbers, and whatever is not 0 is true. Text such as "yes" is no
    // number and leaves the default, which is false for the option tested here.
    void booleans_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("result");
        QTest::newRow("0 is false") << "0" << false;
        QTest::newRow("1 is true") << "1" << true;
        QTest::newRow("any other number is true") << "7" << true;
        QTest::newRow("negative is true") << "-1" << true;
        QTest::newRow("text keeps the default") << "yes" << false;
    }

    void booleans()
    {
        QFETCH(QString, value);
        QFETCH(bool, result);
        // Lower-case section and key names and blanks around the equals sign have to be accepted
        // as well.
        writeFile(m_ini, utf16(QStringLiteral("[settings]\r\nuncompressexecutables = ") + value + "\r\n"));
        LoadSettings(m_ini);
        QCOMPARE(Options().UncompressExecutables, result);
    }

    // Saving edits the existing lines instead of writing the file anew. Known keys are replaced
    // where they stand and keep their spelling, unknown ones stay, and new keys go in at the end
    // of the section, before the blank line that separates it from [Other].
    void unknownKeysAndSectionsAreKept()
    {
        const QString text = QStringLiteral("; comment\r\n[RecentFiles]\r\n0=/a/b.sis\r\n"
                                            "[Settings]\r\nCustom=42\r\nextractiondirformat=%uid%\r\n"
                                            "AlertOfStubs=0\r\n\r\n[Other]\r\nx=y\r\n");
        writeFile(m_ini, utf16(text));
        LoadSettings(m_ini);
        QCOMPARE(Options().ExtractionDirFormat, QStringLiteral("%uid%"));
        QCOMPARE(Options().AlertOfStubs, false);
        SaveSettings(m_ini);
        const QStringList lines = fileLines(m_ini);
        QCOMPARE(lines.mid(0, 5),
            QStringList({ "; comment", "[RecentFiles]", "0=/a/b.sis", "[Settings]", "Custom=42" }));
        QCOMPARE(lines.at(5), QStringLiteral("extractiondirformat=%uid%")); // replaced in place
        QCOMPARE(lines.at(6), QStringLiteral("AlertOfStubs=0")); // not written back
        QVERIFY(lines.contains(QStringLiteral("ImageFileNameAsSkinItemName=1")));
        // The blank line is still directly above [Other], so the new keys were not put behind it.
        QCOMPARE(lines.mid(lines.size() - 3), QStringList({ "", "[Other]", "x=y" }));
    }

    void unreadableFileGivesDefaultsAndIsLeftAlone()
    {
        // Larger than any settings file: read as unreadable.
        const QByteArray junk(TIniFile::kMaxFileSize + 1, 'x');
        writeFile(m_ini, junk);
        // Differs from the default, so the comparison shows that an unreadable file resets the
        // options rather than leaving them alone.
        Options().EditModeByDefault = false;
        LoadSettings(m_ini);
        QCOMPARE(Options().EditModeByDefault, true);
        SaveSettings(m_ini);
        // Saving must not replace a file that could not be read, or its contents would be lost.
        QCOMPARE(QFileInfo(m_ini).size(), junk.size());

        // A folder in place of the file.
        QDir().mkpath(m_program + QStringLiteral("folder.ini"));
        LoadSettings(m_program + QStringLiteral("folder.ini"));
        QCOMPARE(Options().ExtractionDirFormat, QStringLiteral("%filename%"));
    }

    // The settings are written back in the encoding the file has, with its line ends; a file the
    // program makes itself is UTF-8 with a comment naming the program.
    void writtenBackInTheFilesEncoding_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("startOfAfter");
        QTest::newRow("UTF-8 as an editor writes it")
            << QByteArray("[Settings]\nExtractionDirFormat=%pkgname%-\xC3\xA9\n")
            << QByteArray("[Settings]\nExtractionDirFormat=%pkgname%-\xC3\xA9\n");
        QTest::newRow("UTF-16 as older versions wrote it")
            << utf16(QStringLiteral("[Settings]\r\nExtractionDirFormat=%pkgname%-\u00E9\r\n"))
            << utf16(QStringLiteral("[Settings]\r\nExtractionDirFormat=%pkgname%-\u00E9\r\n"));
        // An empty cell means that no file is written before loading. Saving then starts from the
        // built-in text and adds [Settings] behind it.
        QTest::newRow("no file yet") << QByteArray()
                                     << QByteArray(
                                            "; Settings of Quillbox, the editor of Symbian OS 9 installation "
                                            "packages\n[RecentFiles]\n[Settings]\n");
    }
    void writtenBackInTheFilesEncoding()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, startOfAfter);
        if (!before.isEmpty())
            writeFile(m_ini, before);
        LoadSettings(m_ini);
        if (!before.isEmpty())
            QCOMPARE(Options().ExtractionDirFormat, QStringLiteral("%pkgname%-\u00E9"));
        SaveSettings(m_ini);
        // Only the start is compared, because the keys that were not in the file follow it.
        QVERIFY2(readFile(m_ini).startsWith(startOfAfter), readFile(m_ini).constData());
        // Loading once more shows that the é survives being written and read in either encoding.
        const QString format = Options().ExtractionDirFormat;
        LoadSettings(m_ini);
        QCOMPARE(Options().ExtractionDirFormat, format);
    }

    // Without its window, the program makes no folder for extraction.
    void consoleRunsMakeNoExtractionFolder()
    {
        // The path is resolved in both modes. With false as second argument the folder is not
        // created, and the same file loaded with true creates it.
        writeFile(m_ini, utf16(QStringLiteral("[Settings]\r\nUnpackedPath=%APPFOLDER%NotYet\r\n")));
        LoadSettings(m_ini, false);
        QCOMPARE(Options().UnpackedPath, m_program + QStringLiteral("NotYet/"));
        QVERIFY(!QFileInfo::exists(Options().UnpackedPath));
        LoadSettings(m_ini, true);
        QVERIFY(QFileInfo(Options().UnpackedPath).isDir());
    }
};

// The test class is defined in this source file, so its generated moc code is included below it.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
