// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Checking the signatures of a controller: each chain's signature over the bytes it covers (the
// controller's signed bytes up to that chain), with OpenSSL and the public key of the chain's
// first certificate. Only SHA-1 with RSA and DSA are checked; other algorithms are reported as
// not supported. Nothing here raises.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <openssl/types.h>

class TSISController;

enum class TSignatureVerdict {
    Valid,
    Invalid, // the signature does not match the bytes, or the certificate is unreadable
    Unsupported, // an algorithm other than SHA-1 with RSA or DSA
};

struct TSignatureCheck
{
    TSignatureVerdict verdict = TSignatureVerdict::Invalid;
    QString algorithm; // dotted identifier as stored
    QString reason; // why it is not valid; empty when valid
};

// "valid", "invalid", "unsupported algorithm".
QString SignatureVerdictText(TSignatureVerdict verdict);

// One signature over data, checked with the first certificate of the chain's bytes.
TSignatureCheck VerifySignature(
    const QString &algorithm, QByteArrayView signature, QByteArrayView chain, QByteArrayView data);
// The same with the public key itself.
TSignatureCheck VerifySignatureWithKey(
    const QString &algorithm, QByteArrayView signature, EVP_PKEY *key, QByteArrayView data);

// Every chain of the controller, in order; a chain without a signature is invalid, and so is every
// chain of a controller that cannot be written.
QList<TSignatureCheck> VerifyControllerSignatures(TSISController &controller);

// The verdict of a controller as a whole: "valid" when every signature is, "broken" when one is
// invalid, else "not checked"; empty when it has no signature.
enum class TSigningVerdict { None, Valid, Broken, NotChecked };
TSigningVerdict CombinedVerdict(const QList<TSignatureCheck> &checks);
// "valid", "broken", "not checked" (empty for None).
QString SigningVerdictText(TSigningVerdict verdict);
// The verdict of one signature as the window shows it: "valid", "broken", "not checked".
QString SignatureStateText(TSignatureVerdict verdict);
