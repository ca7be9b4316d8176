// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Writing the Data field of a package from the stream that holds its stored bytes, as saving and
// rebuilding do. The small pieces (headers of units and file data, padding) are gathered in
// memory and written in large runs; the stored bytes of small files are read many at once; those
// of large files are copied by the kernel (copy_file_range) where both streams are files on a
// system that can, and pass through memory otherwise. Files are written with pwrite at their
// offsets: the destination's own buffer and position are set right at the end.
//
// With a checksum asked for, the CRC-16 of everything written comes along without reading the
// stored bytes on the calling thread: each file data keeps the checksum of its bytes once known
// (a build computes it as it stores), and those not known yet are checksummed on the worker
// threads first. A failed read or write raises the write error.

#include <QtGlobal>

class QIODevice;
class TSISData;
class TDataProgress;

// updatePositions: every file data then points at its bytes in the destination.
void WriteDataFieldTo(TSISData &data, QIODevice &source, QIODevice &destination, bool updatePositions,
    TDataProgress *progress, quint16 *crc);
