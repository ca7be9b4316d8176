// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// What the console verbs report of the certificates of a chain, read with OpenSSL: names as UTF-8
// text, the serial number, the validity as ISO 8601 times, the key algorithm and size. The
// window's own reader shows names byte by byte; scripts need the decoded text.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct TCertificateFacts
{
    bool readable = false; // false: the bytes are no certificate OpenSSL reads
    QString subject; // "CN=..., O=..., C=..." (most specific part first)
    QString issuer;
    QString serial; // lower-case hexadecimal, without a sign byte
    QString validFrom; // "2008-03-05T13:45:00Z"
    QString validTo;
    QString keyAlgorithm; // "RSA", "DSA", "EC", ...
    int keyBits = 0;
    bool selfSigned = false; // the issuer's name is the subject's
    QByteArray der; // the certificate's own bytes
};

// The DER certificates of a chain's bytes, one after another; a damaged rest is left out.
QList<QByteArray> SplitCertificateChain(QByteArrayView chain);
TCertificateFacts ReadCertificateFacts(QByteArrayView der);
// Facts of every certificate of a chain, the signer's first.
QList<TCertificateFacts> CertificateChainFacts(QByteArrayView chain);
