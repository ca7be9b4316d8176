// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What signing with a profile of the key-pair store needs, checked in the order the signing
// dialog reports problems: the files, the passphrase, the key, the certificate. Failures raise
// QuillboxError with the numbered message texts of those checks.

#include "sign/certstore.h"
#include "sign/privatekey.h"

#include <QByteArray>

struct TSigningMaterial
{
    TPrivateKey key; // decrypted
    QByteArray certificate; // DER certificates, the signer's first
};

TSigningMaterial LoadSigningMaterial(const TKeyPair &profile, const QString &storeFolder);

class TSISController;

// Signs a component with a profile (with includeEmbedded, its unsigned embedded components first).
void SignWithProfile(
    TSISController &controller, const TKeyPair &profile, const QString &storeFolder, bool includeEmbedded);
