// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The manual page and the shell completions the build writes from the verbs' declarations: the
// page passes groff's checks and names every verb, option and example; each completion loads in
// its shell, passes the shell's own syntax check, and completes verbs, options, their values and
// file arguments as the declarations say. A shell that is missing is a skip, but not under CI,
// whose setup installs bash, zsh and fish.

#include "app/cli/command.h"
#include "support/programrun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString generated(const QString &name)
{
    return QStringLiteral(QUILLBOX_CLIDOCS_DIR) + u'/' + name;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The shell, or a skip (a failure under CI) naming what to install.
QString findShell(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty() && qEnvironmentVariable("CI") == QLatin1String("true"))
        qFatal("%s is not installed; scripts/setup.sh installs it", qPrintable(name));
    return path;
}

#define REQUIRE_SHELL(variable, name)                                                                        \
    const QString variable = findShell(name);                                                                \
    if (variable.isEmpty())                                                                                  \
        QSKIP(name " is not installed (Debian package " name ")");

// A folder to complete file names in.
class TCompletionFolder
{
public:
    TCompletionFolder()
    {
        for (const char *name : { "a.sis", "B.SIS", "c.txt", "d.pkg", "e.dm", "f.n-gage", "g.skn" })
            QFile(m_dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
        QDir(m_dir.path()).mkdir("sub");
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QStringList sortedLines(const QString &text)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.section(u'\t', 0, 0); // fish adds descriptions after a tab
    lines.sort();
    return lines;
}

// Lines typed so far and what completing the last word offers, the same for bash and fish.
void completionCases()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("expected");
    const QStringList packages { "B.SIS", "a.sis", "e.dm", "f.n-gage", "sub/" };
    QTest::newRow("a verb") << QStringList { "quillbox", "--inf" } << QStringList { "--info" };
    QTest::newRow("the window's package") << QStringList { "quillbox", "" } << packages;
    QTest::newRow("packages of a verb") << QStringList { "quillbox", "--verify", "" } << packages;
    QTest::newRow("a script") << QStringList { "quillbox", "--build", "" } << QStringList { "d.pkg", "sub/" };
    QTest::newRow("the output of a build") << QStringList { "quillbox", "--build", "d.pkg", "-o", "" }
                                           << QStringList { "B.SIS", "a.sis", "sub/" };
    QTest::newRow("a folder") << QStringList { "quillbox", "-x", "-d", "" } << QStringList { "sub/" };
    QTest::newRow("an option of -x in upper case")
        << QStringList { "quillbox", "-X", "--incl" } << QStringList { "--include" };
    QTest::newRow("a number") << QStringList { "quillbox", "-x", "-j", "" } << QStringList {};
    QTest::newRow("an option after a file")
        << QStringList { "quillbox", "--pkg", "a.sis", "--comp" } << QStringList { "--component" };
    QTest::newRow("a skin") << QStringList { "quillbox", "--theme", "" } << QStringList { "g.skn", "sub/" };
}

} // namespace

class TestCliDocs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void manualPage()
    {
        const QString page = readAll(generated("quillbox.1"));
        QVERIFY(page.startsWith(".TH QUILLBOX 1 "));
        for (const char *section : { ".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH COMMANDS\n",
                 ".SH OPTIONS\n", ".SH EXAMPLES\n", ".SH \"EXIT STATUS\"\n", ".SH ENVIRONMENT\n",
                 ".SH FILES\n", ".SH \"SEE ALSO\"\n", ".SH COPYRIGHT\n" })
            QVERIFY2(page.contains(QLatin1String(section)), section);
        QString plain = page;
        plain.remove(QRegularExpression(QStringLiteral("\\\\f[BIR]")));
        plain.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        plain.replace(QStringLiteral("\\e"), QStringLiteral("\\"));
        for (const auto &command : Commands()) {
            const TCommandDecl &decl = command->decl();
            QVERIFY2(plain.contains(".TP\n" + decl.name + "\n"), qPrintable(decl.name));
            for (const TArgumentDecl &argument : decl.arguments)
                QVERIFY2(plain.contains(".TP\n"
                             + (argument.IsOption() ? argument.names.join(", ") : argument.valueName)),
                    qPrintable(decl.name + " " + argument.Key()));
            for (const TExample &example : decl.examples)
                QVERIFY2(plain.contains(".TP\n" + example.call + "\n"), qPrintable(example.call));
        }
        const QString groff = QStandardPaths::findExecutable("groff");
        if (groff.isEmpty())
            QSKIP("groff is not installed");
        const ProgramRun check
            = RunProgram(groff, { "-man", "-Tutf8", "-ww", "-z", generated("quillbox.1") });
        QVERIFY2(check.status == 0 && check.err.isEmpty(), qPrintable(check.err));
    }

    void bashLoads()
    {
        REQUIRE_SHELL(bash, "bash");
        QCOMPARE(RunProgram(bash, { "-n", generated("quillbox.bash") }).status, 0);
        const ProgramRun loaded
            = RunProgram(bash, { "-c", "source \"$0\" && complete -p quillbox", generated("quillbox.bash") });
        QCOMPARE(loaded.err, QString());
        QCOMPARE(loaded.out, QStringLiteral("complete -F _quillbox quillbox\n"));
    }

    void bashCompletes_data() { completionCases(); }
    void bashCompletes()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        REQUIRE_SHELL(bash, "bash");
        const TCompletionFolder folder;
        // The words as COMP_WORDS, the cursor in the last one; folders come without their "/".
        const QString script = QStringLiteral(
            "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); _quillbox; "
            "for w in \"${COMPREPLY[@]}\"; do if [[ -d $w ]]; then echo \"$w/\"; else echo \"$w\"; fi; done");
        const ProgramRun run = RunProgram(
            bash, QStringList { "-c", script, generated("quillbox.bash") } + words, {}, 60000, folder.Path());
        QCOMPARE(run.err, QString());
        QCOMPARE(sortedLines(run.out), expected);
    }

    void zshLoads()
    {
        REQUIRE_SHELL(zsh, "zsh");
        QCOMPARE(RunProgram(zsh, { "-n", generated("_quillbox") }).status, 0);
        // compinit registers the function by its #compdef line.
        QTemporaryDir home;
        const ProgramRun loaded = RunProgram(zsh,
            { "-f", "-c",
                "fpath=(\"$0\" $fpath); autoload -Uz compinit; compinit -u -d \"$1/zcompdump\"; print -r -- "
                "${_comps[quillbox]}",
                QStringLiteral(QUILLBOX_CLIDOCS_DIR), home.path() });
        QCOMPARE(loaded.out, QStringLiteral("_quillbox\n"));
    }

    void fishLoads()
    {
        REQUIRE_SHELL(fish, "fish");
        const ProgramRun check = RunProgram(fish, { "--no-execute", generated("quillbox.fish") });
        QVERIFY2(check.status == 0 && check.err.isEmpty(), qPrintable(check.err));
    }

    void fishCompletes_data() { completionCases(); }
    void fishCompletes()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        REQUIRE_SHELL(fish, "fish");
        const TCompletionFolder folder;
        QTemporaryDir home; // fish writes its own files into its configuration folders
        QProcessEnvironment environment;
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        const ProgramRun run = RunProgram(fish,
            { "--no-config", "-c", "source $argv[1]; complete -C$argv[2]", generated("quillbox.fish"),
                words.join(u' ') },
            environment, 60000, folder.Path());
        QCOMPARE(run.err, QString());
        QStringList offered = sortedLines(run.out);
        // fish offers the options of the verb beside its files; only the kind asked for counts.
        if (!words.last().startsWith(u'-'))
            offered.removeIf([](const QString &word) { return word.startsWith(u'-'); });
        QCOMPARE(offered, expected);
    }

    // Every option of every verb can be completed in every shell.
    void everyOptionInEveryShell()
    {
        const QString bash = readAll(generated("quillbox.bash"));
        const QString zsh = readAll(generated("_quillbox"));
        const QString fish = readAll(generated("quillbox.fish"));
        for (const auto &command : Commands())
            for (const TArgumentDecl &argument : command->decl().arguments)
                for (const QString &name : argument.names) {
                    const QString fishName = name.startsWith("--")
                        ? "-l " + name.mid(2)
                        : (name.size() == 2 ? "-s " : "-o ") + name.mid(1);
                    QVERIFY2(bash.contains(name) && zsh.contains(name) && fish.contains(fishName),
                        qPrintable(command->name() + " " + name));
                }
    }
};

QTEST_GUILESS_MAIN(TestCliDocs)
#include "tst_clidocs.moc"
