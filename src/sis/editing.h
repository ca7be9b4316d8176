// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Editing operations on an open package: adding file entries and embedding or removing packages.
// Each keeps the file indexes of the entries, the DataIndex numbering of embedded controllers and
// the signatures consistent. Failures raise QuillboxError: "Wrong SIS package", "Invalid
// component", the container's load errors and the file-open error.

#include <QIODevice>
#include <QString>

class TSISPackageContents;
class TSISInstallBlock;
class TSISFileDescription;
class TSISController;

// When the data is rebuilt into the other work stream after a file's bytes were stored. A build
// that adds many files defers it to one rebuild at its end; the bytes are in the source stream
// meanwhile, so nothing refers to the caller's stream afterwards. Many files are best added
// together through TFileStoreBatch (sis/filestore.h), which compresses them in parallel.
enum class TDataRebuild { Now, Deferred };

// Appends an entry to the block. Unless the operation is 8 it gets new file data, filled from the
// stream when one is given (hashed, deflated or stored, shared with an identical entry unless
// KeepDuplicates); the owning controller's signatures are dropped. A file that cannot be stored
// leaves no entry behind.
TSISFileDescription &AddFileEntry(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, QIODevice *stream, quint32 operation, TDataRebuild rebuild = TDataRebuild::Now);
// The same with the bytes of a host file; raises "Cannot open file ..." when it cannot be read.
TSISFileDescription &AddFileEntryFromDisk(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, const QString &fileName, quint32 operation,
    TDataRebuild rebuild = TDataRebuild::Now);

// Raises "The package has no working files for its data" unless the contents has its source and
// both work streams: operations that store bytes need them.
void RequireWorkStreams(const TSISPackageContents &contents);

// Embeds the package at the start of the stream (a stub too) into the block at the position (an
// index into the block's controller array; past the end appends), moves its data units in and
// rebuilds the data, after which the stream may be closed. The signatures of the controller that
// owns the block are the caller's to drop.
TSISController &EmbedPackage(
    TSISPackageContents &contents, TSISInstallBlock &block, int position, QIODevice &stream);

// Removes the embedded controller with the absolute data index, its data units and an If that
// held nothing else; renumbers the controllers after it and drops the enclosing signatures.
void RemoveEmbeddedPackage(TSISPackageContents &contents, quint32 dataIndex);
