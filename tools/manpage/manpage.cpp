// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Writes the manual page quillbox.1 from the program's own --help text, so that the two cannot
// drift apart: the usage lines become the synopsis, the rest the description, indented option
// lists become tagged paragraphs.

#include "app/cli/command.h"
#include "base/savefile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {

QString escaped(QString text)
{
    // Backslashes must go first, since the later steps add their own: a-b\\c would otherwise have
    // its new escapes escaped again. The text must not be escaped already.
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    // A line starting with a dot or an apostrophe would be read as a roff request; the zero-width
    // \\& prevents that.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString bold(const QString &text)
{
    // The text is escaped before the font codes are added, or their backslashes would be printed.
    return QStringLiteral("\\fB") + escaped(text) + QStringLiteral("\\fR");
}

int indentOf(const QString &line)
{
    int n = 0;
    // Counts spaces alone, so a tab ends the indent.
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return n;
}

QString synopsis(const QString &paragraph)
{
    // No-fill mode keeps each usage line on a line of its own, until .fi turns filling on again.
    QString out = QStringLiteral(".SH SYNOPSIS\n.nf\n");
    for (QString line : paragraph.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("Usage:")))
            line = line.mid(6).trimmed();
        const qsizetype space = line.indexOf(u' ');
        const QString program = space < 0 ? line : line.left(space);
        // The rest of the line keeps its leading space: "Usage: quillbox view FILE" gives a bold
        // quillbox followed by " view FILE".
        out += bold(program) + (space < 0 ? QString() : escaped(line.mid(space))) + u'\n';
    }
    return out + QStringLiteral(".fi\n");
}

// Plain lines become paragraphs; a line indented by two starts a tagged paragraph, its term set
// apart from a description on the same line by two or more spaces; deeper lines continue it.
QString description(const QString &paragraph)
{
    // A term has one or two words: "-o FILE  write it" splits into "-o FILE" and "write it". With
    // three words before the gap nothing matches, and the whole line becomes the term.
    static const QRegularExpression termAndText(QStringLiteral("^(\\S+(?: \\S+)?)\\s{2,}(.*)$"));
    QString out;
    bool inText = false;
    for (const QString &line : paragraph.split(u'\n')) {
        const int indent = indentOf(line);
        const QString content = line.trimmed();
        if (content.isEmpty())
            continue;
        if (indent == 0) {
            // Consecutive unindented lines share one paragraph. After an option list a new .PP is
            // needed to leave its hanging indent.
            if (!inText)
                out += QStringLiteral(".PP\n");
            inText = true;
            out += escaped(content) + u'\n';
        } else if (indent <= 2) {
            inText = false;
            const QRegularExpressionMatch m = termAndText.match(content);
            out += QStringLiteral(".TP\n") + bold(m.hasMatch() ? m.captured(1) : content) + u'\n';
            if (m.hasMatch())
                out += escaped(m.captured(2)) + u'\n';
        } else {
            out += escaped(content) + u'\n';
        }
    }
    return out;
}

QString manualPage()
{
    const QString version = VersionText().trimmed();
    QString page = QStringLiteral(".TH QUILLBOX 1 \"\" \"%1\" \"User Commands\"\n").arg(escaped(version));
    page += QStringLiteral(".SH NAME\nquillbox \\- view, extract, edit, build and sign Symbian OS 9 "
                           "installation packages\n");
    const QStringList paragraphs = UsageText().split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // value(0) gives an empty string if the usage text has no paragraphs, where at(0) would be out
    // of range.
    page += synopsis(paragraphs.value(0));
    QString exitStatus;
    page += QStringLiteral(".SH DESCRIPTION\n");
    for (qsizetype i = 1; i < paragraphs.size(); ++i) {
        const QString &paragraph = paragraphs.at(i);
        // The exit status is held back so that its section follows the description wherever it
        // stands in the help text. The 12 is the length of the label.
        if (paragraph.startsWith(QLatin1String("Exit status:")))
            exitStatus = paragraph.mid(12).trimmed();
        else
            page += description(paragraph);
    }
    if (!exitStatus.isEmpty())
        page += QStringLiteral(".SH \"EXIT STATUS\"\n") + escaped(exitStatus.simplified()) + u'\n';
    page += QStringLiteral(
        ".SH FILES\n"
        ".TP\n\\fI$XDG_CONFIG_HOME/Quillbox/vellum.ini\\fR\n"
        "The settings of an installed Quillbox (by default under \\fI~/.config\\fR).\n"
        ".TP\n\\fI$XDG_DATA_HOME/Quillbox/Depot/certstore.dat\\fR\n"
        "The key-pair store with the signing profiles (by default under \\fI~/.local/share\\fR).\n"
        ".TP\n\\fI<prefix>/share/quillbox/Depot/\\fR\n"
        "The user-interface languages and the skin items database shipped with the program.\n"
        ".PP\n"
        "Run from a folder that holds its data beside it (a build folder), Quillbox keeps its settings "
        "and key-pair store there too, when it may write there.\n");
    return page;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: manpage OUT.1\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // The steps run in order and stop at the first failure. QSaveFile writes to a temporary file,
    // so a page already there stays unchanged unless the commit is reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(manualPage().toUtf8()) < 0 || !CommitSaveFile(file)) {
        std::fprintf(stderr, "manpage: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
