// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The signature of a block of bytes with a private key, checked against the signer's certificate:
// RSA with PKCS#1 v1.5 over SHA-1, or DSA over SHA-1 in the fixed 46-byte form. Failures raise
// QuillboxError ("Certificate and private key do not match", "Invalid RSA Key", ...).

#include "sign/privatekey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

inline const QString kSignatureOidRsaSha1 = QStringLiteral("1.2.840.113549.1.1.5");
inline const QString kSignatureOidDsaSha1 = QStringLiteral("1.2.840.10040.4.3");

struct TSignatureBytes
{
    QString algorithm; // the dotted identifier stored with the signature
    QByteArray signature;
};

QString KeyMismatchMessage();
QString UnsupportedAlgorithmMessage();

// Signs data with the key after checking that its public value is the certificate's (the first
// certificate of the bytes). Nothing is changed on failure.
TSignatureBytes CreateSignature(const TPrivateKey &key, QByteArrayView certificateBytes, QByteArrayView data);

// The members of the DER keys, as big-endian INTEGER contents.
struct TRsaKeyParts
{
    QByteArray n, e, d;
};
struct TDsaKeyParts
{
    QByteArray p, q, g, y, x;
};
TRsaKeyParts LoadRsaKey(QByteArrayView der);
TDsaKeyParts LoadDsaKey(QByteArrayView der);
