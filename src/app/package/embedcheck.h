// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rules of the embedded package dialog that need no widgets: the test of a package file's
// header, whether the "install only when the package does not exist" condition is offered, and
// that condition.

#include <QString>

class TSISInstallBlock;

constexpr quint32 kSisUid1 = 0x10201A7A;

struct TPackageFileCheck
{
    bool Exists = false;
    bool Passes = false; // UID1 of a package, UID2 0 and a matching UID checksum
    quint32 Uid3 = 0;
    // Why the file cannot be embedded, naming what it is; empty when it passes.
    QString Refusal;
};
// Reads the 16-byte header of the file; missing bytes count as 0.
TPackageFileCheck CheckPackageFileHeader(const QString &path);

// Partial upgrades never get the condition, nor patches of the package 0xA00000EB.
bool NotInstalledConditionOffered(quint8 installType, quint32 uid3);

// Appends an IF "NOT package(uid3)" to the block and returns the IF's block.
TSISInstallBlock &AddNotInstalledCondition(TSISInstallBlock &block, quint32 uid3);
