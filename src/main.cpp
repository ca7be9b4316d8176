// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Entry point: start-up and settings first; then the main window when the command line asks for
// it (no arguments, or one package), else a console verb, the help or a wrong call, all without a
// display.

#include "app/cli/commandline.h"
#include "app/cli/terminalprogress.h"
#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "app/settings/startup.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextStream>

namespace {

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void startUp(bool window)
{
    InitializeModule(QCoreApplication::applicationDirPath());
    // Only the window keeps settings and working copies from the start; a console verb writes
    // nothing it does not need (--build and --theme make the temporary folder when they start).
    if (window)
        PrepareTempFolder();
    LoadProgramSettings(window ? TRunKind::Window : TRunKind::Console);
}

// Qt would abort with its own words when the window has no display to go to.
bool displayMissing()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

int runConsole(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandIo io { out, err, TTerminalProgress::StandardErrorIsTerminal() };
    return RunCommandLine(arguments, io);
}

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
    // A package named on the command line opens at start.
    const QString package = WindowCallPackage(arguments);
    if (!package.isEmpty())
        window.OpenPackage(QDir::current().absoluteFilePath(package));
    const int status = QApplication::exec();
    SaveProgramSettings();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = rawArguments(argc, argv);
    const bool window = IsWindowCall(arguments);
    if (window && displayMissing()) {
        QTextStream(stderr)
            << "quillbox: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
               "is set); quillbox --help lists what works without one\n";
        return ExitFailed;
    }
    std::unique_ptr<QCoreApplication> app;
    if (window) {
        app = std::make_unique<QApplication>(argc, argv);
    } else if (const Command *command = FindCommand(arguments);
               command && command->name() == QLatin1String("--thumbnail")) {
        // Pictures are drawn with fonts and Qt Svg, which want a GUI application; file managers
        // call this where there may be no display at all.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Quillbox"));
    startUp(window);
    const int status = window ? runWindow(arguments) : runConsole(arguments);
    ShutDown();
    return status;
}
