// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Running the program's console verbs the way `quillbox VERB ...` runs them, and the checks the
// targets make of what a builder verb left behind: a package that reads back with every file
// matching its digest, and no working file left in the work folder.

#include <QString>
#include <QStringList>

class Command;

// The verb's output and error text, and its exit status. When FuzzVerbose, the call, its status
// and its error text go to standard error.
struct TFuzzVerbRun
{
    int status = 0;
    QString out;
    QString err;
};
TFuzzVerbRun FuzzRunVerb(Command &verb, const QStringList &args);

// Writes the input as package files into a fresh scratch folder: as "package.sis" when it starts
// as a package or a stub does, else as "package.n-gage" and "package.dm" (both containers look
// for the package after some bytes of their own). Returns the paths.
QStringList FuzzPackageFiles(const QByteArray &bytes);

// Points the program's temporary folder, where builds keep their working files, at a folder of
// this process (once); returns it.
QString FuzzUseWorkFolder();
// Aborts when a working file is left in the work folder.
void FuzzRequireEmptyWorkFolder();

// Aborts unless the package file reads back and no file of its top-level component fails its
// digest (embedded packages came from the input and may be damaged).
void FuzzRequireSoundPackage(const QString &path);
