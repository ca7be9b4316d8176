// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Extraction of a package of the older format into a folder: the plan that names every file,
// embedded package and PKG script written into one package folder (unique names, none outside
// the folder), and the extraction that writes them through TSafeFolder, checking every file's
// data first. The PKG scripts name the files as the plan does, so the plan is also what the PKG
// text of a component is made from.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TDataProgress;
class TSafeFolder;
struct TLegacyPackage;
struct TLegacyRecord;

struct TLegacyExtractOptions
{
    bool embeddedAsPackages = false; // embedded packages as package files, their files not extracted
    bool subfolders = false; // the files of each embedded package in a folder of its own
    bool writePkg = true; // a PKG script per extracted component (and the package files they name)
};

struct TLegacyOutput
{
    enum Kind { File, Package, Script };
    Kind kind = File;
    int component = 0; // index in LegacyComponents: the package the record belongs to, or the script's
    const TLegacyRecord *record = nullptr; // none for scripts
    int slot = 0; // the record's language slot
    QString name; // below the folder, "/" between components
};

struct TLegacyPlan
{
    QList<const TLegacyPackage *> components; // LegacyComponents of the top package
    QList<TLegacyOutput> outputs; // in the order they are written
    // The PKG source of a record's slot: a planned name, with "\" (empty for null files).
    QHash<const TLegacyRecord *, QStringList> sources;
    // Embedded packages whose files cannot be extracted, since they could not be read.
    QStringList problems;
};

TLegacyPlan PlanLegacyExtraction(const TLegacyPackage &top, const TLegacyExtractOptions &options = {});

struct TLegacyExtractResult
{
    QStringList written; // the names of the plan that were written
    QStringList failures; // one message per file that was not written
    QStringList skipped; // files whose data is not in the package (stubs)
    bool Succeeded() const { return failures.isEmpty(); }
};

// Writes everything the plan names below the folder. A file whose data fails its checks, or that
// cannot be written, is not written at all and its failure is listed; the others are written.
// The scripts come last and are written only when every file before them was: a script must not
// name files that are not there. progress (optional) hears of every file; TWorkCancelled raised
// by it passes on to the caller.
TLegacyExtractResult ExtractLegacyPackage(const TLegacyPackage &top, TSafeFolder &folder,
    const TLegacyExtractOptions &options = {}, TDataProgress *progress = nullptr);
// The same for a plan of the package, of which outputs may have been left out (the scripts still
// name every file as the whole plan does).
// base, "" or ending with "/", is where the package's folder lies below the folder: links are
// followed up to the folder and never below it.
TLegacyExtractResult ExtractLegacyPlan(const TLegacyPlan &plan, TSafeFolder &folder,
    TDataProgress *progress = nullptr, const QString &base = QString());

// The name a record's slot is shown and reported under: its destination with the language suffix
// of its slot, or, without one, the plan's name.
QString LegacyDisplayName(const TLegacyPackage &package, const TLegacyRecord &record, int slot);
