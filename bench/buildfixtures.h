// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Source folders and PKG scripts for the build benchmarks, made once below the temporary folder
// and kept between runs: 2,000 files of 1-64 kB, one file of 50 MB and 20,000 tiny files, each
// file different (no two share data) and of text with some noise between, as real files hold.

#include <QString>

struct BenchFixtures
{
    QString smallFiles; // scripts
    QString bigScript;
    QString tinyFiles;
    QString bigFile; // the 50 MB file itself
};

BenchFixtures MakeBuildFixtures();
