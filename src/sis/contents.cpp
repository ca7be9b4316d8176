// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/contents.h"

#include "base/checksum.h"
#include "base/error.h"
#include "base/stream.h"
#include "sis/compressed.h"
#include "sis/contentstree.h"
#include "sis/datastreams.h"

#include <QBuffer>
#include <QFileDevice>
#include <algorithm>

namespace {

void truncateStream(QIODevice *stream)
{
    if (!stream)
        return;
    if (auto *file = qobject_cast<QFileDevice *>(stream)) {
        file->resize(0);
    } else if (auto *buffer = qobject_cast<QBuffer *>(stream)) {
        buffer->buffer().clear();
    }
    stream->seek(0);
}

// Positions and private sources of all file data, restored when a rebuild fails part-way.
struct DataSnapshot
{
    struct Entry
    {
        TSISFileData *file;
        TSISFileData saved;
    };
    std::vector<Entry> entries;

    explicit DataSnapshot(TSISData &data)
    {
        for (int u = 0; u < data.UnitCount(); ++u)
            for (int f = 0; f < data.Unit(u).Count(); ++f)
                entries.push_back({ &data.Unit(u).FileData(f), data.Unit(u).FileData(f) });
    }
    void restore()
    {
        for (Entry &entry : entries)
            *entry.file = entry.saved;
    }
};

// A checksum field: type, length 2, the 16-bit value and two bytes of padding.
constexpr quint64 kChecksumFieldSize = 12;

void writeChecksumField(QIODevice &stream, quint32 type, quint16 value)
{
    le::write<quint32>(stream, type);
    WriteFieldLength(stream, 2);
    le::write<quint16>(stream, value);
    WritePadding(stream, 2);
}

} // namespace

TSISPackageContents::TSISPackageContents()
    : TSISField(FieldType::Contents)
{
    auto controller = std::make_unique<TSISController>();
    controller->InitDefaults();
    adoptController(std::move(controller));
}

void TSISPackageContents::adoptController(std::unique_ptr<TSISController> controller)
{
    m_controller = std::move(controller);
    m_controller->AttachTo(nullptr);
    m_controller->SetHolder(this);
    m_controller->SetOwningContents(this, this);
    InstallNameHook();
}

TSISPackageContents::~TSISPackageContents() = default;

void TSISPackageContents::SetWorkStreams(QIODevice *a, QIODevice *b)
{
    m_workA = a;
    m_workB = b;
}

void TSISPackageContents::ReadFrom(QIODevice &stream, qint64 offset)
{
    if (!stream.seek(offset))
        throwError(kReadErrorMessage);
    const quint64 length = ReadFieldLength(stream, offset);
    SetLength(length);
    // Its parts are bounded by what is really there; damage inside them is found where it is.
    const bool cutShort = !LengthFits(stream, length);
    const qint64 end = cutShort ? stream.size() : stream.pos() + qint64(length);
    quint32 word = ReadWord(stream);
    for (TChecksumField *checksum : { &ControllerChecksum, &DataChecksum }) {
        const quint32 type
            = checksum == &ControllerChecksum ? FieldType::ControllerChecksum : FieldType::DataChecksum;
        if (word != type)
            continue;
        checksum->present = true;
        int width = 4;
        const qint64 start = stream.pos();
        checksum->length = ReadFieldLength(stream, start, &width);
        checksum->value = le::read<quint16>(stream);
        const quint64 skip = std::min<quint64>(PaddedLength(checksum->length), quint64(end - start));
        SeekClamped(stream, std::min<qint64>(end, start + width + qint64(skip)));
        word = ReadWord(stream);
    }
    // Controller and data are what a package is; without them it would open as an empty
    // package or a stub and lose everything on saving.
    if (word != FieldType::Compressed)
        throwError(kReadErrorMessage);
    readCompressedController(stream, end);
    if (ReadWord(stream) != FieldType::Data)
        throwError(datafield::DamageMessage());
    m_data.ClearUnits();
    m_data.ReadDataField(stream, end, cutShort);
    InstallNameHook();
}

void TSISPackageContents::readCompressedController(QIODevice &stream, qint64 end)
{
    const qint64 start = stream.pos();
    int width = 4;
    const quint64 length = ReadFieldLength(stream, start, &width);
    if (length > quint64(end - stream.pos()))
        throwError(kReadErrorMessage);
    stream.seek(start);
    TSISCompressedHeader header;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ReadCompressedField(stream, header, &buffer);
    ControllerCompression = { header.Length, header.Algorithm, header.UncompressedSize };
    if (ReadWord(buffer) != FieldType::Controller
        || !LengthFits(buffer, ReadFieldLength(buffer, buffer.pos())))
        throwError(kReadErrorMessage);
    buffer.seek(4);
    adoptController(readController(buffer));
    SeekClamped(stream, FieldEnd(start + width, length));
}

// A controller the codec could not read whole (nested too deeply, or more objects than its bytes
// allow) is refused rather than opened with parts missing.
std::unique_ptr<TSISController> TSISPackageContents::readController(QIODevice &stream)
{
    auto controller = std::make_unique<TSISController>();
    controller->ReadFrom(stream, stream.pos());
    if (const QString refusal = FieldReadRefusal(); !refusal.isEmpty())
        throwError(refusal);
    return controller;
}

void TSISPackageContents::ReadStubController(QIODevice &stream)
{
    // The codec would read a controller cut short as an empty one; a stub is nothing else.
    const qint64 start = stream.pos();
    if (!LengthFits(stream, ReadFieldLength(stream, start)))
        throwError(kReadErrorMessage);
    stream.seek(start);
    adoptController(readController(stream));
    m_data.ClearUnits();
    ControllerOnly = true;
}

QByteArray TSISPackageContents::controllerBytes()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    m_controller->WriteTo(buffer);
    return buffer.data();
}

void TSISPackageContents::WriteTo(QIODevice &stream)
{
    const QByteArray plain = controllerBytes();
    const bool deflate = ControllerCompression.algorithm == kCompressionDeflate;
    const QByteArray stored = deflate ? DeflateInMemory(plain) : plain;
    ControllerCompression.uncompressedSize = quint64(plain.size());
    ControllerCompression.length = quint64(stored.size()) + 12;
    QBuffer compressed;
    compressed.open(QIODevice::WriteOnly);
    WriteCompressedField(compressed, deflate ? kCompressionDeflate : kCompressionStored,
        ControllerCompression.uncompressedSize, stored);

    // Both checksums are written on every save, as the SDK compiler writes them: the CRC-16 of the
    // whole Compressed field of the controller and of the whole Data field. Other readers refuse
    // packages without them, and recomputing them keeps them from going stale. The data checksum
    // is known only once the data is written, so its value is filled in afterwards (saving needs
    // a stream that can seek anyway).
    const quint64 dataSize = m_source ? m_data.TotalSize() : 0;
    SetLength(2 * kChecksumFieldSize + quint64(compressed.size()) + dataSize);
    le::write<quint32>(stream, FieldType::Contents);
    WriteFieldLength(stream, Length());
    ControllerChecksum = { true, 2, Crc16(0, compressed.data().constData(), compressed.size()) };
    DataChecksum = { true, 2, 0 };
    writeChecksumField(stream, FieldType::ControllerChecksum, ControllerChecksum.value);
    const qint64 dataChecksumAt = stream.pos() + 8;
    writeChecksumField(stream, FieldType::DataChecksum, DataChecksum.value);
    le::writeBytes(stream, compressed.data());
    m_data.WriteDataField(m_source, stream, false, Progress, &DataChecksum.value);
    const qint64 end = stream.pos();
    if (!stream.seek(dataChecksumAt))
        throwError(kWriteErrorMessage);
    le::write<quint16>(stream, DataChecksum.value);
    if (!stream.seek(end))
        throwError(kWriteErrorMessage);
}

void TSISPackageContents::WriteStub(QIODevice &stream)
{
    le::writeBytes(stream, controllerBytes());
}

void TSISPackageContents::RebuildData()
{
    if (!m_source || !m_workA || !m_workB)
        return;
    QIODevice *target = m_source == m_workA ? m_workB : m_workA;
    DataSnapshot snapshot(m_data);
    try {
        truncateStream(target);
        m_data.WriteDataField(m_source, *target, true, Progress);
    } catch (...) {
        snapshot.restore();
        truncateStream(target);
        throw;
    }
    QIODevice *old = m_source;
    m_source = target;
    if (OnSourceRetired)
        OnSourceRetired(*old);
    else
        truncateStream(old);
}

void TSISPackageContents::ReplaceController(std::unique_ptr<TSISController> controller)
{
    adoptController(std::move(controller));
}

bool TSISPackageContents::DataNeedsRebuild() const
{
    if (!m_source)
        return false;
    quint64 used = 0;
    for (int u = 0; u < m_data.UnitCount(); ++u) {
        const TSISDataUnit &unit = m_data.Unit(u);
        for (int f = 0; f < unit.Count(); ++f) {
            if (unit.FileData(f).PrivateSource())
                return true;
            used = saturatingAdd(used, unit.FileData(f).StoredLength());
        }
    }
    return quint64(m_source->size()) != used;
}

void TSISPackageContents::SetNameHook(TNameChangedHook hook)
{
    m_nameHook = std::move(hook);
    InstallNameHook();
}

void TSISPackageContents::InstallNameHook()
{
    if (!m_controller)
        return;
    TNameChangedHook hook = m_nameHook;
    if (!hook) {
        TSISController *top = m_controller.get();
        hook = [top](quint32 dataIndex, QString &name) { MakeNameUnique(*top, dataIndex, name); };
    }
    for (TSISController *controller : tree::SubtreeControllers(*m_controller))
        controller->OnNameChanged = hook;
}
