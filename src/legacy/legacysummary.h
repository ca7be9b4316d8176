// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What a package of the older format shows: the summary fields (label and text) of the
// information view and `--info`, the file rows in PKG order with their conditions, and the JSON
// object of `--info --json`. The window and the command line show the same texts.

#include <QJsonObject>
#include <QList>
#include <QString>

struct TLegacyPackage;
struct TLegacyRecord;

struct TLegacySummaryField
{
    QString label;
    QString text;
};

// Layout and installer version, UID, names, version, type, options, languages, requisites,
// capabilities, records and files, installation language and drive, stub, checksums, signing.
QList<TLegacySummaryField> LegacySummary(const TLegacyPackage &package);

struct TLegacyFileRow
{
    const TLegacyRecord *record = nullptr;
    int slot = 0;
    QString target; // the destination with the slot's language suffix, or the made-up name
    QString language; // the slot's language for a language file, else empty
    QString type; // "File", "Text", "Run", ...
    QString options; // "TA", "RB, RW", the MIME type...
    QString condition; // the enclosing conditions, outermost first, joined by " / "
    qint64 storedSize = 0;
    qint64 size = 0;
    bool compressed = false;
    bool present = true;
};

// Every file of the package (not of its embedded packages), in PKG order, one row per language
// slot.
QList<TLegacyFileRow> LegacyFileRows(const TLegacyPackage &package);

// "1.02 (variant 0)"
QString LegacyVersionText(const TLegacyPackage &package);

// One object per package, embedded packages inside the lines that hold them; "file" is given
// when path is not empty.
QJsonObject LegacyInfoJson(const TLegacyPackage &package, const QString &path = {});

// The verdict --verify gives the signature block: the format has no public rule to check it by.
QString LegacySignatureNotChecked();
