// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The certificate object model: the fields of an X.509 certificate's to-be-signed part that the
// program shows and signs with. LoadFromDER never raises; fields it cannot reach keep their initial
// values. Every class keeps the content length of the DER element it was read from.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// An object identifier kept as its raw DER content bytes.
struct TObjectIdentifier
{
    QByteArray bytes;

    qint32 length() const { return qint32(bytes.size()); }
    bool operator==(const TObjectIdentifier &other) const = default;
};

struct TAlgorithmIdentifier
{
    qint32 elementLength = 0;
    TObjectIdentifier algorithm;
};

// A distinguished name: "NAME=value" entries in DER order.
struct TRDNSequence
{
    qint32 elementLength = 0;
    QStringList entries;

    // An entry split at its first "=".
    QString name(qsizetype i) const;
    QString value(qsizetype i) const;
};

struct TValidity
{
    qint32 elementLength = 0;
    QString notBefore;
    QString notAfter;
    bool notBeforeGeneralized = false;
    bool notAfterGeneralized = false;
};

struct TSubjectPublicKeyInfo
{
    qint32 elementLength = 0;
    TAlgorithmIdentifier algorithm;
    // From the key start through the end of the modulus (RSA) or public value (DSA) INTEGER.
    QByteArray rawKey = QByteArray(1, '\0');
    // Bytes of the modulus or public value without a sign byte.
    qint32 keyLength = 1;
    // The whole SubjectPublicKeyInfo as it stands in the certificate (empty when it runs past the
    // certificate): the key can be read from it even where the rest of a certificate is damaged.
    QByteArray encoded;

    // The last keyLength bytes of the raw key: the big-endian modulus or public value.
    QByteArray publicValue() const;
};

struct TCertificate
{
    qint32 elementLength = 0;
    int version = 1;
    QByteArray serialNumber = QByteArray(1, '\0');
    TAlgorithmIdentifier signature;
    TRDNSequence issuer;
    TValidity validity;
    TRDNSequence subject;
    TSubjectPublicKeyInfo subjectPublicKeyInfo;
};

class TX509Certificate
{
public:
    virtual ~TX509Certificate() = default;

    // Fills the object from the first certificate in the bytes; never raises.
    void LoadFromDER(QByteArrayView bytes);
    void LoadFromDER(const char *bytes, qsizetype length) { LoadFromDER(QByteArrayView(bytes, length)); }

    qint32 elementLength = 0;
    TCertificate certificate;
    // The outer signature algorithm; the reader leaves it empty.
    TAlgorithmIdentifier signatureAlgorithm;
};

// The first certificate of a chain's bytes (DER certificates one after another), as a package's
// certificate chain field shows it. Never raises.
TX509Certificate ParseFirstCertificate(QByteArrayView chainBytes);

// Date record of a certificate time text.
struct TDateRecord
{
    quint16 year = 0;
    quint8 month = 0;
    quint8 day = 0;
    quint8 hour = 0;
    quint8 minute = 0;
    quint8 second = 0;
    bool operator==(const TDateRecord &other) const = default;
};

QString OidToName(const TObjectIdentifier &oid);
// Dotted text of an identifier ("2.5.4.3"), and its DER content from dotted text.
QString OidToText(const TObjectIdentifier &oid);
TObjectIdentifier OidFromText(QStringView dotted);

TDateRecord TimeTextToDate(const QString &text, bool generalized);
TDateRecord ValidityStart(const TValidity &validity);
TDateRecord ValidityEnd(const TValidity &validity);
QString FormatLongDate(const TDateRecord &date);
QString FormatValidityPeriod(const TValidity &validity);

QString FindCommonName(const TRDNSequence &name);
QString JoinNameValues(const TRDNSequence &name);
QString HexBytes(const char *bytes, qsizetype count);
inline QString HexBytes(QByteArrayView bytes)
{
    return HexBytes(bytes.data(), bytes.size());
}
