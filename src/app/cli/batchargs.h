// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The command line of batch extraction: quillbox -x [OPTIONS] NAME... [-d DIR], declared as the
// other verbs are. The words of the old command line (-x, -xcsis, -xcsd, -nopkg, -d) are taken in
// any case; options may stand before or after the names, "--" ends them. Names keep their case
// (the file system is case-sensitive) and relative names are taken from the current folder.

#include "app/cli/commandparser.h"

#include <QString>
#include <QStringList>

enum class TBatchVerbosity { Quiet, Normal, Verbose };

struct BatchArguments
{
    bool embeddedAsPackages = false; // -xcsis
    bool subfolders = false; // -xcsd
    bool writePkg = true; // cleared by -nopkg
    bool json = false; // --json: a JSON summary of every package on standard output
    bool keepExisting = false; // -k: files already there are left as they are
    TBatchVerbosity verbosity = TBatchVerbosity::Normal; // -q, -v
    QStringList includes; // --include: only files whose targets match one of these
    int threads = -1; // -j N: the thread count, 0 for one per core; -1 when not given
    QString destination; // absolute, ends with "/"
    QStringList names; // absolute packages, folders (ending with "/") or masks
    QStringList problems; // names that were refused, with the reason
    QString error; // set when the call itself is wrong
};

// The declaration of -x.
const TCommandDecl &BatchCommandDecl();

bool IsBatchMode(const QStringList &arguments);

// Largest count -j takes: more threads than this only cost memory.
constexpr int kMaxThreadOption = 256;
// The value of -j: a number from 0 (one thread per core) to kMaxThreadOption; -1 when it is not one.
int ParseThreadCount(const QString &text);
// "-j needs a thread count from 0 (one per core) to 256", with ", not "x"" for a text given.
QString ThreadCountMessage(const QString &text);
// The -j option as the verbs that run on several threads declare it.
TArgumentDecl ThreadOption(const QString &help);

// What a call of -x asks for; names that do not exist are problems, not a wrong call.
BatchArguments BatchArgumentsFrom(const TCommandCall &call, const QString &currentFolder);
// arguments: the whole command line, program name first. error is set for a wrong call (and for a
// call asking for the help or the version, which only the verb itself answers).
BatchArguments ParseBatchArguments(const QStringList &arguments, const QString &currentFolder);

bool HasWildcard(const QString &fileName);

// The packages of a folder whose names match a wildcard mask (without regard to case) and whose
// extension is .sis, .sisx, .n-gage or .dm; sub-folders are searched when recurse is set. Sorted
// by name.
QStringList FindPackageFiles(const QString &folder, const QString &mask, bool recurse);

// Expands one accepted name into package files, as described for batch extraction: a folder means
// every package in it, a name without extension is a mask for any extension.
QStringList ExpandBatchName(const QString &name);
