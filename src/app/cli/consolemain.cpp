// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/consolemain.h"

#include "app/cli/commandline.h"
#include "app/cli/terminalprogress.h"
#include "app/settings/startup.h"
#include "base/error.h"

#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <unistd.h>
#include <vector>

QStringList RawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

QString MissingDisplayLine()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    return QStringLiteral("quillbox: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                          "is set); quillbox --help lists what works without one\n");
}

int ConsoleMain(int &argc, char **argv, TApplicationMaker makeApp)
{
    const QStringList arguments = RawArguments(argc, argv);
    const Command *command = FindCommand(arguments);
    QString program = command ? command->HandledBy() : QString();
    if (!command && IsWindowCall(arguments)) {
        if (const QString missing = MissingDisplayLine(); !missing.isEmpty()) {
            QTextStream(stderr) << missing;
            return ExitFailed;
        }
        program = QString::fromLatin1(kWindowProgram);
    }
    if (!program.isEmpty())
        return HandOver(program, argc, argv);

    const std::unique_ptr<QCoreApplication> app
        = makeApp ? makeApp(argc, argv, command) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillbox"));
    // A console verb writes nothing it does not need: no temporary folder (--build and --theme
    // make it when they start) and no settings file.
    InitializeModule(QCoreApplication::applicationDirPath());
    LoadProgramSettings(TRunKind::Console);
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandIo io { out, err, TTerminalProgress::StandardErrorIsTerminal() };
    const int status = RunCommandLine(arguments, io);
    out.flush();
    err.flush();
    ShutDown();
    return status;
}

int HandOver(const QString &program, int &argc, char **argv)
{
    QString path;
    {
        const QCoreApplication app(argc, argv);
        path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    }
    const QByteArray file = QFile::encodeName(path);
    // The name it was called by stays: the window's X11 class and what ps shows are quillbox's, as
    // the desktop entry expects; Qt finds the program's folder by the executable itself.
    std::vector<char *> arguments(argv, argv + argc);
    arguments.push_back(nullptr);
    ::execv(file.constData(), arguments.data());
    const int error = errno;
    QTextStream(stderr)
        << QStringLiteral("quillbox: cannot start %1: %2\n").arg(path, SystemErrorText(error));
    return ExitFailed;
}
