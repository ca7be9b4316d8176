// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Editing helpers for the caller's read/write stream that MBM and MIF files are edited in:
// resizing and moving blocks of bytes in place. Short reads and writes raise the format
// read and write errors.

#include <QIODevice>

namespace imagestream {

// Grows (with zero bytes) or cuts the device to exactly `size` bytes. Works on QFile and QBuffer.
void Resize(QIODevice &device, qint64 size);

// Copies `length` bytes from `source` to `destination` inside the device, in chunks of
// `chunkSize`, backwards when the destination is higher so that overlapping ranges survive.
void MoveBlock(QIODevice &device, qint64 source, qint64 destination, qint64 length, qint64 chunkSize);

// Moves everything from `position` to the end by `delta`: delta > 0 opens a gap of delta bytes at
// `position`, delta < 0 removes the -delta bytes just before it. The device grows or shrinks with it.
void ShiftTail(QIODevice &device, qint64 position, qint64 delta, qint64 chunkSize);

void Seek(QIODevice &device, qint64 position);

// Copies `length` bytes from `source` at `position` to the current position of `target`.
void CopyFrom(QIODevice &source, qint64 position, qint64 length, QIODevice &target);

// Largest size the 32-bit offsets of these formats can address.
inline constexpr qint64 kMaxFileSize = 0x7FFFFFFF;

} // namespace imagestream
