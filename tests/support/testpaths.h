// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Where the tests find the project, its fixtures, the shared corpus of real files and the shared
// reference data.

#include <QString>
#include <QStringList>

QString SourceDir(); // the project's root
QString FixturePath(const QString &relative); // tests/data/<relative>
QString SharedPath(const QString &relative); // ../shared/<relative>, beside the checkout
QString CorpusPath(const QString &relative); // ../shared/corpus/<relative>
// The example package the build makes from examples/hello.pkg, in the build folder.
QString ExamplePackagePath();

// Every file below the folder, relative to it and sorted; hidden ones (a temporary file left
// behind) included.
QStringList FilesBelow(const QString &folder);
