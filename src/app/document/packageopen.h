// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Opening a package file read-only, as batch work and the console verbs do: the file itself is
// the package's source stream and no working copy is made. The container is chosen by the
// extension: ".n-gage" files hold two packages, ".dm" files carry one at an offset.

#include <QFile>
#include <QString>
#include <memory>

class TSISFile;

// Raises QuillboxError with the reader's message, or the system's when the file cannot be opened.
// The file must outlive the package.
std::unique_ptr<TSISFile> OpenPackageReadOnly(const QString &path, QFile &file);
