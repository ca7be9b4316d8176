// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/legacy/legacydocument.h"

#include "app/document/formatcheck.h"
#include "app/legacy/legacyverbs.h"
#include "base/dataprogress.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/regularfile.h"
#include "base/safefolder.h"
#include "base/savefile.h"
#include "base/stream.h"
#include "base/uidtext.h"
#include "legacy/legacydata.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"

#include <QFileInfo>

namespace {

// Where each component is embedded: the package whose record holds it.
const TLegacyPackage *containerOf(const TLegacyPackage &top, const TLegacyPackage &component)
{
    for (const TLegacyPackage *package : LegacyComponents(top))
        for (const TLegacyRecord &record : package->records)
            for (const auto &inner : record.components)
                if (inner.get() == &component)
                    return package;
    return nullptr;
}

} // namespace

TLegacyDocument::TLegacyDocument() = default;
TLegacyDocument::~TLegacyDocument() = default;

void TLegacyDocument::Open(const QString &path)
{
    auto file = std::make_unique<QFile>();
    OpenForReading(*file, path);
    if (CheckedPackageFormat(*file, path) != TPackageFormat::Legacy)
        throwError(QStringLiteral("The file is no package of the older SIS format"));
    std::unique_ptr<TLegacyPackage> package = TLegacyPackage::Read(*file);
    Close();
    m_file = std::move(file);
    m_package = std::move(package);
    m_path = QFileInfo(path).absoluteFilePath();
    m_components = LegacyComponents(*m_package);
    m_selected = 0;
}

void TLegacyDocument::Close()
{
    m_components.clear();
    m_selected = -1;
    m_package.reset();
    m_file.reset();
    m_path.clear();
}

const TLegacyPackage *TLegacyDocument::Component(int index) const
{
    return index >= 0 && index < m_components.size() ? m_components.at(index) : nullptr;
}

int TLegacyDocument::Depth(int index) const
{
    int depth = 0;
    for (const TLegacyPackage *c = Component(index); c && m_package && c != m_package.get(); ++depth)
        c = containerOf(*m_package, *c);
    return depth;
}

QString TLegacyDocument::ComponentName(int index) const
{
    const TLegacyPackage *component = Component(index);
    if (!component)
        return {};
    const QString name = component->Name();
    return name.isEmpty() ? QStringLiteral("Package(%1)").arg(index) : name;
}

void TLegacyDocument::SelectComponent(int index)
{
    m_selected = Component(index) ? index : -1;
}

QList<TLegacySummaryField> TLegacyDocument::Summary(int index) const
{
    const TLegacyPackage *component = Component(index);
    return component ? LegacyComponentSummary(*component) : QList<TLegacySummaryField>();
}

QList<QByteArray> TLegacyDocument::Certificates(int index) const
{
    const TLegacyPackage *component = Component(index);
    return component && component->certificates ? component->certificates->certificates : QList<QByteArray>();
}

QList<TLegacyListedFile> TLegacyDocument::Files(int index, bool withSubcomponents) const
{
    QList<TLegacyListedFile> files;
    const TLegacyPackage *component = Component(index);
    if (!component)
        return files;
    // The components below this one follow it in the depth-first list, up to the next one that
    // lies no deeper than it.
    const int depth = Depth(index);
    for (int i = index; i < m_components.size(); ++i) {
        if (i > index && (!withSubcomponents || Depth(i) <= depth))
            break;
        for (const TLegacyFileRow &row : LegacyFileRows(*m_components.at(i)))
            files << TLegacyListedFile { i, row };
    }
    return files;
}

QString TLegacyDocument::PkgText(int index) const
{
    return m_package && Component(index) ? LegacyPkgText(*m_package, index) : QString();
}

bool TLegacyDocument::HasFileData() const
{
    for (const TLegacyPackage *component : m_components)
        for (const TLegacyRecord &record : component->records)
            if (record.IsFile() && record.fileType != LegacyFileType::Null)
                for (const TLegacyData &data : record.data)
                    if (data.present)
                        return true;
    return false;
}

TLegacyExtractResult TLegacyDocument::ExtractComponent(
    int index, const QString &folder, const TLegacyExtractOptions &options, TDataProgress *progress) const
{
    const TLegacyPackage *component = Component(index);
    if (!component)
        return {};
    TSafeFolder target(folder);
    return ExtractLegacyPackage(*component, target, options, progress);
}

QString TLegacyDocument::ExtractComponentAsPackage(int index, const QString &folder) const
{
    const TLegacyPackage *component = Component(index);
    const TLegacyPackage *container = component && m_package ? containerOf(*m_package, *component) : nullptr;
    if (!container)
        throwError(QStringLiteral("Only an embedded package can be extracted as a package file"));
    for (const TLegacyRecord &record : container->records)
        for (int slot = 0; slot < int(record.components.size()); ++slot) {
            if (record.components[size_t(slot)].get() != component)
                continue;
            const QString shown = LegacyDisplayName(*container, record, slot);
            QString name = QFileInfo(HostRelativePath(SanitisePath(shown))).fileName();
            if (name.isEmpty())
                name = SafeComponent(component->Name()) + QStringLiteral(".sis");
            TSafeFolder target(folder);
            std::unique_ptr<TSafeFile> out = target.Create(name);
            try {
                ReadLegacyData(*container, record.data[slot], shown,
                    [&](QByteArrayView piece) { le::writeBytes(out->Device(), piece); });
                out->Commit();
            } catch (const QuillboxError &error) {
                throwError(out->Failure(error.message()));
            }
            return target.Root() + name;
        }
    return {};
}

void TLegacyDocument::ReadFile(
    const TLegacyListedFile &file, const std::function<void(QByteArrayView)> &sink) const
{
    const TLegacyPackage *component = Component(file.component);
    if (!component || !file.row.record || file.row.slot >= file.row.record->data.size())
        throwError(LegacyAbsentMessage(file.row.target));
    ReadLegacyData(*component, file.row.record->data[file.row.slot], file.row.target, sink);
}

QString TLegacyDocument::OwnFileName(const TLegacyListedFile &file)
{
    const QString name = QFileInfo(HostRelativePath(SanitisePath(file.row.target))).fileName();
    return name.isEmpty() ? QStringLiteral("file") : name;
}

QStringList TLegacyDocument::ExtractFiles(const QList<TLegacyListedFile> &files, const QString &folder,
    QStringList &failures, TDataProgress *progress) const
{
    TSafeFolder target(folder);
    qint64 total = 0;
    for (const TLegacyListedFile &file : files)
        total += file.HasData() ? file.row.size : 0;
    if (progress)
        progress->Started(QStringLiteral("Extracting"), total);
    TNameSet names;
    QStringList written;
    qint64 done = 0;
    for (const TLegacyListedFile &file : files) {
        if (!file.HasData())
            continue;
        const QString name
            = names.Take(OwnFileName(file), quint32(file.component), quint32(file.row.record->storedIndex));
        std::unique_ptr<TSafeFile> out;
        try {
            out = target.Create(name);
            ReadFile(file, [&](QByteArrayView piece) { le::writeBytes(out->Device(), piece); });
            out->Commit();
            written << target.Root() + name;
        } catch (const QuillboxError &error) {
            failures << (out ? out->Failure(error.message()) : error.message());
        }
        done += file.row.size;
        if (progress)
            progress->Progressed(done);
    }
    if (progress)
        progress->Finished();
    return written;
}

void TLegacyDocument::ExtractFile(const TLegacyListedFile &file, const QString &path) const
{
    SaveFile(path,
        [&](QIODevice &out) { ReadFile(file, [&](QByteArrayView piece) { le::writeBytes(out, piece); }); });
}

TFolderFacts LegacyFolderFacts(const TLegacyPackage &package)
{
    return TFolderFacts { package.Name(), package.header.uid1, package.header.major, package.header.minor,
        package.header.variant };
}

QString LegacyNoDigestMessage()
{
    return QStringLiteral("Packages of the older SIS format keep no digest of their files");
}
