// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batchargs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Resolves against the given folder, not the process's own: "../b" from "/home/u" gives "/home/b".
// Cleaning also strips a trailing "/", so callers that need one add it again with withSlash.
QString absoluteFrom(const QString &path, const QString &currentFolder)
{
    const QString clean = QDir::fromNativeSeparators(path);
    return QDir::isAbsolutePath(clean) ? QDir::cleanPath(clean)
                                       : QDir::cleanPath(currentFolder + QLatin1Char('/') + clean);
}

// The trailing "/" matters beyond joining paths: ExpandBatchName recognises a folder by it.
QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Judges by the last suffix alone, in any case: "Game.SIS" is a package, "game.sis.bak" is not.
// The contents are not looked at.
bool isPackageName(const QString &name)
{
    const QString extension = QFileInfo(name).suffix().toLower();
    return extension == QLatin1String("sis") || extension == QLatin1String("sisx")
        || extension == QLatin1String("n-gage") || extension == QLatin1String("dm");
}

// The words of the old command line, taken in any case.
TArgumentDecl oldWord(const char *word, const QString &help)
{
    TArgumentDecl decl = Flag({ QLatin1String(word) }, help);
    decl.anyCase = true;
    return decl;
}

TCommandDecl makeBatchDecl()
{
    TArgumentDecl names = Positional(QStringLiteral("NAME"),
        QStringLiteral("A package file (.sis, .sisx, .n-gage, .dm), a folder (every package in it) or a "
                       "mask with * or ? in its file name (pkgs/*.sis)."),
        PackageFiles(), TCount::OneOrMore);
    // Only a null string is refused here, as the sign that no name was given; an empty but
    // non-null argument passes this check.
    names.check = [](const QString &value) {
        return value.isNull() ? QStringLiteral("no package, folder or mask given") : QString();
    };
    TArgumentDecl destination = Valued({ QStringLiteral("-d") }, QStringLiteral("DIR"),
        QStringLiteral("The destination folder, below which every package gets a folder named by the "
                       "setting ExtractionDirFormat (default: the current folder)."),
        AnyFolder());
    // Accepts "-D" as well, like the old words above.
    destination.anyCase = true;
    return {
        .name = QStringLiteral("-x"),
        .summary = QStringLiteral("Extract packages, each into a folder of its own, with a PKG script for "
                                  "each component."),
        .description = QStringLiteral(
            "Extract every file of the packages into a folder named after each package (the setting "
            "ExtractionDirFormat) below the destination folder, with a PKG script for each component "
            "that rebuilds it with quillbox --build. Existing files are replaced once the new ones are "
            "complete and checked; a file whose data is damaged is not written. Packages and files are "
            "extracted in parallel; the output is the same for any thread count."),
        .arguments = {
            oldWord("-xcsis", QStringLiteral("Write embedded packages as package files.")),
            oldWord("-xcsd", QStringLiteral("Extract each embedded package into a folder of its own.")),
            oldWord("-nopkg", QStringLiteral("Write no PKG scripts.")),
            Flag({ QStringLiteral("-q"), QStringLiteral("--quiet") }, QStringLiteral("Print only errors.")),
            Flag({ QStringLiteral("-v"), QStringLiteral("--verbose") },
                QStringLiteral("Print each file written, one line each.")),
            Flag({ QStringLiteral("-k"), QStringLiteral("--keep-existing") },
                QStringLiteral("Leave files that already exist as they are (they are counted); without it "
                               "they are replaced.")),
            Valued({ QStringLiteral("--include") }, QStringLiteral("PATTERN"),
                QStringLiteral("Extract only the files whose target (!:\\sys\\bin\\app.exe) or extracted path "
                               "(sys/bin/app.exe) matches the pattern: * (which crosses folders), ? and [...] "
                               "as in a shell, without regard to case, \\ and / alike; '*.exe' takes every "
                               "executable. May be given more than once. The PKG scripts still describe the "
                               "whole package."),
                {}, TCount::Any),
            Flag({ QStringLiteral("--json") },
                QStringLiteral("Print a JSON summary of every package (file, folder, extracted, errors) on "
                               "standard output.")),
            ThreadOption(QStringLiteral("Use N threads (0: one per core, the default unless the setting "
                                        "WorkerThreads says otherwise).")),
            names,
            destination,
        },
        .examples = {
            { QStringLiteral("quillbox -x game.sis -d out"),
                QStringLiteral("Extract game.sis into out/game/ with a PKG script.") },
            { QStringLiteral("quillbox -x -q -k --include '*.exe' --include '*.dll' pkgs/"),
                QStringLiteral("Extract the executables and libraries of every package in pkgs/, leaving "
                               "files already extracted alone.") },
        },
    };
}

} // namespace

// The declaration is built on the first call and shared from then on, so the returned reference
// stays valid until the program ends.
const TCommandDecl &BatchCommandDecl()
{
    static const TCommandDecl decl = makeBatchDecl();
    return decl;
}

// The list starts with the program name, so the mode word is at index 1. "-X" counts too, and a
// list with nothing after the program name is no batch call.
bool IsBatchMode(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1).toLower() == QLatin1String("-x");
}

// Returns -1 for anything that is not a count from 0 to kMaxThreadOption, so callers test for a
// negative result; 0 is a valid answer. A number too large for an int clears ok and is refused the
// same way.
int ParseThreadCount(const QString &text)
{
    bool ok = false;
    const int count = text.toInt(&ok, 10);
    // Only plain digits: "+4", " 4" or "4k" are mistakes worth reporting.
    const bool digits
        = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return ok && digits && count <= kMaxThreadOption ? count : -1;
}

// A null text means that no value was given, and the message then quotes none; an empty but
// non-null text is quoted as "".
QString ThreadCountMessage(const QString &text)
{
    const QString message
        = QStringLiteral("-j needs a thread count from 0 (one per core) to %1").arg(kMaxThreadOption);
    return text.isNull() ? message : message + QStringLiteral(", not \"%1\"").arg(text);
}

TArgumentDecl ThreadOption(const QString &help)
{
    TArgumentDecl decl = Valued({ QStringLiteral("-j") }, QStringLiteral("N"), help);
    // Uses the same parser as BatchArgumentsFrom, so a value accepted here cannot turn into -1
    // there. An empty result means the value is fine.
    decl.check = [](const QString &value) {
        return ParseThreadCount(value) < 0 ? ThreadCountMessage(value) : QString();
    };
    return decl;
}

// Brackets do not count as a wildcard, so "game[1].sis" is looked up as a plain file name. Once a
// name also has "*" or "?", FindPackageFiles treats its brackets as a character set.
bool HasWildcard(const QString &fileName)
{
    return fileName.contains(QLatin1Char('*')) || fileName.contains(QLatin1Char('?'));
}

// Turns a parsed call into settings and checks every name against the disk. A bad name is added to
// problems and the rest are still taken, while error marks the whole call as wrong; the other
// fields are filled in even then, so test error first.
BatchArguments BatchArgumentsFrom(const TCommandCall &call, const QString &currentFolder)
{
    BatchArguments result;
    result.embeddedAsPackages = call.Has(QStringLiteral("-xcsis"));
    result.subfolders = call.Has(QStringLiteral("-xcsd"));
    result.writePkg = !call.Has(QStringLiteral("-nopkg"));
    result.json = call.Has(QStringLiteral("--json"));
    result.keepExisting = call.Has(QStringLiteral("-k"));
    result.includes = call.Values(QStringLiteral("--include"));
    if (call.Has(QStringLiteral("-q")) && call.Has(QStringLiteral("-v")))
        result.error = QStringLiteral("-q and -v cannot be given together");
    result.verbosity = call.Has(QStringLiteral("-q"))
        ? TBatchVerbosity::Quiet
        : (call.Has(QStringLiteral("-v")) ? TBatchVerbosity::Verbose : TBatchVerbosity::Normal);
    // Without "-j" the default of the field stands.
    if (call.Has(QStringLiteral("-j")))
        result.threads = ParseThreadCount(call.Value(QStringLiteral("-j")));
    // Ends in "/" so that a package's folder name can be appended directly. A relative "-d" counts
    // from currentFolder.
    result.destination = withSlash(call.Has(QStringLiteral("-d"))
            ? absoluteFrom(call.Value(QStringLiteral("-d")), currentFolder)
            : QDir::cleanPath(currentFolder));
    for (const QString &argument : call.Values(QStringLiteral("NAME"))) {
        const QString path = absoluteFrom(argument, currentFolder);
        const QFileInfo info(path);
        // The wildcard test comes first because a mask need not exist on disk. A folder gets its
        // "/" back here, which later makes ExpandBatchName search it instead of looking for a file
        // of that name.
        if (!HasWildcard(info.fileName()) && info.isDir())
            result.names.append(withSlash(path));
        else if (HasWildcard(info.fileName()) || info.isFile())
            result.names.append(path);
        else if (info.exists())
            result.problems.append(QStringLiteral("%1: not a regular file").arg(argument));
        else
            result.problems.append(QStringLiteral("%1: no such file or folder").arg(argument));
    }
    return result;
}

// Expects the program name and the mode word in front and skips both.
BatchArguments ParseBatchArguments(const QStringList &arguments, const QString &currentFolder)
{
    const TParsedCall parsed = ParseCommandArguments(BatchCommandDecl(), arguments.mid(2));
    if (parsed.outcome == TParsedCall::Run)
        return BatchArgumentsFrom(parsed.call, currentFolder);
    BatchArguments result;
    // Asking for help or the version is reported as an error too, so an outcome other than Run
    // never looks like a usable call with no names.
    result.error
        = parsed.outcome == TParsedCall::WrongCall ? parsed.error : QStringLiteral("help or version");
    return result;
}

// Lists the packages in a folder whose names fit the mask, in the order QDir sorts them by name,
// hidden ones included. With recurse, the files of a sub-folder appear at that folder's place in
// the order. An unreadable or absent folder gives an empty list.
QStringList FindPackageFiles(const QString &folder, const QString &mask, bool recurse)
{
    // The expression is anchored at both ends, so the mask must cover the whole file name:
    // "a*.sis" takes "A1.SIS" but not "ba.sis".
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(mask), QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // The suffix test is needed besides the mask, since a mask such as "*.*" also fits
            // "readme.txt".
            if (recurse)
                found += FindPackageFiles(withSlash(entry.filePath()), mask, recurse);
        } else if (entry.isFile() && pattern.match(entry.fileName()).hasMatch()
            && isPackageName(entry.fileName())) {
            found.append(entry.filePath());
        }
    }
    return found;
}

// Turns one entry of BatchArguments::names into package files. "/pkgs/" splits into the folder
// "/pkgs/" and an empty file name, which becomes "*" and then "*.*", so every package directly in
// the folder is found.
QStringList ExpandBatchName(const QString &name)
{
    // Without a "/" the index is -1, which makes the folder empty and the file name the whole
    // text.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString folder = name.left(slash + 1);
    QString fileName = name.mid(slash + 1);
    if (fileName.isEmpty())
        fileName = QStringLiteral("*");
    // A file named outright is returned whatever its suffix, so "/a/game.bin" still reaches the
    // code that opens packages; only searches filter by suffix.
    if (!HasWildcard(fileName) && QFileInfo(name).isFile())
        return { name };
    // A name without a dot stands for any suffix: "ga*" becomes "ga*.*". This also covers a plain
    // name that is not a file, such as "game", which then finds "game.sis".
    if (!fileName.contains(QLatin1Char('.')))
        fileName += QStringLiteral(".*");
    // Sub-folders are not searched, and an empty result tells the caller that nothing matched.
    return FindPackageFiles(folder, fileName, false);
}
