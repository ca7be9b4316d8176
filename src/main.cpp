// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Entry point: start-up and settings first; then a console verb or batch extraction without a
// display, or the main window.

#include "app/cli/batch.h"
#include "app/cli/batchargs.h"
#include "app/cli/command.h"
#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "app/settings/startup.h"
#include "ui/main/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTextStream>
#include <memory>

namespace {

QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void startUp()
{
    InitializeModule(QCoreApplication::applicationDirPath());
    LoadProgramSettings();
}

int runConsole(Command *command, const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandIo io { out, err };
    if (command)
        return command->execute(arguments.mid(2), io);
    return RunBatch(arguments, QDir::currentPath(), Options().ExtractionDirFormat, io);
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
    if (arguments.size() > 1 && !arguments.at(1).startsWith(u'-'))
        window.OpenPackage(QDir::current().absoluteFilePath(arguments.at(1)));
    const int status = QApplication::exec();
    SaveProgramSettings();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = rawArguments(argc, argv);
    Command *command = FindCommand(arguments);
    std::unique_ptr<QCoreApplication> app;
    if (command || IsBatchMode(arguments))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillbox"));
    startUp();
    const int status = app->inherits("QApplication") ? runWindow(arguments) : runConsole(command, arguments);
    ShutDown();
    return status;
}
