// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/editing.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "base/stream.h"
#include "e32/e32image.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/dataprogress.h"
#include "sis/datastreams.h"
#include "sis/filestore.h"

#include <QFile>

// Adds file entries one at a time through a TFileStoreBatch that holds just that entry: the entry
// is added to the block, its bytes are stored, and the package data is then rebuilt unless the
// caller defers that. The stream check stands apart, for operations that cannot work without the
// source and both work streams.
void RequireWorkStreams(const TSISPackageContents &contents)
{
    if (!contents.SourceStream() || !contents.WorkStreamA() || !contents.WorkStreamB())
        throwError(QStringLiteral("The package has no working files for its data"));
}

TSISFileDescription &AddFileEntry(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, QIODevice *stream, quint32 operation, TDataRebuild rebuild)
{
    TFileStoreBatch batch(contents);
    TSISFileDescription &entry = stream ? batch.Add(block, target, operation, *stream)
                                        : batch.Add(block, target, operation, QString());
    batch.Store();
    // Without a stream the entry brings no bytes, so even TDataRebuild::Now leaves the data alone.
    if (stream && rebuild == TDataRebuild::Now)
        contents.RebuildData();
    return entry;
}

TSISFileDescription &AddFileEntryFromDisk(TSISPackageContents &contents, TSISInstallBlock &block,
    const QString &target, const QString &fileName, quint32 operation, TDataRebuild rebuild)
{
    TFileStoreBatch batch(contents);
    TSISFileDescription &entry = batch.Add(block, target, operation, fileName);
    batch.Store();
    // An exception from Add or Store leaves before this point, so no rebuild runs for it.
    if (rebuild == TDataRebuild::Now)
        contents.RebuildData();
    return entry;
}
