// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// TDataGeneration: the file bytes of an open package as one working stream holds them between two
// rebuilds of its data. The states an undo history keeps point into a generation; when a rebuild
// would empty the stream while such a state still needs it, the working file is moved aside and
// kept (read-only) for as long as the generation lives, and the stream starts empty again.

#include <QString>
#include <memory>

class QFile;
class QIODevice;

class TDataGeneration
{
public:
    explicit TDataGeneration(QIODevice *live);
    ~TDataGeneration();
    TDataGeneration(const TDataGeneration &) = delete;
    TDataGeneration &operator=(const TDataGeneration &) = delete;

    // Where the bytes are read: the working stream, or the kept file once moved aside.
    QIODevice *Device() const { return m_device; }
    bool Kept() const { return m_kept != nullptr; }
    // The size of the kept file; 0 while the bytes are in the working stream.
    qint64 KeptBytes() const;

    // Moves the working file's bytes to a new file in its folder and reopens the working file
    // empty, so that the stream the package uses stays the same object. False (the working file
    // as it was) when the bytes could not be moved.
    bool Keep(QFile &working);

private:
    QIODevice *m_device;
    std::unique_ptr<QFile> m_kept;
};
