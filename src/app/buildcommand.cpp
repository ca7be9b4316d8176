/*
 * Builds a package file from a PKG script on the command line. BuildCommand::execute has the
 * arguments checked, then BuildPackageFile loads the script into a document and saves that to the
 * output path. A wrong call prints the usage line and returns ExitUsage; a QuillboxError from the
 * build becomes an error line naming the script, and ExitFailed.
 */
#include "app/buildcommand.h"

#include "app/folders.h"
#include "app/packagedocument.h"
#include "app/packagefiles.h"
#include "base/error.h"

#include <QDir>
#include <QFileInfo>

QString ConsoleWorkFolder()
{
    const QString folder = AppFolders().TempFolder;
    // The configured folder serves only if it exists; otherwise the system's temporary folder
    // does.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::tempPath() + u'/';
}

namespace {

struct BuildArguments
{
    QString script;
    QString output;
    bool valid = false;
};

BuildArguments parseArguments(const QStringList &args)
{
    BuildArguments result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A second "-o", or one without a value, falls through to the last branch, as does a
        // second script name, and the whole call is then invalid. The word after "-o" is taken as
        // it is, even if it starts with "-".
        if (args.at(i) == QLatin1String("-o") && i + 1 < args.size() && result.output.isEmpty())
            result.output = args.at(++i);
        else if (result.script.isEmpty() && !args.at(i).startsWith(u'-'))
            result.script = args.at(i);
        else
            return {};
    }
    result.valid = !result.script.isEmpty() && !result.output.isEmpty();
    return result;
}

} // namespace

// The package is built as the window builds a new package from a script, with a notifier of its
// own: nothing else follows the flags of a build.
void BuildPackageFile(const QString &script, const QString &output)
{
    // Declared first so that it outlives the document built on it.
    TProjectNotify notify;
    TPackageDocument document(notify);
    document.SetTempFolder(ConsoleWorkFolder());
    document.NewFromScript(script);
    document.Save(output);
}

QString BuildCommand::description() const
{
    return QStringLiteral("Build a package from a PKG script; the package is written only when the "
                          "whole build succeeds.");
}

int BuildCommand::execute(const QStringList &args, CommandIo &io)
{
    const BuildArguments call = parseArguments(args);
    if (!call.valid) {
        io.err << UsageLine(*this);
        return ExitUsage;
    }
    try {
        BuildPackageFile(call.script, call.output);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(call.script, error.message());
        return ExitFailed;
    }
    return ExitOk;
}
