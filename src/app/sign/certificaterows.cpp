// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/sign/certificaterows.h"

#include "base/texts.h"
#include "x509/x509.h"

namespace {

// One "name = value" line per entry, the last entry first.
QString nameLines(const TRDNSequence &name)
{
    QStringList lines;
    for (qsizetype i = name.entries.size() - 1; i >= 0; --i)
        lines << QStringLiteral("%1 = %2").arg(name.name(i), name.value(i));
    return lines.join(QStringLiteral("\r\n"));
}

TCertificateRow row(int caption, const char *english, const QString &value, const QString &detail)
{
    return { CaptionText(caption, QString::fromLatin1(english)), value, detail };
}

TCertificateRow sameRow(int caption, const char *english, const QString &value)
{
    return row(caption, english, value, value);
}

} // namespace

QList<TCertificateRow> CertificateRows(const TX509Certificate &certificate)
{
    const TCertificate &c = certificate.certificate;
    const TSubjectPublicKeyInfo &key = c.subjectPublicKeyInfo;
    const QString keyText
        = QStringLiteral("%1 (%2 Bits)").arg(OidToName(key.algorithm.algorithm)).arg(key.keyLength * 8);
    const bool showKey = !key.rawKey.isEmpty() && key.rawKey.at(0) != '\0';
    return {
        sameRow(75, "Version", QStringLiteral("V%1").arg(c.version)),
        sameRow(76, "Serial number", HexBytes(c.serialNumber)),
        sameRow(77, "Signature algorithm", OidToName(c.signature.algorithm)),
        row(78, "Issuer", JoinNameValues(c.issuer), nameLines(c.issuer)),
        sameRow(79, "Valid from", FormatLongDate(ValidityStart(c.validity))),
        sameRow(80, "Valid to", FormatLongDate(ValidityEnd(c.validity))),
        row(81, "Subject", JoinNameValues(c.subject), nameLines(c.subject)),
        row(82, "Public key", keyText, showKey ? HexBytes(key.rawKey) : QString()),
    };
}
