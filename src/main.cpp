// Entry point: start-up and settings first; then a console verb or batch extraction without a
// display, or the main window.

#include "app/batchargs.h"
#include "app/command.h"
#include "app/folders.h"
#include "app/options.h"
#include "app/startup.h"
#include "ui/mainwindow.h"

#include <QApplication>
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
    if (command) {
        CommandIo io { out, err };
        return command->execute(arguments.mid(2), io);
    }
    // Batch extraction arrives with its engine; until then say so instead of doing nothing.
    err << "Batch extraction is not available in this version of Quillbox.\n"
           "Usage: quillbox -x [-xcsis] [-xcsd] [-nopkg] PACKAGE|FOLDER|MASK... [-d FOLDER]\n";
    return ExitUsage;
}

int runWindow()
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
    const int status = app->inherits("QApplication") ? runWindow() : runConsole(command, arguments);
    ShutDown();
    return status;
}
