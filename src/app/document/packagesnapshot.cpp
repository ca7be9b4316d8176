// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packagesnapshot.h"

#include "base/error.h"
#include "base/stream.h"
#include "sis/field.h"
#include "sis/sisfile.h"

#include <QBuffer>

namespace {

// Fast compression: a large package's controller is captured after every change.
constexpr int kCompressionLevel = 1;

// Gives the whole Controller field, type word included, which readController checks for when it
// unpacks the bytes.
std::optional<QByteArray> controllerBytes(TSISController &controller)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The scope has to stand before WriteTo, since the parts looked through afterwards are the
    // ones it gathered during the write.
    TUnreadWriteScope scope(true);
    controller.WriteTo(buffer);
    for (const TUnreadPart &part : scope.Parts())
        if (part.Changed)
            return std::nullopt;
    return qCompress(buffer.data(), kCompressionLevel);
}

std::unique_ptr<TSISController> readController(const QByteArray &compressed)
{
    QByteArray bytes = qUncompress(compressed);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Reading the type word moves the buffer on by 4 bytes, so ReadFrom starts at position 4,
    // right behind it.
    if (le::read<quint32>(buffer) != FieldType::Controller)
        throwError(kReadErrorMessage);
    auto controller = std::make_unique<TSISController>();
    controller->ReadFrom(buffer, buffer.pos());
    // A refusal can be noted without an exception, so it is asked for before the controller is
    // handed out.
    if (const QString refusal = FieldReadRefusal(); !refusal.isEmpty())
        throwError(refusal);
    return controller;
}

// Lists the places by unit and then by file, in package order; RestoreSnapshot builds the units
// again from that order alone.
std::optional<TDataPlaces> dataPlaces(const TSISData &data, const std::shared_ptr<TDataGeneration> &live)
{
    TDataPlaces places;
    places.Generation = live;
    places.Units.resize(size_t(data.UnitCount()));
    for (int u = 0; u < data.UnitCount(); ++u) {
        const TSISDataUnit &unit = data.Unit(u);
        std::vector<TFileDataPlace> &files = places.Units[size_t(u)];
        files.reserve(size_t(unit.Count()));
        for (int f = 0; f < unit.Count(); ++f) {
            const TSISFileData &file = unit.FileData(f);
            // A position in a private stream would mean nothing in the live generation, so one
            // such file gives up the whole list.
            if (file.PrivateSource())
                return std::nullopt;
            files.push_back(
                { file.Algorithm(), file.StoredLength(), file.UncompressedSize(), file.DataPosition() });
        }
    }
    return places;
}

} // namespace

// Counts the records only, not the file bytes they point to: a unit of 3 files adds one vector and
// 3 places.
quint64 TDataPlaces::MemoryBytes() const
{
    quint64 bytes = sizeof(*this);
    for (const auto &unit : Units)
        bytes += sizeof(unit) + unit.size() * sizeof(TFileDataPlace);
    return bytes;
}

// Data is left out because several states may share it; TUndoHistory::MemoryBytes adds it once.
quint64 TPackageSnapshot::MemoryBytes() const
{
    return sizeof(*this) + quint64(Controller.size());
}

std::optional<TPackageSnapshot> CaptureSnapshot(
    TSISFile &package, const std::shared_ptr<TDataGeneration> &live, const TPackageSnapshot *previous)
{
    TSISPackageContents &contents = package.Contents();
    std::optional<QByteArray> controller = controllerBytes(contents.Controller());
    std::optional<TDataPlaces> places = dataPlaces(contents.Data(), live);
    if (!controller || !places)
        return std::nullopt;
    TPackageSnapshot state;
    state.Uid1 = package.UID1();
    state.Uid2 = package.UID2();
    state.Uid3 = package.UID3();
    state.UidChecksum = package.UIDChecksum();
    state.StubFlag = contents.StubFlag;
    state.ControllerOnly = contents.ControllerOnly;
    state.ControllerAlgorithm = contents.ControllerCompression.algorithm;
    state.Controller = std::move(*controller);
    // The generation is compared as well as the units, because equal positions in two streams are
    // different bytes. Sharing the pointer saves memory and lets ReplaceData find each state that
    // has these places.
    if (previous && previous->Data && previous->Data->Generation == places->Generation
        && previous->Data->Units == places->Units)
        state.Data = previous->Data;
    else
        state.Data = std::make_shared<const TDataPlaces>(std::move(*places));
    return state;
}

bool RestoreSnapshot(TSISFile &package, const TPackageSnapshot &state, const TDataGeneration *live)
{
    // The controller is parsed before anything is touched, so one that cannot be read raises with
    // the package as it was.
    std::unique_ptr<TSISController> controller = readController(state.Controller);
    TSISPackageContents &contents = package.Contents();
    // Settled before the rebuild, which may make the document start a new live generation; live is
    // only compared here, never read through.
    const bool elsewhere = state.Data->Generation.get() != live;
    QIODevice *source = elsewhere ? state.Data->Generation->Device() : nullptr;
    TSISData &data = contents.Data();
    // Kept to come back to when the rebuild fails; the objects are the same, their places change.
    std::vector<std::unique_ptr<TSISDataUnit>> before;
    // Taking unit 0 each time keeps the order: units A, B, C land in before as A, B, C.
    while (data.UnitCount() > 0)
        before.push_back(data.TakeUnit(0));
    for (const auto &files : state.Data->Units) {
        TSISDataUnit &unit = data.InsertUnit(data.UnitCount());
        for (const TFileDataPlace &place : files)
            unit.FileData(unit.Add())
                .SetStored(
                    place.Algorithm, place.StoredLength, place.UncompressedSize, place.Position, source);
    }
    if (elsewhere) {
        try {
            // The new units still point into the other generation's device; the rebuild brings
            // their bytes into the package's own working stream.
            contents.RebuildData();
        } catch (...) {
            // The half-restored units go first, so that the old ones return to their former
            // indexes.
            data.ClearUnits();
            for (auto &unit : before)
                data.InsertUnit(data.UnitCount(), std::move(unit));
            throw;
        }
    }
    package.RestoreState(state.Uid1, state.Uid2, state.Uid3, state.UidChecksum, std::move(controller));
    contents.StubFlag = state.StubFlag;
    contents.ControllerOnly = state.ControllerOnly;
    contents.ControllerCompression.algorithm = state.ControllerAlgorithm;
    // True tells the caller that the places in the state are out of date;
    // TPackageDocument::restore then captures again and hands the new places to ReplaceData.
    return elsewhere;
}

// Compares places, not file contents: the same bytes stored at another position count as a change.
// The controllers can be compared compressed because both were packed at the same level.
bool SameState(const TPackageSnapshot &a, const TPackageSnapshot &b)
{
    return a.Uid1 == b.Uid1 && a.Uid2 == b.Uid2 && a.Uid3 == b.Uid3 && a.UidChecksum == b.UidChecksum
        && a.StubFlag == b.StubFlag && a.ControllerOnly == b.ControllerOnly
        && a.ControllerAlgorithm == b.ControllerAlgorithm && a.Controller == b.Controller
        && (a.Data == b.Data
            || (a.Data && b.Data && a.Data->Generation == b.Data->Generation
                && a.Data->Units == b.Data->Units));
}
