#include "app/buildcommand.h"

#include "app/folders.h"
#include "app/options.h"
#include "base/error.h"
#include "pkg/builder.h"
#include "pkg/parser.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The two working files of the data rebuild, as the main window keeps for an open package.
QString workFileTemplate()
{
    const QString folder = AppFolders().TempFolder;
    const QString base = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::tempPath() + u'/';
    return QDir(base).filePath(QStringLiteral("build-XXXXXX.tmp"));
}

void openWorkFile(QTemporaryFile &file)
{
    file.setFileTemplate(workFileTemplate());
    if (!file.open())
        throwError(QStringLiteral("Cannot create a working file. %1").arg(file.errorString()));
}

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

void BuildPackageFile(const QString &script, const QString &output, bool allowDuplicateFiles)
{
    const TPkgScript parsed = TPkgParser().ParseFile(script);
    QTemporaryFile workA;
    QTemporaryFile workB;
    openWorkFile(workA);
    openWorkFile(workB);
    TSISFile package;
    package.AttachStreams(&workA, &workB);
    package.Contents().KeepDuplicates = KeepDuplicatesFor(parsed, allowDuplicateFiles);
    BuildPackage(parsed, package);
    package.SaveToFile(output);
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
        io.err << "quillbox: usage: quillbox " << name() << ' ' << arguments() << '\n';
        return ExitUsage;
    }
    try {
        BuildPackageFile(call.script, call.output, Options().AllowDuplicateFiles);
    } catch (const QuillboxError &error) {
        io.err << "quillbox: " << call.script << ": " << error.message() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}
