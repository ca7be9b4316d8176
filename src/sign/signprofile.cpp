// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sign/signprofile.h"

#include "base/error.h"
#include "base/texts.h"
#include "sign/signing.h"
#include "x509/x509file.h"

#include <QFileInfo>

// Gathers the decrypted key and the certificate of a profile and signs with them.
// LoadSigningMaterial runs its checks in a fixed order, and the first that fails raises its
// message; SignWithProfile hands the result to SignControllerTree.
TSigningMaterial LoadSigningMaterial(const TKeyPair &profile, const QString &storeFolder)
{
    const QString keyPath = ResolveStorePath(storeFolder, profile.KeyFile);
    const QString certPath = ResolveStorePath(storeFolder, profile.CertFile);
    // A file that is there but no regular file (a FIFO, a device) is refused by its reader, as such.
    const auto missing
        = [](const QString &path) { return !QFileInfo::exists(path) || QFileInfo(path).isDir(); };
    // Both paths are tested before either file is read, so a missing certificate is reported ahead
    // of any passphrase problem. A folder counts as missing.
    if (missing(keyPath))
        throwError(MessageText(90, QStringLiteral("Private key file not found")));
    if (missing(certPath))
        throwError(MessageText(88, QStringLiteral("File of certificate not found")));
    QByteArray passphrase = UnmaskPassphrase(profile.Passphrase);
    TSigningMaterial material;
    ReadKeyFile(keyPath, material.key);
    // Only a key whose type is still unknown after reading is tried as PKCS #8.
    if (material.key.keyType == kKeyTypeUnknown)
        ParsePkcs8(material.key);
    if (material.key.encrypted && passphrase.isEmpty())
        throwError(MessageText(
            95, QStringLiteral("Error: private key is encrypted, but its password is not defined")));
    QList<QByteArray> candidates = PassphraseCandidates(passphrase);
    auto wipe = [&] {
        for (QByteArray &candidate : candidates)
            WipeBytes(candidate);
        WipeBytes(passphrase);
    };
    try {
        DecryptKeyWithCandidates(material.key, candidates);
    } catch (...) {
        wipe();
        throw;
    }
    // Runs before the certificate is loaded, so that an error raised from there on cannot skip the
    // wiping.
    wipe();
    material.certificate = LoadCertificateFile(certPath);
    if (material.certificate.isEmpty())
        throwError(MessageText(96, QStringLiteral("Certificate is invalid")));
    return material;
}

void SignWithProfile(
    TSISController &controller, const TKeyPair &profile, const QString &storeFolder, bool includeEmbedded)
{
    // Loaded in full before the controller is touched, so a bad profile changes nothing in it.
    const TSigningMaterial material = LoadSigningMaterial(profile, storeFolder);
    SignControllerTree(controller, material.key, material.certificate, includeEmbedded);
}
