// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/batch.h"

#include "app/cli/packagefiles.h"
#include "app/cli/targetpattern.h"
#include "base/error.h"
#include "pkg/generator.h"
#include "sis/extract.h"
#include "sis/extractnames.h"
#include "sis/extractplan.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QFileInfo>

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

// The game package of an N-Gage file is extracted when the whole meta-data package is.
TSISFile *extractedGame(TSISFile &package, const TSISDataExtractStruct &settings)
{
    auto *ngage = dynamic_cast<TNGageFile *>(&package);
    return ngage && settings.dataIndex == 0 && !settings.AsPackage ? ngage->GamePackage() : nullptr;
}

BatchPlan planFor(TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg)
{
    BatchPlan batch;
    if (TSISController *chosen = package.Contents().Controller().FindByDataIndex(settings.dataIndex))
        batch.plan.AddController(*chosen, settings);
    TSISFile *game = extractedGame(package, settings);
    TSISDataExtractStruct gameSettings;
    if (game) {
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
    if (game)
        planScripts(batch, *game, gameSettings);
    for (PlannedScript &script : batch.scripts)
        script.path = batch.plan.AddScript(*script.controller);
    return batch;
}

// Whether something is at the path, a link included (which is never followed, nor replaced).
bool takenPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// What a file is matched by: its target as the device names it, and the path it is extracted to.
QStringList matchedNames(const TPlannedFile &file)
{
    TSISFileDescription *entry
        = file.entry ? file.entry : FindFileEntry(file.controller->InstallBlock, file.fileIndex);
    QStringList names { file.path };
    if (entry)
        names.prepend(entry->Target.Text);
    return names;
}

// Leaves out what --include does not take and, with -k, what is already there; returns how many
// were kept as they were.
int narrowPlan(BatchPlan &batch, const QString &folder, const TExtractChoices &choices)
{
    const TTargetPatterns patterns(choices.includes);
    int kept = 0;
    const auto keep = [&](const QString &path, const QStringList &names) {
        if (!patterns.Matches(names))
            return false;
        if (choices.keepExisting && takenPath(folder + path)) {
            ++kept;
            return false;
        }
        return true;
    };
    batch.plan.KeepOnly([&](const TPlannedFile &file) { return keep(file.path, matchedNames(file)); },
        [&](const TPlannedPackage &package) { return keep(package.path, { package.path }); });
    if (choices.keepExisting)
        std::erase_if(batch.scripts, [&](const PlannedScript &script) {
            const bool taken = takenPath(folder + script.path);
            kept += taken;
            return taken;
        });
    return kept;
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

// Tells `written` of every file the extraction puts in place, for as long as it lives.
class TWrittenFiles
{
public:
    TWrittenFiles(TSISFile &package, const std::function<void(const QString &)> &written)
    {
        if (!written)
            return;
        for (TSISFile *inner : FilePackages(package)) {
            TSISData &data = inner->Contents().Data();
            m_saved.push_back({ &data, data.OnFileExtraction });
            data.OnFileExtraction = [previous = data.OnFileExtraction, written](
                                        TSISFileDescription *entry, const QString &path) {
                if (previous)
                    previous(entry, path);
                written(path);
            };
        }
    }
    ~TWrittenFiles()
    {
        for (auto &[data, event] : m_saved)
            data->OnFileExtraction = event;
    }
    TWrittenFiles(const TWrittenFiles &) = delete;
    TWrittenFiles &operator=(const TWrittenFiles &) = delete;

private:
    std::vector<std::pair<TSISData *, TFileExtractionEvent>> m_saved;
};

// The package files the extraction wrote: those no failure names.
void tellPackagesWritten(const TExtractionPlan &plan, const QString &folder, const QStringList &failures,
    const std::function<void(const QString &)> &written)
{
    for (const TPlannedPackage &package : plan.Packages()) {
        const QString path = folder + package.path;
        if (std::none_of(
                failures.begin(), failures.end(), [&](const QString &f) { return f.contains(path); }))
            written(path);
    }
}

} // namespace

QString ExpandFolderFormat(const QString &format, const QString &packageFileName, TSISFile &package)
{
    TSISController &top = package.Contents().Controller();
    const TSISVersion &version = top.Info.Version;
    return ExpandFolderFormat(format, packageFileName,
        TFolderFacts { top.PackageName(), package.UID3(), version.Major, version.Minor, version.Build });
}

QString ExpandFolderFormat(const QString &format, const QString &packageFileName, const TFolderFacts &facts)
{
    if (format.isEmpty())
        return {};
    // Every character a file name cannot hold goes, "/" among them; "\" names a sub-folder.
    QString folder = format;
    for (int at = FirstInvalidChar(folder); at > 0; at = FirstInvalidChar(folder))
        folder.remove(at - 1, 1);
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fileName = QFileInfo(packageFileName).completeBaseName();
    const QList<QPair<QString, QString>> placeholders = {
        { QStringLiteral("%filename%"), fileName },
        { QStringLiteral("%pkgname%"), SafeComponent(facts.packageName) },
        { QStringLiteral("%uid%"), QString::asprintf("0x%.8X", facts.uid) },
        { QStringLiteral("%pkgver%"),
            QString::asprintf("%lld.%.2lld(%lld)", facts.major, facts.minor, facts.build) },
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

int ExtractSelected(TSISFile &package, const TSISDataExtractStruct &settings, const TExtractChoices &choices)
{
    TExtractionTarget target(settings);
    const QString folder = target.Folder().Root() + target.Base();
    BatchPlan batch = planFor(package, settings, choices.writePkg);
    const int kept = narrowPlan(batch, folder, choices);
    if (choices.planned)
        choices.planned(qsizetype(batch.plan.Files().size() + batch.plan.Packages().size()));
    QStringList failures;
    {
        const TWrittenFiles tell(package, choices.written);
        RunExtraction(batch.plan, target.Folder(), target.Base(), package.Contents().Progress, failures,
            choices.threads);
    }
    if (choices.written)
        tellPackagesWritten(batch.plan, folder, failures, choices.written);
    // A script describes the folder only when every file it names was written: after a failure
    // the script of an earlier extraction stays, naming the files that one wrote.
    if (failures.isEmpty()) {
        const QStringList scripts = writeScripts(batch, target, failures);
        if (choices.written)
            for (const QString &script : scripts)
                choices.written(script);
    } else {
        for (const PlannedScript &script : batch.scripts)
            failures << QStringLiteral("The PKG script \"%1\" was not written: not every file was extracted")
                            .arg(folder + script.path);
    }
    if (!failures.isEmpty())
        throw TExtractionFailed(failures);
    return kept;
}

void ExtractAll(TSISFile &package, const TSISDataExtractStruct &settings, bool writePkg, int threads)
{
    TExtractChoices choices;
    choices.writePkg = writePkg;
    choices.threads = threads;
    ExtractSelected(package, settings, choices);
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
