#include "app/packagefiles.h"

#include "app/packageopen.h"
#include "base/error.h"
#include "sis/ngagefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

QByteArray jsonText(const QJsonObject &object, bool compact)
{
    return QJsonDocument(object).toJson(compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}

} // namespace

QString FileErrorLine(const QString &path, const QString &message)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Every message contains the empty string, so without this test an empty path would count as
    // named already.
    if (!path.isEmpty()
        && (message.contains(path) || message.contains(absolute)
            || message.contains(QDir::toNativeSeparators(path))))
        return QStringLiteral("quillbox: %1\n").arg(message);
    return QStringLiteral("quillbox: %1: %2\n").arg(path, message);
}

TFileListArguments ParseFileList(const QStringList &args)
{
    TFileListArguments call;
    for (const QString &arg : args) {
        // A second --json fails this test and falls to the next one, which refuses it like an
        // unknown option.
        if (arg == QLatin1String("--json") && !call.json)
            call.json = true;
        else if (arg.startsWith(u'-') || arg.isEmpty())
            return {};
        else
            call.files << arg;
    }
    call.valid = !call.files.isEmpty();
    return call;
}

QList<TSISFile *> FilePackages(TSISFile &file)
{
    QList<TSISFile *> packages { &file };
    if (auto *ngage = dynamic_cast<TNGageFile *>(&file); ngage && ngage->GamePackage())
        packages << ngage->GamePackage();
    return packages;
}

QString NGagePackageRole(int index)
{
    return index == 0 ? QStringLiteral("meta-data") : QStringLiteral("game");
}

int ReportFiles(const TFileListArguments &call, CommandIo &io, const TFileReporter &report)
{
    const bool several = call.files.size() > 1;
    bool ok = true;
    if (call.json && several)
        io.out << "[\n";
    for (qsizetype i = 0; i < call.files.size(); ++i) {
        const QString &path = call.files.at(i);
        TFileReport result;
        try {
            QFile file;
            std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
            result = report(*package, path);
        } catch (const QuillboxError &error) {
            io.err << FileErrorLine(path, error.message());
            result.ok = false;
            result.json = QJsonObject { { QStringLiteral("file"), path },
                { QStringLiteral("error"), error.message() } };
            result.text.clear();
        }
        ok = ok && result.ok;
        if (call.json) {
            io.out << jsonText(result.json, several);
            if (several && i + 1 < call.files.size())
                io.out << ",\n";
            else if (several)
                io.out << '\n';
        } else if (!result.text.isEmpty()) {
            if (several)
                io.out << (i > 0 ? "\n" : "") << "File: " << path << '\n';
            io.out << result.text;
        }
        io.out.flush();
    }
    if (call.json && several)
        io.out << "]\n";
    return ok ? ExitOk : ExitFailed;
}

int RunFileListVerb(const Command &verb, const QStringList &args, CommandIo &io, const TFormReporter &report)
{
    const TFileListArguments call = ParseFileList(args);
    if (!call.valid) {
        io.err << UsageLine(verb);
        return ExitUsage;
    }
    return ReportFiles(
        call, io, [&](TSISFile &package, const QString &path) { return report(package, path, call.json); });
}
