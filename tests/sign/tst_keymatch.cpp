// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// A key matches its certificate only when what it signs verifies with the certificate: keys whose
// public value is the certificate's but whose other members are not (found by fuzzing the
// profile store's add path) are refused, every time, whether OpenSSL can read the certificate or not.

#include "keyfixtures.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"
#include "support/corpus.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kCorpusDsa
    = QStringLiteral("certs/SymbianSource__oss.FCL.sf.os.security/"
                     "cryptomgmtlibs__securitytestfw__testcertificates__certman__tpkcs7__"
                     "data__cms__cert_dsa_len1__cms_dsa_");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TPrivateKey keyFromFile(const QString &path)
{
    TPrivateKey key;
    ReadKeyFile(path, key);
    if (key.keyType == kKeyTypeUnknown)
        ParsePkcs8(key);
    return key;
}

TPrivateKey keyOf(EVP_PKEY *pkey, quint8 type)
{
    TPrivateKey key;
    key.keyBytes = fixtures::keyFile(pkey, fixtures::KeyForm::Der, {});
    key.keyType = type;
    return key;
}

// The key with the last byte of one of its INTEGER members changed; the public value stays.
TPrivateKey withMemberChanged(TPrivateKey key, const QByteArray &member)
{
    const qsizetype at = key.keyBytes.indexOf(member);
    Q_ASSERT(at > 0);
    key.keyBytes[at + member.size() - 1] = char(key.keyBytes[at + member.size() - 1] ^ 0x01);
    return key;
}

// The certificate with the INTEGER tag of its key's modulus given the constructed bit: OpenSSL
// refuses to read that key, the program's own reader takes the value.
QByteArray withModulusUnreadable(QByteArray certificate, const QByteArray &modulus)
{
    const qsizetype at = certificate.indexOf(modulus);
    Q_ASSERT(at >= 3 && certificate[at - 3] == char(0x02));
    certificate[at - 3] = char(0x22);
    return certificate;
}

} // namespace

Q_DECLARE_METATYPE(TPrivateKey)

class TestKeyMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysSignOnlyWhatTheirCertificateVerifies_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<TPrivateKey>("key");
        QTest::addColumn<QByteArray>("certificate");
        QTest::addColumn<QString>("refusal"); // empty: the key signs, verifiably
        const QString mismatch = KeyMismatchMessage();
        const QString invalidDsa = QStringLiteral("Invalid DSA Key");

        const QByteArray corpusCert = fileBytes(CorpusPath(kCorpusDsa + "cert_1_ki.der"));
        QTest::newRow("corpus DSA key")
            << keyFromFile(CorpusPath(kCorpusDsa + "key_1_ki.der")) << corpusCert << QString();
        QTest::newRow("corpus DSA key, one byte of q changed")
            << keyFromFile(FixturePath("fuzz/dsa-key-other-q.der")) << corpusCert << mismatch;
        // OpenSSL cannot read this certificate as a whole, only its public key.
        QTest::newRow("corpus DSA CA key, q changed, certificate with damaged extensions")
            << keyFromFile(FixturePath("fuzz/dsa-ca-key-other-q.pem"))
            << fileBytes(FixturePath("fuzz/dsa-cert-damaged-extensions.der")) << mismatch;
        // Not even the public key: its INTEGER tag has the constructed bit, which OpenSSL refuses.
        QTest::newRow("corpus DSA CA key, q changed, certificate whose key OpenSSL cannot read")
            << keyFromFile(FixturePath("fuzz/dsa-ca-key-other-q.pem"))
            << fileBytes(FixturePath("fuzz/dsa-cert-key-unreadable.der")) << invalidDsa;

        static const fixtures::Pkey rsa = fixtures::rsaKey(1024);
        static const fixtures::Pkey dsa = fixtures::dsaKey(1024);
        const TPrivateKey rsaKey = keyOf(rsa.get(), kKeyTypeRSA);
        const TPrivateKey dsaKey = keyOf(dsa.get(), kKeyTypeDSA);
        const QByteArray rsaCert = fixtures::selfSignedCertificate(rsa.get(), "RSA");
        const QByteArray dsaCert = fixtures::selfSignedCertificate(dsa.get(), "DSA");
        QTest::newRow("RSA key") << rsaKey << rsaCert << QString();
        QTest::newRow("RSA key, private exponent changed") << withMemberChanged(rsaKey,
            LoadRsaKey(rsaKey.keyBytes).d) << rsaCert << QStringLiteral("Invalid RSA Key");
        const TPrivateKey rsaOtherExponent = withMemberChanged(rsaKey, LoadRsaKey(rsaKey.keyBytes).d);
        QTest::newRow("RSA key, private exponent changed, certificate whose key OpenSSL cannot read")
            << rsaOtherExponent << withModulusUnreadable(rsaCert, LoadRsaKey(rsaKey.keyBytes).n)
            << QStringLiteral("Invalid RSA Key");
        QTest::newRow("DSA key") << dsaKey << dsaCert << QString();
        QTest::newRow("DSA key, private value changed")
            << withMemberChanged(dsaKey, LoadDsaKey(dsaKey.keyBytes).x) << dsaCert << invalidDsa;
        QTest::newRow("DSA key, generator changed")
            << withMemberChanged(dsaKey, LoadDsaKey(dsaKey.keyBytes).g) << dsaCert << mismatch;
    }

    void keysSignOnlyWhatTheirCertificateVerifies()
    {
        REQUIRE_CORPUS();
        QFETCH(TPrivateKey, key);
        QFETCH(QByteArray, certificate);
        QFETCH(QString, refusal);
        QVERIFY(!certificate.isEmpty());
        const QByteArray data("bytes a package signature covers");
        // DSA signing draws a fresh k each time: a key that fails only now and then must fail always.
        for (int i = 0; i < 20; ++i) {
            if (!refusal.isEmpty()) {
                QCOMPARE(MessageOf([&] { CreateSignature(key, certificate, data); }), refusal);
                continue;
            }
            const TSignatureBytes made = CreateSignature(key, certificate, data);
            QVERIFY(fixtures::verify(certificate, made.algorithm, made.signature, data));
        }
    }
};

CORPUS_TEST_GUILESS_MAIN(TestKeyMatch)
#include "tst_keymatch.moc"
