// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The command line of batch extraction: quillbox -x [-xcsis] [-xcsd] [-nopkg] [-j N] NAME... [-d FOLDER].
// Options are recognised only before the first package name; "-d" ends the arguments. Names keep
// their case (the file system is case-sensitive) and relative names are taken from the current
// folder.

#include <QString>
#include <QStringList>

struct BatchArguments
{
    bool embeddedAsPackages = false; // -xcsis
    bool subfolders = false; // -xcsd
    bool writePkg = true; // cleared by -nopkg
    bool json = false; // --json: a JSON summary of every package on standard output
    int threads = -1; // -j N: the thread count, 0 for one per core; -1 when not given
    QString destination; // absolute, ends with "/"
    QStringList names; // absolute packages, folders (ending with "/") or masks
    QStringList problems; // names that were refused, with the reason
    QString error; // set when the call itself is wrong
};

bool IsBatchMode(const QStringList &arguments);

// Largest count -j takes: more threads than this only cost memory.
constexpr int kMaxThreadOption = 256;
// The value of -j: a number from 0 (one thread per core) to kMaxThreadOption; -1 when it is not one.
int ParseThreadCount(const QString &text);
// When arguments[i] is "-j N" or "-jN", takes it (i moves onto the count) and returns true; count
// receives the thread count, or -1 when there is none, with text the value given (null when the
// count is missing).
bool TakeThreadOption(const QStringList &arguments, qsizetype &i, int &count, QString &text);
// "-j needs a thread count from 0 (one per core) to 256", with ", not "x"" for a text given.
QString ThreadCountMessage(const QString &text);

// arguments: the whole command line, program name first.
BatchArguments ParseBatchArguments(const QStringList &arguments, const QString &currentFolder);

bool HasWildcard(const QString &fileName);

// The packages of a folder whose names match a wildcard mask (without regard to case) and whose
// extension is .sis, .sisx or .n-gage; sub-folders are searched when recurse is set. Sorted by name.
QStringList FindPackageFiles(const QString &folder, const QString &mask, bool recurse);

// Expands one accepted name into package files, as described for batch extraction: a folder means
// every package in it, a name without extension is a mask for any extension.
QStringList ExpandBatchName(const QString &name);
