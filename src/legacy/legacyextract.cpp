// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "legacy/legacyextract.h"

#include "base/dataprogress.h"
#include "base/error.h"
#include "base/filenames.h"
#include "base/safefolder.h"
#include "base/stream.h"
#include "legacy/legacydata.h"
#include "legacy/legacypackage.h"
#include "legacy/legacypkg.h"

namespace {

// Extraction runs in two stages: TPlanner walks the package tree and fixes the name of each
// output, then ExtractLegacyPlan writes the outputs in the plan's order. The walk is a mutual
// recursion, in which component goes through the records and embedded calls component again for an
// inner package. One name set serves the whole walk, and the scripts are named after it. The
// helpers ahead of the planner derive names from a record's destination, source and language slot.
// While writing, a failure is collected and the loop goes on, but it holds back the scripts that
// follow.
QString baseName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

// Only language files get a suffix, and an empty name stays empty so that callers can still test
// for it. A slot beyond the language list is given language 0 by value().
QString slotName(const TLegacyPackage &package, const TLegacyRecord &record, int slot, const QString &name)
{
    if (record.kind != LegacyRecordKind::LanguageFile || name.isEmpty())
        return name;
    return LanguageFileName(name, package.languages.value(slot));
}

// The device-side name of a slot, before it becomes a host path.
QString deviceName(const TLegacyPackage &package, const TLegacyRecord &record, int slot, int component)
{
    // A destination wins over the other names. Without one, a text file with stored index 3 in
    // component 0 becomes Text(0-3).txt, and other files keep the last part of their source path.
    if (!record.destination.isEmpty())
        return slotName(package, record, slot, record.destination);
    if (record.fileType == LegacyFileType::Text)
        return slotName(
            package, record, slot, QStringLiteral("Text(%1-%2).txt").arg(component).arg(record.storedIndex));
    return slotName(package, record, slot, baseName(record.source));
}

QString packageFileName(const TLegacyPackage &package, const TLegacyRecord &record, int slot)
{
    // The source may be missing or leave nothing usable as a host name. The embedded package's own
    // name then stands in, or package.sis when that package could not be read.
    QString name = HostRelativePath(baseName(record.source));
    if (name.isEmpty()) {
        const TLegacyPackage *component
            = size_t(slot) < record.components.size() ? record.components[size_t(slot)].get() : nullptr;
        name = SafeComponent(component ? component->Name() : QStringLiteral("package"))
            + QStringLiteral(".sis");
    }
    return slotName(package, record, slot, name);
}

// Builds one plan in a single walk. The component list is filled in the constructor because the
// walk looks up each package's index in it by address, so Take must be given the same top package.
class TPlanner
{
public:
    TPlanner(const TLegacyPackage &top, const TLegacyExtractOptions &options)
        : m_options(options)
    {
        m_plan.components = LegacyComponents(top);
    }

    // Can be called once, since the plan is moved out at the end. The scripts are appended after
    // the walk, which puts them behind the files and package files they name.
    TLegacyPlan Take(const TLegacyPackage &top)
    {
        component(top, QString());
        if (m_options.writePkg) {
            // Holds the components the walk entered. With embeddedAsPackages that is the top
            // package alone, so the inner packages get no script.
            for (const int index : m_scripted) {
                const QString name = SafeComponent(m_plan.components[index]->Name()) + QStringLiteral(".pkg");
                m_plan.outputs << TLegacyOutput { TLegacyOutput::Script, index, nullptr, 0,
                    m_names.Take(name, QStringLiteral("(%1)").arg(index)) };
            }
        }
        return std::move(m_plan);
    }

private:
    void component(const TLegacyPackage &package, const QString &prefix)
    {
        const int index = int(m_plan.components.indexOf(&package));
        m_scripted << index;
        // PKG order: the records from the last stored to the first.
        for (auto it = package.records.rbegin(); it != package.records.rend(); ++it) {
            const TLegacyRecord &record = *it;
            if (!record.IsFile())
                continue;
            QStringList &sources = m_plan.sources[&record];
            for (int slot = 0; slot < record.data.size(); ++slot)
                sources << (record.fileType == LegacyFileType::Component
                        ? embedded(package, index, record, slot, prefix)
                        : file(package, index, record, slot, prefix));
        }
    }

    QString file(const TLegacyPackage &package, int index, const TLegacyRecord &record, int slot,
        const QString &prefix)
    {
        // A null file has nothing to write, so it gets no output, but its empty source still fills
        // the slot.
        if (record.fileType == LegacyFileType::Null)
            return {};
        // The device path is cleaned before it becomes a relative host path. If nothing is left of
        // it, a fixed name keeps the output from having none.
        QString host = HostRelativePath(SanitisePath(deviceName(package, record, slot, index)));
        if (host.isEmpty())
            host = QStringLiteral("file");
        const QString name = m_names.Take(prefix + host, quint32(index), quint32(record.storedIndex));
        m_plan.outputs << TLegacyOutput { TLegacyOutput::File, index, &record, slot, name };
        // The plan keeps "/" for the host, while the returned copy has "\" for the PKG script:
        // sub/a.txt becomes sub\a.txt.
        return QString(name).replace(u'/', u'\\');
    }

    QString embedded(const TLegacyPackage &package, int index, const TLegacyRecord &record, int slot,
        const QString &prefix)
    {
        QString name;
        // The package file is also needed when its contents are extracted, because the script of
        // the outer package refers to it. Without either option the slot's source stays empty.
        if (m_options.embeddedAsPackages || m_options.writePkg) {
            name = m_names.Take(
                packageFileName(package, record, slot), quint32(index), quint32(record.storedIndex));
            m_plan.outputs << TLegacyOutput { TLegacyOutput::Package, index, &record, slot, name };
        }
        const TLegacyPackage *inner
            = size_t(slot) < record.components.size() ? record.components[size_t(slot)].get() : nullptr;
        // Prefixes add up with the nesting: a package B inside A puts its files under A/B/.
        // Without subfolders the outer prefix is passed on unchanged.
        if (!m_options.embeddedAsPackages && inner)
            component(*inner, m_options.subfolders ? prefix + SafeComponent(inner->Name()) + u'/' : prefix);
        else if (!m_options.embeddedAsPackages && record.data[slot].present)
            m_plan.problems << QStringLiteral(
                "The files of the embedded package %1 are not extracted: it cannot be read")
                                   .arg(LegacyDisplayName(package, record, slot));
        return name;
    }

    TLegacyExtractOptions m_options;
    TLegacyPlan m_plan;
    TNameSet m_names;
    QList<int> m_scripted;
};

// Scripts count as 0 because their size is not known before they are made.
qint64 outputBytes(const TLegacyOutput &output)
{
    if (!output.record)
        return 0;
    return output.record->data.value(output.slot).size;
}

} // namespace

TLegacyPlan PlanLegacyExtraction(const TLegacyPackage &top, const TLegacyExtractOptions &options)
{
    return TPlanner(top, options).Take(top);
}

QString LegacyDisplayName(const TLegacyPackage &package, const TLegacyRecord &record, int slot)
{
    if (!record.destination.isEmpty())
        return slotName(package, record, slot, record.destination);
    if (record.fileType == LegacyFileType::Component)
        return packageFileName(package, record, slot);
    return deviceName(package, record, slot, 0);
}

TLegacyExtractResult ExtractLegacyPackage(const TLegacyPackage &top, TSafeFolder &folder,
    const TLegacyExtractOptions &options, TDataProgress *progress)
{
    return ExtractLegacyPlan(PlanLegacyExtraction(top, options), folder, progress);
}

TLegacyExtractResult ExtractLegacyPlan(
    const TLegacyPlan &plan, TSafeFolder &folder, TDataProgress *progress, const QString &base)
{
    qint64 total = 0;
    for (const TLegacyOutput &output : plan.outputs)
        total += outputBytes(output);
    if (progress)
        progress->Started(QStringLiteral("Extracting"), total);
    TLegacyExtractResult result;
    // Problems of the plan count as failures from the start, so one unreadable embedded package is
    // enough to hold back the scripts.
    result.failures = plan.problems;
    qint64 done = 0;
    for (const TLegacyOutput &output : plan.outputs) {
        const TLegacyPackage &package = *plan.components[output.component];
        const QString shown
            = output.record ? LegacyDisplayName(package, *output.record, output.slot) : output.name;
        std::unique_ptr<TSafeFile> file;
        // Skipped files are not failures, so a stub can still get its scripts. A script that fails
        // holds back the ones after it.
        if (output.kind == TLegacyOutput::Script && !result.failures.isEmpty()) {
            result.failures << QStringLiteral(
                "The PKG script \"%1\" was not written: not every file was extracted")
                                   .arg(folder.Root() + base + output.name);
            continue;
        }
        try {
            if (output.record && !output.record->data[output.slot].present) {
                result.skipped << LegacyAbsentMessage(shown);
                continue;
            }
            // The base goes into the path but not into the written list, which keeps the plan's
            // names.
            file = folder.Create(base + output.name);
            if (output.kind == TLegacyOutput::Script) {
                le::writeBytes(file->Device(), LegacyPkgText(plan, output.component).toUtf8());
            } else {
                ReadLegacyData(package, output.record->data[output.slot], shown,
                    [&](QByteArrayView piece) { le::writeBytes(file->Device(), piece); });
            }
            file->Commit();
            result.written << output.name;
        } catch (const QuillboxError &error) {
            // The file is declared outside the try so that it can word the message here. It is
            // null when Create itself raised.
            result.failures << (file ? file->Failure(error.message()) : error.message());
        }
        done += outputBytes(output);
        // This call is outside the try, so whatever progress raises ends the extraction instead of
        // being listed as a failure.
        if (progress)
            progress->Progressed(done);
    }
    if (progress)
        progress->Finished();
    return result;
}
