// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Which kind of package a file is, from its first bytes, and the refusal for files of neither
// SIS format, naming what the bytes look like instead. The Symbian 9 open path asks this
// before it refuses a file.

#include <QByteArrayView>
#include <QString>

enum class TPackageFormat {
    Symbian9, // UID1 0x10201A7A, or a controller-only stub (its first word 13)
    Legacy, // UID3 0x10000419: EPOC to Symbian OS 8.1
    Neither,
};

TPackageFormat DetectPackageFormat(QByteArrayView firstBytes);

// "not a SIS package: the file starts with 50 4B 03 04 (a ZIP archive)"; "not a SIS package: the
// file is empty". Give it at least the first 16 bytes of the file (more do no harm).
QString NotSisPackageMessage(QByteArrayView firstBytes);

// Why a package of the older format cannot go into a Symbian 9 package.
QString OlderFormatEmbedRefusal();
