// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Verification of a package file as `quillbox --verify` reports it: for every component, each
// signature checked over the bytes it covers and its signer's certificate, and each file's data
// against its SHA-1 digest. Entries without a 20-byte SHA-1 digest, null entries and the entries
// of packages that carry no file data (stubs, pre-installed packages) are not checked; data an
// entry needs (NeedsFileData) and the package does not hold is damage.

#include "sign/signatureverify.h"
#include "x509/certfacts.h"

#include <QList>
#include <QString>

class TSISController;
class TSISFile;
class TSISPackageContents;

enum class TDigestVerdict { Match, Mismatch, NotChecked, Damaged };

// "match", "mismatch", "not checked", "damaged".
QString DigestVerdictText(TDigestVerdict verdict);

struct TFileCheck
{
    QString target;
    QString title; // as --info shows the entry ("Text(5)" for a text without target)
    quint32 fileIndex = 0;
    TDigestVerdict verdict = TDigestVerdict::NotChecked;
    QString reason; // why it is not a match
};

struct TSignatureReport
{
    TSignatureCheck check;
    TCertificateFacts signer; // the chain's first certificate
    int certificates = 0; // in the chain
};

struct TComponentVerification
{
    int index = 0; // as --pkg --component counts
    QString name;
    quint32 uid = 0;
    QList<TSignatureReport> signatures;
    QList<TFileCheck> files;

    bool ok() const;
};

struct TPackageVerification
{
    QList<TComponentVerification> components;

    // Every signature valid and no file mismatching or damaged.
    bool ok() const;
};

// Each file of the controller (logo first) against its digest, reading data from the contents'
// source stream.
QList<TFileCheck> VerifyFileDigests(
    TSISController &controller, TSISPackageContents &contents, bool hasFileData);
// Every component of the file (both packages of an N-Gage file).
TPackageVerification VerifyPackage(TSISFile &package);
