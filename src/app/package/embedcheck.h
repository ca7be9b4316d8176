// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The rules of the embedded package dialog that need no widgets: the test of a package file's
// header, whether the "install only when the package does not exist" condition is offered, and
// that condition.

#include <QString>

class TSISController;
class TSISInstallBlock;
class TSISPackageContents;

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

// The same for a package file, whose install type is read from it. A file that does not load is
// offered it: embedding it says what is wrong.
bool NotInstalledConditionOffered(const QString &path, quint32 uid3);

// Appends an IF "NOT package(uid3)" to the block and returns the IF's block.
TSISInstallBlock &AddNotInstalledCondition(TSISInstallBlock &block, quint32 uid3);

// Why the embed command refuses the file: the header check's refusal, else "SIS package is not
// supported" unless it is a package file (its header passes) longer than its header; empty when it
// takes it.
QString EmbedRefusal(const QString &path);
// The embed command's last step: the package file goes into the block at the position (past the
// block's embedded packages: last). Raises the refusal, or the errors of loading and embedding.
TSISController &EmbedPackageFile(
    TSISPackageContents &contents, TSISInstallBlock &block, int position, const QString &path);
