// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/sign/certificaterows.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "x509/x509.h"
#include "x509/x509file.h"

#include <QtTest>

// Checks the caption, value and detail rows that CertificateRows makes from a loaded certificate,
// once with a real one from the corpus and once with one that has no fields at all. Rows are
// addressed by position, so their order is part of what is tested.
class TestCertificateRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsOfARealCertificate()
    {
        REQUIRE_CORPUS();
        TX509Certificate certificate;
        certificate.LoadFromDER(
            LoadCertificateFile(CorpusPath("certs/IlSocio__Symbian-IconHider/GUI__sis__PublisherID.cer")));
        const QList<TCertificateRow> rows = CertificateRows(certificate);
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows[0].caption, QStringLiteral("Version"));
        QCOMPARE(rows[0].value, QStringLiteral("V3"));
        // The serial number keeps its leading zero byte.
        QCOMPARE(rows[1].value, QStringLiteral("00 c6 c4 00 01 00 02 c1 d4 9c 9a 62 38 25 97"));
        QVERIFY2(rows[3].value.contains(QStringLiteral("TC TrustCenter Class 2 L1 CA XII")),
            qPrintable(rows[3].value));
        // The issuer's entries one per line, the last first.
        QVERIFY2(rows[3].detail.startsWith(QStringLiteral("CN = TC TrustCenter Class 2 L1 CA XII\r\n")),
            qPrintable(rows[3].detail));
        QVERIFY(rows[3].detail.endsWith(QStringLiteral("C = DE")));
        QVERIFY2(rows[7].value.endsWith(QStringLiteral("(2048 Bits)")), qPrintable(rows[7].value));
        QCOMPARE(rows[7].caption, QStringLiteral("Public key"));
    }

    void emptyCertificateShowsDefaults()
    {
        TX509Certificate certificate;
        // 30 00 is an empty DER sequence. The length is passed explicitly because the second byte
        // is zero and would end a C string. The loader must accept it and leave the defaults,
        // which show as V1.
        certificate.LoadFromDER(QByteArrayView("\x30\x00", 2));
        const QList<TCertificateRow> rows = CertificateRows(certificate);
        QCOMPARE(rows[0].value, QStringLiteral("V1"));
        QCOMPARE(rows[7].detail, QString()); // a raw key starting with zero is not shown
    }
};

CORPUS_TEST_GUILESS_MAIN(TestCertificateRows)
#include "tst_certificaterows.moc"
