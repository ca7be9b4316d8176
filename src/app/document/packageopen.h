// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Opening a package file read-only, as batch work and the console verbs do: the file itself is
// the package's source stream and no working copy is made. The format is told by the file's first
// bytes (a file of neither SIS format is refused, naming what it starts with); a Symbian 9
// container is chosen by the extension: ".n-gage" files hold two packages, ".dm" files carry one
// at an offset.

#include <QFile>
#include <QString>
#include <memory>

class TSISFile;
struct TLegacyPackage;

// Raises QuillboxError with the reader's message, or the system's when the file cannot be opened;
// a package of the older format is refused (LegacyReadOnlyMessage). The file must outlive the
// package.
std::unique_ptr<TSISFile> OpenPackageReadOnly(const QString &path, QFile &file);

// A package of either format: exactly one of the two is set.
struct TAnyPackage
{
    std::unique_ptr<TSISFile> sis;
    std::unique_ptr<TLegacyPackage> legacy;

    TAnyPackage();
    TAnyPackage(TAnyPackage &&) noexcept;
    ~TAnyPackage();
};
// The same for verbs that take both formats.
TAnyPackage OpenAnyPackageReadOnly(const QString &path, QFile &file);
