// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The shipped UI languages against the English one: every text of English present and nothing
// English lacks, the same format arguments, mnemonics and character codes, and headers that tell
// the languages apart. A failure names the file, the table, the key and what is wrong.

#include "app/settings/languagefile.h"
#include "app/settings/localization.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Ends in a slash because callers append file names directly. The environment variable must be set
// for the run; without it the path would start at the root.
QString languagesFolder()
{
    return qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/Languages/");
}

// One table of texts and the checks that apply to it, so the same loop can go over all the tables
// of a language.
struct Table
{
    const char *name;
    // A pointer to member rather than to a table: applied to the English and to the translated
    // TUILocalization in turn, it gives the two tables to compare.
    const TTextTable TUILocalization::*table;
    bool control; // captions and hints of controls: "#" codes; captions also "&" mnemonics
    bool mnemonics;
};

// The order matters: the rows of checksFindTheFaults_data choose their table by its index here, 0
// for ControlCaptions to 3 for MessageTexts.
const Table kTables[] = {
    { "ControlCaptions", &TUILocalization::ControlCaptions, true, true },
    { "ControlHints", &TUILocalization::ControlHints, true, false },
    { "CaptionTexts", &TUILocalization::CaptionTexts, false, false },
    { "MessageTexts", &TUILocalization::MessageTexts, false, false },
};

// Keys in file order with their texts; the compiled file keeps the order of the source.
QList<QPair<QString, QString>> entries(const TTextTable &table)
{
    QList<QPair<QString, QString>> result;
    for (const QString &line : table.Lines()) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=" or with nothing before it are no entries. Only the first "=" splits,
        // so "a=b=c" gives the key "a" and the text "b=c".
        if (eq > 0)
            result.append({ line.left(eq), line.mid(eq + 1) });
    }
    return result;
}

// The printf conversions the program fills (FormatMessage, asprintf, the "%s" and "%d" it
// replaces) and Qt's numbered arguments; a "%" that is neither is listed as "%?".
QStringList formatArguments(const QString &text)
{
    // The printf form is tried before the plain number, so digits directly followed by a
    // conversion letter are its width: "%8X" is one conversion, while "%1 of" falls through to the
    // numbered argument "%1".
    static const QRegularExpression conversion(QStringLiteral("%(%|[-0]?\\d*(\\.\\d+)?[sdiuxXcf]|\\d+)"));
    QStringList arguments;
    qsizetype at = 0;
    while ((at = text.indexOf(u'%', at)) >= 0) {
        // The match must begin at this very "%". A free search would jump to the next valid
        // conversion and pass over a stray sign in silence.
        const QRegularExpressionMatch m = conversion.match(
            text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            arguments << QStringLiteral("%?");
            ++at;
            continue;
        }
        // "%%" prints a percent sign and takes no argument, so it is not listed. It is still
        // consumed as a pair, or its second half would be read as the start of a conversion.
        if (m.captured(0) != QLatin1String("%%"))
            arguments << m.captured(0);
        at = m.capturedEnd();
    }
    return arguments;
}

// Qt's numbered arguments may come in any order; printf conversions only in the English one.
bool sameArguments(const QStringList &english, QStringList translated)
{
    static const QRegularExpression numbered(QStringLiteral("^%\\d+$"));
    // An English text without arguments is not positional, so the translation must have none
    // either. A mix of both kinds has to match in the exact order.
    const bool positional = !english.isEmpty() && english.filter(numbered).size() == english.size();
    if (!positional)
        return english == translated;
    // Sorting keeps repeats, so "%1 %1 %2" does not pass for "%1 %2 %2".
    QStringList sortedEnglish = english;
    sortedEnglish.sort();
    translated.sort();
    return sortedEnglish == translated;
}

// The mnemonic marks of a caption: each "&" before a character other than "&"; "&&" is a
// literal ampersand. A "&" at the end or before a blank marks nothing and is reported.
int mnemonicCount(const QString &text, QString *problem)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            // Steps over the second "&" of the pair, which would otherwise be counted as a mark.
            ++i;
            continue;
        }
        // Written only on a fault, so the caller passes an empty string and looks whether it was
        // filled. The mark is counted all the same: "Datei&" against "&File" has equal counts and
        // yields just this one message.
        if (i + 1 >= text.size() || text.at(i + 1).isSpace())
            *problem = QStringLiteral("a \"&\" that marks no letter");
        ++count;
    }
    return count;
}

// The codes in the order they appear, "one#13#10two" giving "#13" and "#10". A "#" without digits
// is not listed; textProblems looks for it separately.
QStringList hashCodes(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("#\\d+"));
    QStringList codes;
    for (const QRegularExpressionMatch &m : code.globalMatch(text))
        codes << m.captured(0);
    return codes;
}

// What is wrong with one translated text, or nothing.
QStringList textProblems(const Table &table, const QString &english, const QString &text)
{
    // The checks do not stop at the first fault, so one text can collect several: two blanks for
    // "File not found" are reported both as empty and as blanks around the text.
    QStringList problems;
    if (text.trimmed().isEmpty())
        problems << QStringLiteral("the text is empty, so English would show");
    // Blanks at the ends are accepted where the English text has them too, as they may be part of
    // how the text is put together.
    if (text.trimmed() != text && english.trimmed() == english)
        problems << QStringLiteral("blanks around the text");
    const QStringList englishArguments = formatArguments(english);
    const QStringList arguments = formatArguments(text);
    if (!sameArguments(englishArguments, arguments))
        problems << QStringLiteral("format arguments \"%1\" instead of English's \"%2\"")
                        .arg(arguments.join(u' '), englishArguments.join(u' '));
    // Compared as ordered lists, so a lost, added or swapped code is found. In the tables that are
    // not of controls a "#" is plain text and goes unchecked.
    if (table.control && hashCodes(text) != hashCodes(english))
        problems << QStringLiteral("character codes \"%1\" instead of English's \"%2\"")
                        .arg(hashCodes(text).join(QString()), hashCodes(english).join(QString()));
    // Looks for a "#" that survives the expansion, which hashCodes cannot see. "Nr. #" has no
    // codes, just like "Number", yet keeps its "#" and is reported, unless the English text keeps
    // one as well.
    if (table.control && ExpandHashCodes(text).contains(u'#') && !ExpandHashCodes(english).contains(u'#'))
        problems << QStringLiteral("a \"#\" that is no character code ends the codes there");
    if (table.mnemonics) {
        QString mark;
        const int marks = mnemonicCount(text, &mark);
        // A misplaced mark in the English text is not the translation's fault, so its message is
        // dropped and only the count is used.
        QString ignored;
        const int englishMarks = mnemonicCount(english, &ignored);
        if (!mark.isEmpty())
            problems << mark;
        if (marks != englishMarks)
            problems << QStringLiteral("%1 mnemonic marks where English has %2").arg(marks).arg(englishMarks);
    }
    return problems;
}

TUILanguage loaded(const QString &path)
{
    TUILanguage language;
    // The path has to be set before the call, as it is all that LoadLanguage gets to find the file
    // by.
    language.Path = path;
    LoadLanguage(language);
    return language;
}

} // namespace

// Holds the English texts once for all tests. One test checks the set of languages, one compares
// each translation with English through textProblems, and the last runs textProblems on made-up
// texts to show that it finds what it should.
class TestLanguageFiles : public QObject
{
    Q_OBJECT
    TUILanguage m_english;

private Q_SLOTS:
    // Qt Test runs this once before the other tests and skips them if it fails, so none of them
    // compares against an English file that did not load as the fallback language.
    void initTestCase()
    {
        m_english = loaded(languagesFolder() + QStringLiteral("english.scul"));
        QCOMPARE(m_english.Id, kFallbackLanguageId);
    }

    // The six communities beside English ship, each under an identifier of its own.
    void theLanguagesShip()
    {
        TLngCollection collection;
        collection.ScanLanguages(languagesFolder());
        QList<quint16> ids;
        QSet<quint16> sortKeys;
        for (const auto &language : collection.Items()) {
            // The path is in the message because the loop stops at the first clash, and the file
            // named is the later of the two.
            QVERIFY2(!ids.contains(language->Id), qPrintable(language->Path + ": identifier used twice"));
            QVERIFY2(
                !sortKeys.contains(language->SortKey), qPrintable(language->Path + ": sort key used twice"));
            QVERIFY2(!language->FirstName.trimmed().isEmpty() && !language->SecondName.trimmed().isEmpty(),
                qPrintable(language->Path + ": the language menu needs both names"));
            ids << language->Id;
            sortKeys << language->SortKey;
        }
        // Sorted so that the comparison depends only on which languages there are, not on the
        // order the collection puts them in.
        std::sort(ids.begin(), ids.end());
        // German, Finnish, Italian, Brazilian Portuguese, Russian, English (UK), Spanish (Spain).
        QCOMPARE(ids, (QList<quint16> { 1031, 1035, 1040, 1046, 1049, 2057, 3082 }));
        // Here the collection's own order counts: English comes first. The comparison above has
        // already returned if the list was empty, so front() has an element.
        QCOMPARE(collection.Items().front()->Id, kFallbackLanguageId);
    }

    void completeAndWellFormed_data()
    {
        QTest::addColumn<QString>("path");
        // The rows come from the folder itself, so a language file added there is checked without
        // a change here.
        const QStringList files
            = QDir(languagesFolder()).entryList({ QStringLiteral("*.scul") }, QDir::Files);
        // English is the measure and would only be compared with itself.
        for (const QString &file : files)
            if (file != QLatin1String("english.scul"))
                QTest::newRow(qPrintable(file)) << languagesFolder() + file;
    }

    void completeAndWellFormed()
    {
        QFETCH(QString, path);
        const TUILanguage language = loaded(path);
        const QString file = QFileInfo(path).fileName();
        // Faults are gathered over all tables and reported together, so one run shows a translator
        // everything there is to mend in a file.
        QStringList problems;
        for (const Table &table : kTables) {
            const TTextTable &english = m_english.Localization.*table.table;
            const TTextTable &translated = language.Localization.*table.table;
            const QString where = QStringLiteral("%1: [%2] ").arg(file, QLatin1String(table.name));
            for (const auto &[key, text] : entries(english)) {
                if (!translated.Contains(key)) {
                    problems << where + key + QStringLiteral(": missing");
                    // A missing key has no text to examine; going on would add further messages
                    // for the same gap.
                    continue;
                }
                for (const QString &problem : textProblems(table, text, translated.Value(key)))
                    problems << where + key + QStringLiteral(": ") + problem;
            }
            // The opposite direction: keys that only the translation has, such as one left behind
            // after English dropped or renamed it.
            for (const auto &entry : entries(translated))
                if (!english.Contains(entry.first))
                    problems << where + entry.first + QStringLiteral(": not a text of English");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }

    // The checks themselves, on texts with the faults they are there to find.
    void checksFindTheFaults_data()
    {
        // An index into kTables, which decides whether codes and mnemonics are checked for the
        // row.
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("text");
        // A part of the expected message is enough; an empty string means that the text must pass
        // without any problem.
        QTest::addColumn<QString>("problem");
        QTest::newRow("argument lost") << 3 << "Error: expected %s at line %d"
                                       << "Fehler in Zeile %d"
                                       << "format arguments \"%d\" instead of English's \"%s %d\"";
        // The same two conversions in another order: printf takes its arguments by position, so %d
        // would be handed the string.
        QTest::newRow("arguments swapped") << 3 << "Error: expected %s at line %d"
                                           << "Zeile %d: %s erwartet"
                                           << "format arguments \"%d %s\" instead";
        QTest::newRow("width changed") << 3 << "UID 0x%8X"
                                       << "UID 0x%X"
                                       << "format arguments \"%X\"";
        // A blank after "%" is not accepted by the pattern, so the sign is listed as "%?" although
        // English has no arguments. To printf, "% f" would even be a conversion.
        QTest::newRow("stray percent") << 3 << "Done"
                                       << "100 % fertig"
                                       << "format arguments \"%?\"";
        QTest::newRow("numbered in another order is fine") << 2 << "%1 of %2"
                                                           << "%2: %1"
                                                           << "";
        QTest::newRow("literal percent is fine") << 3 << "100%% done"
                                                 << "100%% fertig"
                                                 << "";
        QTest::newRow("mnemonic lost") << 0 << "&File"
                                       << "Datei"
                                       << "0 mnemonic marks where English has 1";
        QTest::newRow("mnemonic added") << 0 << "Sign package"
                                        << "Paket &signieren"
                                        << "1 mnemonic marks";
        QTest::newRow("two mnemonics") << 0 << "&File"
                                       << "&Da&tei"
                                       << "2 mnemonic marks";
        QTest::newRow("mnemonic at the end") << 0 << "&File"
                                             << "Datei&"
                                             << "marks no letter";
        QTest::newRow("literal ampersand is fine") << 0 << "&Save && close"
                                                   << "&Speichern && schließen"
                                                   << "";
        QTest::newRow("line break lost") << 1 << "one#13#10two"
                                         << "eins zwei"
                                         << "character codes \"\"";
        QTest::newRow("hash without a code") << 0 << "Number"
                                             << "Nr. #"
                                             << "no character code";
        QTest::newRow("empty") << 3 << "File not found"
                               << "  "
                               << "empty";
        QTest::newRow("blanks around") << 2 << "Signed"
                                       << " Signiert"
                                       << "blanks around";
        // Table 2 is not one of controls, so losing the "#" is no fault here.
        QTest::newRow("codes in numbered texts are text") << 2 << "#"
                                                          << "Nr."
                                                          << "";
    }

    void checksFindTheFaults()
    {
        QFETCH(int, table);
        QFETCH(QString, english);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        const QString found = textProblems(kTables[table], english, text).join(QStringLiteral("; "));
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }
};

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
