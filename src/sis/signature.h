// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Signatures of a controller: SignatureCertificateChain (type 39) = Array of Signature (36) and a
// CertificateChain (22). The chain keeps the DER bytes of its certificates as read; its first
// certificate is parsed for display by CertificateReader (the X.509 reader; tests may replace it).
// Reading never raises.

#include "sis/field.h"
#include "sis/strings.h"

#include <QByteArray>
#include <functional>
#include <memory>

class TX509Certificate;

inline const QString kDsaSha1Oid = QStringLiteral("1.2.840.10040.4.3");
inline const QString kRsaSha1Oid = QStringLiteral("1.2.840.113549.1.1.5");

// Bytes of a Blob field (type word consumed): length, bytes, padding. An impossible length gives
// false and leaves the stream at its end.
bool ReadBlobField(QIODevice &stream, QByteArray &bytes);
void WriteBlobField(QIODevice &stream, QByteArrayView bytes);
quint64 BlobFieldSize(qsizetype bytes); // with type word

class TSISSignature : public TSISCollectionItem
{
public:
    explicit TSISSignature(TSISCollection *owner = nullptr);

    QString Algorithm; // object identifier in dotted text
    QByteArray Data; // signature bytes

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

class TSISCertificateChain : public TSISField
{
public:
    TSISCertificateChain();

    QByteArray Data; // DER certificates, concatenated
    std::shared_ptr<TX509Certificate> Certificate; // the first one, when a reader is installed

    // Builds the certificate object from the chain's bytes right after reading; must not raise.
    static std::function<std::shared_ptr<TX509Certificate>(const QByteArray &der)> CertificateReader;
    void SetData(const QByteArray &der);

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

class TSISSignatureCertificateChain : public TSISCollectionItem
{
public:
    explicit TSISSignatureCertificateChain(TSISCollection *owner = nullptr);

    TSISCollectionOf<TSISSignature> Signatures;
    TSISCertificateChain CertificateChain;

    quint64 ContentLength() const override;

protected:
    void ReadContent(QIODevice &stream, quint64 length) override;
    void WriteContent(QIODevice &stream) override;
};

// The chains of a controller, written one after another, each with its type word.
class TSISSignatureCertificateChainArray : public TSISCollectionOf<TSISSignatureCertificateChain>
{
public:
    explicit TSISSignatureCertificateChainArray(TSISField *owner)
        : TSISCollectionOf<TSISSignatureCertificateChain>(FieldType::SignatureCertificateChain, owner)
    {
    }
    TSISSignatureCertificateChain &Append() { return Add(); }
    quint64 WrittenSize() const;
};
