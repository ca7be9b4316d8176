// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the console verbs say and do for a package of the older format: the text of --info, the
// checks of --verify (the checksums, every file's data read whole; the signature block is not
// checked, the format having no public rule for it) and the extraction of -x with the choices of a
// batch run. Components are counted as --pkg --component counts them (LegacyComponents).

#include "app/cli/packageverify.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class TDataProgress;
struct TExtractChoices;
struct TLegacyPackage;
struct TLegacySummaryField;
struct TSISDataExtractStruct;

// The summary fields of one component as the window and --info show them: the reader's, with
// the embedded packages it holds beside its package lines.
QList<TLegacySummaryField> LegacyComponentSummary(const TLegacyPackage &component);

// Every component: "Component N: name", its summary fields and one line per file, parts separated
// by tabs as --info writes the files of Symbian 9 packages.
QString LegacyInfoText(const TLegacyPackage &top);

struct TLegacyComponentCheck
{
    int index = 0;
    QString name;
    quint32 uid = 0;
    bool checksumOk = false; // the CRC over the whole package
    quint16 storedChecksum = 0, computedChecksum = 0;
    bool uidChecksumOk = false;
    bool signedPackage = false;
    int certificates = 0;
    QList<TFileCheck> files; // "not checked" when the data reads whole, else "damaged"

    // Both checksums hold, no file is damaged and nothing is left unchecked that the package
    // carries (a signature block).
    bool ok() const;
};

struct TLegacyVerification
{
    QList<TLegacyComponentCheck> components;
    bool ok() const;
};

TLegacyVerification VerifyLegacyPackage(const TLegacyPackage &top);
QString LegacyVerificationText(const TLegacyVerification &verification);
QJsonObject LegacyVerificationJson(const TLegacyVerification &verification, const QString &path);

// Extracts the package as ExtractSelected does a Symbian 9 one: into settings.path below
// settings.root (no link followed below it), embedded packages as package files or in folders of
// their own as settings asks, the scripts when choices ask, --include and -k applied to the plan
// made for the whole package, so that the scripts name the files as a whole extraction writes
// them. Goes on past every file that fails and raises TExtractionFailed with all failures at the
// end. Returns how many existing files were kept; skipped gets the files whose data is not in the
// package (a stub's).
int ExtractLegacySelected(const TLegacyPackage &package, const TSISDataExtractStruct &settings,
    const TExtractChoices &choices, QStringList &skipped, TDataProgress *progress = nullptr);
