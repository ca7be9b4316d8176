// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// X.509 reader: certificate files (PEM or DER) and a package's chain bytes, with every text the
// certificate pages show.
#include "fuzzsupport.h"
#include "x509/x509.h"
#include "x509/x509file.h"

namespace {

// The returned texts are dropped: what counts is that each helper gets through the fields of a
// damaged certificate.
void show(const TX509Certificate &x509)
{
    const TCertificate &c = x509.certificate;
    FindCommonName(c.subject);
    FindCommonName(c.issuer);
    JoinNameValues(c.subject);
    JoinNameValues(c.issuer);
    for (qsizetype i = 0; i < c.subject.entries.size(); ++i) {
        c.subject.name(i);
        c.subject.value(i);
    }
    FormatValidityPeriod(c.validity);
    FormatLongDate(ValidityStart(c.validity));
    FormatLongDate(ValidityEnd(c.validity));
    OidToName(c.signature.algorithm);
    OidToText(c.signature.algorithm);
    OidToText(c.subjectPublicKeyInfo.algorithm.algorithm);
    OidFromText(OidToText(c.subjectPublicKeyInfo.algorithm.algorithm));
    HexBytes(c.serialNumber);
    HexBytes(c.subjectPublicKeyInfo.publicValue());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    // Stands outside FuzzRun, so even a QuillboxError from the parser or a text helper escapes
    // here and counts as a finding.
    show(ParseFirstCertificate(bytes));
    FuzzRun([&] {
        // The conversion may refuse the file contents, which the runner accepts; what passes goes
        // through the same parser and texts.
        const QByteArray der = CertificateBytesFromFileContents(bytes);
        show(ParseFirstCertificate(der));
    });
    DecodeBase64Groups(bytes);
    return 0;
}
