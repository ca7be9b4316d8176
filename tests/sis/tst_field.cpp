// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/error.h"
#include "sis/compressed.h"
#include "sis/field.h"
#include "sis/languages.h"
#include "sis/properties.h"
#include "sis/strings.h"
#include "sis/version.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>
#include <zlib.h>

namespace {

// Runs the callback on an in-memory device and returns what it wrote, so a test row can hold a
// field's real bytes. QBuffer writes straight into the array, so nothing has to be flushed before
// the return. The array is declared first because it must outlive the buffer that points to it.
template <class Write> QByteArray Written(Write write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

// A minimal array element: content is one 32-bit value.
class TWordItem : public TSISCollectionItem
{
public:
    // 99 is the element type handed to the base class. It has to match the type the collection is
    // built with: the tests read and write with arrays of type 99 and use 98 as the mismatch.
    explicit TWordItem(TSISCollection *owner)
        : TSISCollectionItem(99, owner)
    {
    }
    quint32 Value = 0;
    // Must equal the number of bytes WriteContent puts out, since lengths and total sizes are
    // computed from it before the content is written.
    quint64 ContentLength() const override { return 4; }

protected:
    // The length argument is ignored and one word is read. Keeping an element inside its array is
    // therefore left to the collection code, which is what the collectionRead rows exercise.
    void ReadContent(QIODevice &stream, quint64) override { Value = ReadWord(stream); }
    void WriteContent(QIODevice &stream) override { stream.write(Words({ Value })); }
};

} // namespace

// Checks the field encoding from the bottom up: length words and padding first, then strings and
// versions, then arrays and the fields that contain them, and last the compressed field. Qt Test
// runs each slot by itself, and a slot with a matching _data function once per row. Writers are
// compared with literal bytes or read back. Readers are checked for the values they give and, in
// many tests, for where they leave the stream, because the next field is read from there.
class TestField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The total is an optional 4-byte type, the length field and the padded content. For 6 bytes
    // that is 4 + 4 + 8 = 16.
    void sizes_data()
    {
        QTest::addColumn<quint64>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<quint64>("padded");
        QTest::addColumn<quint64>("totalWithType");
        QTest::newRow("empty field") << quint64(0) << 4 << quint64(0) << quint64(8);
        QTest::newRow("three characters") << quint64(6) << 4 << quint64(8) << quint64(16);
        QTest::newRow("multiple of four") << quint64(12) << 4 << quint64(12) << quint64(20);
        // The width follows the unpadded length. 0x7FFFFFFF still fits the 4-byte form although
        // its padding brings the content to 0x80000000, so the total is 0x80000008. One byte more
        // needs the 8-byte form and gives 0x8000000C.
        QTest::newRow("largest short form")
            << quint64(0x7FFFFFFF) << 4 << quint64(0x80000000) << quint64(0x80000008);
        QTest::newRow("smallest long form")
            << quint64(0x80000000) << 8 << quint64(0x80000000) << quint64(0x8000000C);
    }
    void sizes()
    {
        QFETCH(quint64, length);
        QFETCH(int, width);
        QFETCH(quint64, padded);
        QFETCH(quint64, totalWithType);
        QCOMPARE(LengthFieldWidth(length), width);
        QCOMPARE(PaddedLength(length), padded);
        QCOMPARE(TotalSize(length, true), totalWithType);
        QCOMPARE(TotalSize(length, false), totalWithType - 4);
    }

    // The expected bytes are written out by hand, so an error made alike in writing and reading
    // can't cancel out here, as it could in a round trip.
    void byteLayouts_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        // The length counts bytes of little-endian UTF-16, not characters: "ab" has length 4.
        QTest::newRow("string ab") << Written([](QIODevice &d) { WriteStringField(d, "ab", true); })
                                   << QByteArray::fromHex("01000000 04000000 61006200");
        // The zero bytes that fill up to a multiple of four are written but not counted, so the
        // length stays 2.
        QTest::newRow("string a padded") << Written([](QIODevice &d) { WriteStringField(d, "a", true); })
                                         << QByteArray::fromHex("01000000 02000000 6100 0000");
        QTest::newRow("string without type")
            << Written([](QIODevice &d) { WriteStringField(d, "abc", false); })
            << QByteArray::fromHex("06000000 610062006300 0000");
        // The UTF-8 bytes decode to U+6F22, a single UTF-16 unit stored low byte first as 22 6f.
        QTest::newRow("non-ASCII string")
            << Written([](QIODevice &d) { WriteStringField(d, QString::fromUtf8("\xe6\xbc\xa2"), true); })
            << QByteArray::fromHex("01000000 02000000 226f 0000");
        // The first member, 12, is the length of the three 32-bit numbers behind it. It goes out
        // as the length word after type 4.
        QTest::newRow("version 1.2.3") << Written([](QIODevice &d) {
            WriteVersionField(d, { 12, 1, 2, 3 });
        }) << QByteArray::fromHex("04000000 0C000000 01000000 02000000 03000000");
        // In the long form the first word holds the low 31 bits with the top bit set as a marker,
        // and the second word holds the rest. 2^31 has zero low bits and 1 above them; 2^32 + 5
        // gives 5 and 2.
        QTest::newRow("long length 2^31")
            << Written([](QIODevice &d) { WriteFieldLength(d, quint64(1) << 31); })
            << QByteArray::fromHex("00000080 01000000");
        QTest::newRow("long length 2^32+5")
            << Written([](QIODevice &d) { WriteFieldLength(d, (quint64(1) << 32) + 5); })
            << QByteArray::fromHex("05000080 02000000");
    }
    void byteLayouts()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    void stringFieldSize()
    {
        QCOMPARE(StringFieldSize("abc", true), quint64(16));
        QCOMPARE(StringFieldSize("abc", false), quint64(12));
        QCOMPARE(StringFieldSize("", true), quint64(8));
        // Ties the computed size to the real output: "hello" takes 10 bytes, padded to 12, plus 8
        // for type and length, so 20.
        QCOMPARE(Written([](QIODevice &d) { WriteStringField(d, "hello", true); }).size(),
            qsizetype(StringFieldSize("hello", true)));
    }

    void readFieldLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint64>("length");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("endPos");
        QTest::newRow("plain") << Words({ 4, 0xAAAAAAAA }) << quint64(4) << 4 << qint64(4);
        // The marker bit alone decides the width. The value 4 would fit the short form, yet 8
        // bytes were used, so a caller must take the width from the reader and not work it out
        // from the length.
        QTest::newRow("top bit with zero high word")
            << Words({ 0x80000004, 0 }) << quint64(4) << 8 << qint64(8);
        QTest::newRow("63-bit form") << Words({ 0x80000005, 2 }) << (quint64(1) << 32) + 5 << 8 << qint64(8);
        // Truncated input gives length 0 and leaves the stream at its end. The width still tells
        // how far the form was recognised: 4 when the first word is incomplete, 8 once the marker
        // has been seen.
        QTest::newRow("short first word") << QByteArray::fromHex("0400") << quint64(0) << 4 << qint64(2);
        QTest::newRow("short second word")
            << QByteArray::fromHex("04000080 01") << quint64(0) << 8 << qint64(5);
        QTest::newRow("nothing left") << QByteArray() << quint64(0) << 4 << qint64(0);
    }
    void readFieldLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint64, length);
        QFETCH(int, width);
        QFETCH(qint64, endPos);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        int gotWidth = 0;
        // The second argument is the offset of the length field. Here it is 0; tests whose bytes
        // begin with a type word pass 4 to step over it.
        QCOMPARE(ReadFieldLength(buffer, 0, &gotWidth), length);
        QCOMPARE(gotWidth, width);
        QCOMPARE(buffer.pos(), endPos);
    }

    void lengthPastTheEnd()
    {
        // Turns every warning logged during this test into a failure, so an offset beyond the data
        // has to be handled without Qt complaining about an invalid seek.
        QTest::failOnWarning(QRegularExpression(".*"));
        QByteArray bytes = Words({ 4, 1 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(ReadFieldLength(buffer, 100), quint64(0));
        // An offset of 100 in an 8-byte stream ends at byte 8, as if the data had run out there.
        // The array read below then starts from the end and stays empty.
        QCOMPARE(buffer.pos(), qint64(8));
        TSISStringArray array;
        array.ReadFrom(buffer, 100);
        QCOMPARE(array.Count(), 0);
    }

    // The values lie on both sides of the change from 4 to 8 bytes and of the 32-bit limit. 2^32 -
    // 1, for example, splits into 0xFFFFFFFF (31 low bits plus the marker) and 1.
    void longLengthsRoundTrip_data()
    {
        QTest::addColumn<quint64>("length");
        QTest::newRow("2^31 - 1") << quint64(0x7FFFFFFF);
        QTest::newRow("2^31") << quint64(0x80000000);
        QTest::newRow("2^32 - 1") << quint64(0xFFFFFFFF);
        QTest::newRow("2^32 + 5") << (quint64(1) << 32) + 5;
        QTest::newRow("2^62") << (quint64(1) << 62);
    }
    void longLengthsRoundTrip()
    {
        QFETCH(quint64, length);
        QByteArray bytes = Written([&](QIODevice &d) { WriteFieldLength(d, length); });
        QCOMPARE(bytes.size(), LengthFieldWidth(length));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(ReadFieldLength(buffer, 0), length);
    }

    void collectionRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<quint32>>("values");
        QTest::addColumn<qint64>("endPos");
        // The array length covers the element type and both items: 4 + 2 * (4 + 4) = 20. With its
        // own 4 bytes the array ends at 24. The 0xEEEE behind it stands for the next field and
        // must stay unread.
        QTest::newRow("two items") << Words({ 20, 99, 4, 7, 4, 8, 0xEEEE }) << QList<quint32> { 7, 8 }
                                   << qint64(24);
        QTest::newRow("empty array") << Words({ 4, 99, 0xEEEE }) << QList<quint32> {} << qint64(8);
        // An array of another element type yields no items, but is still skipped to its end at 4 +
        // 12 = 16, so what follows can be read.
        QTest::newRow("other element type")
            << Words({ 12, 98, 4, 7, 0xEEEE }) << QList<quint32> {} << qint64(16);
        // A length that runs past the stream discards the whole array, even though its first item
        // is complete, and leaves the stream at its end.
        QTest::newRow("length beyond stream")
            << Words({ 0x100, 99, 4, 7 }) << QList<quint32> {} << qint64(16);
        // The high word 0x200 stands for 0x200 * 2^31 = 2^40. Cut down to 32 bits, this length
        // would look like 0.
        QTest::newRow("length 2^40 in long form")
            << Words({ 0x80000000, 0x200, 99, 4, 7 }) << QList<quint32> {} << qint64(20);
        // An element is bounded by its array, not by the stream: one reaching beyond is not made.
        QTest::newRow("item longer than stream")
            << Words({ 12, 99, 0x40, 7, 0xEEEE }) << QList<quint32> {} << qint64(16);
        // Length 8 covers the element type and the item's length word only. The 7 lies outside the
        // array and must not become a value.
        QTest::newRow("item after the array")
            << Words({ 8, 99, 4, 7, 0xEEEE }) << QList<quint32> {} << qint64(12);
        // Items read before the bad one are kept. The second claims 8 bytes but starts its content
        // at the array's end, 20, so only the 7 remains.
        QTest::newRow("item reaching past the array")
            << Words({ 16, 99, 4, 7, 8, 8, 0xEEEE }) << QList<quint32> { 7 } << qint64(20);
        // An item of length 0 is still made, with its default value 0. The stream stops at 12, so
        // the word behind the array isn't taken for its content.
        QTest::newRow("item length not filling")
            << Words({ 8, 99, 0, 0xEEEE }) << QList<quint32> { 0 } << qint64(12);
    }
    void collectionRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<quint32>, values);
        QFETCH(qint64, endPos);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISCollectionOf<TWordItem> array(99);
        array.ReadFrom(buffer);
        QList<quint32> got;
        for (int i = 0; i < array.Count(); ++i) {
            got << array.Item(i).Value;
            // Items must point back to the array that read them.
            QCOMPARE(array.Item(i).Collection(), &array);
        }
        QCOMPARE(got, values);
        QCOMPARE(buffer.pos(), endPos);
    }

    void collectionWriteRoundTrip()
    {
        TSISCollectionOf<TWordItem> array(99);
        array.Add().Value = 5;
        array.Add().Value = 6;
        const QByteArray bytes = Written([&](QIODevice &d) { array.WriteTo(d); });
        QCOMPARE(bytes.toHex(' '), Words({ 2, 20, 99, 4, 5, 4, 6 }).toHex(' '));
        QCOMPARE(quint64(bytes.size()), array.TotalSize());
        // Drops the type word that WriteTo puts in front, because ReadFrom starts at the length.
        QByteArray content = bytes.mid(4);
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        TSISCollectionOf<TWordItem> back(99);
        back.ReadFrom(buffer);
        QCOMPARE(back.Count(), 2);
        QCOMPARE(back.Item(1).Value, 6u);
    }

    void collectionEditing()
    {
        TSISCollectionOf<TWordItem> a(99), b(99), other(98);
        for (quint32 v : { 1, 2, 3 })
            a.Add().Value = v;
        // Moving the first item to index 2 turns 1, 2, 3 into 2, 3, 1.
        a.Move(0, 2);
        QCOMPARE(a.Item(2).Value, 1u);
        // Moving an item to another array also changes its owner. The 2 goes to b and leaves 3, 1.
        a.MoveTo(0, b, 0);
        QCOMPARE(b.Count(), 1);
        QCOMPARE(b.Item(0).Collection(), &b);
        a.MoveTo(0, other, 0); // another element type: refused
        QCOMPARE(a.Count(), 2);
        QCOMPARE(other.Count(), 0);
        // Taking an item out clears its owner. With the 3 taken, the Delete below removes the last
        // one, so even index 0 is out of range.
        auto taken = a.TakeItem(0);
        QCOMPARE(taken->Collection(), nullptr);
        a.Delete(0);
        try {
            a.Items(0);
            QFAIL("no error");
        } catch (const QuillboxError &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (0)"));
        }
    }

    void stringArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<qint64>("endPos");
        const QByteArray ab = QByteArray::fromHex("04000000 61006200");
        const QByteArray c = QByteArray::fromHex("02000000 6300 0000");
        // Unlike the array's own length, a string's length leaves out its padding: 4 for the
        // element type, 4 + 4 for "ab" and 4 + 2 + 2 for "c" make 20.
        QTest::newRow("two strings") << Words({ 20 }) + Words({ 1 }) + ab + c + Words({ 0xEEEE })
                                     << QStringList { "ab", "c" } << qint64(24);
        QTest::newRow("empty") << Words({ 4, 1 }) << QStringList {} << qint64(8);
        QTest::newRow("element type not string") << Words({ 12, 4 }) + ab << QStringList {} << qint64(16);
        // The array ends inside the stream, but its only string claims 2^40 bytes. It must be
        // rejected before anything of that size is read, and the stream still ends up at 4 + 16 =
        // 20.
        QTest::newRow("string 2^40 long")
            << Words({ 16, 1, 0x80000000, 0x200, 0x610062 }) << QStringList {} << qint64(20);
        QTest::newRow("count beyond stream")
            << Words({ 0x7FFFFFF0, 1, 2, 0x63 }) << QStringList {} << qint64(16);
        // Only the string's length word is inside the array. Its characters follow at byte 12,
        // where the stream must be left.
        QTest::newRow("string after the array")
            << Words({ 8, 1, 4 }) + ab.mid(4) << QStringList {} << qint64(12);
    }
    void stringArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, strings);
        QFETCH(qint64, endPos);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISStringArray array;
        // Reading replaces what the array held. This entry must be gone in every row, also in
        // those where the data is rejected.
        array.Add("stale");
        array.ReadFrom(buffer, 0);
        QCOMPARE(array.ToList(), strings);
        QCOMPARE(buffer.pos(), endPos);
    }

    void stringArrayWrite()
    {
        TSISStringArray array;
        array.Add("ab");
        array.Insert(0, "c");
        const QByteArray bytes = Written([&](QIODevice &d) { array.WriteTo(d); });
        QCOMPARE(bytes.toHex(' '),
            (Words({ 2, 20, 1, 2 }) + QByteArray::fromHex("6300 0000 04000000 61006200")).toHex(' '));
        QCOMPARE(quint64(bytes.size()), array.TotalSize());
        QVERIFY_THROWS_EXCEPTION(QuillboxError, array.Strings(2));
        // With two strings held, position 3 would leave a gap, so the insertion is refused and not
        // clamped to the end.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, array.Insert(3, "x"));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, array.Delete(-1));
    }

    // A version takes 4 + 4 + 12 = 20 bytes with type and length, so the range is 40 long with
    // both ends and 20 with the lower one alone. One component above zero is enough for the upper
    // end to be written; all zero or all negative means there is none.
    void versionRangeWrite_data()
    {
        QTest::addColumn<QList<int>>("to");
        QTest::addColumn<int>("length");
        QTest::newRow("to present") << QList<int> { 2, 0, 0 } << 40;
        QTest::newRow("to build only") << QList<int> { 0, 0, 1 } << 40;
        QTest::newRow("to all zero") << QList<int> { 0, 0, 0 } << 20;
        QTest::newRow("to negative") << QList<int> { -1, -1, -1 } << 20;
    }
    void versionRangeWrite()
    {
        QFETCH(QList<int>, to);
        QFETCH(int, length);
        TSISVersionRange range;
        range.From = { 12, 1, 2, 3 };
        range.To = { 12, to[0], to[1], to[2] };
        QByteArray bytes = Written([&](QIODevice &d) { range.WriteTo(d); });
        // The 8 extra bytes are the range's own type and length words.
        QCOMPARE(bytes.size(), length + 8);
        QCOMPARE(bytes.left(8), Words({ 5, quint32(length) }));
        QCOMPARE(bytes.mid(8, 20), Words({ 4, 12, 1, 2, 3 }));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISVersionRange back;
        // Starts at offset 4, behind the type word, and must use up the field exactly whether or
        // not it has an upper end.
        back.ReadFrom(buffer, 4);
        QCOMPARE(back.From, range.From);
        QCOMPARE(back.HasTo(), length == 40);
        if (length == 40)
            QCOMPARE(back.To, range.To);
        QVERIFY(buffer.atEnd());
    }

    void versionRangeReadLeavesNextField()
    {
        // From only, followed by another field: the next type word is not consumed.
        QByteArray bytes = Words({ 20, 4, 12, 1, 0, 0, 9, 4, 0x1234 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISVersionRange range;
        range.ReadFrom(buffer, 0);
        QCOMPARE(range.From.Major, 1);
        QVERIFY(!range.HasTo());
        // The length of 20 is used up by the lower version (4, 12, 1, 0, 0), so looking for an
        // upper one must stop there. Otherwise the 9 would be lost to the next reader.
        QCOMPARE(ReadWord(buffer), 9u);
    }

    void supportedLanguages()
    {
        TSISSupportedLanguages languages;
        QByteArray bytes = Written([&](QIODevice &d) { languages.WriteTo(d); });
        // A new object already holds language 1. The element type, length and value make the inner
        // 12, and the array's type and length bring the outer length to 20.
        QCOMPARE(bytes.toHex(' '), Words({ 15, 20, 2, 12, 11, 4, 1 }).toHex(' '));
        QCOMPARE(quint64(bytes.size()), languages.TotalSize());

        // Removes that initial entry; without this the list read back would have three codes.
        languages.Clear();
        languages.Add(2);
        languages.Add(3);
        bytes = Written([&](QIODevice &d) { languages.WriteTo(d); });
        QCOMPARE(quint64(bytes.size()), languages.TotalSize());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISSupportedLanguages back;
        back.ReadFrom(buffer, 4);
        QCOMPARE(back.Codes(), (QList<quint32> { 2, 3 }));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, back.Delete(2));
    }

    void supportedLanguagesHostileCount()
    {
        // The array claims far more elements than the field holds.
        QByteArray bytes = Words({ 20, 2, 0x7FFFFFF0, 11, 4, 1 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISSupportedLanguages languages;
        languages.ReadFrom(buffer, 0);
        // Either dropping the array or keeping its one complete element is accepted. What matters
        // is that the claimed size isn't believed and that the stream ends at the outer field's
        // end, 4 + 20 = 24.
        QVERIFY(languages.Count() <= 1);
        QVERIFY(buffer.atEnd());
    }

    void properties()
    {
        TSISProperties properties;
        properties.AddProperty(1, -2);
        properties.AddProperty(3, 4);
        QByteArray bytes = Written([&](QIODevice &d) { properties.WriteTo(d); });
        // The pairs share one element type, 20, and each takes a length word of 8, a key and a
        // value. That gives 4 + 2 * 12 = 28 for the array and 36 with its type and length. The
        // value -2 is stored as its unsigned 32-bit pattern and must come back signed.
        QCOMPARE(bytes.toHex(' '), Words({ 19, 36, 2, 28, 20, 8, 1, quint32(-2), 8, 3, 4 }).toHex(' '));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISProperties back;
        back.ReadFrom(buffer, 4);
        QCOMPARE(back.Array.Count(), 2);
        QCOMPARE(back.Array.Items(0).Value, -2);
        QCOMPARE(back.Array.Items(1).Key, 3);
    }

    void propertiesWrongElementType()
    {
        // The element type is 21 where properties use 20. The array stays empty, yet the whole
        // field is consumed.
        QByteArray bytes = Words({ 20, 2, 12, 21, 1, 2 });
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TSISProperties properties;
        properties.ReadFrom(buffer, 0);
        QCOMPARE(properties.Array.Count(), 0);
        QVERIFY(buffer.atEnd());
    }

    void compressedRoundTrip_data()
    {
        QTest::addColumn<quint32>("algorithm");
        QTest::addColumn<int>("size");
        QTest::newRow("deflate, several chunks") << kCompressionDeflate << 100000;
        QTest::newRow("deflate, empty") << kCompressionDeflate << 0;
        QTest::newRow("stored") << kCompressionStored << 1000;
        // An algorithm number the reader doesn't know isn't an error: the bytes are passed on
        // unchanged and the number is kept in the header.
        QTest::newRow("unknown algorithm read as stored") << quint32(7) << 10;
    }
    void compressedRoundTrip()
    {
        QFETCH(quint32, algorithm);
        QFETCH(int, size);
        QByteArray plain;
        // The pattern repeats every 251 bytes, so it deflates well, while a lost or shifted block
        // would still show in the comparison.
        for (int i = 0; i < size; ++i)
            plain.append(char((i * 7) % 251));
        const QByteArray stored = algorithm == kCompressionDeflate ? DeflateInMemory(plain) : plain;
        QByteArray bytes
            = Written([&](QIODevice &d) { WriteCompressedField(d, algorithm, quint64(size), stored); });
        QCOMPARE(bytes.size() % 4, 0);
        bytes += Words({ 0xEEEE });
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        // ReadCompressedField begins at the length, so the type word has to be read first.
        QCOMPARE(ReadWord(source), FieldType::Compressed);
        TSISCompressedHeader header;
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::ReadWrite);
        ReadCompressedField(source, header, &target);
        QCOMPARE(header.Algorithm, algorithm);
        QCOMPARE(header.UncompressedSize, quint64(size));
        // The stored length also counts the header behind it: 4 bytes of algorithm and 8 of
        // uncompressed size.
        QCOMPARE(header.Length, quint64(stored.size()) + 12);
        // The target is handed back at its start, ready for reading.
        QCOMPARE(target.pos(), qint64(0));
        QVERIFY(out == plain);
        // The source stops right after the stored bytes, before the padding. With 10 stored bytes
        // that is 30, while the written field ends at 32, so moving past the padding is up to the
        // caller.
        QCOMPARE(source.pos(), qint64(4 + 4 + 12 + stored.size()));
    }

    void compressedRefused_data()
    {
        QTest::addColumn<QByteArray>("field");
        const QByteArray deflated = DeflateInMemory(QByteArray(1000, 'x'));
        // Builds the field from its length on, without the type word. The size is written as a
        // full 64-bit value so that rows can claim sizes beyond 32 bits.
        auto header = [](quint64 length, quint32 algorithm, quint64 size) {
            QByteArray b = Words({ quint32(length), algorithm });
            char s[8];
            qToLittleEndian(size, s);
            return b + QByteArray(s, 8);
        };
        QTest::newRow("absurd size") << header(12 + deflated.size(), 1, quint64(1) << 40) + deflated;
        QTest::newRow("above the controller limit")
            << header(12 + deflated.size(), 1, kMaxControllerSize + 1) + deflated;
        // The data inflates to exactly 1000 bytes. A claim of 2000 or 999 must fail, so the
        // declared size has to match in both directions.
        QTest::newRow("size larger than the data gives") << header(12 + deflated.size(), 1, 2000) + deflated;
        QTest::newRow("size smaller than the data gives") << header(12 + deflated.size(), 1, 999) + deflated;
        // A valid zlib header comes first, so the error only shows once the deflate data behind it
        // is decoded.
        QTest::newRow("damaged deflate")
            << header(12 + 8, 1, 1000) + QByteArray::fromHex("78 9c ff ff ff ff ff ff");
        QTest::newRow("stored bytes cut short") << header(12 + 10, 0, 100) + QByteArray(10, 'a');
        QTest::newRow("length beyond stream") << header(0x10000, 1, 10) + deflated;
        // A length of 8 can't hold the 12 bytes of algorithm and size.
        QTest::newRow("short header") << Words({ 8, 1, 0 });
    }
    void compressedRefused()
    {
        QFETCH(QByteArray, field);
        QBuffer source(&field);
        source.open(QIODevice::ReadOnly);
        TSISCompressedHeader header;
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::ReadWrite);
        try {
            ReadCompressedField(source, header, &target);
            QFAIL("no error");
        } catch (const QuillboxError &e) {
            QCOMPARE(e.message(), kReadErrorMessage);
        }
        // Some output may have been written before the error, but no more than the real data
        // gives, whatever size the header claims.
        QVERIFY(out.size() <= 1000);
    }
};

// Runs the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
