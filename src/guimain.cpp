// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Entry point of quillbox-gui, to which quillbox hands the window's call (no arguments, or one
// package): start-up with the settings and working folder the window keeps, the main window, and
// the settings written back at the end. Called with anything else it runs the console verbs, the
// drawing ones included, as quillbox-draw does.

#include "app/cli/commandline.h"
#include "app/cli/drawingcommands.h"
#include "app/settings/options.h"
#include "app/settings/startup.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

namespace {

int runWindow(const QStringList &arguments)
{
    const QString missing = MissingLanguagesFolderMessage();
    if (!missing.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillbox"), missing);
        return ExitFailed;
    }
    LoadUILanguages();
    TMainF window;
    TMainF::ApplyLanguage(Options().UILanguageID);
    window.FillLanguageMenu();
    window.show();
    // The packages named on the command line: the first opens, the window says when it cannot
    // and names the others.
    window.OpenFromCommandLine(WindowCallPackages(arguments));
    const int status = QApplication::exec();
    SaveProgramSettings();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = RawArguments(argc, argv);
    if (!IsWindowCall(arguments)) {
        UseDrawingCommands();
        return ConsoleMain(argc, argv, MakeDrawingApplication);
    }
    if (const QString missing = MissingDisplayLine(); !missing.isEmpty()) {
        QTextStream(stderr) << missing;
        return ExitFailed;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillbox"));
    InitializeModule(QCoreApplication::applicationDirPath());
    // Only the window keeps settings and working copies from the start.
    PrepareTempFolder();
    LoadProgramSettings(TRunKind::Window);
    const int status = runWindow(arguments);
    ShutDown();
    return status;
}
