// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batch.h"

#include "app/cli/batchfolders.h"
#include "app/cli/packagefiles.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "base/terminaltext.h"
#include "base/workers.h"
#include "pkg/generator.h"
#include "sis/extract.h"
#include "sis/extractnames.h"
#include "sis/extractplan.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <mutex>

namespace {

bool liesInside(TSISController *controller, TSISController *outer)
{
    for (TSISController *c = controller; c; c = c->ParentController())
        if (c == outer)
            return true;
    return false;
}

struct PlannedScript
{
    TSISController *controller;
    TSISFile *package;
    QString path;
};

// Everything ExtractAll writes, named once: the files and package files of the package (and of
// the game package of an N-Gage file), then the package file of every embedded component a
// script names, then the scripts.
struct BatchPlan
{
    TExtractionPlan plan;
    std::vector<PlannedScript> scripts;
};

// The controllers WritePkgScripts writes a script for.
QList<TSISController *> scriptedControllers(TSISFile &package, const TSISDataExtractStruct &settings)
{
    QList<TSISController *> result;
    if (settings.AsPackage)
        return result;
    TSISController &top = package.Contents().Controller();
    TSISController *chosen = top.FindByDataIndex(settings.dataIndex);
    const int units = std::max(package.Contents().Data().UnitCount(), 1);
    for (int i = 0; i < units; ++i) {
        TSISController *controller = top.FindByDataIndex(quint32(i));
        if (!controller)
            continue;
        if (quint32(i) == settings.dataIndex
            || (!settings.EmbeddedAsPackages && chosen && liesInside(controller, chosen)))
            result << controller;
    }
    return result;
}

void planScripts(BatchPlan &batch, TSISFile &package, const TSISDataExtractStruct &settings)
{
    for (TSISController *controller : scriptedControllers(package, settings)) {
        // A script names a package file for each embedded component: --build needs it beside.
        for (TSISController *embedded : controller->EmbeddedControllers())
            batch.plan.AddPackageFile(*embedded);
        batch.scripts.push_back({ controller, &package, {} });
    }
}

BatchPlan planFor(TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg)
{
    BatchPlan batch;
    if (TSISController *chosen = package.Contents().Controller().FindByDataIndex(settings.dataIndex))
        batch.plan.AddController(*chosen, settings);
    auto *ngage = dynamic_cast<TNGageFile *>(&package);
    TSISFile *game = ngage ? ngage->GamePackage() : nullptr;
    TSISDataExtractStruct gameSettings;
    if (game && settings.dataIndex == 0 && !settings.AsPackage) {
        gameSettings.AsPackage = settings.EmbeddedAsPackages;
        gameSettings.Subfolders = settings.Subfolders;
        TSISController &gameTop = game->Contents().Controller();
        const bool ownFolder = settings.Subfolders && !settings.EmbeddedAsPackages;
        batch.plan.AddController(
            gameTop, gameSettings, ownFolder ? SafeComponent(gameTop.PackageName()) + u'/' : QString());
    }
    if (!writePkg)
        return batch;
    planScripts(batch, package, settings);
    // The game package's scripts only where its files were extracted, or they name nothing there.
    if (game && settings.dataIndex == 0 && !settings.AsPackage)
        planScripts(batch, *game, gameSettings);
    for (PlannedScript &script : batch.scripts)
        script.path = batch.plan.AddScript(*script.controller);
    return batch;
}

QStringList writeScripts(const BatchPlan &batch, TExtractionTarget &target, QStringList &failures)
{
    QStringList written;
    for (const PlannedScript &script : batch.scripts) {
        TPkgGeneratorSettings generator;
        generator.StubPackage = HasNoFileData(*script.package);
        generator.Plan = &batch.plan;
        std::unique_ptr<TSafeFile> file;
        try {
            file = target.Folder().Create(target.Base() + script.path);
            const QByteArray bytes = GeneratePkgText(*script.controller, generator).toUtf8();
            if (file->Device().write(bytes) != bytes.size())
                throwError(kWriteErrorMessage);
            file->Commit();
            written << target.Folder().Root() + target.Base() + script.path;
        } catch (const QuillboxError &error) {
            failures << (file ? file->Failure(error.message()) : error.message());
        }
    }
    return written;
}

// "quillbox: PATH: message" for standard error, the package's texts in it shown, not obeyed.
QString errorLine(const QString &path, const QString &message)
{
    return QStringLiteral("quillbox: %1: %2\n").arg(TerminalText(path), TerminalMessage(message));
}

// What extracting one package of a batch printed and found.
struct BatchOutcome
{
    QStringList lines; // for standard error, in order
    QString file;
    QString folder;
    QStringList errors; // empty: extracted
};

void extractOne(const QString &path, const BatchArguments &parsed, const QString &format, int threads,
    TBatchFolderTurn &turn, BatchOutcome &outcome, const std::function<void(const QString &)> &say)
{
    try {
        QFile file;
        std::unique_ptr<TSISFile> package = OpenPackageReadOnly(path, file);
        TSISDataExtractStruct settings;
        settings.EmbeddedAsPackages = parsed.embeddedAsPackages;
        settings.Subfolders = parsed.subfolders;
        settings.root = parsed.destination;
        const QString folder = turn.Take(path, ExpandFolderFormat(format, path, *package));
        settings.path = WithTrailingSlash(parsed.destination + folder);
        say(QStringLiteral("Extracting %1 into %2\n").arg(TerminalText(path), TerminalText(settings.path)));
        outcome.folder = settings.path;
        ExtractAll(*package, settings, parsed.writePkg, threads);
    } catch (const TExtractionFailed &failure) {
        for (const QString &message : failure.Failures())
            say(errorLine(path, message));
        outcome.errors = failure.Failures();
    } catch (const QuillboxError &error) {
        say(errorLine(path, error.message()));
        outcome.errors = QStringList { error.message() };
    }
}

} // namespace

QString ExpandFolderFormat(const QString &format, const QString &packageFileName, TSISFile &package)
{
    if (format.isEmpty())
        return {};
    // Every character a file name cannot hold goes, "/" among them; "\" names a sub-folder.
    QString folder = format;
    for (int at = FirstInvalidChar(folder); at > 0; at = FirstInvalidChar(folder))
        folder.remove(at - 1, 1);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    TSISController &top = package.Contents().Controller();
    const TSISVersion &version = top.Info.Version;
    const QString fileName = QFileInfo(packageFileName).completeBaseName();
    const QList<QPair<QString, QString>> placeholders = {
        { QStringLiteral("%filename%"), fileName },
        { QStringLiteral("%pkgname%"), SafeComponent(top.PackageName()) },
        { QStringLiteral("%uid%"), QString::asprintf("0x%.8X", package.UID3()) },
        { QStringLiteral("%pkgver%"),
            QString::asprintf("%d.%.2d(%d)", version.Major, version.Minor, version.Build) },
    };
    for (const auto &placeholder : placeholders) {
        const qsizetype at = folder.indexOf(placeholder.first);
        if (at >= 0)
            folder.replace(at, placeholder.first.size(), placeholder.second);
    }
    // The package folder always lies below the destination, and there always is one.
    QStringList parts;
    for (const QString &part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts << part;
    return parts.isEmpty() ? SafeComponent(fileName) : parts.join(QLatin1Char('/'));
}

void ExtractAll(TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg, int threads)
{
    TExtractionTarget target(settings);
    const BatchPlan batch = planFor(package, settings, writePkg);
    QStringList failures;
    RunExtraction(batch.plan, target.Folder(), target.Base(), package.Contents().Progress, failures, threads);
    // A script describes the folder only when every file it names was written: after a failure
    // the script of an earlier extraction stays, naming the files that one wrote.
    if (failures.isEmpty())
        writeScripts(batch, target, failures);
    else
        for (const PlannedScript &script : batch.scripts)
            failures << QStringLiteral("The PKG script \"%1\" was not written: not every file was extracted")
                            .arg(target.Folder().Root() + target.Base() + script.path);
    if (!failures.isEmpty())
        throw TExtractionFailed(failures);
}

QStringList WritePkgScripts(TSISFile &package, const TSISDataExtractStruct &settings)
{
    TExtractionTarget target(settings);
    const BatchPlan batch = planFor(package, settings, true);
    QStringList failures;
    const QStringList written = writeScripts(batch, target, failures);
    if (!failures.isEmpty())
        throw TExtractionFailed(failures);
    return written;
}

int RunBatch(
    const QStringList &arguments, const QString &currentFolder, const QString &folderFormat, CommandIo &io)
{
    const BatchArguments parsed = ParseBatchArguments(arguments, currentFolder);
    for (const QString &problem : parsed.problems)
        io.err << "quillbox: " << problem << '\n';
    if (!parsed.error.isEmpty()) {
        io.err << "quillbox: " << parsed.error << "\n\n" << UsageText();
        return ExitUsage;
    }
    if (parsed.threads >= 0)
        SetWorkerThreads(parsed.threads);
    int failed = int(parsed.problems.size());
    int extracted = 0;
    // --json: {"file", "folder", "extracted", "errors"} per package, written when all are done.
    QList<QJsonObject> summary;
    auto report = [&](const QString &file, const QString &folder, const QStringList &errors) {
        if (parsed.json)
            summary.append({ { QStringLiteral("file"), file }, { QStringLiteral("folder"), folder },
                { QStringLiteral("extracted"), errors.isEmpty() },
                { QStringLiteral("errors"), QJsonArray::fromStringList(errors) } });
    };
    for (const QString &problem : parsed.problems)
        report(problem.section(QStringLiteral(": "), 0, 0), QString(),
            { problem.section(QStringLiteral(": "), 1) });
    // An empty format would ask for a folder in the window; without one the file name serves.
    const QString format = folderFormat.isEmpty() ? QStringLiteral("%filename%") : folderFormat;
    // Names that find nothing are reported where they stand among the packages.
    struct Item
    {
        QString name;
        QString path; // empty: the name found no package
    };
    std::vector<Item> items;
    for (const QString &name : parsed.names) {
        const QStringList files = ExpandBatchName(name);
        if (files.isEmpty())
            items.push_back({ name, {} });
        for (const QString &path : files)
            items.push_back({ name, path });
    }
    // Packages go in parallel, each on its share of the threads; what each prints is held back
    // and printed in the order of the packages, as one thread would.
    const int threads = WorkerThreads();
    const int packageThreads = std::max(1, std::min<int>(threads, int(items.size())));
    const int fileThreads = std::max(1, threads / packageThreads);
    std::vector<BatchOutcome> outcomes(items.size());
    TBatchFolders folders;
    std::mutex outcomeLock;
    std::vector<qsizetype> printed(items.size(), 0);
    const auto print = [&](int i) {
        const std::lock_guard<std::mutex> guard(outcomeLock);
        const QStringList &lines = outcomes[size_t(i)].lines;
        for (; printed[size_t(i)] < lines.size(); ++printed[size_t(i)])
            io.err << lines.at(printed[size_t(i)]);
        io.err.flush();
    };
    RunInOrder(
        int(items.size()),
        [&](int i) {
            const Item &item = items[size_t(i)];
            BatchOutcome &outcome = outcomes[size_t(i)];
            TBatchFolderTurn turn(folders, i);
            const auto say = [&](const QString &line) {
                const std::lock_guard<std::mutex> guard(outcomeLock);
                outcome.lines << line;
            };
            if (item.path.isEmpty()) {
                say(errorLine(QDir::toNativeSeparators(item.name), QStringLiteral("no package files found")));
                outcome.file = item.name;
                outcome.errors = QStringList { QStringLiteral("no package files found") };
                return;
            }
            outcome.file = item.path;
            extractOne(item.path, parsed, format, fileThreads, turn, outcome, say);
        },
        [&](int i, std::exception_ptr error) {
            if (error)
                std::rethrow_exception(error);
            print(i);
            const BatchOutcome &outcome = outcomes[size_t(i)];
            report(outcome.file, outcome.folder, outcome.errors);
            if (outcome.errors.isEmpty())
                ++extracted;
            else
                ++failed;
        },
        print, packageThreads);
    if (parsed.json) {
        TJsonReportWriter json(io.out, summary.size() != 1);
        for (const QJsonObject &object : summary)
            json.Add(object);
        json.Finish();
    }
    if (extracted == 0 && failed == 0)
        return ExitUsage;
    return failed == 0 ? ExitOk : ExitFailed;
}
