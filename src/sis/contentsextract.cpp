#include "base/error.h"
#include "base/savefile.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/extract.h"
#include "sis/extractnames.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>

namespace {

constexpr quint32 kOperationNull = 8;

struct ExtractionContext
{
    TSISController *controller;
    QSet<QString> names; // lower case
    QSet<quint32> fileIndexes;
    qint64 done = 0;
};

void extractEntryInto(TSISPackageContents &contents, TSISFileDescription &entry, const QString &folder,
    ExtractionContext &context)
{
    const quint32 fileIndex = entry.FileIndex;
    if (entry.Operation == kOperationNull || context.fileIndexes.contains(fileIndex))
        return;
    QString name = folder + ExtractionHostName(entry);
    if (context.names.contains(name.toLower()))
        name = IndexedName(name, context.controller->AbsoluteDataIndex(), fileIndex);
    // Blocks are walked in the order of the index search, so the first entry extracted with an
    // index is the one the search would find; the logo is looked up as the format says.
    contents.ExtractFileData(
        *context.controller, fileIndex, name, tree::IsLogoEntry(entry) ? nullptr : &entry);
    context.names.insert(name.toLower());
    context.fileIndexes.insert(fileIndex);
    const quint32 unitIndex = context.controller->AbsoluteDataIndex();
    if (contents.Progress && contents.Data().HasUnit(unitIndex)) {
        const TSISDataUnit &unit = contents.Data().Unit(int(unitIndex));
        if (fileIndex < quint32(unit.Count()))
            context.done += qint64(unit.FileData(int(fileIndex)).StoredLength());
        contents.Progress->Progressed(context.done);
    }
}

void extractBlock(TSISPackageContents &contents, TSISInstallBlock &block, const QString &folder,
    const TSISDataExtractStruct &settings, ExtractionContext &context)
{
    for (int i = 0; i < block.Files.Count(); ++i)
        extractEntryInto(contents, block.Files.Item(i), folder, context);
    for (TSISInstallBlock *branch : tree::ConditionalBlocks(block))
        extractBlock(contents, *branch, folder, settings, context);
    TSISDataExtractStruct inner = settings;
    if (settings.EmbeddedAsPackages) {
        inner.AsPackage = true;
        inner.Subfolders = false;
    }
    for (TSISController *embedded : tree::EmbeddedControllers(block)) {
        TSISDataExtractStruct own = inner;
        own.path = inner.Subfolders ? folder + SafeComponent(embedded->PackageName()) + u'/' : folder;
        own.dataIndex = embedded->AbsoluteDataIndex();
        contents.ExtractController(*embedded, own);
    }
}

} // namespace

void TSISPackageContents::ExtractFileData(
    TSISController &controller, quint32 fileIndex, const QString &path, TSISFileDescription *entry)
{
    if (m_source)
        m_data.ExtractFile(*m_source, &controller, path, fileIndex, entry);
}

void TSISPackageContents::ExtractEntry(TSISFileDescription &entry, const QString &path)
{
    if (path.isEmpty())
        return;
    if (TSISController *controller = OwningController(entry))
        ExtractFileData(*controller, entry.FileIndex, path);
}

void TSISPackageContents::ExtractPackage(const TSISDataExtractStruct &settings)
{
    TSISController *controller = m_controller->FindByDataIndex(settings.dataIndex);
    if (!controller)
        return;
    if (Progress)
        Progress->Started(QStringLiteral("Extracting"), qint64(m_data.StoredBytes()));
    ExtractController(*controller, settings);
    if (Progress)
        Progress->Finished();
}

void TSISPackageContents::ExtractController(TSISController &controller, const TSISDataExtractStruct &settings)
{
    if (controller.OwningContents() != this)
        return;
    const QString folder = WithTrailingSlash(settings.path);
    if (settings.AsPackage) {
        if (!QDir().mkpath(folder))
            throwError(FolderCreationMessage(folder));
        const QString path = folder + SafeComponent(controller.PackageName()) + QStringLiteral(".sis");
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throwError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
        WriteAsPackage(controller, file);
        if (!CommitSaveFile(file))
            throwError(kWriteErrorMessage);
        return;
    }
    ExtractionContext context { &controller, {}, {} };
    extractBlock(*this, controller.InstallBlock, folder, settings, context);
    // The logo is a file of the package too, though no block lists it.
    if (TSISFileDescription *logo = tree::LogoEntry(controller))
        extractEntryInto(*this, *logo, folder, context);
}
