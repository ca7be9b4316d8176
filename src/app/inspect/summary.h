// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The texts that describe a component: the summary fields of the information view, the device
// and language lists, and the lines of a file row. The main window and `quillbox --info` show the
// same texts.

#include <QList>
#include <QString>

class TSISController;
class TSISFileDescription;
enum class TSigningVerdict;

struct TSummaryField
{
    QString label;
    QString text;
};

struct TControllerSummary
{
    QList<TSummaryField> left; // UID, vendor, name, version, creation date and time, install type
    QList<TSummaryField> right; // devices, dependencies, options, languages, signing status
    QString devicesText; // every device name when there are several
    QString languagesText; // every language name when there are several
};

TControllerSummary SummarizeController(TSISController &controller);

// The operation text of a file row ("Install", "Run during installation", ...).
QString OperationText(const TSISFileDescription &entry);
// The verdict of checking a component's signatures as the window writes it, in the UI language
// (the command line's words stay SigningVerdictText's).
QString SigningVerdictCaption(TSigningVerdict verdict);
// Line 1 of a file row: the target, "Text(%d)" for a text file without target, or the logo caption.
QString FileRowTitle(TSISFileDescription &entry, bool isLogo);
