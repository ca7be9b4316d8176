// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "keyfixtures.h"
#include "sign/keysign.h"
#include "sign/privatekey.h"
#include "support/corpus.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>
#include <openssl/core_names.h>

using fixtures::KeyForm;

Q_DECLARE_METATYPE(KeyForm)

namespace {

// The calling order of the signing dialog.
TPrivateKey loadKey(const QByteArray &file, const QByteArray &passphrase)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    TPrivateKey key;
    ReadKeyFile(buffer, key);
    if (key.keyType == kKeyTypeUnknown)
        ParsePkcs8(key);
    DecryptKey(key, passphrase);
    return key;
}

TPrivateKey readOnly(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    TPrivateKey key;
    ReadKeyFile(buffer, key);
    return key;
}

QByteArray bnParam(const EVP_PKEY *key, const char *name)
{
    BIGNUM *bn = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &bn))
        return {};
    QByteArray out(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char *>(out.data()));
    BN_free(bn);
    return out;
}

QByteArray stripZeros(QByteArray bytes)
{
    while (bytes.size() > 1 && bytes[0] == '\0')
        bytes.remove(0, 1);
    return bytes;
}

struct CorpusKey
{
    QString path;
    QByteArray passphrase;
};

// Corpus keys whose passphrase is known (from the PKG scripts that use them) or not needed.
QList<CorpusKey> corpusKeys()
{
    QFile manifest(CorpusPath(QStringLiteral("MANIFEST.tsv")));
    if (!manifest.open(QIODevice::ReadOnly))
        return {};
    QList<CorpusKey> keys;
    while (!manifest.atEnd()) {
        const QList<QByteArray> columns = manifest.readLine().split('\t');
        if (columns.size() < 8 || !columns[0].startsWith("certs/"))
            continue;
        const QByteArray &description = columns[7];
        const QString path = QString::fromUtf8(columns[0]);
        if (!description.startsWith("PEM: RSA PRIVATE KEY") && !description.startsWith("PEM: DSA PRIVATE KEY")
            && !description.startsWith("DER private key"))
            continue;
        QByteArray passphrase;
        if (description.contains("ENCRYPTED")) {
            if (path.endsWith(QLatin1String("tautosigning__createsis__key-gen.key")))
                passphrase = "asdf";
            else if (path.endsWith(QLatin1String("tsisfile__data__files__mykey.key")))
                passphrase = "password";
            else
                continue;
        }
        keys.append({ path, passphrase });
    }
    return keys;
}

} // namespace

class TestPrivateKey : public QObject
{
    Q_OBJECT

    fixtures::Pkey m_rsa1024, m_rsa2048, m_dsa;
    QByteArray m_rsa1024Cert, m_rsa2048Cert, m_dsaCert;

private Q_SLOTS:
    void initTestCase()
    {
        m_rsa1024 = fixtures::rsaKey(1024);
        m_rsa2048 = fixtures::rsaKey(2048);
        m_dsa = fixtures::dsaKey();
        QVERIFY(m_rsa1024 && m_rsa2048 && m_dsa);
        m_rsa1024Cert = fixtures::selfSignedCertificate(m_rsa1024.get());
        m_rsa2048Cert = fixtures::selfSignedCertificate(m_rsa2048.get());
        m_dsaCert = fixtures::selfSignedCertificate(m_dsa.get());
    }

    void everyKeyFormSigns_data()
    {
        QTest::addColumn<int>("which"); // 0 RSA-1024, 1 RSA-2048, 2 DSA
        QTest::addColumn<KeyForm>("form");
        QTest::addColumn<int>("keyType");
        QTest::addColumn<int>("signatureLength");
        const struct
        {
            const char *name;
            KeyForm form;
        } forms[] = {
            { "traditional", KeyForm::Traditional },
            { "traditional DES-EDE3-CBC", KeyForm::TraditionalDes3 },
            { "traditional DES-CBC", KeyForm::TraditionalDes },
            { "traditional AES-128-CBC", KeyForm::TraditionalAes },
            { "PKCS#8", KeyForm::Pkcs8 },
            { "PKCS#8 MD5-DES", KeyForm::Pkcs8Md5Des },
            { "PKCS#8 PBES2 AES-256", KeyForm::Pkcs8Pbes2Aes },
            { "DER file", KeyForm::Der },
        };
        for (const auto &f : forms) {
            QTest::addRow("RSA-1024 %s", f.name) << 0 << f.form << int(kKeyTypeRSA) << 128;
            QTest::addRow("RSA-2048 %s", f.name) << 1 << f.form << int(kKeyTypeRSA) << 256;
            QTest::addRow("DSA %s", f.name) << 2 << f.form << int(kKeyTypeDSA) << 46;
        }
    }

    void everyKeyFormSigns()
    {
        QFETCH(int, which);
        QFETCH(KeyForm, form);
        QFETCH(int, keyType);
        QFETCH(int, signatureLength);
        EVP_PKEY *pkey = which == 0 ? m_rsa1024.get() : which == 1 ? m_rsa2048.get() : m_dsa.get();
        const QByteArray &cert = which == 0 ? m_rsa1024Cert : which == 1 ? m_rsa2048Cert : m_dsaCert;
        const QByteArray passphrase = "Pass phrase 1";
        const QByteArray file = fixtures::keyFile(pkey, form, passphrase);
        QVERIFY(!file.isEmpty());
        const TPrivateKey key = loadKey(file, passphrase);
        QCOMPARE(int(key.keyType), keyType);
        QVERIFY(!key.encrypted);
        QVERIFY(key.cipherName.isEmpty() && key.initialisationVector.isEmpty());
        const QByteArray data = "bytes a signature covers";
        const TSignatureBytes signature = CreateSignature(key, cert, data);
        QCOMPARE(signature.signature.size(), signatureLength);
        QCOMPARE(signature.algorithm, keyType == kKeyTypeRSA ? kSignatureOidRsaSha1 : kSignatureOidDsaSha1);
        QVERIFY(fixtures::verify(cert, signature.algorithm, signature.signature, data));
        QVERIFY(!fixtures::verify(cert, signature.algorithm, signature.signature, data + "x"));
    }

    // r and s keep exactly 20 bytes each, also when their top bit is set (no sign byte).
    void dsaSignaturesAreAlways46Bytes()
    {
        const TPrivateKey key = loadKey(fixtures::keyFile(m_dsa.get(), KeyForm::Traditional, {}), {});
        bool topBitSeen = false;
        for (int i = 0; i < 64; ++i) {
            const QByteArray data = QByteArray::number(i);
            const TSignatureBytes signature = CreateSignature(key, m_dsaCert, data);
            QCOMPARE(signature.signature.size(), 46);
            QCOMPARE(signature.signature.left(4), QByteArray::fromHex("302c0214"));
            QCOMPARE(signature.signature.mid(24, 2), QByteArray::fromHex("0214"));
            topBitSeen = topBitSeen || quint8(signature.signature[4]) >= 0x80
                || quint8(signature.signature[26]) >= 0x80;
            QVERIFY(fixtures::verify(m_dsaCert, signature.algorithm, signature.signature, data));
        }
        // r and s lie below q: with q far enough above 2^159, some of them have the top bit set.
        if (quint8(stripZeros(LoadDsaKey(key.keyBytes).q)[0]) >= 0x90)
            QVERIFY(topBitSeen);
    }

    void pkcs8Unwrapping()
    {
        const QByteArray plain = fixtures::keyFile(m_rsa1024.get(), KeyForm::Pkcs8, {});
        TPrivateKey key = readOnly(plain);
        QCOMPARE(int(key.keyType), int(kKeyTypeUnknown));
        QVERIFY(ParsePkcs8(key));
        QCOMPARE(int(key.keyType), int(kKeyTypeRSA));
        QCOMPARE(
            key.keyBytes, fixtures::keyFile(m_rsa1024.get(), KeyForm::Der, {})); // the inner RSAPrivateKey

        TPrivateKey encrypted = readOnly(fixtures::keyFile(m_rsa1024.get(), KeyForm::Pkcs8Md5Des, "pw"));
        QVERIFY(encrypted.encrypted);
        QVERIFY(ParsePkcs8(encrypted));
        QCOMPARE(encrypted.cipherName, QStringLiteral("DES-MD5-CBC"));
        QCOMPARE(encrypted.iterationCount, 2048);
        QCOMPARE(encrypted.initialisationVector.size(), 8); // the salt
        QCOMPARE(int(encrypted.keyType), int(kKeyTypeRSA));

        TPrivateKey garbage;
        garbage.keyBytes = QByteArray::fromHex("3003020100ff");
        QVERIFY(!ParsePkcs8(garbage));
        QCOMPARE(garbage.keyBytes, QByteArray::fromHex("3003020100ff"));
    }

    void traditionalHeaders()
    {
        const QByteArray file = fixtures::keyFile(m_rsa1024.get(), KeyForm::TraditionalDes3, "pw");
        const TPrivateKey key = readOnly(file);
        QVERIFY(key.encrypted);
        QCOMPARE(key.cipherName, QStringLiteral("DES-EDE3-CBC"));
        const qsizetype comma = file.indexOf("DES-EDE3-CBC,") + 13;
        QCOMPARE(key.initialisationVector, QByteArray::fromHex(file.mid(comma, 16)));
        QCOMPARE(int(key.keyType), int(kKeyTypeRSA));

        TPrivateKey unchanged = readOnly(file);
        DecryptKey(unchanged, {}); // an empty passphrase leaves the key encrypted
        QVERIFY(unchanged.encrypted);
        QCOMPARE(unchanged.keyBytes, key.keyBytes);
    }

    void markerLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("keyType");
        const QByteArray pem = fixtures::keyFile(m_rsa1024.get(), KeyForm::Traditional, {});
        QByteArray lower = pem;
        lower.replace("-----BEGIN RSA PRIVATE KEY-----", "-----begin rsa private key-----");
        QTest::newRow("upper case") << pem << int(kKeyTypeRSA);
        QTest::newRow("lower case") << lower << int(kKeyTypeRSA);
        QByteArray mixed = pem;
        mixed.replace("BEGIN RSA PRIVATE", "Begin Rsa Private").replace("END RSA", "eNd rSa");
        QTest::newRow("mixed case, CR LF") << mixed.replace("\n", "\r\n") << int(kKeyTypeRSA);
        const QList<QByteArray> lines = pem.split('\n');
        QByteArray single = lines.first() + "\n";
        for (qsizetype i = 1; i + 2 < lines.size(); ++i)
            single += lines[i];
        single += "\n" + lines[lines.size() - 2] + "\n";
        QTest::newRow("base64 on one line") << single << int(kKeyTypeRSA);
        QByteArray noMarkers;
        for (qsizetype i = 1; i + 2 < lines.size(); ++i)
            noMarkers += lines[i] + "\n";
        QTest::newRow("no markers at all") << noMarkers << int(kKeyTypeUnknown);
        const QByteArray dsa = fixtures::keyFile(m_dsa.get(), KeyForm::Traditional, {});
        QTest::newRow("DSA marker") << dsa << int(kKeyTypeDSA);
    }

    void markerLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, keyType);
        const TPrivateKey key = readOnly(file);
        QCOMPARE(int(key.keyType), keyType);
        QCOMPARE(key.keyBytes,
            keyType == kKeyTypeDSA ? fixtures::keyFile(m_dsa.get(), KeyForm::Der, {})
                                   : fixtures::keyFile(m_rsa1024.get(), KeyForm::Der, {}));
    }

    void brokenKeyFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty file") << QByteArray() << kNoKeyText;
        QTest::newRow("markers only")
            << QByteArray("-----BEGIN RSA PRIVATE KEY-----\n\n-----END RSA PRIVATE KEY-----\n") << kNoKeyText;
        QTest::newRow("header is the last line") << QByteArray(
            "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n-----END RSA PRIVATE KEY-----\n")
                                                 << kNoKeyText;
        QTest::newRow("IV not hexadecimal")
            << QByteArray("-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
                          "DEK-Info: DES-EDE3-CBC,00112233445566XY\n\nAAAA\n-----END RSA PRIVATE KEY-----\n")
            << QStringLiteral("'XY' is not a valid hexadecimal value");
        QByteArray trailing = fixtures::keyFile(m_rsa1024.get(), KeyForm::Traditional, {});
        trailing.replace("KEY-----\n", "KEY----- \n");
        QTest::newRow("begin line with a trailing blank")
            << trailing.replace("END RSA PRIVATE KEY----- ", "END RSA PRIVATE KEY-----") << kNoKeyText;
    }

    void brokenKeyFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QCOMPARE(MessageOf([&] { readOnly(file); }), message);
    }

    // The forms with a padding check name the wrong passphrase; the older forms fail when the key
    // is used, as they always did.
    void wrongPassphrase_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<KeyForm>("form");
        QTest::addColumn<bool>("reportedAsPassphrase");
        QTest::newRow("RSA PBES2") << 0 << KeyForm::Pkcs8Pbes2Aes << true;
        QTest::newRow("DSA PBES2") << 2 << KeyForm::Pkcs8Pbes2Aes << true;
        QTest::newRow("RSA traditional AES") << 0 << KeyForm::TraditionalAes << true;
        QTest::newRow("RSA traditional DES-EDE3") << 0 << KeyForm::TraditionalDes3 << false;
        QTest::newRow("DSA traditional DES-EDE3") << 2 << KeyForm::TraditionalDes3 << false;
        QTest::newRow("RSA PKCS#8 MD5-DES") << 0 << KeyForm::Pkcs8Md5Des << false;
    }

    void wrongPassphrase()
    {
        QFETCH(int, which);
        QFETCH(KeyForm, form);
        QFETCH(bool, reportedAsPassphrase);
        EVP_PKEY *pkey = which == 0 ? m_rsa1024.get() : m_dsa.get();
        const QByteArray &cert = which == 0 ? m_rsa1024Cert : m_dsaCert;
        const QByteArray file = fixtures::keyFile(pkey, form, "right one");
        const QString message = MessageOf([&] {
            const TPrivateKey key = loadKey(file, "wrong one");
            CreateSignature(key, cert, "data");
        });
        if (reportedAsPassphrase) {
            QCOMPARE(message, kWrongPassphrase);
        } else {
            const QStringList expected = { QStringLiteral("Invalid RSA Key"),
                QStringLiteral("Invalid DSA Key"), QStringLiteral("Invalid Asymmetric Key"),
                QStringLiteral("Certificate and private key do not match") };
            QVERIFY2(expected.contains(message), qPrintable(message));
        }
    }

    void signingChecks()
    {
        const TPrivateKey rsa = loadKey(fixtures::keyFile(m_rsa1024.get(), KeyForm::Traditional, {}), {});
        QCOMPARE(MessageOf([&] { CreateSignature(rsa, m_rsa2048Cert, "x"); }),
            QStringLiteral("Certificate and private key do not match"));
        QCOMPARE(MessageOf([&] { CreateSignature(rsa, QByteArray(), "x"); }),
            QStringLiteral("Certificate and private key do not match"));
        const TPrivateKey dsa = loadKey(fixtures::keyFile(m_dsa.get(), KeyForm::Traditional, {}), {});
        QCOMPARE(MessageOf([&] { CreateSignature(dsa, m_rsa1024Cert, "x"); }),
            QStringLiteral("Certificate and private key do not match"));
        TPrivateKey unknown = rsa;
        unknown.keyType = kKeyTypeUnknown;
        QCOMPARE(MessageOf([&] { CreateSignature(unknown, m_rsa1024Cert, "x"); }),
            QStringLiteral("Signature algorithm is not supported"));
        TPrivateKey notSequence = rsa;
        notSequence.keyBytes = QByteArray::fromHex("0201003000");
        QCOMPARE(MessageOf([&] { CreateSignature(notSequence, m_rsa1024Cert, "x"); }),
            QStringLiteral("Invalid RSA Key"));
        notSequence.keyType = kKeyTypeDSA;
        QCOMPARE(MessageOf([&] { CreateSignature(notSequence, m_rsa1024Cert, "x"); }),
            QStringLiteral("Invalid DSA Key"));
        TPrivateKey shortMembers = rsa;
        shortMembers.keyBytes = QByteArray::fromHex("3006020100020101");
        QCOMPARE(MessageOf([&] { CreateSignature(shortMembers, m_rsa1024Cert, "x"); }),
            QStringLiteral("Invalid Asymmetric Key"));
    }

    void tinyRsaModulusIsRefused()
    {
        // A 128-bit modulus cannot hold the PKCS#1 encoding; the certificate carries the same one.
        const auto tlv = [](char tag, const QByteArray &content) {
            return QByteArray(1, tag) + char(content.size()) + content;
        };
        const QByteArray n = QByteArray::fromHex("00c0000000000000000000000000000001");
        TPrivateKey key;
        key.keyType = kKeyTypeRSA;
        key.keyBytes = tlv(0x30, tlv(2, "\0") + tlv(2, n) + tlv(2, "\3") + tlv(2, "\7"));
        const QByteArray rsaPublic = tlv(0x30, tlv(2, n) + tlv(2, "\3"));
        const QByteArray spki = tlv(0x30, tlv(0x30, {}) + tlv(3, QByteArray(1, '\0') + rsaPublic));
        const QByteArray empty = tlv(0x30, {});
        const QByteArray cert = tlv(0x30, tlv(0x30, tlv(2, "\1") + empty + empty + empty + empty + spki));
        QCOMPARE(MessageOf([&] { CreateSignature(key, cert, "x"); }),
            QStringLiteral("Invalid key size for SHA1RSA"));
    }

    // Damaged key files fail with a message, never with a crash.
    void mutatedKeyFilesAreSafe()
    {
        const QByteArray files[] = {
            fixtures::keyFile(m_rsa1024.get(), KeyForm::Pkcs8Md5Des, "pw"),
            fixtures::keyFile(m_dsa.get(), KeyForm::Pkcs8Pbes2Aes, "pw"),
            fixtures::keyFile(m_rsa1024.get(), KeyForm::TraditionalDes3, "pw"),
            fixtures::keyFile(m_dsa.get(), KeyForm::Der, {}),
        };
        QRandomGenerator random(7);
        for (int round = 0; round < 400; ++round) {
            QByteArray copy = files[round % 4];
            // Damage the decoded bytes too, not only the base64 text.
            const bool pem = copy.startsWith("-----");
            for (int i = 0, n = random.bounded(1, 4); i < n; ++i) {
                const int at = random.bounded(int(copy.size()));
                copy[at] = pem
                    ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[random.bounded(64)]
                    : char(random.bounded(256));
            }
            try {
                const TPrivateKey key = loadKey(copy, "pw");
                if (key.keyType == kKeyTypeRSA)
                    LoadRsaKey(key.keyBytes);
                else if (key.keyType == kKeyTypeDSA)
                    LoadDsaKey(key.keyBytes);
            } catch (const QuillboxError &) {
            }
        }
    }

    // Real keys of the corpus load, and their members agree with OpenSSL's reading of the file.
    void corpusKeysAgreeWithOpenSsl()
    {
        REQUIRE_CORPUS();
        const QList<CorpusKey> keys = corpusKeys();
        QVERIFY2(keys.size() > 150, "the manifest lists the corpus keys");
        int checked = 0;
        for (const CorpusKey &entry : keys) {
            QFile file(CorpusPath(entry.path));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray contents = file.readAll();
            BIO *bio = BIO_new_mem_buf(contents.constData(), int(contents.size()));
            EVP_PKEY *expected = PEM_read_bio_PrivateKey(
                bio, nullptr, nullptr, const_cast<char *>(entry.passphrase.constData()));
            BIO_free(bio);
            if (!expected) {
                const unsigned char *p = reinterpret_cast<const unsigned char *>(contents.constData());
                expected = d2i_AutoPrivateKey(nullptr, &p, long(contents.size()));
            }
            if (!expected)
                continue; // damaged on purpose: OpenSSL refuses it too
            const TPrivateKey key = loadKey(contents, entry.passphrase);
            if (EVP_PKEY_is_a(expected, "RSA")) {
                QCOMPARE(int(key.keyType), int(kKeyTypeRSA));
                QVERIFY2(stripZeros(LoadRsaKey(key.keyBytes).n) == bnParam(expected, OSSL_PKEY_PARAM_RSA_N),
                    qPrintable(entry.path));
            } else {
                QCOMPARE(int(key.keyType), int(kKeyTypeDSA));
                QVERIFY2(stripZeros(LoadDsaKey(key.keyBytes).y) == bnParam(expected, OSSL_PKEY_PARAM_PUB_KEY),
                    qPrintable(entry.path));
            }
            EVP_PKEY_free(expected);
            ++checked;
        }
        QVERIFY(checked > 150);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestPrivateKey)
#include "tst_privatekey.moc"
