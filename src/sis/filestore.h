// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// New file entries whose bytes are taken into a package together. The entries are made at once,
// in order; Store reads, hashes and compresses their files on worker threads and appends the
// stored bytes to the source stream in the order the entries were made, so the package does not
// depend on the thread count. A file longer than kDeflateChunk is deflated in chunks joined into
// one zlib stream; a file that deflate does not shrink is kept stored from the bytes already read.
// Identical files of a controller share one copy unless KeepDuplicates is set. Finding the entry
// to share with, and a free file index, costs a table look-up per file, not a walk over the
// controller's entries.

#include "base/workers.h"

#include <QIODevice>
#include <QString>
#include <memory>

class TSISPackageContents;
class TSISInstallBlock;
class TSISFileDescription;

// Data is kept stored when deflate gains less than 5 % and less than 256 bytes.
bool KeepStored(qint64 raw, qint64 compressed);

// The capability word of a file that starts with these bytes and has this size: the low
// capability word of a Symbian OS 9 E32 image (its header CRC holds), else 0: older images have
// no capabilities.
quint32 CapabilityWordOf(QByteArrayView start, qint64 size);

// Writes the zlib stream of the whole stream (read from offset 0) at the target's position, as a
// batch deflates a file: a stream longer than kDeflateChunk in chunks on up to `threads` threads.
// Returns the bytes written. For replacing the bytes of one entry.
qint64 AppendDeflated(QIODevice &stream, QIODevice &target, int threads = WorkerThreads());

class TFileStoreBatch
{
public:
    explicit TFileStoreBatch(TSISPackageContents &contents);
    // Entries that were never stored are removed.
    ~TFileStoreBatch();
    TFileStoreBatch(const TFileStoreBatch &) = delete;
    TFileStoreBatch &operator=(const TFileStoreBatch &) = delete;

    // Appends an entry to the block as AddFileEntry does. Unless its operation is 8 it gets file
    // data when Store runs, filled from the host file when one is named (shownName: its name in
    // the open error). The owning controller's signatures are dropped.
    TSISFileDescription &Add(TSISInstallBlock &block, const QString &target, quint32 operation,
        const QString &fileName, const QString &shownName = {});
    // The same with the bytes of a stream, which must stay open until Store has run.
    TSISFileDescription &Add(
        TSISInstallBlock &block, const QString &target, quint32 operation, QIODevice &stream);

    // Stores the entries added since the last Store, in order, on up to `threads` threads. The data
    // is not rebuilt (RebuildData). When a file cannot be read ("Cannot open file ...", or it
    // changed while it was read) or the progress receiver cancels, the entries before it keep
    // their data, and it and the entries after it are removed before the error passes on.
    void Store(int threads);
    void Store();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
