// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A state of an open package as the undo history keeps it: the header words, the top-level
// controller as its bytes (compressed) and where the stored bytes of every file data lie in a data
// generation (TDataGeneration). The file bytes themselves are not copied: they stay in the working
// stream, or in the file the generation keeps once a rebuild has moved on.

#include "app/document/datageneration.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

class TSISFile;

struct TFileDataPlace
{
    quint32 Algorithm = 0;
    quint64 StoredLength = 0;
    quint64 UncompressedSize = 0;
    qint64 Position = 0;
    bool operator==(const TFileDataPlace &) const = default;
};

// The data units of a state; consecutive states that did not touch the data share one.
struct TDataPlaces
{
    std::shared_ptr<TDataGeneration> Generation;
    std::vector<std::vector<TFileDataPlace>> Units;
    quint64 MemoryBytes() const;
};

struct TPackageSnapshot
{
    quint32 Uid1 = 0;
    quint32 Uid2 = 0;
    quint32 Uid3 = 0;
    quint32 UidChecksum = 0;
    bool StubFlag = false;
    bool ControllerOnly = false;
    quint32 ControllerAlgorithm = 0;
    QByteArray Controller; // the Controller field, compressed
    std::shared_ptr<const TDataPlaces> Data;
    quint64 MemoryBytes() const;
};

// The package's state, its data read from live (the generation of the package's source stream).
// The data of previous is shared when the data did not change since. None when the state could not
// come back as it is: parts read damaged were changed since (their bytes as read would be lost),
// or file data still waits in a stream of its own.
std::optional<TPackageSnapshot> CaptureSnapshot(TSISFile &package,
    const std::shared_ptr<TDataGeneration> &live, const TPackageSnapshot *previous = nullptr);

// Puts the state back into the package. Data kept in another generation than live is rebuilt into
// the other working stream (true is returned then). A failure raises with the package's data as it
// was before the call and its controller unchanged.
bool RestoreSnapshot(TSISFile &package, const TPackageSnapshot &state, const TDataGeneration *live);

// The same package bytes: header, controller and the places of the data in the same generation.
bool SameState(const TPackageSnapshot &a, const TPackageSnapshot &b);
