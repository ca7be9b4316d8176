// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Copies the result of a PKG script parse into a new package: identity, names, languages,
// vendor, version, prerequisites, properties, options, logo and the install block tree, with the
// file bytes read from disk. Failures raise QuillboxError ("Cannot open file ..." naming the
// source relative to the script's folder, the container's load errors and "Wrong SIS package"
// for embedded packages); the package keeps what was built up to then.

#include <QString>

struct TPkgScript;
class TPkgInstBlock;
class TCondExpression;
class TSISFile;
class TSISInstallBlock;
class TSISExpression;
class TSISPackageContents;

// Fills the top-level controller and the data of a freshly reset package from the parse result.
// The package needs its two work streams; the data is rebuilt once, at the end.
void BuildPackage(const TPkgScript &script, TSISFile &file);

// Copies a parsed block with everything below it into an install block of the package. File
// bytes are appended to the source stream without a rebuild: the caller rebuilds the data
// (RebuildData) once the whole tree is in. baseFolder, when given, shortens the names in
// file-open errors to what the script wrote.
void BuildBlock(const TPkgInstBlock &block, TSISInstallBlock &target, TSISPackageContents &contents,
    const QString &baseFolder = {});

// Copies a condition tree node by node; the operator codes are the same on both sides.
void CopyCondition(const TCondExpression &node, TSISExpression &expression);

// The KeepDuplicates flag for a build (see sis/duplicatefiles.h).
bool KeepDuplicatesFor(const TPkgScript &script, bool allowDuplicateFiles);
