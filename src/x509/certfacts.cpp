// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "x509/certfacts.h"

#include <memory>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// Decodes certificates with OpenSSL and turns their fields into text for scripts.
// SplitCertificateChain cuts a chain into single certificates by letting parse() report how many
// bytes each one took, and CertificateChainFacts hands each piece to ReadCertificateFacts, which
// parses it again. X509Ptr owns the parsed object; the names, times and key taken from it are
// borrowed and must not be freed or outlive it.
struct X509Free
{
    void operator()(X509 *x) const { X509_free(x); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

X509Ptr parse(QByteArrayView der, long *used = nullptr)
{
    const auto *start = reinterpret_cast<const unsigned char *>(der.data());
    const unsigned char *p = start;
    // d2i_X509 moves p past what it decoded and leaves it alone on failure, so used is the encoded
    // size, or 0 when nothing was read.
    X509Ptr x(d2i_X509(nullptr, &p, long(der.size())));
    if (used)
        *used = long(p - start);
    return x;
}

// Takes over the BIO and frees it. The text has to be copied out first, as data points into the
// BIO's own memory.
QString bioText(BIO *bio)
{
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    QString text = QString::fromUtf8(data, n);
    BIO_free(bio);
    return text;
}

// RFC 2253 order and escaping, with characters beyond ASCII kept as UTF-8 rather than escaped.
QString nameText(const X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    X509_NAME_print_ex(bio, name, 0,
        (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC
            | XN_FLAG_DUMP_UNKNOWN_FIELDS);
    return bioText(bio);
}

QString timeText(const ASN1_TIME *time)
{
    // struct tm counts years from 1900 and months from 0: 108, 2, 5 prints as 2008-03-05.
    struct tm t = {};
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
        t.tm_hour, t.tm_min, t.tm_sec);
}

QString serialText(const ASN1_INTEGER *serial)
{
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(ASN1_INTEGER_to_BN(serial, nullptr), BN_free);
    if (!bn)
        return {};
    char *hex = BN_bn2hex(bn.get());
    if (!hex)
        return {};
    QString text = QString::fromLatin1(hex).toLower();
    OPENSSL_free(hex);
    return text;
}

} // namespace

QList<QByteArray> SplitCertificateChain(QByteArrayView chain)
{
    QList<QByteArray> certificates;
    qsizetype at = 0;
    while (at < chain.size()) {
        long used = 0;
        if (!parse(chain.sliced(at), &used) || used <= 0)
            break;
        certificates.append(chain.sliced(at, used).toByteArray());
        at += used;
    }
    return certificates;
}

// facts.der takes the whole input, so pass exactly one certificate, as SplitCertificateChain cuts
// them.
TCertificateFacts ReadCertificateFacts(QByteArrayView der)
{
    TCertificateFacts facts;
    const X509Ptr x = parse(der);
    if (!x)
        return facts;
    facts.readable = true;
    facts.der = der.toByteArray();
    facts.subject = nameText(X509_get_subject_name(x.get()));
    facts.issuer = nameText(X509_get_issuer_name(x.get()));
    facts.serial = serialText(X509_get0_serialNumber(x.get()));
    facts.validFrom = timeText(X509_get0_notBefore(x.get()));
    facts.validTo = timeText(X509_get0_notAfter(x.get()));
    facts.selfSigned = X509_NAME_cmp(X509_get_subject_name(x.get()), X509_get_issuer_name(x.get())) == 0;
    // The key is null when OpenSSL cannot decode it; keyBits then stays 0 and keyAlgorithm empty,
    // while readable remains true.
    if (EVP_PKEY *key = X509_get0_pubkey(x.get())) {
        facts.keyBits = EVP_PKEY_get_bits(key);
        if (EVP_PKEY_is_a(key, "RSA"))
            facts.keyAlgorithm = QStringLiteral("RSA");
        else if (EVP_PKEY_is_a(key, "DSA"))
            facts.keyAlgorithm = QStringLiteral("DSA");
        else if (EVP_PKEY_is_a(key, "EC"))
            facts.keyAlgorithm = QStringLiteral("EC");
        else
            facts.keyAlgorithm = QString::fromLatin1(EVP_PKEY_get0_type_name(key));
    }
    return facts;
}

QList<TCertificateFacts> CertificateChainFacts(QByteArrayView chain)
{
    QList<TCertificateFacts> facts;
    for (const QByteArray &der : SplitCertificateChain(chain))
        facts.append(ReadCertificateFacts(der));
    return facts;
}
