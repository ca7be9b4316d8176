// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"
#include "sis/compressed.h"
#include "sis/contents.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "sis/datastreams.h"
#include "sis/extract.h"
#include "sis/packageheader.h"

#include <QBuffer>

namespace {

// Writing a controller as a package changes its DataIndex and WriteType for the duration only.
class ControllerAsTopLevel
{
public:
    explicit ControllerAsTopLevel(TSISController &controller)
        : m_controller(controller)
        , m_writeType(controller.WriteType())
        , m_dataIndex(controller.DataIndex)
    {
        controller.SetWriteType(true);
        controller.DataIndex = 0;
    }
    ~ControllerAsTopLevel()
    {
        m_controller.DataIndex = m_dataIndex;
        m_controller.SetWriteType(m_writeType);
    }

private:
    TSISController &m_controller;
    bool m_writeType;
    quint32 m_dataIndex;
};

bool isEnclosedBy(TSISController &controller, TSISController &outer)
{
    for (TSISController *up = controller.ParentController(); up; up = up->ParentController()) {
        if (up == &outer)
            return true;
    }
    return false;
}

} // namespace

void TSISPackageContents::WriteAsPackage(TSISController &controller, QIODevice &stream)
{
    // A package file is written only whole: every file of the controller and of the packages it
    // embeds must be there (the copy below checks their bytes as they pass). A package cut short
    // has lost whole units, which the copy would never miss.
    for (TSISController *owner : tree::SubtreeControllers(controller))
        for (TSISFileDescription *entry : tree::ControllerEntries(*owner))
            m_data.FileDataOf(*owner, entry->FileIndex, entry, EntryLabel(*entry));

    const quint32 first = controller.AbsoluteDataIndex();
    std::vector<int> units;
    // The owners are found before the controller's DataIndex changes for the write.
    QHash<int, TSISController *> owners;
    // A damaged data index can be any word: as an int it could start the walk far below 0.
    for (qint64 p = first; p < m_data.UnitCount(); ++p) {
        TSISController *owner = m_controller->FindByDataIndex(quint32(p));
        if (owner && (owner == &controller || (!units.empty() && isEnclosedBy(*owner, controller)))) {
            units.push_back(int(p));
            owners.insert(int(p), owner);
        }
    }

    ControllerAsTopLevel asTopLevel(controller);
    const quint32 uid = controller.Info.UID();
    le::write<quint32>(stream, kSISUid1);
    le::write<quint32>(stream, 0);
    le::write<quint32>(stream, uid);
    le::write<quint32>(stream, UidChecksum(kSISUid1, 0, uid));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    controller.WriteTo(buffer);
    const QByteArray stored = DeflateInMemory(buffer.data());
    const quint64 compressedLength = quint64(stored.size()) + 12;

    quint64 array = 4;
    for (int p : units)
        array = saturatingAdd(array, m_data.Unit(p).ItemSize());
    // The Array field, and the Data field around it.
    const quint64 dataContent = datafield::FieldTotalSize(array);
    le::write<quint32>(stream, FieldType::Contents);
    WriteFieldLength(
        stream, saturatingAdd(::TotalSize(compressedLength, true), datafield::FieldTotalSize(dataContent)));
    le::write<quint32>(stream, FieldType::Compressed);
    WriteFieldLength(stream, compressedLength);
    le::write<quint32>(stream, 1);
    le::write<quint64>(stream, quint64(buffer.data().size()));
    le::writeBytes(stream, stored);
    WritePadding(stream, compressedLength);

    // Each file is checked as it is copied, against the entry of its own controller that names it.
    int entriesOf = -1;
    QHash<quint32, TSISFileDescription *> entries;
    auto check = [&](int unit, int fileIndex) -> std::unique_ptr<TDataCheck> {
        if (entriesOf != unit) {
            entriesOf = unit;
            entries = EntriesByIndex(owners.value(unit));
        }
        TSISFileDescription *entry = entries.value(quint32(fileIndex));
        if (!entry)
            return {}; // data no entry names is copied as it is
        const TSISFileData &data = m_data.Unit(unit).FileData(fileIndex);
        return std::make_unique<TDataCheck>(
            data.Algorithm(), data.UncompressedSize(), CheckedDigest(entry), nullptr, EntryLabel(*entry));
    };
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    m_data.WriteUnits(m_source ? *m_source : empty, stream, units, check);
}
