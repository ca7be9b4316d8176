// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/editcommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/packagefiles.h"
#include "app/document/packagedocument.h"
#include "app/settings/folders.h"
#include "base/error.h"

#include <QFileInfo>

namespace {

// Passes whole numbers from 0 up. Whether the package has a component of that number is known only
// once it is open, so EditPackageFile() tests the upper bound.
TArgumentDecl componentOption()
{
    TArgumentDecl option = Valued({ QStringLiteral("--component") }, QStringLiteral("N"),
        QStringLiteral("The component edited: 0, the top level (the default), then the embedded packages "
                       "depth-first, as --pkg --component counts them."));
    option.check = [](const QString &value) {
        bool ok = false;
        // toInt() returns 0 for text that is no number, so the comparison alone would pass "two".
        // The call on the left of && sets ok before it is read on the right.
        return value.toInt(&ok) >= 0 && ok ? QString() : QStringLiteral("--component needs a number");
    };
    return option;
}

// The verb's own arguments come first, then one for each row of the operation table, so a new
// operation needs no change here.
std::vector<TArgumentDecl> editArguments()
{
    // n-gage is left out of the completion for IN because EditPackageFile() refuses such files.
    std::vector<TArgumentDecl> arguments {
        Positional(QStringLiteral("IN"), QStringLiteral("The package file edited (left as it is)."),
            FilesOf({ QStringLiteral("sis"), QStringLiteral("sisx"), QStringLiteral("dm") })),
        OutputOption(QStringLiteral("The package written; it may be IN, which is first kept as IN.bak as the "
                                    "window keeps it.")),
        componentOption()
    };
    for (TArgumentDecl &operation : EditOperationArguments())
        arguments.push_back(std::move(operation));
    return arguments;
}

} // namespace

// Save() is reached only after the last Apply() has returned, so a step that throws leaves output
// unwritten. notes is filled once the steps have begun, whether they succeed or fail; an exception
// before that leaves it as the caller passed it. component must not be negative, since only its
// upper bound is tested here.
void EditPackageFile(const QString &input, const QString &output, int component,
    const QList<TEditStep> &steps, const QString &storePath, QStringList *notes)
{
    // An N-Gage file holds two packages, and writing one back would lose the other.
    if (QFileInfo(input).suffix().compare(QLatin1String("n-gage"), Qt::CaseInsensitive) == 0)
        throwError(QStringLiteral("N-Gage game files can be viewed and extracted, not edited; edit the game "
                                  "package instead"));
    // The document is built on this object and the editor on the document, so they are declared in
    // this order and destroyed in the reverse one.
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.Open(input);
    // Components count from 0: a package of 3 takes 0, 1 and 2.
    if (component >= document.Components().size())
        throwError(QStringLiteral("the package has %1 components").arg(document.Components().size()));
    document.SelectComponent(component);
    TPackageEditor editor(document, component, ConsoleWorkFolder(), storePath);
    const auto report = [&] {
        if (notes)
            *notes = editor.Notes();
    };
    // The notes are handed out on failure too, so that warnings of the steps before the failing
    // one are not lost. The bare throw passes the same exception on unchanged.
    try {
        for (const TEditStep &step : steps)
            editor.Apply(step);
        document.Save(output);
    } catch (...) {
        report();
        throw;
    }
    report();
}

EditCommand::EditCommand()
    : Command({
        .name = QStringLiteral("--edit"),
        .summary
        = QStringLiteral("Change a package as the window does: identity, targets, files, signatures."),
        .description = QStringLiteral(
            "Open a package, make the changes the operations ask for in the order given, on the top-level "
            "component or on component N, and write OUT only when every one of them succeeded. Each "
            "operation is made by the code of the window's dialog or command that makes it, so the package "
            "is the same as one changed in the window; a change drops the signatures of the component and "
            "of the packages that hold it, as the window drops them, and one that changes nothing keeps "
            "them.\n\n"
            "TARGET is a pattern as -x --include reads it, matched against the component's own files (those "
            "of the packages it embeds are edited with --component): * (crossing folders), ? and [...], "
            "without regard to case, \\ and / alike; the target (!:\\sys\\bin\\app.exe) or the path it is "
            "extracted to (sys/bin/app.exe) must match whole. An operation whose TARGET matches nothing "
            "fails.\n\n"
            "A failed operation is named with its arguments (--remove-file '!:\\sys\\bin\\x.exe': no such "
            "target) and nothing is written; the exit status is 1."),
        .arguments = editArguments(),
        .examples = { { QStringLiteral("quillbox --edit app.sis -o app-e.sis --set-drive e --unsign"),
                          QStringLiteral("Move every file the user would place to drive E: and drop the "
                                         "signatures, ready to be signed with a key of one's own.") },
            { QStringLiteral("quillbox --edit app.sis -o app.sis --set-version 1.2.0 --replace-file "
                             "'*\\readme.txt' readme.txt"),
                QStringLiteral("Re-version the package in place (keeping app.sis.bak) with a new readme.") },
            { QStringLiteral("quillbox --edit app.sis -o app.sis --set-capabilities '!:\\sys\\bin\\app.exe' "
                             "ReadUserData,WriteUserData --sign-with Work"),
                QStringLiteral("Give the executable two capabilities and sign with the profile Work.") } },
    })
{
}

// The whole operation list is read and checked before the package is opened, so a mistake in the
// last operation is reported as a wrong call and not after half the work. Only then do the steps
// run, and a QuillboxError from them becomes one line and ExitFailed.
int EditCommand::run(const TCommandCall &call, CommandIo &io)
{
    QList<TEditStep> steps;
    const QString wrong = ReadEditSteps(call.Sequence(), steps);
    if (!wrong.isEmpty())
        return WrongCall(io, wrong);
    const QString input = call.Value(QStringLiteral("IN"));
    // The conversion is not tested here; it relies on the check in componentOption().
    const int component
        = call.Has(QStringLiteral("--component")) ? call.Value(QStringLiteral("--component")).toInt() : 0;
    QStringList notes;
    int status = ExitOk;
    QString error;
    try {
        EditPackageFile(
            input, call.Value(QStringLiteral("-o")), component, steps, AppFolders().KeyPairStore, &notes);
    } catch (const QuillboxError &failure) {
        error = FileErrorLine(input, failure);
        status = ExitFailed;
    }
    // Warnings are printed before the error and do not touch the status, so an edit that only
    // warned still ends with ExitOk. error is empty on success, and writing it then adds nothing.
    for (const QString &note : notes)
        io.err << FileErrorLine(input, QStringLiteral("warning: ") + note);
    io.err << error;
    return status;
}
