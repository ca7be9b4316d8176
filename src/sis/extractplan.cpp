// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/extractplan.h"

#include "base/error.h"
#include "base/positionalread.h"
#include "base/safefolder.h"
#include "base/stream.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/extract.h"

#include <algorithm>
#include <numeric>

namespace {

// The size serves progress and the choice of threads. A missing contents object, a missing data
// unit or an index beyond the unit counts as 0 bytes, so planning goes on.
quint64 storedBytesOf(TSISController &controller, quint32 fileIndex)
{
    TSISPackageContents *contents = controller.OwningContents();
    TSISDataUnit *unit = contents ? contents->UnitOf(controller) : nullptr;
    return unit && fileIndex < quint32(unit->Count()) ? unit->FileData(int(fileIndex)).StoredLength() : 0;
}

void note(QStringList &failures, const QString &message)
{
    if (!failures.contains(message))
        failures << message;
}

} // namespace

void TExtractionPlan::AddController(
    TSISController &controller, const TSISDataExtractStruct &settings, const QString &folder)
{
    // Written as a package, the controller becomes one file, and neither its blocks nor its
    // embedded controllers are walked.
    if (settings.AsPackage) {
        AddPackageFile(controller, folder);
        return;
    }
    // File indexes belong to one controller, so each controller starts with its own empty set,
    // shared by all its blocks.
    QSet<quint32> indexes;
    addBlock(controller, controller.InstallBlock, folder, settings, indexes);
    // The logo is a file of the package too, though no block lists it.
    if (TSISFileDescription *logo = tree::LogoEntry(controller))
        addEntry(controller, *logo, folder, indexes);
}

void TExtractionPlan::addBlock(TSISController &controller, TSISInstallBlock &block, const QString &folder,
    const TSISDataExtractStruct &settings, QSet<quint32> &indexes)
{
    // The files of the block come before those of its branches. This order decides which entry
    // represents an index that occurs twice.
    for (int i = 0; i < block.Files.Count(); ++i)
        addEntry(controller, block.Files.Item(i), folder, indexes);
    for (TSISInstallBlock *branch : tree::ConditionalBlocks(block))
        addBlock(controller, *branch, folder, settings, indexes);
    TSISDataExtractStruct inner = settings;
    // Embedded packages written as package files go straight into the current folder, because a
    // subfolder for a single file is not wanted here.
    if (settings.EmbeddedAsPackages) {
        inner.AsPackage = true;
        inner.Subfolders = false;
    }
    // The embedded controller goes through AddController again, so its own embedded packages are
    // handled by the same settings, one folder deeper when Subfolders is set.
    for (TSISController *embedded : tree::EmbeddedControllers(block)) {
        TSISDataExtractStruct own = inner;
        own.dataIndex = embedded->AbsoluteDataIndex();
        AddController(*embedded, own,
            inner.Subfolders ? folder + SafeComponent(embedded->PackageName()) + u'/' : folder);
    }
}

void TExtractionPlan::addEntry(
    TSISController &controller, TSISFileDescription &entry, const QString &folder, QSet<quint32> &indexes)
{
    const quint32 fileIndex = entry.FileIndex;
    // File data shared by several entries is planned once, under the name of the first entry met.
    if (entry.Operation == FileOperation::Null || indexes.contains(fileIndex))
        return;
    const QString path
        = m_names.Take(folder + ExtractionHostName(entry), controller.AbsoluteDataIndex(), fileIndex);
    // Blocks are walked in the order of the index search, so the first entry planned with an
    // index is the one the search would find; the logo is looked up as the format says.
    m_files.push_back({ &controller, tree::IsLogoEntry(entry) ? nullptr : &entry, fileIndex, path,
        storedBytesOf(controller, fileIndex) });
    // The key holds the controller as well, since two controllers can both have a file index 0.
    m_fileNames.insert({ &controller, fileIndex }, path);
    indexes.insert(fileIndex);
}

void TExtractionPlan::AddPackageFile(TSISController &controller, const QString &folder)
{
    // A controller added twice keeps its first name and is written once.
    if (m_packageNames.contains(&controller))
        return;
    // The suffix is part of the name given to Take, so a second "app.sis" with data index 2
    // becomes "app(2).sis".
    const QString path
        = m_names.Take(folder + SafeComponent(controller.PackageName()) + QStringLiteral(".sis"),
            QStringLiteral("(%1)").arg(controller.AbsoluteDataIndex()));
    m_packages.push_back({ &controller, path });
    m_packageNames.insert(&controller, path);
}

QString TExtractionPlan::AddScript(TSISController &controller)
{
    // Scripts take their names from the same set as files and packages, so a script cannot get the
    // name of an extracted file. Only the name is reserved; nothing is added to the lists that
    // RunExtraction writes.
    return m_names.Take(SafeComponent(controller.PackageName()) + QStringLiteral(".pkg"),
        QStringLiteral("(%1)").arg(controller.AbsoluteDataIndex()));
}

QString TExtractionPlan::FilePath(const TSISController *controller, quint32 fileIndex) const
{
    return m_fileNames.value({ controller, fileIndex });
}

QString TExtractionPlan::PackagePath(const TSISController *controller) const
{
    return m_packageNames.value(controller);
}

quint64 TExtractionPlan::StoredBytes() const
{
    quint64 total = 0;
    for (const TPlannedFile &file : m_files)
        total = saturatingAdd(total, file.storedBytes);
    return total;
}

void TExtractionPlan::KeepOnly(const std::function<bool(const TPlannedFile &)> &keepFile,
    const std::function<bool(const TPlannedPackage &)> &keepPackage)
{
    std::erase_if(m_files, [&](const TPlannedFile &file) { return !keepFile(file); });
    std::erase_if(m_packages, [&](const TPlannedPackage &package) { return !keepPackage(package); });
}

namespace {

// Files up to this size are read with their neighbours in the package, in shared blocks of
// kSharedBlock bytes: a small file then costs its own creation and write and little else.
constexpr quint64 kSharedFile = 64 * 1024;
constexpr qint64 kSharedBlock = 256 * 1024;

// Files planned where other planned files need a folder, and those files below: which of them
// fail depends on which comes first, so they are written in plan order on the calling thread
// while the others are written on any thread.
std::vector<char> filesInPlanOrder(const TExtractionPlan &plan, const QString &base)
{
    const std::vector<TPlannedFile> &files = plan.Files();
    QSet<QString> paths;
    QSet<QString> folders;
    for (const TPlannedFile &file : files) {
        const QString path = base + file.path;
        paths.insert(path);
        for (qsizetype slash = path.indexOf(u'/'); slash >= 0; slash = path.indexOf(u'/', slash + 1))
            folders.insert(path.left(slash));
    }
    QSet<QString> clashes;
    for (const QString &path : std::as_const(paths))
        if (folders.contains(path))
            clashes.insert(path);
    std::vector<char> ordered(files.size(), 0);
    if (clashes.isEmpty())
        return ordered;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = base + files[i].path;
        for (qsizetype slash = path.size(); slash >= 0; slash = path.lastIndexOf(u'/', slash - 1)) {
            if (clashes.contains(path.left(slash))) {
                ordered[i] = 1;
                break;
            }
            if (slash == 0)
                break;
        }
    }
    return ordered;
}

// A folder takes one new name at a time (the system locks it while it adds one), so files written
// in plan order, folder after folder, keep every worker waiting on the same folder. They are
// written in lanes instead: up to kFolderLanes folders side by side, one file of each in turn, the
// next folder taking the lane of one that is done, each folder's files in plan order. The order
// does not depend on the thread count, so neither does what progress hears. Files that need plan
// order (see filesInPlanOrder) keep it all.
constexpr int kFolderLanes = 32;

std::vector<int> inFolderLanes(
    const TExtractionPlan &plan, const QString &base, const std::vector<char> &ordered)
{
    const std::vector<TPlannedFile> &files = plan.Files();
    std::vector<int> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    if (std::find(ordered.begin(), ordered.end(), 1) != ordered.end())
        return order;
    // The files of each folder, the folders in the order their first files come.
    QHash<QString, size_t> folderOf;
    std::vector<std::vector<int>> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        const QString path = base + files[i].path;
        const QString folder = path.left(std::max<qsizetype>(path.lastIndexOf(u'/'), 0));
        const auto known = folderOf.constFind(folder);
        const size_t f = known != folderOf.constEnd() ? *known : folders.size();
        if (f == folders.size()) {
            folderOf.insert(folder, f);
            folders.emplace_back();
        }
        folders[f].push_back(int(i));
    }
    if (folders.size() < 2)
        return order;
    order.clear();
    struct Lane
    {
        size_t folder;
        size_t next;
    };
    std::vector<Lane> lanes;
    size_t nextFolder = 0;
    while (order.size() < files.size()) {
        while (lanes.size() < size_t(kFolderLanes) && nextFolder < folders.size())
            lanes.push_back({ nextFolder++, 0 });
        for (Lane &lane : lanes)
            order.push_back(folders[lane.folder][lane.next++]);
        std::erase_if(lanes, [&](const Lane &lane) { return lane.next == folders[lane.folder].size(); });
    }
    return order;
}

// Runs work on every planned file, on up to `threads` threads, each file by one of them, taking
// them in `order` (a permutation of the plan; none: plan order); the calling thread reports in
// plan order: a failure into failures (each message once) and success to succeeded (when work
// said it wrote something); progress hears of the files as they end, in `order`. Files marked in
// ordered (when given) are worked on by the calling thread itself, in plan order (the order keeps
// them so). Files of a package without a source stream are passed over.
void forEachPlannedFile(const TExtractionPlan &plan, TDataProgress *progress, QStringList &failures,
    int threads, const std::function<bool(const TPlannedFile &, TPositionalSource &)> &work,
    const std::function<void(const TPlannedFile &)> &succeeded, const std::vector<char> &ordered = {},
    std::vector<int> order = {})
{
    const std::vector<TPlannedFile> &files = plan.Files();
    // Readers move forward in one place, or in as many as there are lanes: a block for each and
    // two for each thread.
    const int blockCount = (order.empty() ? 1 : kFolderLanes) + 2 * std::max(threads, 1) + 2;
    if (order.empty()) {
        order.resize(files.size());
        std::iota(order.begin(), order.end(), 0);
    }
    // One positional reader per source stream, shared by the workers; small files are read
    // through blocks they share, as many as run at once and a few.
    std::vector<std::unique_ptr<TPositionalSource>> sources;
    std::vector<TPositionalSource *> sourceOf(files.size(), nullptr);
    QHash<QIODevice *, TPositionalSource *> known;
    QHash<QIODevice *, TPositionalSource *> shared;
    for (size_t i = 0; i < files.size(); ++i) {
        TSISPackageContents *contents = files[i].controller->OwningContents();
        QIODevice *stream = contents ? contents->SourceStream() : nullptr;
        if (!stream)
            continue;
        TPositionalSource *&source = known[stream];
        if (!source) {
            sources.push_back(std::make_unique<TPositionalSource>(*stream));
            source = sources.back().get();
        }
        sourceOf[i] = source;
        if (files[i].storedBytes > kSharedFile)
            continue;
        TPositionalSource *&blocks = shared[stream];
        if (!blocks) {
            sources.push_back(std::make_unique<TSharedBlocks>(*source, kSharedBlock, blockCount));
            blocks = sources.back().get();
        }
        sourceOf[i] = blocks;
    }
    const auto inOrder = [&](size_t i) { return i < ordered.size() && ordered[i]; };
    // What each file came to, kept until every file before it in the plan is reported.
    std::vector<char> wrote(files.size(), 0);
    std::vector<char> ended(files.size(), 0);
    std::vector<QString> failed(files.size());
    size_t reported = 0;
    quint64 done = 0;
    RunInOrder(
        int(files.size()),
        [&](int k) {
            const size_t i = size_t(order[size_t(k)]);
            if (sourceOf[i] && !inOrder(i))
                wrote[i] = work(files[i], *sourceOf[i]);
        },
        [&](int k, std::exception_ptr error) {
            const size_t i = size_t(order[size_t(k)]);
            const TPlannedFile &file = files[i];
            if (sourceOf[i]) {
                try {
                    if (error)
                        std::rethrow_exception(error);
                    if (inOrder(i))
                        wrote[i] = work(file, *sourceOf[i]);
                } catch (const QuillboxError &failure) {
                    failed[i] = failure.message();
                    wrote[i] = false;
                }
            }
            ended[i] = 1;
            for (; reported < files.size() && ended[reported]; ++reported) {
                if (!failed[reported].isNull())
                    note(failures, std::exchange(failed[reported], QString()));
                if (wrote[reported] && succeeded)
                    succeeded(files[reported]);
            }
            if (!sourceOf[i])
                return;
            done = saturatingAdd(done, file.storedBytes);
            if (progress)
                progress->Progressed(ProgressBytes(done));
        },
        // Only a window needs the calling thread free; otherwise it writes files too.
        progress ? std::function<void(int)>([progress](int) { progress->Waiting(); })
                 : std::function<void(int)>(),
        threads);
}

} // namespace

void RunExtraction(const TExtractionPlan &plan, TSafeFolder &folder, const QString &base,
    TDataProgress *progress, QStringList &failures, int threads)
{
    if (progress)
        progress->Started(QStringLiteral("Extracting"), ProgressBytes(plan.StoredBytes()));
    const std::vector<char> ordered = filesInPlanOrder(plan, base);
    forEachPlannedFile(
        plan, progress, failures, threads,
        [&](const TPlannedFile &file, TPositionalSource &source) {
            return file.controller->OwningContents()->Data().WriteFile(
                source, file.controller, folder, base + file.path, file.fileIndex, file.entry);
        },
        [&](const TPlannedFile &file) {
            const TSISData &data = file.controller->OwningContents()->Data();
            if (data.OnFileExtraction) {
                TSISFileDescription *entry
                    = file.entry ? file.entry : FindFileEntry(file.controller->InstallBlock, file.fileIndex);
                data.OnFileExtraction(entry, folder.Root() + base + file.path);
            }
        },
        ordered, inFolderLanes(plan, base, ordered));
    for (const TPlannedPackage &package : plan.Packages()) {
        TSISPackageContents *contents = package.controller->OwningContents();
        if (!contents)
            continue;
        std::unique_ptr<TSafeFile> out;
        try {
            out = folder.Create(base + package.path);
            contents->WriteAsPackage(*package.controller, out->Device());
            out->Commit();
        } catch (const QuillboxError &error) {
            const QString message = out ? out->Failure(error.message()) : error.message();
            // Damage names the file inside; the package file it kept from being written is named
            // too, since no file of that component is extracted on its own.
            note(failures,
                out && message == error.message() ? out->Path() + QStringLiteral(": ") + message : message);
        }
    }
    if (progress)
        progress->Finished();
}

QStringList CheckPlannedData(const TExtractionPlan &plan, TDataProgress *progress, int threads)
{
    if (progress)
        progress->Started(QStringLiteral("Checking"), ProgressBytes(plan.StoredBytes()));
    QStringList failures;
    forEachPlannedFile(plan, progress, failures, threads,
        [](const TPlannedFile &file, TPositionalSource &source) {
            file.controller->OwningContents()->Data().CheckFile(
                source, *file.controller, file.fileIndex, file.entry);
            return false;
        },
        {});
    if (progress)
        progress->Finished();
    return failures;
}
