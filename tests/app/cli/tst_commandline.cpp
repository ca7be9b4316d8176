// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The declared command line: parsing a verb's arguments by its declaration as Unix tools do,
// the texts made from declarations, the checks every verb's declaration must pass, and which
// calls open the window.

#include "app/cli/command.h"
#include "app/cli/commandhelp.h"
#include "app/cli/commandline.h"
#include "app/cli/commandparser.h"
#include "support/capturedrun.h"

#include <QSet>
#include <QtTest>

namespace {

// A verb with one of each kind of option.
TCommandDecl demoDecl()
{
    TArgumentDecl threads = Valued({ "-j" }, "N", "Threads.");
    // The parser hands over a null string when the line ends before the value, so isNull() tells
    // "nothing given" from a given value. The returned text becomes the whole error message and an
    // empty one accepts the value: a final "-j" gives "-j needs a count", "-j x" gives "-j needs a
    // count, not x", and "-j4" passes.
    threads.check = [](const QString &value) {
        return value.isNull() ? QStringLiteral("-j needs a count")
                              : (value == "x" ? QStringLiteral("-j needs a count, not x") : QString());
    };
    // A word of several letters behind a single dash, which must be matched whole and not taken
    // apart as a bundle of flags. With anyCase set, "-NoPkg" matches too and is stored under the
    // declared spelling.
    TArgumentDecl word = Flag({ "-nopkg" }, "An old word.");
    word.anyCase = true;
    // The order of the arguments matters: summary() and the synopsis both list them as declared
    // here, so moving one changes the expected texts below. The first name of an option is its
    // key, which is why "--output=x" shows up as "-o=x".
    return { .name = "--demo",
        .summary = "A demonstration.",
        .description = "Does nothing at all.",
        .arguments = { Flag({ "-k", "--keep" }, "Keep."), Flag({ "-q" }, "Quiet."),
            Valued({ "-o", "--output" }, "OUT", "Output.", AnyFile(), TCount::Required), threads,
            Valued({ "--include" }, "PATTERN", "Include.", {}, TCount::Any), word,
            Positional("FILE", "Files.", AnyFile(), TCount::OneOrMore) },
        .examples = {} };
}

// Three positional arguments, the last one optional.
TCommandDecl pairDecl()
{
    return { .name = "--pair",
        .summary = "Two files.",
        .description = {},
        .arguments = { Positional("FILE", "From.", AnyFile()), Positional("DIR", "To.", AnyFolder()),
            Positional("EXTRA", "More.", AnyFile(), TCount::Optional) },
        .examples = {} };
}

// What a parse gave, as one comparable text: the outcome and error, or every value by key.
QString summary(const TCommandDecl &decl, const QStringList &args)
{
    // Parsing has no side effects to set up or undo, so each row can run against a freshly built
    // declaration.
    const TParsedCall parsed = ParseCommandArguments(decl, args);
    switch (parsed.outcome) {
    case TParsedCall::Help:
        return "help";
    case TParsedCall::Version:
        return "version";
    case TParsedCall::WrongCall:
        return "error: " + parsed.error;
    case TParsedCall::Run:
        break;
    }
    // Walks the declaration and not the words typed, so the text does not depend on the order of
    // the call. A flag that was given appears as "-k=" with nothing after the sign, and an
    // argument that was not given is left out. Values are joined by commas, so the values in the
    // rows must not contain one, or two values could not be told from one.
    QStringList parts;
    for (const TArgumentDecl &argument : decl.arguments)
        if (parsed.call.Has(argument.Key()))
            parts << argument.Key() + "=" + parsed.call.Values(argument.Key()).join(',');
    return parts.join(' ');
}

TCapturedRun runCommandLine(const QStringList &arguments)
{
    // The whole command line runs inside the test process, with its output going to the captured
    // CommandIo. RunCommandLine expects the program's name as the first word, as main() would get
    // it.
    return CaptureRun(
        [&](CommandIo &io) { return RunCommandLine(QStringList { "quillbox" } + arguments, io); });
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per row.
// The names and types given to addColumn must match those in QFETCH, or the row fails when it
// runs.
class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        // The rows come in three groups: calls that parse, calls that ask for help or the version,
        // and wrong calls. Some wrong calls have more than one mistake and so also fix which is
        // reported: "-z a" lacks the required -o as well, yet the unknown option is named.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("options after the files")
            << QStringList { "a", "-k", "b", "-o", "x" } << "-k= -o=x FILE=a,b";
        QTest::newRow("--opt=value and a long name")
            << QStringList { "--output=x", "--keep", "a" } << "-k= -o=x FILE=a";
        // After an option that takes a value, the rest of the word is that value, so "-ox" is -o
        // with "x" and not two flags.
        QTest::newRow("a value joined to a single letter") << QStringList { "-ox", "a" } << "-o=x FILE=a";
        QTest::newRow("bundled flags") << QStringList { "-kq", "-o", "x", "a" } << "-k= -q= -o=x FILE=a";
        // Only the last letter may take the next word here: -k and -q are set, then -o reads "x".
        QTest::newRow("a bundle ending in an option with a value")
            << QStringList { "-kqo", "x", "a" } << "-k= -q= -o=x FILE=a";
        // An option that needs a value takes the next word whatever it looks like, so -k is the
        // output's name here and the flag stays unset.
        QTest::newRow("a value that looks like an option")
            << QStringList { "-o", "-k", "a" } << "-o=-k FILE=a";
        // Behind "--" even "--help" is a file name, so the rule that help wins must stop looking
        // there.
        QTest::newRow("-- ends the options")
            << QStringList { "-o", "x", "--", "-k", "--help" } << "-o=x FILE=-k,--help";
        QTest::newRow("- is standard input") << QStringList { "-o", "-", "-" } << "-o=- FILE=-";
        QTest::newRow("a repeated option keeps every value") << QStringList { "--include", "*.exe", "a",
            "--include=*.dll", "-o", "x" } << "-o=x --include=*.exe,*.dll FILE=a";
        // Repeating a flag is harmless and leaves one entry, unlike repeating an option with a
        // single value, which is an error further down.
        QTest::newRow("a flag twice") << QStringList { "-k", "-k", "-o", "x", "a" } << "-k= -o=x FILE=a";
        QTest::newRow("an old word in any case")
            << QStringList { "-NoPkg", "-o", "x", "a" } << "-o=x -nopkg= FILE=a";
        QTest::newRow("its checked value") << QStringList { "-j4", "-o", "x", "a" } << "-o=x -j=4 FILE=a";

        // Help is given although the required -o and FILE are missing, so it must be decided
        // before the checks for missing arguments.
        QTest::newRow("-h") << QStringList { "-h" } << "help";
        QTest::newRow("-? after everything") << QStringList { "a", "-o", "x", "-?" } << "help";
        // The unknown "-z" comes first, so the parser cannot simply return at the first mistake:
        // it has to look through the rest for a help option.
        QTest::newRow("help wins over a wrong call") << QStringList { "-z", "--help" } << "help";
        QTest::newRow("help wins over the version") << QStringList { "-V", "-h" } << "help";
        QTest::newRow("-V") << QStringList { "a", "-V" } << "version";
        QTest::newRow("--version") << QStringList { "--version" } << "version";

        QTest::newRow("unknown short") << QStringList { "-z", "a" } << "error: unknown option '-z'";
        QTest::newRow("unknown long with a value")
            << QStringList { "--zap=1", "a" } << "error: unknown option '--zap'";
        // Since -k is a known flag, the word is read as a bundle and just the bad letter is named.
        // In the next row the first letter is already unknown, and the whole word is named.
        QTest::newRow("unknown letter in a bundle")
            << QStringList { "-kz", "a" } << "error: unknown option '-z'";
        QTest::newRow("unknown word") << QStringList { "-xyz", "a" } << "error: unknown option '-xyz'";
        QTest::newRow("missing value")
            << QStringList { "a", "-o" } << "error: option '-o' needs a value (OUT)";
        // An empty value counts as a missing one. An empty file name, in the last row, has a
        // message of its own.
        QTest::newRow("empty value") << QStringList { "a", "-o", "" }
                                     << "error: option '-o' needs a value (OUT)";
        QTest::newRow("the verb's message for a missing value")
            << QStringList { "a", "-o", "x", "-j" } << "error: -j needs a count";
        QTest::newRow("the verb's message for a bad value")
            << QStringList { "a", "-o", "x", "-j", "x" } << "error: -j needs a count, not x";
        QTest::newRow("a value for a flag")
            << QStringList { "--keep=1", "-o", "x", "a" } << "error: option '--keep' takes no value";
        // Both spellings count as one option, and the message repeats the one typed last. A
        // missing option, which nobody typed, is named by its first spelling instead.
        QTest::newRow("a value twice") << QStringList { "-o", "x", "a", "--output", "y" }
                                       << "error: option '--output' given more than once";
        QTest::newRow("a required option missing") << QStringList { "a" } << "error: missing option '-o OUT'";
        QTest::newRow("no file") << QStringList { "-o", "x" } << "error: missing argument FILE";
        QTest::newRow("an empty file name")
            << QStringList { "-o", "x", "" } << "error: empty argument for FILE";
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(summary(demoDecl(), args), expected);
    }

    // Required arguments take theirs first, optional ones what is left, in order.
    void positionals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        // With two words both go to the required arguments and EXTRA gets no entry at all, not an
        // empty one.
        QTest::newRow("the two required") << QStringList { "a", "b" } << "FILE=a DIR=b";
        QTest::newRow("and the optional one") << QStringList { "a", "b", "c" } << "FILE=a DIR=b EXTRA=c";
        QTest::newRow("one missing") << QStringList { "a" } << "error: missing argument DIR";
        QTest::newRow("one too many")
            << QStringList { "a", "b", "c", "d" } << "error: unexpected argument 'd'";
    }
    void positionals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(summary(pairDecl(), args), expected);
    }

    void synopsis()
    {
        // Brackets mark what may be left out and dots what may repeat: -o is required and stands
        // bare, --include may come any number of times and gets both, and FILE needs at least one
        // and gets just the dots. Options with two names show the first.
        QCOMPARE(SynopsisLine(demoDecl()),
            QStringLiteral(
                "quillbox --demo [-k] [-q] -o OUT [-j N] [--include PATTERN]... [-nopkg] FILE..."));
        QCOMPARE(SynopsisArguments(pairDecl()), QStringLiteral("FILE DIR [EXTRA]"));
        // The call that opens the window has a declaration too, but no verb to print after the
        // program's name.
        QCOMPARE(SynopsisLine(WindowCallDecl()), QStringLiteral("quillbox [PACKAGE...]"));
    }

    void wrapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "one two" << 20 << 0 << "one two";
        // "one two" is 7 characters and fits in 9. "one two three" would be 13 and "three four"
        // 10, so both break.
        QTest::newRow("breaks between words") << "one two three four" << 9 << 0 << "one two\nthree\nfour";
        QTest::newRow("indents the lines after the first") << "one two three" << 8 << 2 << "one two\n  three";
        QTest::newRow("a word longer than the line stands alone")
            << "a verylongword b" << 5 << 0 << "a\nverylongword\nb";
        // The indent goes on the empty line between the paragraphs as well, which is why it holds
        // one blank.
        QTest::newRow("paragraphs stay apart") << "one\n\ntwo" << 20 << 1 << "one\n \n two";
        QTest::newRow("line ends in the source are blanks") << "one\ntwo" << 20 << 0 << "one two";
    }
    void wrapping()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, indent);
        QFETCH(QString, expected);
        QCOMPARE(WrapText(text, width, indent), expected);
    }

    // A verb's help names every option and argument with its help, and the options of every verb.
    void verbHelp()
    {
        const QString help = CommandHelpText(demoDecl());
        QVERIFY(help.startsWith("Usage: quillbox --demo [-k] [-q] -o OUT"));
        // Each text starts and ends with a line end, so a whole line must match, with the help
        // starting at column 24. The last two lines are not declared by the demo verb.
        for (const char *line : { "\n  -k, --keep            Keep.\n", "\n  -o, --output OUT      Output.\n",
                 "\n  --include PATTERN     Include.\n", "\n  FILE                  Files.\n",
                 "\n  -h, -?, --help        Show the help and exit.\n",
                 "\n  -V, --version         Show the version and exit.\n" })
            QVERIFY2(help.contains(QLatin1String(line)), line);
        // The usage line is exempt because the synopsis is printed on one line, however many
        // arguments a verb has.
        for (const QString &line : help.split('\n'))
            QVERIFY2(line.size() <= kHelpWidth || line.startsWith("Usage: "), qPrintable(line));
    }

    // What every verb, those added later included, must declare so that its help, the manual and
    // the completions say something: a name of its own, a summary, help for every option and
    // argument, and no name of an option taken twice (the help and version options included).
    void everyVerbIsDeclaredWhole()
    {
        QSet<QString> verbs;
        for (const auto &command : Commands()) {
            const TCommandDecl &decl = command->decl();
            QVERIFY2(decl.name.startsWith('-') && !verbs.contains(decl.name), qPrintable(decl.name));
            verbs.insert(decl.name);
            QVERIFY2(!decl.summary.isEmpty() && !decl.summary.contains('\n'), qPrintable(decl.name));
            // Started anew for each verb, since two verbs may share an option such as -o, and
            // filled with the global names first, so that a verb cannot take -h or -V for itself.
            QSet<QString> names;
            for (const TArgumentDecl &option : GlobalOptions())
                for (const QString &name : option.names)
                    names.insert(name);
            for (const TArgumentDecl &argument : decl.arguments) {
                QVERIFY2(!argument.help.isEmpty(), qPrintable(decl.name + " " + argument.Key()));
                // A positional argument has no names, so its value name is all that the help and
                // the messages can call it by.
                QVERIFY2(argument.IsOption() || !argument.valueName.isEmpty(), qPrintable(decl.name));
                for (const QString &name : argument.names) {
                    QVERIFY2(
                        name.startsWith('-') && !names.contains(name), qPrintable(decl.name + " " + name));
                    names.insert(name);
                }
            }
            // Looking up the name must lead back to the same object, so no other verb may answer
            // to it first.
            QVERIFY(FindCommand({ "quillbox", decl.name }) == command.get());
            QVERIFY2(UsageText().contains("\n       " + SynopsisLine(decl) + "\n"), qPrintable(decl.name));
        }
        // Upper case is accepted for -x, but long verbs must be typed exactly.
        QVERIFY(FindCommand({ "quillbox", "-X" }) == FindCommand({ "quillbox", "-x" }));
        QVERIFY(!FindCommand({ "quillbox", "--INFO" }));
    }

    void windowOrConsole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QStringList>("packages");
        QTest::newRow("nothing") << QStringList {} << true << QStringList {};
        QTest::newRow("a package") << QStringList { "app.sis" } << true << QStringList { "app.sis" };
        // Without the "--" the name would be read as an unknown option, and the call would go to
        // the console.
        QTest::newRow("a package named like an option")
            << QStringList { "--", "-app.sis" } << true << QStringList { "-app.sis" };
        QTest::newRow("help") << QStringList { "-h" } << false << QStringList {};
        QTest::newRow("help after a package")
            << QStringList { "app.sis", "--help" } << false << QStringList {};
        QTest::newRow("version") << QStringList { "-V" } << false << QStringList {};
        // A mistyped option must not open a window, where its error message would not be seen on
        // the terminal.
        QTest::newRow("an unknown option") << QStringList { "-q" } << false << QStringList {};
        // The window opens the first and names the others.
        QTest::newRow("two packages")
            << QStringList { "a.sis", "b.sis" } << true << QStringList { "a.sis", "b.sis" };
        QTest::newRow("a verb") << QStringList { "--info", "a.sis" } << false << QStringList {};
        QTest::newRow("batch extraction in upper case")
            << QStringList { "-X", "a.sis" } << false << QStringList {};
    }
    void windowOrConsole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, window);
        QFETCH(QStringList, packages);
        const QStringList line = QStringList { "quillbox" } + arguments;
        QCOMPARE(IsWindowCall(line), window);
        // The package list has meaning just for window calls; in the other rows the column is a
        // filler.
        if (window)
            QCOMPARE(WindowCallPackages(line), packages);
    }

    void consoleCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The hint for calls without a verb. A verb's wrong call points to that verb's own help
        // instead, as the --pkg row shows.
        const QString try_ = "Try 'quillbox --help' for more information.\n";
        // A wrong call ends with status 2, prints nothing to standard output, and writes the
        // error, the usage and the hint to standard error. Help and the version do the reverse:
        // status 0 and standard output.
        QTest::newRow("an unknown option") << QStringList { "-q" } << 2 << QString()
                                           << "quillbox: unknown option '-q'\nquillbox: usage: quillbox "
                                              "[PACKAGE...]\n"
                + try_;
        QTest::newRow("a verb's wrong call")
            << QStringList { "--pkg", "a.sis", "--component", "x" } << 2 << QString()
            << "quillbox: --component needs a number\nquillbox: usage: quillbox --pkg FILE [--component N]\n"
               "Try 'quillbox --pkg --help' for more information.\n";
        QTest::newRow("the main help") << QStringList { "-?" } << 0 << UsageText() << QString();
        QTest::newRow("a verb's help")
            << QStringList { "--structure", "-h" } << 0
            << CommandHelpText(FindCommand({ "", "--structure" })->decl()) << QString();
        QTest::newRow("the version after a verb")
            << QStringList { "--build", "--version" } << 0 << VersionText() << QString();
        // The bytes 1B and 07 must come out as the visible texts \x1B and \x07. Printed raw, this
        // sequence would set the title of many terminals.
        QTest::newRow("a terminal's escape in a wrong call is shown, not obeyed")
            << QStringList { "-\x1b]0;x\x07" } << 2 << QString()
            << "quillbox: unknown option '-\\x1B]0;x\\x07'\nquillbox: usage: quillbox [PACKAGE...]\n" + try_;
    }
    void consoleCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const TCapturedRun run = runCommandLine(arguments);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include after
// it is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
