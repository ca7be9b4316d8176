// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Source folders and PKG scripts for the build benchmarks, made once below the temporary folder
// and kept between runs: 2,000 files of 1-64 kB, one file of 50 MB, 20,000 files of 2 kB, 20,000
// tiny files and 1 GB in 1,000 files, each file different (no two share data) and of text with
// some noise between, as real files hold. Beside each script lies the concatenation of its files
// (all.bin), the same bytes for the machine's limit (pigz on all cores).

#include <QString>

struct BenchFixture
{
    QString script;
    QString allBytes; // every source file, one after the other
};

struct BenchFixtures
{
    BenchFixture smallFiles;
    BenchFixture bigFile; // one file of 50 MB
    BenchFixture twoKbFiles;
    BenchFixture tinyFiles;
    BenchFixture gigabyte;
};

// Every fixture but the gigabyte one unless asked for (it takes 2 GB of disk).
BenchFixtures MakeBuildFixtures(bool gigabyte = false);
