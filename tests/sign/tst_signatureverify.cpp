// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Checking one signature with OpenSSL: the forms real signers write, and what must not pass.

#include "keyfixtures.h"
#include "sign/keysign.h"
#include "sign/signatureverify.h"
#include "sis/signature.h"

#include <QtTest>

namespace {

// The fixed 46-byte DSA form as proper DER, with sign bytes where r or s needs them.
QByteArray dsaDer(const QByteArray &fixed)
{
    // Builds one DER INTEGER from a 20-byte big-endian number. DER wants the shortest form that
    // still reads as positive, so 00 7F … loses its zero byte, 00 80 … keeps it, and 80 … gains
    // one.
    auto integer = [](QByteArray value) {
        // The size check leaves one byte for a value that is all zeros, as DER has no empty
        // INTEGER.
        while (value.size() > 1 && value[0] == '\0' && quint8(value[1]) < 0x80)
            value.remove(0, 1);
        if (quint8(value[0]) >= 0x80)
            value.prepend('\0');
        return QByteArray(1, 0x02) + char(value.size()) + value;
    };
    // Skips the 4 bytes before r and the 2 between r and s: 4 + 20 + 2 + 20 = 46.
    const QByteArray body = integer(fixed.mid(4, 20)) + integer(fixed.mid(26, 20));
    // One length byte is enough: each integer takes at most 2 + 21 bytes, so the body is at most
    // 46, below the 128 where DER turns to the long form.
    return QByteArray(1, 0x30) + char(body.size()) + body;
}

TPrivateKey keyOf(EVP_PKEY *pkey, quint8 type)
{
    TPrivateKey key;
    key.keyBytes = fixtures::keyFile(pkey, fixtures::KeyForm::Der, {});
    key.keyType = type;
    return key;
}

} // namespace

class TestSignatureVerify : public QObject
{
    Q_OBJECT
    fixtures::Pkey m_rsa = fixtures::rsaKey(1024);
    fixtures::Pkey m_dsa = fixtures::dsaKey(1024);
    // Members are initialised in the order they are declared, so the keys must stay above the
    // certificates made from them.
    QByteArray m_rsaCert = fixtures::selfSignedCertificate(m_rsa.get());
    QByteArray m_dsaCert = fixtures::selfSignedCertificate(m_dsa.get());
    const QByteArray m_data = QByteArray("the controller's signed bytes").repeated(40);

private Q_SLOTS:
    void verdicts_data()
    {
        QTest::addColumn<QString>("algorithm");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QByteArray>("chain");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("verdict");
        // Verdicts travel through the table as int, which QTest can fetch and print without
        // registering the enum as a metatype.
        const int valid = int(TSignatureVerdict::Valid), invalid = int(TSignatureVerdict::Invalid),
                  unsupported = int(TSignatureVerdict::Unsupported);
        // The signatures come from the project's own signing code, so the valid rows also show
        // that signer and checker agree.
        const QByteArray rsa = CreateSignature(keyOf(m_rsa.get(), kKeyTypeRSA), m_rsaCert, m_data).signature;
        const QByteArray dsa = CreateSignature(keyOf(m_dsa.get(), kKeyTypeDSA), m_dsaCert, m_data).signature;
        QByteArray flipped = rsa;
        // The length stays at 128 bytes, so the row fails on the signature's value and not on its
        // size.
        flipped[10] = char(flipped[10] ^ 1);
        const QByteArray chain = m_rsaCert + m_dsaCert; // the signer's first, then the rest
        QTest::newRow("RSA") << kRsaSha1Oid << rsa << chain << m_data << valid;
        QTest::newRow("DSA, fixed form") << kDsaSha1Oid << dsa << m_dsaCert << m_data << valid;
        QTest::newRow("DSA as DER") << kDsaSha1Oid << dsaDer(dsa) << m_dsaCert << m_data << valid;
        // The SEQUENCE length doesn't count the three trailing zeros, so the checker has to accept
        // bytes after the DER structure.
        QTest::newRow("DSA as DER with zero padding")
            << kDsaSha1Oid << dsaDer(dsa) + QByteArray(3, '\0') << m_dsaCert << m_data << valid;
        QTest::newRow("one bit of the signature") << kRsaSha1Oid << flipped << chain << m_data << invalid;
        QTest::newRow("other bytes") << kRsaSha1Oid << rsa << chain << m_data + "!" << invalid;
        QTest::newRow("fewer bytes") << kRsaSha1Oid << rsa << chain << m_data.chopped(1) << invalid;
        // The temporary key lives until the end of the statement, long enough for the certificate
        // to be built from its raw pointer.
        QTest::newRow("another signer's certificate")
            << kRsaSha1Oid << rsa << fixtures::selfSignedCertificate(fixtures::rsaKey(1024).get()) << m_data
            << invalid;
        // DSA is an algorithm the checker knows, so a signature and an RSA certificate that don't
        // fit it give Invalid and not Unsupported.
        QTest::newRow("RSA signature named DSA") << kDsaSha1Oid << rsa << chain << m_data << invalid;
        QTest::newRow("no certificate") << kRsaSha1Oid << rsa << QByteArray("not DER") << m_data << invalid;
        QTest::newRow("empty signature") << kRsaSha1Oid << QByteArray() << chain << m_data << invalid;
        // Signature, chain and data are those of the passing RSA row; the algorithm name alone
        // decides this verdict.
        QTest::newRow("MD5 with RSA")
            << QStringLiteral("1.2.840.113549.1.1.4") << rsa << chain << m_data << unsupported;
        QTest::newRow("no algorithm") << QString() << rsa << chain << m_data << unsupported;
    }

    void verdicts()
    {
        QFETCH(QString, algorithm);
        QFETCH(QByteArray, signature);
        QFETCH(QByteArray, chain);
        QFETCH(QByteArray, data);
        QFETCH(int, verdict);
        const TSignatureCheck check = VerifySignature(algorithm, signature, chain, data);
        QCOMPARE(int(check.verdict), verdict);
        // The reason is empty exactly when the verdict is Valid, so an Unsupported result must
        // explain itself too.
        QCOMPARE(check.reason.isEmpty(), verdict == int(TSignatureVerdict::Valid));
    }

    void combinedVerdicts_data()
    {
        QTest::addColumn<QList<int>>("verdicts");
        QTest::addColumn<QString>("text");
        const int v = int(TSignatureVerdict::Valid), i = int(TSignatureVerdict::Invalid),
                  u = int(TSignatureVerdict::Unsupported);
        QTest::newRow("none") << QList<int>() << QString();
        QTest::newRow("all valid") << QList<int> { v, v } << "valid";
        // Invalid comes last, after an Unsupported, so a combination that stops at the first
        // verdict other than Valid would fail here.
        QTest::newRow("one broken") << QList<int> { v, u, i } << "broken";
        QTest::newRow("one not checked") << QList<int> { v, u } << "not checked";
    }

    // The checks carry a verdict and two empty fields, so the text has to follow from the verdicts
    // alone.
    void combinedVerdicts()
    {
        QFETCH(QList<int>, verdicts);
        QFETCH(QString, text);
        QList<TSignatureCheck> checks;
        for (int verdict : verdicts)
            checks.append({ TSignatureVerdict(verdict), {}, {} });
        QCOMPARE(SigningVerdictText(CombinedVerdict(checks)), text);
    }
};

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSignatureVerify)
#include "tst_signatureverify.moc"
