// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/extract.h"

#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/extractnames.h"

// Derives the names that entries are extracted under and finds entries by file index.
// ExtractionName picks the device-side name, which ExtractionHostName turns into a relative host
// path. The searches share one walk of the block tree, skip null entries, let the first match win
// and turn to the logo last, so a single lookup and the table for a whole controller agree.
QString ExtractionName(const TSISFileDescription &entry)
{
    const quint32 operation = entry.Operation;
    if (operation == FileOperation::Null)
        return {};
    const QString &target = entry.Target.Text;
    if (!target.isEmpty()) {
        const int language = tree::BlockLanguage(entry);
        // Language 0 counts as a language; only a negative result leaves the target unchanged.
        return language >= 0 ? LanguageFileName(target, language) : target;
    }
    TSISController *controller = OwningController(entry);
    // File indexes start again in each controller, so the name carries both numbers: file 2 of the
    // controller with data index 1 becomes Text(1-2).txt.
    const quint32 dataIndex = controller ? controller->AbsoluteDataIndex() : 0;
    const quint32 fileIndex = entry.FileIndex;
    if (operation == FileOperation::Text)
        return QString::asprintf("Text(%u-%u).txt", dataIndex, fileIndex);
    if (tree::IsLogoEntry(entry)) {
        const bool mbm = entry.MimeType.Text.toLower() == QStringLiteral("image/x-mbm");
        return QString::asprintf("Logo(%u-%u)", dataIndex, fileIndex)
            + (mbm ? QStringLiteral(".mbm") : QString());
    }
    // This name holds no index, so it is not unique by itself.
    return QStringLiteral("file");
}

QString ExtractionHostName(const TSISFileDescription &entry)
{
    const QString name = ExtractionName(entry);
    // Tested before sanitising, so that a null entry stays empty instead of getting the fallback
    // name below.
    if (name.isEmpty())
        return {};
    const QString host = HostRelativePath(SanitisePath(name));
    // A target made only of separators and dots still names a file inside the folder.
    return host.isEmpty() ? QStringLiteral("file") : host;
}

QString EntryLabel(const TSISFileDescription &entry)
{
    return entry.Target.Text.isEmpty() ? ExtractionName(entry) : entry.Target.Text;
}

TSISFileDescription *FindFileEntry(TSISInstallBlock &block, quint32 fileIndex)
{
    for (TSISFileDescription *entry : tree::BlockEntries(block)) {
        if (entry->FileIndex == fileIndex && entry->Operation != FileOperation::Null)
            return entry;
    }
    return nullptr;
}

TSISFileDescription *FindEntryByIndex(TSISController &controller, quint32 fileIndex)
{
    if (TSISFileDescription *entry = FindFileEntry(controller.InstallBlock, fileIndex))
        return entry;
    // Tried last, so a block entry with the same index hides the logo.
    TSISFileDescription *logo = tree::LogoEntry(controller);
    return logo && logo->FileIndex == fileIndex ? logo : nullptr;
}

QHash<quint32, TSISFileDescription *> EntriesByIndex(TSISController *controller)
{
    QHash<quint32, TSISFileDescription *> entries;
    if (!controller)
        return entries;
    for (TSISFileDescription *entry : tree::BlockEntries(controller->InstallBlock)) {
        // QHash::insert replaces an existing value, so without the contains test the last entry of
        // a shared index would win.
        if (entry->Operation != FileOperation::Null && !entries.contains(entry->FileIndex))
            entries.insert(entry->FileIndex, entry);
    }
    if (TSISFileDescription *logo = tree::LogoEntry(*controller); logo && !entries.contains(logo->FileIndex))
        entries.insert(logo->FileIndex, logo);
    return entries;
}

TExtractionFailed::TExtractionFailed(const QStringList &failures)
    : QuillboxError(failures.join(u'\n'))
    , m_failures(failures)
{
}
