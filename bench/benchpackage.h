// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Generates large packages for the benchmarks without holding their file data in memory: each
// file is made, deflated and hashed in turn, its stored bytes parked in a side file, and the
// package written from the controller and those bytes.

#include <QString>

class QFile;
class TSISDataUnit;

// A package with fileCount files of fileSize bytes each (an eighth of each compresses well).
// Returns the total of the stored bytes.
qint64 WriteBenchPackage(const QString &path, int fileCount, qint64 fileSize);

// Makes the file once and keeps it between runs of the benchmark.
QString BenchPackagePath(const QString &name, int fileCount, qint64 fileSize);

// Plain zlib inflate of every stored file of the unit, the floor for extraction: into memory, or
// into one file per entry below folder (flat names) so that writing files is counted too. Reads
// and inflates in pieces of chunk bytes.
void InflateStoredFiles(QFile &file, const TSISDataUnit &unit, const QString &folder, qint64 chunk);
