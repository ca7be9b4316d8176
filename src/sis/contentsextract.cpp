// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "base/positionalread.h"
#include "base/safefolder.h"
#include "base/stream.h"
#include "base/workers.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/datastreams.h"
#include "sis/extract.h"
#include "sis/extractnames.h"
#include "sis/extractplan.h"

#include <QBuffer>
#include <QFileInfo>
#include <optional>

// Writes a package's file data into folders, or reads it through the same checks without writing.
// Whole controllers go through a TExtractionPlan, which RunExtraction or CheckPlannedData works
// off. A list of entries is named first, written by RunInOrder and reported in list order, while a
// single entry goes straight to the data's ExtractFile. Failures are gathered as messages, so one
// bad file does not stop the rest.
TExtractionTarget::TExtractionTarget(const TSISDataExtractStruct &settings)
    : m_folder(settings.root.isEmpty() ? settings.path : settings.root)
{
    // The trailing slash makes both comparisons below work on whole folder names: with Root()
    // "/out/", "/out" compares equal and "/out2" does not count as lying below it.
    const QString path = WithTrailingSlash(settings.path);
    if (!settings.root.isEmpty() && path != m_folder.Root()) {
        // The package folder lies below the chosen one; links on the way there are not followed.
        if (!path.startsWith(m_folder.Root()))
            throwError(FolderCreationMessage(settings.path));
        // With Root() "/out/" and path "/out/app/", the base is "app/".
        m_base = path.mid(m_folder.Root().size());
        m_folder.MakeFolder(m_base);
    }
}

bool TSISPackageContents::ExtractFileData(
    TSISController &controller, quint32 fileIndex, const QString &path, TSISFileDescription *entry)
{
    return m_source && m_data.ExtractFile(*m_source, &controller, path, fileIndex, entry);
}

bool TSISPackageContents::ExtractEntry(TSISFileDescription &entry, const QString &path)
{
    // An empty path, or an entry that no controller owns, gives false before any data is read.
    TSISController *controller = OwningController(entry);
    return !path.isEmpty() && controller && ExtractFileData(*controller, entry.FileIndex, path);
}

QStringList TSISPackageContents::ExtractEntries(
    const QList<TSISFileDescription *> &entries, const QString &folder, QStringList *failed)
{
    QStringList written;
    QStringList failures;
    TSafeFolder target(folder);
    quint64 total = 0;
    for (const TSISFileDescription *entry : entries)
        total = saturatingAdd(total, entry->Length);
    if (Progress)
        Progress->Started(QStringLiteral("Extracting"), ProgressBytes(total));
    // Named first, in order; then written on the workers and reported in the same order.
    struct Planned
    {
        TSISFileDescription *entry;
        TSISController *controller;
        QString name;
        bool written = false;
    };
    std::vector<Planned> planned;
    TNameSet names;
    for (TSISFileDescription *entry : entries) {
        TSISController *controller = OwningController(*entry);
        // Skipped entries appear neither in the returned paths nor among the failures.
        if (!m_source || !controller || entry->Operation == FileOperation::Null)
            continue;
        // Language variants of one target keep their language in the name (.r01, _02).
        const QString name = QFileInfo(ExtractionHostName(*entry)).fileName();
        // Names are taken here, one after the other, so the suffix a clash gets depends on the
        // order of the list and not on which worker finishes first.
        planned.push_back({ entry, controller,
            names.Take(name.isEmpty() ? QStringLiteral("file") : name, controller->AbsoluteDataIndex(),
                entry->FileIndex) });
    }
    // Without a source stream this stays empty. The loop above has then planned nothing, so the
    // worker callback that dereferences it does not run.
    std::optional<TPositionalSource> source;
    if (m_source)
        source.emplace(*m_source);
    quint64 done = 0;
    // The worker callback changes only its own element of planned, which must not grow from here
    // on. The shared lists and the byte count change only in the second callback, which gets the
    // results in list order.
    RunInOrder(
        int(planned.size()),
        [&](int i) {
            Planned &file = planned[size_t(i)];
            file.written = m_data.WriteFile(
                *source, file.controller, target, file.name, file.entry->FileIndex, file.entry);
        },
        [&](int i, std::exception_ptr error) {
            const Planned &file = planned[size_t(i)];
            if (error) {
                // Only a QuillboxError counts as the failure of one file; another kind of
                // exception leaves this callback.
                try {
                    std::rethrow_exception(error);
                } catch (const QuillboxError &failure) {
                    // The same message is listed once, so the list can be shorter than the number
                    // of files that failed.
                    if (!failures.contains(failure.message()))
                        failures << failure.message();
                }
            } else if (file.written) {
                written << target.Root() + file.name;
                if (m_data.OnFileExtraction)
                    m_data.OnFileExtraction(file.entry, target.Root() + file.name);
            }
            // A failed file counts too, so progress moves on past it.
            done = saturatingAdd(done, file.entry->Length);
            if (Progress)
                Progress->Progressed(ProgressBytes(done));
        },
        [&](int) {
            if (Progress)
                Progress->Waiting();
        });
    if (Progress)
        Progress->Finished();
    // A list handed in is replaced, not appended to, and ends up empty when all went well. Without
    // one, the exception takes the place of the returned paths, though the files already written
    // stay on disk.
    if (failed)
        *failed = failures;
    else if (!failures.isEmpty())
        throw TExtractionFailed(failures);
    return written;
}

void TSISPackageContents::ExtractPackage(const TSISDataExtractStruct &settings)
{
    if (TSISController *controller = m_controller->FindByDataIndex(settings.dataIndex))
        ExtractController(*controller, settings);
}

void TSISPackageContents::ExtractController(TSISController &controller, const TSISDataExtractStruct &settings)
{
    // A controller of another package is ignored without an error.
    if (controller.OwningContents() != this)
        return;
    // The plan comes first because constructing the target makes the folders: a plan that throws
    // leaves no new folder behind.
    TExtractionPlan plan;
    plan.AddController(controller, settings);
    TExtractionTarget target(settings);
    QStringList failures;
    RunExtraction(plan, target.Folder(), target.Base(), Progress, failures);
    if (!failures.isEmpty())
        throw TExtractionFailed(failures);
}

void TSISPackageContents::CheckEntryData(const TSISFileDescription &entry)
{
    TSISController *controller = OwningController(entry);
    if (!m_source || !controller || entry.Operation == FileOperation::Null)
        return;
    const QString label = EntryLabel(entry);
    if (const TSISFileData *data = m_data.FileDataOf(*controller, entry.FileIndex, &entry, label))
        CheckFileData(*m_source, *data, &entry, nullptr, label);
}

QStringList TSISPackageContents::CheckAllData()
{
    TExtractionPlan plan;
    // Default settings will do, since the plan is only read through and no path is used for
    // writing.
    plan.AddController(*m_controller, TSISDataExtractStruct());
    return CheckPlannedData(plan, Progress);
}
