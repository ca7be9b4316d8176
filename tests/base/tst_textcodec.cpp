// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/textcodec.h"

#include <QtTest>

namespace {

QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        littleEndian ? bytes.append(low).append(high) : bytes.append(high).append(low);
    }
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(TTextEncoding)

class TestTextCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TTextEncoding>("encoding");
        // A character outside the basic plane stands for the surrogate pairs.
        const QString sample = QStringLiteral("K\u00f6nig \u20ac \U0001F600");
        QTest::newRow("utf-16le bom") << utf16(sample, true) << sample << TTextEncoding::Utf16LE;
        QTest::newRow("utf-16be bom") << utf16(sample, false) << sample << TTextEncoding::Utf16BE;
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF") + sample.toUtf8() << sample
                                   << TTextEncoding::Utf8WithMark;
        QTest::newRow("utf-8") << sample.toUtf8() << sample << TTextEncoding::Utf8;
        QTest::newRow("8-bit") << QByteArray("K\xF6nig") << QStringLiteral("K\u00f6nig")
                               << TTextEncoding::Latin1;
        // A last byte that opens a UTF-8 sequence is no reason to drop it: the file is 8-bit.
        QTest::newRow("8-bit, last byte a lead byte")
            << QByteArray("Caf\xE9") << QStringLiteral("Caf\u00e9") << TTextEncoding::Latin1;
        QTest::newRow("utf-8 cut in its last character")
            << QByteArray("K\xC3\xB6nig \xE2\x82") << QStringLiteral("K\u00c3\u00b6nig \u00e2\u0082")
            << TTextEncoding::Latin1;
        QTest::newRow("utf-16le, odd last byte told") << QByteArray("\xFF\xFE"
                                                                    "A\0B",
            5) << QStringLiteral("A\uFFFD") << TTextEncoding::Utf16LE;
        QTest::newRow("bom alone") << QByteArray("\xFF\xFE") << QString() << TTextEncoding::Utf16LE;
        QTest::newRow("empty") << QByteArray() << QString() << TTextEncoding::Utf8;
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(TTextEncoding, encoding);
        TTextEncoding found = TTextEncoding::Utf16BE;
        QCOMPARE(DecodeText(bytes, &found), text);
        QCOMPARE(found, encoding);
        QCOMPARE(DecodeText(bytes), text);
        // Written back in the encoding it was read in, the file keeps its bytes.
        if (!text.contains(QChar::ReplacementCharacter))
            QCOMPARE(EncodeText(text, found), bytes);
    }

    void encodingIsUtf16LeWithAMark()
    {
        QCOMPARE(EncodeUtf16Le(QStringLiteral("[A]")), QByteArray("\xFF\xFE[\0A\0]\0", 8));
        const QString sample = QStringLiteral("K\u00f6nig \U0001F600\r\n");
        QCOMPARE(EncodeUtf16Le(sample), utf16(sample, true));
        QCOMPARE(DecodeText(EncodeUtf16Le(sample)), sample);
        QCOMPARE(EncodeUtf16Le(QString()), QByteArray("\xFF\xFE"));
        // Latin-1 cannot hold every character: such a text is written as UTF-8, nothing lost.
        QCOMPARE(EncodeText(QStringLiteral("K\u00f6nig"), TTextEncoding::Latin1), QByteArray("K\xF6nig"));
        QCOMPARE(DecodeText(EncodeText(sample, TTextEncoding::Latin1)), sample);
    }
};

QTEST_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
