// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The manual page quillbox.1 in man(7) markup: the synopsis of every call, each verb with its
// options and arguments, the options every verb takes, and what the declarations do not hold
// (exit status, environment, files, see also).

#include "app/cli/command.h"
#include "app/cli/commandhelp.h"
#include "app/cli/commandline.h"
#include "clidocs.h"

namespace {

QString escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString bold(const QString &text)
{
    return QStringLiteral("\\fB") + escaped(text) + QStringLiteral("\\fR");
}

QString italic(const QString &text)
{
    return QStringLiteral("\\fI") + escaped(text) + QStringLiteral("\\fR");
}

// Paragraphs of running text, one source line each.
QString paragraphs(const QString &text)
{
    QString out;
    for (const QString &paragraph : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
        out += QStringLiteral(".PP\n") + escaped(paragraph.simplified()) + u'\n';
    return out;
}

QString tagged(const QString &tag, const QString &text)
{
    return QStringLiteral(".TP\n") + tag + u'\n' + escaped(text.simplified()) + u'\n';
}

QString argumentTag(const TArgumentDecl &argument)
{
    if (!argument.IsOption())
        return italic(argument.valueName);
    QStringList names;
    for (const QString &name : argument.names)
        names << bold(name);
    QString tag = names.join(QStringLiteral(", "));
    if (argument.TakesValue())
        tag += u' ' + italic(argument.valueName);
    return tag;
}

QString synopsis()
{
    QString out = QStringLiteral(".SH SYNOPSIS\n.nf\n");
    QList<const TCommandDecl *> decls { &WindowCallDecl() };
    for (const auto &command : Commands())
        decls << &command->decl();
    for (const TCommandDecl *decl : decls) {
        const QString line = SynopsisLine(*decl).mid(QStringLiteral("quillbox").size());
        out += bold(QStringLiteral("quillbox")) + escaped(line) + u'\n';
    }
    return out + QStringLiteral(".fi\n");
}

QString commandSection(const Command &command)
{
    const TCommandDecl &decl = command.decl();
    QString out = QStringLiteral(".TP\n") + bold(decl.name) + u'\n';
    const QStringList parts = (decl.description.isEmpty() ? decl.summary : decl.description)
                                  .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += (i > 0 ? QStringLiteral(".IP\n") : QString()) + escaped(parts.at(i).simplified()) + u'\n';
    if (!decl.arguments.empty()) {
        out += QStringLiteral(".RS\n");
        for (const TArgumentDecl &argument : decl.arguments)
            out += tagged(argumentTag(argument), argument.help);
        out += QStringLiteral(".RE\n");
    }
    return out;
}

QString examples()
{
    QString out = QStringLiteral(".SH EXAMPLES\n");
    for (const auto &command : Commands())
        for (const TExample &example : command->decl().examples)
            out += tagged(bold(example.call), example.effect);
    return out;
}

const char *const kDescription
    = "Quillbox is a desktop editor for Symbian OS 9 installation packages (.sis, .sisx, and the .n-gage "
      "and .dm containers that carry one at an offset). It opens a package and shows everything in it, "
      "extracts files and embedded packages, edits and saves packages, builds them from PKG scripts and "
      "signs them.";

const char *const kCommandLine
    = "Every command reads its arguments as Unix tools do: options before or after the file names, \"--\" "
      "ends the options, \"--opt=value\" or \"--opt value\", \"-j4\" or \"-j 4\", single-letter flags "
      "together (\"-qk\"). The single-dash words of batch extraction (-x, -xcsis, -xcsd, -nopkg, -d) are "
      "taken in any case. A file name of \"-\" names standard input or standard output where a command "
      "says so. An unknown option, a missing value or argument, or a second value of an option prints "
      "what is wrong and the usage line on standard error and exits with status 2; such a call never "
      "opens the window.";

const char *const kFixedSections = R"(.SH "EXIT STATUS"
.TP
.B 0
Success.
.TP
.B 1
Some of the work failed (a package that could not be read, a damaged file, a signature that does not verify); the others were done, and each failure is named on standard error.
.TP
.B 2
A wrong call: nothing was done.
.SH ENVIRONMENT
.TP
.B XDG_CONFIG_HOME
Where an installed Quillbox keeps its settings (\fI$XDG_CONFIG_HOME/Quillbox/vellum.ini\fR, by default under \fI~/.config\fR).
.TP
.B XDG_DATA_HOME
Where an installed Quillbox keeps the key\-pair store and the default signing key pair (\fI$XDG_DATA_HOME/Quillbox/Depot/\fR, by default under \fI~/.local/share\fR).
.TP
.B XDG_CACHE_HOME
Where working copies of packages go while the window, \fB\-\-build\fR and \fB\-\-theme\fR work (\fI$XDG_CACHE_HOME/quillbox/\fR, by default \fI~/.cache/quillbox/\fR).
.TP
.B TERM
When standard error is a terminal and \fBTERM\fR is not \fBdumb\fR, long work shows one updating line of progress there.
.TP
.BR DISPLAY ", " WAYLAND_DISPLAY
Needed only to open the window; no command needs a display.
.SH FILES
.TP
.I vellum.ini
The settings: the section \fB[Settings]\fR with keys such as \fBExtractionDirFormat\fR (the folder name of each extracted package: %filename%, %pkgname%, %uid%, %pkgver%) and \fBWorkerThreads\fR, and the section \fB[RecentFiles]\fR. Read in UTF\-8 or UTF\-16 as its byte\-order mark says (none: UTF\-8), written back in the encoding and with the line ends it has; a new one is UTF\-8. Only the window writes it.
.TP
.I Depot/certstore.dat
The key\-pair store with the signing profiles. When it is missing, the first signature (\fB\-\-sign\fR, \fB\-\-add\-profile\fR or the window's signing dialog) makes a self\-signed certificate and a key readable by the user only beside it, with a profile that names them.
.TP
.I quillbox\-gui\fR, \fIquillbox\-draw
The programs beside \fBquillbox\fR that it hands calls to, whole: the window's call to \fBquillbox\-gui\fR, \fB\-\-thumbnail\fR and \fB\-\-export\-images\fR to \fBquillbox\-draw\fR. The other verbs run in \fBquillbox\fR itself, which loads no graphics or display library.
.TP
.I <prefix>/share/quillbox/Depot/
The user\-interface languages and the skin items database shipped with the program.
.PP
Run from a folder that holds its data beside it (a build folder), Quillbox keeps its settings and key\-pair store there too, when it may write there.
.SH "SEE ALSO"
.BR unzip (1),
.BR jq (1),
.BR openssl (1)
.SH COPYRIGHT
Copyright (C) 2026\-2027 the Quillbox authors. Quillbox is free software under the GNU General Public License, version 3 or (at your option) any later version (GPL\-3.0\-or\-later).
)";

} // namespace

QString ManualPage()
{
    QString page = QStringLiteral(".TH QUILLBOX 1 \"\" \"%1\" \"User Commands\"\n")
                       .arg(escaped(VersionText().trimmed()));
    page += QStringLiteral(".SH NAME\nquillbox \\- view, extract, edit, build and sign Symbian OS 9 "
                           "installation packages\n");
    page += synopsis();
    page += QStringLiteral(".SH DESCRIPTION\n") + paragraphs(QString::fromUtf8(kDescription))
        + paragraphs(WindowCallDecl().description) + paragraphs(QString::fromUtf8(kCommandLine));
    page += QStringLiteral(".SH COMMANDS\n");
    for (const auto &command : Commands())
        page += commandSection(*command);
    page += QStringLiteral(".SH OPTIONS\nEvery command takes these, anywhere before \"\\-\\-\".\n");
    for (const TArgumentDecl &option : GlobalOptions())
        page += tagged(argumentTag(option), option.help);
    page += examples();
    page += QString::fromUtf8(kFixedSections);
    return page;
}
