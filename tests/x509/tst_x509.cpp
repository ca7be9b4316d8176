// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "x509/x509.h"
#include "x509/x509file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// DER element with a definite length.
QByteArray tlv(quint8 identifier, const QByteArray &content)
{
    // The length takes the shortest DER form: one byte below 128, 81 and one byte up to 255, else
    // 82 and two bytes, high byte first. 128 bytes give 81 80, 300 bytes give 82 01 2C. Content
    // has to stay below 65536 bytes, as there is no longer form here.
    QByteArray out(1, char(identifier));
    const qsizetype n = content.size();
    if (n < 0x80) {
        out.append(char(n));
    } else if (n < 0x100) {
        out.append(char(0x81)).append(char(n));
    } else {
        out.append(char(0x82)).append(char(n >> 8)).append(char(n & 0xFF));
    }
    return out + content;
}

QByteArray seq(const QByteArray &content)
{
    return tlv(0x30, content);
}

QByteArray oid(const char *dotted)
{
    return tlv(0x06, OidFromText(QString::fromLatin1(dotted)).bytes);
}

// One name entry as X.501 nests it: a SET holding a SEQUENCE of type and value. The string tags
// used below are 12 UTF8String, 19 PrintableString, 20 T61String and 30 BMPString; value must
// already be in the encoding of its tag.
QByteArray attribute(const char *dotted, quint8 stringTag, const QByteArray &value)
{
    return tlv(0x31, seq(oid(dotted) + tlv(stringTag, value)));
}

// The modulus goes in as the raw INTEGER content, so the caller decides about a leading sign byte.
// The exponent is 65537. The zero byte in front of the key is the BIT STRING's count of unused
// bits.
QByteArray rsaKeyInfo(const QByteArray &modulus)
{
    const QByteArray rsaKey = seq(tlv(0x02, modulus) + tlv(0x02, QByteArray::fromHex("010001")));
    return seq(seq(oid("1.2.840.113549.1.1.1") + tlv(0x05, {})) + tlv(0x03, QByteArray(1, '\0') + rsaKey));
}

// The elements of a certificate, each already encoded. A test replaces or clears one and calls
// der(), which recomputes the enclosing lengths, so that the rest stays well-formed around the
// change.
struct CertParts
{
    // Context tag 0 around an INTEGER. Versions count from 0, so 2 stands for version 3; with the
    // element missing, version 1 applies.
    QByteArray version = tlv(0xA0, tlv(0x02, QByteArray(1, '\2')));
    QByteArray serial = tlv(0x02, QByteArray::fromHex("00c3"));
    QByteArray algorithm = seq(oid("1.2.840.113549.1.1.5") + tlv(0x05, {}));
    QByteArray issuer = seq(attribute("2.5.4.6", 19, "FI") + attribute("2.5.4.3", 12, "Issuer CA"));
    // One date of each kind, UTCTime with a two-digit year and GeneralizedTime with four digits,
    // so that a mix-up of the two flags is noticed.
    QByteArray validity = seq(tlv(23, "080305134500Z") + tlv(24, "20110304134500Z"));
    QByteArray subject = seq(attribute("2.5.4.6", 19, "FI") + attribute("2.5.4.10", 19, "Org")
        + attribute("2.5.4.11", 19, "Unit") + attribute("2.5.4.3", 12, "Name"));
    // The first modulus byte, 0x80, has its top bit set, so DER needs the zero byte before it to
    // keep the number positive. The parser drops that byte: 129 bytes are stored, 128 reported.
    QByteArray keyInfo = rsaKeyInfo(QByteArray(1, '\0') + QByteArray(128, char(0x80)));

    QByteArray der() const
    {
        // The order is fixed by X.509, and the parser walks it in sequence. The algorithm is
        // written twice, inside the signed part and after it.
        const QByteArray tbs = seq(version + serial + algorithm + issuer + validity + subject + keyInfo);
        return seq(tbs + algorithm + tlv(0x03, QByteArray(9, '\0')));
    }
};

// The number without leading zeros, which is also the form publicValue() gives for the keys
// compared with it. Empty when the key has no such parameter.
QByteArray bignumBytes(const EVP_PKEY *key, const char *param)
{
    // Must start as null: OpenSSL then allocates the number, and it has to be freed here.
    BIGNUM *bn = nullptr;
    if (!EVP_PKEY_get_bn_param(key, param, &bn))
        return {};
    QByteArray out(BN_num_bytes(bn), '\0');
    BN_bn2bin(bn, reinterpret_cast<unsigned char *>(out.data()));
    BN_free(bn);
    return out;
}

QString opensslCommonName(const X509_NAME *name)
{
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    int last = index;
    // Each search goes on after the entry found before and ends with -1, so last holds the final
    // CN. This matches FindCommonName, where the last of several wins.
    for (int i = index; i >= 0; i = X509_NAME_get_index_by_NID(name, NID_commonName, i))
        last = i;
    if (last < 0)
        return {};
    // The entry's data belongs to the name and is not freed; the UTF-8 copy made from it is ours.
    // If the conversion fails the pointer stays null, which OPENSSL_free accepts.
    const ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, last));
    unsigned char *utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, data);
    const QString text = n < 0 ? QString() : QString::fromUtf8(reinterpret_cast<const char *>(utf8), n);
    OPENSSL_free(utf8);
    return text;
}

// Takes the path from the first manifest column and goes by the description in the eighth, so
// other kinds of file under certs/ are left out. Without a manifest the list is empty, and the
// test's check on the count fails rather than passing over nothing.
QStringList corpusCertificates()
{
    QFile manifest(CorpusPath(QStringLiteral("MANIFEST.tsv")));
    if (!manifest.open(QIODevice::ReadOnly))
        return {};
    QStringList paths;
    while (!manifest.atEnd()) {
        const QList<QByteArray> columns = manifest.readLine().split('\t');
        if (columns.size() < 8 || !columns[0].startsWith("certs/"))
            continue;
        if (columns[7].startsWith("PEM: CERTIFICATE;") || columns[7].startsWith("DER X.509 cert"))
            paths << QString::fromUtf8(columns[0]);
    }
    return paths;
}

// Writes the bytes and loads them back through LoadCertificateFile, whose exceptions pass through
// to the caller; brokenPemFiles relies on that. The file is closed first so that its contents are
// on disk when it is read.
QByteArray writeTemp(QTemporaryDir &dir, const QByteArray &contents)
{
    const QString path = dir.filePath(QStringLiteral("cert.cer"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(contents);
    file.close();
    return LoadCertificateFile(path);
}

// Base64 in lines of 64 characters. The begin line can be replaced to try other spellings; the end
// line stays the same.
QByteArray pem(const QByteArray &der, const QByteArray &begin = "-----BEGIN CERTIFICATE-----")
{
    QByteArray text = begin + "\n";
    const QByteArray b64 = der.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 64)
        text += b64.mid(i, 64) + "\n";
    return text + "-----END CERTIFICATE-----\n";
}

} // namespace

// The tests go from certificates built with CertParts, where every expected value is known, over
// cut and damaged bytes, which must leave defaults behind instead of failing, to the corpus, where
// OpenSSL gives the expected values. Parsing from bytes never raises here; only loading a file
// does, for a missing or broken one.
class TestX509 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walksTheFieldsOfACertificate()
    {
        const TX509Certificate cert = ParseFirstCertificate(CertParts().der());
        const TCertificate &tbs = cert.certificate;
        QCOMPARE(tbs.version, 3);
        // The serial number keeps its leading zero byte, unlike the public key.
        QCOMPARE(HexBytes(tbs.serialNumber), QStringLiteral("00 c3"));
        QCOMPARE(OidToName(tbs.signature.algorithm), QStringLiteral("sha1RSA"));
        // Names are shown in reverse of their encoded order: FI, Org, Unit, Name are stored, and
        // the common name comes first in the text. name(3) below counts in the stored order.
        QCOMPARE(JoinNameValues(tbs.subject), QStringLiteral("Name, Unit, Org, FI"));
        QCOMPARE(tbs.subject.name(3), QStringLiteral("CN"));
        QCOMPARE(FindCommonName(tbs.issuer), QStringLiteral("Issuer CA"));
        QCOMPARE(FormatValidityPeriod(tbs.validity), QStringLiteral("05.03.2008 - 04.03.2011"));
        QCOMPARE(
            FormatLongDate(ValidityStart(tbs.validity)), QStringLiteral("March 05, 2008, 13:45:00 (UTC)"));
        QVERIFY(!tbs.validity.notBeforeGeneralized);
        QVERIFY(tbs.validity.notAfterGeneralized);
        QCOMPARE(OidToName(tbs.subjectPublicKeyInfo.algorithm.algorithm), QStringLiteral("RSA"));
        // Empty although der() writes an algorithm after the signed part: the walk fills only the
        // fields inside it.
        QVERIFY(cert.signatureAlgorithm.algorithm.bytes.isEmpty());
    }

    void certificateVariants_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("commonName");
        QTest::addColumn<int>("keyLength");

        // A row keeps the bytes der() returned, so parts can be changed for the next one. It is
        // reset wherever an earlier change would otherwise carry over.
        CertParts parts;
        QTest::newRow("version 3, modulus 0x80 with sign byte") << parts.der() << 3 << "Name" << 128;
        parts.version.clear();
        QTest::newRow("no version element") << parts.der() << 1 << "Name" << 128;
        parts = CertParts();
        parts.subject = seq(attribute("2.5.4.3", 19, "First") + attribute("2.5.4.3", 19, "Second"));
        QTest::newRow("two CN: the last wins") << parts.der() << 3 << "Second" << 128;
        parts = CertParts();
        parts.subject = seq(attribute("2.5.4.3", 12, "Kalle \xc3\x84nkk\xc3\xa4"));
        QTest::newRow("UTF8String decoded") << parts.der() << 3 << QString::fromUtf8("Kalle Änkkä") << 128;
        // Two bytes per character, high byte first: 00C4 is Ä, 004B is K.
        parts.subject = seq(attribute("2.5.4.3", 30, QByteArray::fromHex("00c4004b")));
        QTest::newRow("BMPString decoded") << parts.der() << 3 << QString::fromUtf8("ÄK") << 128;
        parts.subject = seq(attribute("2.5.4.3", 20, "\xe9t\xe9"));
        QTest::newRow("T61String bytes as Latin-1") << parts.der() << 3 << QString::fromUtf8("été") << 128;
        parts = CertParts();
        // Here the byte after the zero is 0x7F, without the top bit, so the zero is not a sign
        // byte and counts: 1 + 64 = 65.
        parts.keyInfo = rsaKeyInfo(QByteArray(1, '\0') + QByteArray(64, char(0x7F)));
        QTest::newRow("leading zero without top bit keeps its byte") << parts.der() << 3 << "Name" << 65;
        // No sign byte at all. The first byte has its top bit set but must not be dropped, and the
        // element needs a two-byte length.
        parts.keyInfo = rsaKeyInfo(QByteArray(256, char(0xC1)));
        QTest::newRow("2048-bit modulus, long length form") << parts.der() << 3 << "Name" << 256;
    }

    void certificateVariants()
    {
        QFETCH(QByteArray, der);
        QFETCH(int, version);
        QFETCH(QString, commonName);
        QFETCH(int, keyLength);
        const TX509Certificate cert = ParseFirstCertificate(der);
        QCOMPARE(cert.certificate.version, version);
        QCOMPARE(FindCommonName(cert.certificate.subject), commonName);
        const TSubjectPublicKeyInfo &key = cert.certificate.subjectPublicKeyInfo;
        QCOMPARE(key.keyLength, keyLength);
        QCOMPARE(key.publicValue().size(), keyLength);
        QVERIFY(key.rawKey.startsWith(char(0x30))); // the RSAPublicKey header is part of the raw key
    }

    // A DSA key has no SEQUENCE in its BIT STRING, just one INTEGER. The raw key is that whole
    // element with tag, length and sign byte; the public value is its number without the sign
    // byte.
    void dsaKeyHoldsThePublicValue()
    {
        CertParts parts;
        const QByteArray y = QByteArray(1, '\0') + QByteArray(128, char(0x9A));
        const QByteArray params = seq(tlv(2, "p") + tlv(2, "q") + tlv(2, "g"));
        parts.keyInfo = seq(seq(oid("1.2.840.10040.4.1") + params) + tlv(3, QByteArray(1, '\0') + tlv(2, y)));
        const TSubjectPublicKeyInfo key = ParseFirstCertificate(parts.der()).certificate.subjectPublicKeyInfo;
        QCOMPARE(OidToName(key.algorithm.algorithm), QStringLiteral("DSA"));
        QCOMPARE(key.publicValue(), y.mid(1));
        QCOMPARE(key.rawKey, tlv(2, y));
    }

    // What the walk read before the damage stays, everything after it keeps its default: a serial
    // number of one zero byte, no issuer entries, and a key length of 1.
    void malformedInputKeepsDefaults_data()
    {
        QTest::addColumn<QByteArray>("der");
        QTest::addColumn<QByteArray>("serial");
        QTest::addColumn<int>("issuerEntries");
        QTest::addColumn<int>("keyLength");
        const QByteArray full = CertParts().der();
        const QByteArray none(1, '\0');
        QTest::newRow("empty") << QByteArray() << none << 0 << 1;
        QTest::newRow("not a SEQUENCE") << QByteArray::fromHex("310400000000") << none << 0 << 1;
        // The certificate is longer than 255 bytes, so its outer tag and length take exactly these
        // four bytes.
        QTest::newRow("header only") << full.left(4) << none << 0 << 1;
        // The issuer starts at byte 32: two headers of 4, version 5, serial number 4, algorithm
        // 15. Its first entry runs from 34 to 47, so byte 40 cuts it in the middle, and it is
        // still counted as one entry.
        QTest::newRow("cut inside the issuer") << full.left(40) << QByteArray::fromHex("00c3") << 1 << 1;
        // Of the 30 bytes, 26 are the outer algorithm and the signature; the other 4 come off the
        // end of the key's exponent. The BIT STRING is then shorter than its length says, and no
        // key is taken from it, though both issuer entries are there.
        QTest::newRow("cut inside the modulus")
            << full.left(full.size() - 30) << QByteArray::fromHex("00c3") << 2 << 1;
        CertParts parts;
        // Five length bytes read as length 0; the walk goes on after them.
        parts.serial = QByteArray::fromHex("02850102030405");
        QTest::newRow("length of five bytes") << parts.der() << QByteArray() << 2 << 128;
        // Claims 65535 bytes of content. The serial number keeps its default and the walk ends
        // there, unlike in the row above, where it goes on to the key.
        parts.serial = QByteArray::fromHex("0282ffff01");
        QTest::newRow("INTEGER longer than its SEQUENCE") << parts.der() << none << 0 << 1;
        parts = CertParts();
        // An empty SET where the algorithm's SEQUENCE belongs. The serial number before it is
        // kept, the issuer after it is not reached.
        parts.algorithm = QByteArray::fromHex("3100");
        QTest::newRow("unexpected tag stops the walk")
            << parts.der() << QByteArray::fromHex("00c3") << 0 << 1;
    }

    void malformedInputKeepsDefaults()
    {
        QFETCH(QByteArray, der);
        QFETCH(QByteArray, serial);
        QFETCH(int, issuerEntries);
        QFETCH(int, keyLength);
        const TX509Certificate cert = ParseFirstCertificate(der);
        QCOMPARE(cert.certificate.serialNumber, serial);
        QCOMPARE(cert.certificate.issuer.entries.size(), issuerEntries);
        QCOMPARE(cert.certificate.subjectPublicKeyInfo.keyLength, keyLength);
        // A key length of 1 means that no key was read, and goes with a raw key of a single zero
        // byte.
        if (keyLength == 1)
            QCOMPARE(cert.certificate.subjectPublicKeyInfo.rawKey, QByteArray(1, '\0'));
    }

    void everyPrefixOfARealCertificateIsSafe()
    {
        REQUIRE_CORPUS();
        const QByteArray der = LoadCertificateFile(CorpusPath(QStringLiteral(
            "certs/SymbianSource__oss.FCL.sf.app.organizer/alarmui__sis__nokia_rndcert_02.der")));
        QVERIFY(der.size() > 500);
        for (qsizetype n = 0; n < der.size(); ++n) {
            // A copy of exactly n bytes, so that a read past the end would be seen by sanitizers.
            const QByteArray prefix = der.left(n);
            TX509Certificate cert;
            cert.LoadFromDER(prefix.constData(), prefix.size());
            // No more key bytes than there was input, except for the default of one byte, which is
            // there even for the empty prefix.
            QVERIFY(cert.certificate.subjectPublicKeyInfo.rawKey.size() <= qMax<qsizetype>(n, 1));
        }
    }

    // Damaged copies of a real certificate: the walk stays inside the bytes (sanitizer builds show
    // any read past them) and never raises.
    void mutatedCertificatesAreSafe()
    {
        REQUIRE_CORPUS();
        const QByteArray der = LoadCertificateFile(CorpusPath(QStringLiteral(
            "certs/SymbianSource__oss.FCL.sf.app.organizer/alarmui__sis__nokia_rndcert_02.der")));
        // A fixed seed, so that a failure comes back in the same round with the same bytes.
        QRandomGenerator random(20261222);
        for (int round = 0; round < 3000; ++round) {
            QByteArray copy = der;
            // One to five bytes are overwritten; the same place may be hit twice, or get the value
            // it had.
            for (int i = 0, n = random.bounded(1, 6); i < n; ++i)
                copy[random.bounded(int(copy.size()))] = char(random.bounded(256));
            // Leaves between 1 byte and the full length, never none, so the one-byte default key
            // also keeps within the limit checked below.
            copy.truncate(random.bounded(int(copy.size())) + 1);
            const TX509Certificate cert = ParseFirstCertificate(copy);
            QVERIFY(cert.certificate.subjectPublicKeyInfo.rawKey.size() <= copy.size());
            // The results do not matter: formatting damaged dates and names must merely not fail.
            FormatValidityPeriod(cert.certificate.validity);
            JoinNameValues(cert.certificate.subject);
        }
    }

    void timeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("generalized");
        QTest::addColumn<QString>("longDate");
        // Two-digit years turn over at 50: 00 to 49 belong to 2000 and later, 50 to 99 to the
        // 1900s.
        QTest::newRow("UTC 49 is 2049") << "491231235959Z" << false << "December 31, 2049, 23:59:59 (UTC)";
        QTest::newRow("UTC 50 is 1950") << "500101000000Z" << false << "January 01, 1950, 00:00:00 (UTC)";
        QTest::newRow("generalized") << "20380119031407Z" << true << "January 19, 2038, 03:14:07 (UTC)";
        // A month outside 1 to 12 is shown as January, while the other fields keep their values.
        QTest::newRow("month 13 shows January")
            << "081305134500Z" << false << "January 05, 2008, 13:45:00 (UTC)";
        // The month "x3" is no number and gives 0, shown as January. The text is also one
        // character short, which leaves a single digit for the seconds.
        QTest::newRow("non-digits give 0") << "08x30513450" << false << "January 05, 2008, 13:45:00 (UTC)";
        // With no digits at all the year is 0, not 2000, and the day is 0 too.
        QTest::newRow("empty") << "" << false << "January 00, 0, 00:00:00 (UTC)";
    }

    void timeTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, generalized);
        QFETCH(QString, longDate);
        QCOMPARE(FormatLongDate(TimeTextToDate(text, generalized)), longDate);
    }

    void helperTexts()
    {
        QCOMPARE(HexBytes(QByteArray::fromHex("00ff0a")), QStringLiteral("00 ff 0a"));
        QCOMPARE(HexBytes(QByteArray()), QString());
        QCOMPARE(OidToText(OidFromText(u"1.2.840.113549.1.9.1")), QStringLiteral("1.2.840.113549.1.9.1"));
        QCOMPARE(OidToName(OidFromText(u"1.2.840.113549.1.9.1")), QStringLiteral("E"));
        QCOMPARE(OidToName(OidFromText(u"2.5.4.8")), QStringLiteral("S"));
        QCOMPARE(OidToName(OidFromText(u"2.5.4.5")), QString());
        TRDNSequence name;
        name.entries = { QStringLiteral("=unknown"), QStringLiteral("CN=a=b") };
        QCOMPARE(name.value(1), QStringLiteral("a=b"));
        QCOMPARE(JoinNameValues(name), QStringLiteral("a=b, unknown"));
    }

    void pemFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray one = CertParts().der();
        CertParts other;
        // A different serial number, so that the two certificates differ and a wrong order or a
        // doubled one shows.
        other.serial = tlv(2, "\x07");
        const QByteArray two = other.der();
        QTest::newRow("one PEM certificate") << pem(one) << one;
        // The blocks are decoded one after the other into joined DER; text between them is
        // skipped.
        QTest::newRow("two PEM certificates concatenated")
            << pem(one) + "text between\n" + pem(two) << one + two;
        QTest::newRow("lower-case begin line, CR LF")
            << pem(one, "-----begin certificate-----").replace("\n", "\r\n") << one;
        QTest::newRow("base64 on a single line")
            << "-----BEGIN CERTIFICATE-----\n" + one.toBase64() + "\n-----END CERTIFICATE-----" << one;
        // PEM is recognised only when the file begins with the begin line. One blank before it,
        // and the bytes come back unchanged as if they were DER.
        const QByteArray spaced = pem(one, " -----BEGIN CERTIFICATE-----");
        QTest::newRow("begin line with a leading blank is DER") << spaced << spaced;
        QTest::newRow("DER file unchanged") << one << one;
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }

    void pemFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QByteArray der = writeTemp(dir, contents);
        QCOMPARE(der, expected);
        // '0' is 0x30, the SEQUENCE tag, so this picks the rows that give DER and leaves out the
        // empty file and the text returned as it was.
        if (expected.startsWith('0'))
            QCOMPARE(ParseFirstCertificate(der).certificate.version, 3); // the first one only
    }

    void brokenPemFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray good = pem(CertParts().der());
        QTest::newRow("no end line") << good.left(good.indexOf("-----END"));
        // One good block does not save the file: the unfinished second one makes the whole load
        // fail.
        QTest::newRow("second block without end") << good + "-----BEGIN CERTIFICATE-----\nAAAA\n";
        QTest::newRow("end before begin") << "-----END CERTIFICATE-----\n" + good;
        // The asterisk is not in the base64 alphabet.
        QTest::newRow("not base64") << QByteArray(
            "-----BEGIN CERTIFICATE-----\nMII*\n-----END CERTIFICATE-----\n");
    }

    void brokenPemFiles()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        // All these rows end in the same message, whatever is wrong with the file. Getting past
        // the load without an exception is the failure.
        try {
            writeTemp(dir, contents);
            QFAIL("a broken PEM file must raise");
        } catch (const QuillboxError &e) {
            QCOMPARE(e.message(), QStringLiteral("Wrong certificate format"));
        }
    }

    // The message carries the full path and the system's own reason; the folder is new, so the
    // file cannot exist.
    void missingFileNamesItself()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("absent.cer"));
        try {
            LoadCertificateFile(path);
            QFAIL("a missing file must raise");
        } catch (const QuillboxError &e) {
            QCOMPARE(
                e.message(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
        }
    }

    void base64GroupsDecodeOneByOne()
    {
        // Padding ends a group; the next group goes on (two blocks joined before decoding).
        QCOMPARE(DecodeBase64Groups("QQ==QkM="), QByteArray("ABC"));
        // White space inside a group is skipped and missing padding at the end is accepted: QUJD
        // gives ABC, RA gives D.
        QCOMPARE(DecodeBase64Groups("QUJD\tRA"), QByteArray("ABCD"));
        // The minus sign belongs to the URL variant of base64 and is refused, which is told apart
        // from an empty result.
        QVERIFY(!DecodeBase64Groups("QU-D"));
    }

    // Every certificate of the corpus loads, and the fields agree with OpenSSL's own parser.
    void corpusCertificatesAgreeWithOpenSsl()
    {
        REQUIRE_CORPUS();
        const QStringList paths = corpusCertificates();
        QVERIFY2(paths.size() > 200, "the corpus manifest lists the certificates");
        int refusedByOpenSsl = 0;
        for (const QString &relative : paths) {
            const QByteArray der = LoadCertificateFile(CorpusPath(relative));
            QVERIFY2(!der.isEmpty(), qPrintable(relative));
            const TX509Certificate cert = ParseFirstCertificate(der);
            // d2i_X509 moves the pointer it is given past what it read, so it gets one of its own.
            const unsigned char *p = reinterpret_cast<const unsigned char *>(der.constData());
            X509 *x509 = d2i_X509(nullptr, &p, der.size());
            if (!x509) { // a deliberately damaged test certificate: loading it must merely not fail
                ++refusedByOpenSsl;
                continue;
            }
            const TCertificate &tbs = cert.certificate;
            // OpenSSL returns the encoded version, which counts from 0: 2 for version 3.
            QCOMPARE(tbs.version, int(X509_get_version(x509)) + 1);
            QCOMPARE(FindCommonName(tbs.subject), opensslCommonName(X509_get_subject_name(x509)));
            QCOMPARE(tbs.subject.entries.size(), X509_NAME_entry_count(X509_get_subject_name(x509)));
            // Borrowed from the certificate: it must not be freed, and is valid only until
            // X509_free.
            EVP_PKEY *key = X509_get0_pubkey(x509);
            const bool rsa = EVP_PKEY_is_a(key, "RSA");
            if (!rsa && !EVP_PKEY_is_a(key, "DSA")) { // an EC key: no INTEGER in the BIT STRING
                QCOMPARE(tbs.subjectPublicKeyInfo.keyLength, 1);
                X509_free(x509);
                continue;
            }
            // The modulus for RSA and the public value for DSA, the two numbers publicValue()
            // stands for.
            const QByteArray expected
                = bignumBytes(key, rsa ? OSSL_PKEY_PARAM_RSA_N : OSSL_PKEY_PARAM_PUB_KEY);
            QVERIFY2(expected == tbs.subjectPublicKeyInfo.publicValue(), qPrintable(relative));
            // A validity that was not read would start with day 00, as the empty time text does.
            QVERIFY(!FormatValidityPeriod(tbs.validity).startsWith(QLatin1String("00.")));
            X509_free(x509);
        }
        // Up to four damaged certificates are expected; more would mean that the comparison is
        // being skipped for good ones.
        QVERIFY(refusedByOpenSsl < 5);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestX509)
#include "tst_x509.moc"
