// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/contents/filecontents.h"
#include "app/contents/filecontentse32.h"
#include "app/settings/languagefile.h"
#include "app/settings/languageid.h"
#include "app/settings/localization.h"
#include "app/settings/startup.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "e32/e32image.h"
#include "support/e32bytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Objects with the caption and hint properties of controls.
class Labelled : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
public:
    using QObject::QObject;
    // MEMBER lets code that knows only the property name read and write this field, so the tests
    // can fill it and check it directly without accessors.
    QString text;
    QString toolTip;
};

// A list: no caption of its own, only the name a screen reader announces.
class Listing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
public:
    using QObject::QObject;
    // With no text or toolTip property on this class, a caption found for its name has to arrive
    // here.
    QString accessibleName;
};

// A menu carries its caption in title rather than text, so this class checks that the other
// property name is served too. The test program runs without a GUI application, hence plain
// objects in place of widgets.
class Titled : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
public:
    using QObject::QObject;
    QString title;
};

// Builds one record of the language file: a 16-bit tag, a 32-bit data length, both little-endian,
// then the data. The length leaves out the 6 bytes in front, so record(5, word(1031)) is 05 00, 02
// 00 00 00, 07 04. Records nest by passing joined records as the data.
QByteArray record(quint16 tag, const QByteArray &data)
{
    QByteArray bytes(6, '\0');
    qToLittleEndian<quint16>(tag, bytes.data());
    qToLittleEndian<quint32>(quint32(data.size()), bytes.data() + 2);
    return bytes + data;
}

// UTF-16 code units without byte order mark or terminator, so "Name" takes 8 bytes. The reader has
// to take the end of the text from the record length.
QByteArray text(const QString &value)
{
    return QByteArray(reinterpret_cast<const char *>(value.utf16()), value.size() * 2);
}

QByteArray word(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(value, bytes.data());
    return bytes;
}

// Builds a complete header record whose inner order matters: identifier, sort key, then the three
// texts. Tags 9 and 4 are extras that a reader has to step over, one between two expected records
// and one behind the last. The inner records take 84 bytes, so the whole header is 90.
QByteArray header(quint16 id, quint16 sortKey)
{
    return record(0,
        record(5, word(id)) + record(6, word(sortKey)) + record(1, text("Name")) + record(9, "skip")
            + record(2, text("Second")) + record(3, text("Third")) + record(4, "tail"));
}

// Builds the text record with its four tables in the order 17, 18, 19, 20. Table 17 holds captions
// found by name, table 20 the messages, and both take key=text lines. An empty table is still
// written as a record of length 0, because a table left out makes the file damaged.
QByteArray texts(const QString &captions, const QString &messages = {})
{
    return record(16,
        record(17, text(captions)) + record(18, {}) + record(19, text("1=Caption one"))
            + record(20, text(messages)));
}

// Returns void because QVERIFY leaves by a bare return. A failure therefore ends this helper and
// marks the test as failed, while the calling function carries on. The file is closed on return,
// so the caller can read it at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Comes from the environment of the test run and has no slash at its end; callers add "/Depot/..."
// themselves. An unset variable gives an empty string, and the paths then start at the file system
// root.
QString programDir()
{
    return QString::fromLocal8Bit(qgetenv("QUILLBOX_PROGRAM_DIR"));
}

} // namespace

class TestLocalization : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Ends with a slash, so file names are appended to it directly.
    QString m_languages; // a languages folder with the shipped English and the compiled second language

    // Runs the language compiler as a separate process and shows its error output when it does not
    // exit with 0. A run longer than ten seconds counts as a failure.
    void compile(const QString &source, const QString &output)
    {
        QProcess scul;
        scul.start(QStringLiteral(QUILLBOX_SCUL), { source, output });
        QVERIFY(scul.waitForFinished(10000));
        QVERIFY2(scul.exitCode() == 0, scul.readAllStandardError().constData());
    }

private Q_SLOTS:
    // Fills the folder with two loadable languages and two files that a scan has to pass over: one
    // with another extension, and one that has the opening bytes "lucs" but no header behind them.
    // The folder must exist before the copy, since QFile::copy does not create it.
    void initTestCase()
    {
        m_languages = m_dir.path() + QStringLiteral("/Languages/");
        QVERIFY(QDir().mkpath(m_languages));
        const QString english = programDir() + QStringLiteral("/Depot/Languages/english.scul");
        QVERIFY2(QFile::copy(english, m_languages + QStringLiteral("english.scul")), qPrintable(english));
        compile(FixturePath(QStringLiteral("app/second.lng")), m_languages + QStringLiteral("second.scul"));
        writeFile(m_languages + QStringLiteral("notes.txt"), "not a language");
        writeFile(m_languages + QStringLiteral("broken.scul"), "lucs");
    }

    // Runs after each test function and each data row. The language in effect is shared by the
    // whole process, so without this the texts of one test would show up in the next.
    void cleanup() { ResetLocalization(); }

    void compilerRefusesMistakes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("[Language]\nId=1031\n");
        QTest::newRow("text before a section") << "Id=1"
                                               << "line 1: text before the first section";
        QTest::newRow("unknown section") << head + "[Captions]"
                                         << "line 3: unknown section [Captions]";
        QTest::newRow("numbered key not a number") << head + "[MessageTexts]\nabc=x"
                                                   << "line 4: the key of a numbered";
        QTest::newRow("key twice") << head + "[ControlCaptions]\nOkBtn=OK\nokbtn=Ok"
                                   << "line 5: okbtn appears twice";
        QTest::newRow("line without a key") << head + "[ControlHints]\njust text"
                                            << "line 4: expected key=text";
        QTest::newRow("no identifier") << "[Language]\nFirstName=x"
                                       << "[Language] needs an Id";
        // Identifiers are 16 bits wide, so 65535 is the largest and 70000 has to be refused rather
        // than wrapped to 4464.
        QTest::newRow("identifier too large") << "[Language]\nId=70000"
                                              << "line 2: bad [Language] entry Id";
    }

    void compilerRefusesMistakes()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        const QString path = m_dir.path() + QStringLiteral("/mistake.lng");
        writeFile(path, source.toUtf8());
        QProcess scul;
        scul.start(QStringLiteral(QUILLBOX_SCUL), { path, m_dir.path() + QStringLiteral("/mistake.scul") });
        QVERIFY(scul.waitForFinished(10000));
        QCOMPARE(scul.exitCode(), 1);
        const QString error = QString::fromUtf8(scul.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        // A refused source must leave no output behind. The rows share this path, so a file left
        // by one of them would also fail those after it.
        QVERIFY(!QFileInfo::exists(m_dir.path() + QStringLiteral("/mistake.scul")));
    }

    void scanFindsTheValidFilesSortedByKey()
    {
        TLngCollection collection;
        collection.ScanLanguages(m_languages);
        QCOMPARE(collection.Items().size(), size_t(2));
        QCOMPARE(collection.Items().at(0)->Id, quint16(2057));
        // Going by identifier, 1036 would come before 2057; this order shows that the sort key
        // decides.
        QCOMPARE(collection.Items().at(1)->Id, quint16(1036));
        const TUILanguage *second = collection.FindLanguage(1036);
        QVERIFY(second);
        QCOMPARE(second->MenuCaption(), QStringLiteral("Français (France)"));
        QCOMPARE(second->ThirdText, QStringLiteral("test"));
        QCOMPARE(second->SortKey, quint16(5));
        // An identifier that was not scanned gives a null pointer, which callers have to test
        // before they use the result.
        QVERIFY(!collection.FindLanguage(1031));
    }

    void shippedEnglishHasTheModelMessages()
    {
        TUILanguage english;
        english.Path = m_languages + QStringLiteral("english.scul");
        LoadLanguage(english);
        QCOMPARE(english.Id, quint16(2057));
        const TUILocalization &l = english.Localization;
        QCOMPARE(l.MessageText(120), QStringLiteral("SIS package is not supported"));
        // The placeholders are part of the stored text and come back unfilled.
        QCOMPARE(l.MessageText(131), QStringLiteral("Unknown language ID \"%s\" at line %d"));
        // Texts that only the language supplies.
        for (int number : { 3, 103, 160, 161, 162, 163 })
            QVERIFY2(!l.MessageText(number).isEmpty(), qPrintable(QString::number(number)));
        // The name is found in lower case as well, so the spelling of an object name need not
        // match that of the language file.
        QCOMPARE(l.NamedCaption(QStringLiteral("filemenu")), QStringLiteral("&File"));
    }

    void shippedLanguageNamesCoverThePkgTable()
    {
        const QMap<quint32, QString> names
            = ReadLanguageNames(programDir() + QStringLiteral("/Depot/Languages/english.txt"));
        QCOMPARE(names.value(1), QStringLiteral("English"));
        QCOMPARE(names.value(326), QStringLiteral("Malay (Asia Pacific)"));
        for (const TableEntry &entry : PkgLanguageTable()) {
            // An entry flagged as comment has one extra character before its number, which is cut
            // off here. toUInt gives 0 for a key that is not a number, so such a key would fail
            // the check below unless the names list 0.
            const quint32 number = entry.key.mid(entry.comment ? 1 : 0).toUInt();
            QVERIFY2(names.contains(number), qPrintable(entry.key));
        }
    }

    // Moves one object from English to the second language and back, to show that each switch
    // overwrites the texts set by the one before. The shared collection has to be scanned first,
    // since the languages passed to SelectUILanguage come out of it.
    void switchingLanguages()
    {
        TLngCollection &collection = LanguageCollection();
        collection.ScanLanguages(m_languages);
        Labelled exit;
        exit.setObjectName(QStringLiteral("ExitMenuItem"));
        SelectUILanguage(*LanguageOrFallback(2057), { &exit });
        QCOMPARE(exit.text, QStringLiteral("E&xit"));
        QCOMPARE(MessageText(1, QStringLiteral("fallback")), QStringLiteral("Save changes to sis package?"));

        SelectUILanguage(*collection.FindLanguage(1036), { &exit });
        QCOMPARE(CurrentLanguageId(), quint16(1036));
        QCOMPARE(exit.text, QStringLiteral("&Quitter"));
        QCOMPARE(exit.toolTip, QStringLiteral("Fermer Quillbox"));
        QCOMPARE(
            MessageText(1, QStringLiteral("fallback")), QStringLiteral("Enregistrer les modifications ?"));
        // The second language has no message 2, so the text given by the caller comes back.
        QCOMPARE(MessageText(2, QStringLiteral("fallback")), QStringLiteral("fallback"));
        QCOMPARE(CaptionText(1, QStringLiteral("Signed")), QStringLiteral("Signé"));

        // An identifier without a file gives the fallback language.
        QCOMPARE(LanguageOrFallback(1031)->Id, quint16(2057));
        SelectUILanguage(*LanguageOrFallback(1031), { &exit });
        QCOMPARE(exit.text, QStringLiteral("E&xit"));
    }

    // Numbered captions report through found whether there is a usable text. One made up of blanks
    // counts as missing, while blanks around a real text are kept. The free functions build on
    // this and return the caller's text whenever nothing usable is found.
    void captionAndMessageRules()
    {
        TUILanguage second;
        second.Path = m_languages + QStringLiteral("second.scul");
        LoadLanguage(second);
        const TUILocalization &l = second.Localization;
        bool found = false;
        QCOMPARE(l.CaptionText(2, &found), QStringLiteral("  Non signé  ")); // used with its blanks
        QVERIFY(found);
        // found is still true from the call above, so this also shows that the lookup clears it.
        l.CaptionText(3, &found); // blanks only
        QVERIFY(!found);
        l.CaptionText(-1, &found);
        QVERIFY(!found);
        l.CaptionText(99, &found);
        QVERIFY(!found);
        QCOMPARE(l.MessageText(1), QStringLiteral("Enregistrer les modifications ?"));
        QCOMPARE(l.MessageText(99), QString());

        MakeCurrent(second);
        QCOMPARE(
            CaptionText(3, QStringLiteral("supported languages")), QStringLiteral("supported languages"));
    }

    // Applies the current language to a small object tree, matching by object name. The children
    // belong to menu and are deleted with it, which is why nothing is freed here.
    void applyToControls()
    {
        TUILanguage second;
        second.Path = m_languages + QStringLiteral("second.scul");
        LoadLanguage(second);
        MakeCurrent(second);
        Titled menu;
        menu.setObjectName(QStringLiteral("FileMenu"));
        auto *exit = new Labelled(&menu);
        // Spelled in lower case on purpose: switchingLanguages uses ExitMenuItem, and both have to
        // receive the same caption.
        exit->setObjectName(QStringLiteral("exitmenuitem"));
        // A child of exit rather than of menu, so it gets its caption only if the walk goes deeper
        // than the direct children.
        auto *twoLines = new Labelled(exit);
        twoLines->setObjectName(QStringLiteral("TwoLines"));
        auto *blank = new Labelled(&menu);
        blank->setObjectName(QStringLiteral("BlankCaption"));
        // Set beforehand so that the check can tell a caption left alone from one overwritten with
        // blanks.
        blank->text = QStringLiteral("kept");
        auto *unnamed = new Labelled(&menu);
        unnamed->text = QStringLiteral("unnamed");
        auto *list = new Listing(&menu);
        list->setObjectName(QStringLiteral("FileList"));
        ApplyToControls(&menu);
        QCOMPARE(menu.title, QStringLiteral("&Fichier"));
        QCOMPARE(exit->text, QStringLiteral("&Quitter"));
        QCOMPARE(exit->toolTip, QStringLiteral("Fermer Quillbox"));
        QCOMPARE(twoLines->text, QStringLiteral("Deux\r\nlignes"));
        QCOMPARE(blank->text, QStringLiteral("kept"));
        QCOMPARE(unnamed->text, QStringLiteral("unnamed"));
        QCOMPARE(list->accessibleName, QStringLiteral("Fichiers du paquet"));
    }

    // A code is a hash followed by decimal digits, and it stands for the character with that
    // number. Codes with no usable character vanish, whereas a hash without digits ends the
    // expansion and leaves the rest of the text as it is.
    void hashCodes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("two lines") << "one#13#10two"
                                   << "one\r\ntwo";
        // 65 is A and 66 is B. The C is no digit, so it ends the second code and is copied as an
        // ordinary character.
        QTest::newRow("digits end at a non-digit") << "#65#66C"
                                                   << "ABC";
        // The first hash has no digit after it, so even the well-formed #13 behind it stays
        // unexpanded.
        QTest::newRow("hash without digit stops") << "a#b#13"
                                                  << "a#b#13";
        QTest::newRow("trailing hash") << "end#"
                                       << "end#";
        // The number is above the last Unicode character, 1114111, and also too large for 32 bits,
        // so a reader has to handle the overflow while collecting digits. The whole code is
        // dropped, and the y after it is kept.
        QTest::newRow("beyond the plane") << "x#99999999999999y"
                                          << "xy";
        QTest::newRow("character zero") << "x#0y"
                                        << "xy";
        // 128512 is 0x1F600, which does not fit one UTF-16 unit. The result has to be the
        // surrogate pair D83D DE00.
        QTest::newRow("astral character") << "#128512" << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("no codes") << "plain"
                                  << "plain";
    }

    void hashCodes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expanded);
        QCOMPARE(ExpandHashCodes(input), expanded);
    }

    // Each invalid row breaks one rule of the header: the opening bytes, a length that fits the
    // file, or the presence and order of the inner records. None of them may crash the reader or
    // pass as valid.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        const QByteArray good = header(1031, 2);
        QTest::newRow("valid") << QByteArray("lucs" + good + texts("a=b")) << true;
        QTest::newRow("wrong magic") << QByteArray("sucl" + good) << false;
        QTest::newRow("empty") << QByteArray() << false;
        // Six bytes of data are just enough for the front of one inner record, and the length read
        // from them reaches far past the end.
        QTest::newRow("header too short") << QByteArray("lucs" + record(0, "123456")) << false;
        QTest::newRow("header longer than the file")
            << QByteArray("lucs" + good.left(good.size() - 1)) << false;
        QTest::newRow("sort key before identifier") << QByteArray("lucs"
            + record(
                0, record(6, word(1)) + record(5, word(1)) + record(1, {}) + record(2, {}) + record(3, {})))
                                                    << false;
        QTest::newRow("third text missing") << QByteArray(
            "lucs" + record(0, record(5, word(1)) + record(6, word(1)) + record(1, {}) + record(2, {})))
                                            << false;
        QByteArray huge = "lucs" + good;
        // The length field sits at offset 6, after the 4 opening bytes and the 2-byte tag. Taken
        // as a signed number this value is -16, and adding 16 to it wraps to 0 in 32 bits, so a
        // careless bounds check would let it through.
        qToLittleEndian<quint32>(0xFFFFFFF0u, huge.data() + 6);
        QTest::newRow("huge header length") << huge << false;
    }

    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TUILanguage language;
        QCOMPARE(ReadLanguageHeader(buffer, language), valid);
        // The fields are compared only after a successful read. Second and Third arriving intact
        // shows that the extra record between the texts was stepped over.
        if (valid) {
            QCOMPARE(language.Id, quint16(1031));
            QCOMPARE(language.FirstName, QStringLiteral("Name"));
            QCOMPARE(language.SecondName, QStringLiteral("Second"));
            QCOMPARE(language.ThirdText, QStringLiteral("Third"));
        }
    }

    // The header is valid in all these rows, so a scan would accept the files; the damage shows
    // only once the texts are loaded. In the shortened row the text record announces 56 bytes, and
    // 53 are left.
    void damagedTextRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray head = "lucs" + header(1031, 0);
        QTest::newRow("no text record") << QByteArray(head + record(7, "other"));
        QTest::newRow("text record cut short") << QByteArray(head + texts("a=b").chopped(3));
        QTest::newRow("message texts missing")
            << QByteArray(head + record(16, record(17, {}) + record(18, {}) + record(19, {})));
        QTest::newRow("tables out of order") << QByteArray(
            head + record(16, record(18, {}) + record(17, {}) + record(19, {}) + record(20, {})));
    }

    void damagedTextRecord()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.path() + QStringLiteral("/damaged.scul");
        writeFile(path, bytes);
        TUILanguage language;
        language.Path = path;
        // Differs from the "Name" in the file's header. The header can be read without trouble, so
        // this shows whether a failed load has already changed the object.
        language.FirstName = QStringLiteral("before");
        try {
            LoadLanguage(language);
            QFAIL("a damaged file loaded");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Wrong language file structure. File may be corrupted"));
        }
        // A load either succeeds completely or leaves the object untouched, so a caller may keep
        // using the language after catching the error.
        QCOMPARE(language.Path, path);
        QCOMPARE(language.FirstName, QStringLiteral("before"));
        QVERIFY(!language.Loaded);
    }

    // A scan reads no further than would reveal the missing texts, so bad.scul gets into the
    // collection and the error comes from selecting it. By then English is in effect, and it has
    // to stay so, both as identifier and as texts.
    void damagedLanguageKeepsTheTextsInEffect()
    {
        const QString folder = m_dir.path() + QStringLiteral("/damaged/");
        QDir().mkpath(folder);
        QFile::copy(m_languages + QStringLiteral("english.scul"), folder + QStringLiteral("english.scul"));
        writeFile(folder + QStringLiteral("bad.scul"), "lucs" + header(1036, 1) + record(7, "no texts"));
        LanguageCollection().ScanLanguages(folder);
        SelectUILanguage(*LanguageCollection().FindLanguage(2057), {});
        QVERIFY_THROWS_EXCEPTION(
            QuillboxError, SelectUILanguage(*LanguageCollection().FindLanguage(1036), {}));
        QCOMPARE(CurrentLanguageId(), quint16(2057));
        // With an empty fallback, this text can only have come from the English file.
        QCOMPARE(MessageText(110, {}), QStringLiteral("Language file was not found"));
    }

    // Both files stay in the collection, and the lookup returns the one with the lower sort key, 3
    // before 9. The file names run the other way, so an order by name would pick a.scul and fail.
    void sameIdentifierGivesTheFirstBySortKey()
    {
        const QString folder = m_dir.path() + QStringLiteral("/twins/");
        QDir().mkpath(folder);
        writeFile(folder + QStringLiteral("a.scul"), "lucs" + header(1031, 9) + texts("Which=a"));
        writeFile(folder + QStringLiteral("b.scul"), "lucs" + header(1031, 3) + texts("Which=b"));
        TLngCollection collection;
        collection.ScanLanguages(folder);
        QCOMPARE(collection.Items().size(), size_t(2));
        TUILanguage *found = collection.FindLanguage(1031);
        QVERIFY(found->Path.endsWith(QStringLiteral("b.scul")));
        LoadLanguage(*found);
        QCOMPARE(found->Localization.NamedCaption(QStringLiteral("Which")), QStringLiteral("b"));
    }

    // Qt's own texts (the buttons of message boxes, the standard dialogs) follow the language.
    void qtTextsFollowTheLanguage()
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_fr.qm"))
            QSKIP("Qt's translations are not installed here");
        // Looks the text up anew at each call, so it shows the translation in effect at that
        // moment. Without a matching translation Qt returns the source text, "&Yes".
        const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
        LanguageCollection().ScanLanguages(m_languages);
        SelectUILanguage(*LanguageCollection().FindLanguage(1036), {});
        QCOMPARE(yes(), QStringLiteral("&Oui"));
        SelectUILanguage(*LanguageCollection().FindLanguage(2057), {});
        QCOMPARE(yes(), QStringLiteral("&Yes"));
        SelectUILanguage(*LanguageCollection().FindLanguage(1036), {});
        ResetLocalization();
        QCOMPARE(yes(), QStringLiteral("&Yes"));
    }

    // The identifiers of the shipped languages name the locales they were written for.
    void localeOfLanguageId_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("locale");
        QTest::newRow("English, United Kingdom") << 2057 << "en_GB";
        QTest::newRow("German") << 1031 << "de_DE";
        QTest::newRow("German, Austria") << 3079 << "de_AT";
        QTest::newRow("Russian") << 1049 << "ru_RU";
        QTest::newRow("Spanish, Spain") << 3082 << "es_ES";
        QTest::newRow("Spanish, Mexico") << 2058 << "es_MX";
        QTest::newRow("Portuguese, Brazil") << 1046 << "pt_BR";
        QTest::newRow("Portuguese, Portugal") << 2070 << "pt_PT";
        QTest::newRow("Finnish") << 1035 << "fi_FI";
        QTest::newRow("Italian") << 1040 << "it_IT";
        QTest::newRow("Chinese, Taiwan") << 1028 << "zh_TW";
        QTest::newRow("Chinese, China") << 2052 << "zh_CN";
        // The low 10 bits of an identifier are the primary language and the bits above them the
        // variant: 1031 is 0x0407 and 3079 is 0x0C07, both with primary language 7. A primary
        // language that is not known gives the C locale.
        QTest::newRow("unknown primary language") << 0x7F << "C";
    }

    void localeOfLanguageId()
    {
        QFETCH(int, id);
        QFETCH(QString, locale);
        const QLocale named = LocaleOfLanguageId(quint16(id));
        QCOMPARE(named.name(), locale);
        // The way back is checked for real locales only. The C locale turns into 2057, not into
        // the number it came from.
        if (locale != QLatin1String("C"))
            QCOMPARE(int(WindowsLanguageId(named)), id);
    }

    // Tells whether a shipped language will do for the wanted one. As a rule an equal primary
    // language is enough: 1031 and 3079 both have 7 in the low 10 bits. Portuguese, Chinese, and
    // Croatian with Serbian are exceptions, since those pairs share a primary language and are
    // still refused.
    void languageServes_data()
    {
        QTest::addColumn<int>("shipped");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<bool>("serves");
        QTest::newRow("the same identifier") << 1046 << 1046 << true;
        QTest::newRow("German for Austria") << 1031 << 3079 << true;
        QTest::newRow("Spanish of Spain for Mexico") << 3082 << 2058 << true;
        QTest::newRow("British English for American") << 2057 << 1033 << true;
        QTest::newRow("Brazilian for Portugal") << 1046 << 2070 << false;
        QTest::newRow("simplified Chinese for Taiwan") << 2052 << 1028 << false;
        QTest::newRow("Croatian for Serbian") << 1050 << 2074 << false;
        QTest::newRow("German for French") << 1031 << 1036 << false;
    }

    void languageServes()
    {
        QFETCH(int, shipped);
        QFETCH(int, wanted);
        QFETCH(bool, serves);
        QCOMPARE(LanguageServes(quint16(shipped), quint16(wanted)), serves);
    }

    // Two texts once shared a number: an uncompressed executable showed the language's "file of
    // the private key not found" as its compression.
    void numberedTextsKeepTheirMeaning()
    {
        // A minimal executable image, all zero except for the fields set below. No compression is
        // entered, hence the expected "None".
        QByteArray image(0x200, '\0');
        qToLittleEndian<quint32>(kE32ExeUid1, image.data());
        qToLittleEndian<quint32>(0x100039CE, image.data() + 4);
        qToLittleEndian<quint32>(0xE1234567, image.data() + 8);
        memcpy(image.data() + 16, "EPOC", 4);
        qToLittleEndian<quint32>(0x12000000, image.data() + 44);
        SealE32Header(image);
        QBuffer buffer(&image);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TFileContents file(buffer, nullptr, false);
        LanguageCollection().ScanLanguages(m_languages);
        SelectUILanguage(*LanguageCollection().FindLanguage(2057), {});
        QCOMPARE(MessageText(90, {}), QStringLiteral("File of the private key not found"));
        const QList<TE32Row> rows = TE32Contents(file).Rows();
        QCOMPARE(rows.at(7).label, QStringLiteral("Compression Type:"));
        QCOMPARE(rows.at(7).value, QStringLiteral("None"));

        // The values of the header follow the language as its captions do.
        TUILanguage german;
        german.Path = programDir() + QStringLiteral("/Depot/Languages/german.scul");
        LoadLanguage(german);
        MakeCurrent(german);
        const QList<TE32Row> translated = TE32Contents(file).Rows();
        QCOMPARE(translated.at(0).value, QStringLiteral("UID eines ausführbaren Programms"));
        QCOMPARE(translated.at(7).value, QStringLiteral("Keine"));
    }

    // Earlier tests have filled the shared collection, so an empty list here also shows that a
    // scan replaces the previous result. With nothing to fall back on, LanguageOrFallback returns
    // null, and message lookups hand back the caller's English text.
    void folderWithoutLanguagesLeavesEnglish()
    {
        const QString folder = m_dir.path() + QStringLiteral("/none/");
        QDir().mkpath(folder);
        LanguageCollection().ScanLanguages(folder);
        QVERIFY(LanguageCollection().Items().empty());
        QVERIFY(!LanguageOrFallback(2057));
        QCOMPARE(MessageText(120, QStringLiteral("SIS package is not supported")),
            QStringLiteral("SIS package is not supported"));
    }
};

// The classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included after them.
QTEST_GUILESS_MAIN(TestLocalization)
#include "tst_localization.moc"
