// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Reading and in-place editing of MIF files of versions 1, 2 and 3, index DLLs, and headers that
// must be refused.

#include "base/error.h"
#include "formats/imageexport.h"
#include "formats/mif.h"
#include "support/faildevice.h"
#include "support/formatsmif.h"
#include "support/testbytes.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The expected offsets follow from the sizes of these samples: kSvg has 27 bytes, kLongSvg 76,
// kPng 12 and kNvg 9. With the 32-byte record header that makes records of 59, 108, 44 and 41
// bytes.
const QByteArray kSvg = "<?xml version=\"1.0\"?><svg/>";
const QByteArray kLongSvg
    = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"10\" height=\"10\"/></svg>";
// Built from hex because it contains zero bytes, at which a conversion from a plain string literal
// would stop.
const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a0000000d");
const QByteArray kNvg = "nvg\x01\x02\x03\x04\x05\x06";

// Reads four bytes without a bounds check, so at + 4 must not exceed the size.
qint32 Word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

// Holds a MIF file in memory together with the list loaded from it. Both buffers point at the
// arrays beside them, so an edit made through entries shows up in bytes at once, and a test may
// also change bytes directly and call reload(). The list is declared last and is therefore
// destroyed before the buffers it was loaded from.
struct Fixture
{
    QByteArray bytes;
    QBuffer buffer { &bytes };
    QByteArray dllBytes;
    QBuffer dll { &dllBytes };
    TMifEntries entries;
    // Loads at once and lets a QuillboxError escape, which LoadError relies on. A test that needs
    // a list after a failed load has to start from good bytes.
    explicit Fixture(const QByteArray &initial, const QByteArray &indexDll = {})
        : bytes(initial)
        , dllBytes(indexDll)
    {
        buffer.open(QIODevice::ReadWrite);
        dll.open(QIODevice::ReadOnly);
        reload();
    }
    // An empty DLL array stands for "no DLL" and is passed as a null pointer.
    void reload() { entries.LoadFromStream(&buffer, dllBytes.isEmpty() ? nullptr : &dll); }
    // Returns everything in the target, not just what was written last. The target is left
    // positioned at byte 500, so ExtractEntry has to go back to the start and cut the rest, or the
    // filler shows in the result.
    QByteArray extract(int index) const
    {
        QBuffer target;
        target.open(QIODevice::ReadWrite);
        target.write(QByteArray(500, 'z')); // longer than any entry: must be cut
        entries.ExtractEntry(index, target);
        return target.data();
    }
    // The source buffer is gone when this returns, so the list must have taken the data by then.
    void add(const QByteArray &data)
    {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        entries.AddImage(source, 0, data.size());
    }
    void replace(int index, const QByteArray &data)
    {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        entries.ReplaceData(index, source, 0, data.size());
    }
};

// Gives an empty string when the file loads. Only QuillboxError is caught; another exception would
// fail the test.
QString LoadError(const QByteArray &bytes, const QByteArray &dll = {})
{
    try {
        Fixture f(bytes, dll);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestMif : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dataKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("extension");
        QTest::newRow("binary SVG CC") << QByteArray::fromHex("cc56fa0300000000") << 2 << ".svgb";
        QTest::newRow("binary SVG CF") << QByteArray::fromHex("cf56fa0300000000") << 2 << ".svgb";
        // CF is still accepted as the first byte, while D0, one higher, falls through to the
        // catch-all kind 6.
        QTest::newRow("not binary SVG D0") << QByteArray::fromHex("d056fa0300000000") << 6 << ".dat";
        QTest::newRow("gzip") << QByteArray::fromHex("1f8b080000000000") << 3 << ".svgz";
        QTest::newRow("PNG") << kPng << 5 << ".png";
        QTest::newRow("NVG") << kNvg << 4 << ".nvg";
        QTest::newRow("XML") << kSvg << 1 << ".svg";
        // The three mark bytes use up part of the eight that are examined, so what remains is
        // exactly "<?xml" and detection cannot depend on a character after it.
        QTest::newRow("BOM and XML") << QByteArray("\xEF\xBB\xBF<?xml v") << 1 << ".svg";
        QTest::newRow("svg element") << QByteArray("<svg xml") << 1 << ".svg";
        QTest::newRow("other") << QByteArray("GIF89a..") << 6 << ".dat";
    }
    void dataKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(QString, extension);
        // Detection gets no more than the first eight bytes of the data, as the samples here are
        // cut to that length.
        QCOMPARE(int(MifDataKind(bytes.left(8))), kind);
        QCOMPARE(MifKindExtension(quint8(kind)), extension);
    }

    void addingToAnEmptyStreamWritesAVersion2File()
    {
        Fixture f({});
        QCOMPARE(f.entries.Count(), 0);
        f.add(kSvg);
        const qint32 length = qint32(kSvg.size());
        // The header is magic, version, offset of the index and number of index pairs. Version 2
        // has two pairs per icon, image and mask, so one icon gives 2.
        QCOMPARE(f.bytes.left(16), Words({ 0x34232342, 2, 16, 2 }));
        // The record starts at 32, after 16 bytes of header and 16 of index, and is 32 + 27 = 59
        // bytes long. The mask pair repeats the image pair.
        QCOMPARE(f.bytes.mid(16, 16), Words({ 32, 32 + length, 32, 32 + length }));
        // The words after the magic are 1, the data offset 32, the data length, the type 1, the
        // colour depth 7, the animated flag and the mask depth.
        QCOMPARE(f.bytes.mid(32, 32), Words({ 0x34232343, 1, 32, length, 1, 7, 0, 0 }));
        QCOMPARE(f.bytes.mid(64), kSvg);
        f.reload();
        QCOMPARE(f.entries.Count(), 1);
        QCOMPARE(f.extract(0), kSvg);
        // A PNG gets colour depth 0, an NVG type 2.
        f.add(kPng);
        f.add(kNvg);
        f.reload();
        QCOMPARE(f.entries.Entry(1).ColourDepth, 0);
        QCOMPARE(f.entries.Entry(2).Type, 2);
        // Each added icon lengthens the index by 16 bytes, so the first record has moved from 32
        // to 64 and must still be found.
        QCOMPARE(f.extract(0), kSvg);
        QCOMPARE(f.extract(2), kNvg);
    }

    // Version 1 stores a single 8-byte pair per icon, so the word at 12 counts icons and the mask
    // offset in memory is just the image offset again.
    void version1HasOneRecordPerIcon()
    {
        Fixture f(MakeMif(1, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } }));
        QCOMPARE(f.entries.Version(), 1);
        QCOMPARE(f.entries.Count(), 2);
        const TMifEntry &second = f.entries.Entry(1);
        // 16 bytes of header, two 8-byte pairs and the first record of 59 bytes put the second
        // record at 91.
        QCOMPARE(second.Offset, 16 + 16 + 32 + kSvg.size());
        QCOMPARE(second.MaskOffset, second.Offset);
        QCOMPARE(f.extract(1), kPng);
        f.add(kNvg);
        QCOMPARE(Word(f.bytes, 12), 3);
        QCOMPARE(Word(f.bytes, 16 + 16), qint32(f.entries.Entry(2).Offset)); // third 8-byte record
        f.reload();
        QCOMPARE(f.extract(0), kSvg);
        QCOMPARE(f.extract(1), kPng);
        QCOMPARE(f.extract(2), kNvg);
    }

    // The two pairs of an icon must agree. The second icon's slot starts at 32 and its mask offset
    // lies 8 bytes in, so raising the word at 40 by one makes them differ. The message counts
    // entries from 1.
    void differingMaskPairsAreRefused()
    {
        QByteArray bytes = MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng) } });
        qToLittleEndian<qint32>(Word(bytes, 32 + 8) + 1, bytes.data() + 32 + 8); // mask offset of icon 2
        QCOMPARE(LoadError(bytes), QStringLiteral("Invalid Index entry 2"));
    }

    // A link takes an index slot but has no record: its bitmap and mask numbers are stored
    // negated, each with length 0.
    void linksCarryBitmapIndices()
    {
        Fixture f(MakeMif(2, { { MifRecord(kSvg) }, { {}, 3, 4 } }));
        QVERIFY(f.entries.Entry(1).IsLink);
        QCOMPARE(f.entries.Entry(1).BitmapIndex(), 3);
        QCOMPARE(f.entries.Entry(1).MaskIndex(), 4);
        QCOMPARE(int(f.entries.Entry(1).DataKind), 7);
        const qint64 recordOffset = f.entries.Entry(0).Offset;
        f.entries.AddBitmapLink(5, 6);
        // Only the index grows when a link is added, so the record moves by one 16-byte slot, from
        // 48 to 64.
        QCOMPARE(f.entries.Entry(0).Offset, recordOffset + 16);
        QCOMPARE(f.bytes.mid(16 + 32, 16), Words({ -5, 0, -6, 0 }));
        f.reload();
        QCOMPARE(f.entries.Count(), 3);
        QCOMPARE(f.entries.Entry(2).BitmapIndex(), 5);
        QCOMPARE(f.extract(0), kSvg);
        // Caught by hand rather than with the exception macro, because the message matters as well
        // as the type.
        try {
            f.extract(1);
            QFAIL("a link has no data");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Entry 2 has a wrong length"));
        }
        // Index 1 is deleted twice on purpose: once the first link is gone, the link added above
        // slides into its place. The result must equal a file that never held a link.
        f.entries.DeleteEntry(1);
        f.entries.DeleteEntry(1);
        QCOMPARE(f.bytes, MakeMif(2, { { MifRecord(kSvg) } }));
    }

    // Version 3 has no index in the file, so there is nowhere to put a link, and adding an icon
    // moves nothing.
    void version3RefusesLinksAndAppendsRecords()
    {
        const QByteArray original = MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) });
        Fixture f(original);
        QCOMPARE(f.entries.Version(), 3);
        QCOMPARE(f.entries.Count(), 2);
        QCOMPARE(f.extract(1), kPng);
        try {
            f.entries.AddBitmapLink(0, 1);
            QFAIL("version 3 has no links");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(),
                QStringLiteral(
                    "Version 3 of mif file does not support storing of mbm links inside the file"));
        }
        // The refusal has to come before the first write.
        QCOMPARE(f.bytes, original);
        f.add(kNvg);
        // The new record goes to the end and the count word rises from 4 to 6, since version 3
        // also counts two per icon.
        QByteArray expected = original + MifRecord(kNvg, 0, 2);
        qToLittleEndian<qint32>(6, expected.data() + 12);
        QCOMPARE(f.bytes, expected);
        f.reload();
        QCOMPARE(f.extract(2), kNvg);
    }

    void replacingMovesTheLaterRecords()
    {
        Fixture f(MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) }, { MifRecord(kNvg, 0, 2) } }));
        const qint64 second = f.entries.Entry(1).Offset;
        const qint64 third = f.entries.Entry(2).Offset;
        // 76 - 27 = 49 bytes, so the later records go from 123 to 172 and from 167 to 216.
        const qint64 growth = kLongSvg.size() - kSvg.size();
        f.replace(0, kLongSvg);
        // Checked before and after the reload: first the offsets kept in memory, then those
        // written to the index.
        QCOMPARE(f.entries.Entry(1).Offset, second + growth);
        QCOMPARE(f.entries.Entry(2).Offset, third + growth);
        f.reload();
        QCOMPARE(f.entries.Entry(1).Offset, second + growth);
        QCOMPARE(f.extract(0), kLongSvg);
        QCOMPARE(f.extract(1), kPng);
        QCOMPARE(f.extract(2), kNvg);
        // And back again, to the very bytes of the start.
        f.replace(0, kSvg);
        // Shrinking must also cut the file by 49 bytes, otherwise old data would remain behind the
        // last record.
        QCOMPARE(
            f.bytes, MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) }, { MifRecord(kNvg, 0, 2) } }));
    }

    void replacingTooLittleDataDoesNothing()
    {
        const QByteArray original = MakeMif(2, { { MifRecord(kSvg) } });
        Fixture f(original);
        // Six bytes are too few for an image. Replacing ignores them silently, whereas adding
        // them, further down, throws.
        f.replace(0, "<svg/>");
        QBuffer source;
        source.setData(kLongSvg);
        source.open(QIODevice::ReadOnly);
        // Starting at 10 leaves 66 of the 76 bytes asked for, so the source runs short.
        f.entries.ReplaceData(0, source, 10, kLongSvg.size());
        QCOMPARE(f.bytes, original);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, f.add("<svg/>"));
        QCOMPARE(f.bytes, original);
        QCOMPARE(f.entries.Count(), 1);
    }

    void deletingMovesTheLaterRecords()
    {
        Fixture f(MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) }, { MifRecord(kNvg, 0, 2) } }));
        const qint64 third = f.entries.Entry(2).Offset;
        f.entries.DeleteEntry(1);
        // The third record loses the 44 bytes of the deleted record before it and the 16 bytes of
        // its index slot: 167 - 60 = 107.
        QCOMPARE(f.entries.Entry(1).Offset, third - (32 + kPng.size()) - 16);
        QCOMPARE(f.bytes, MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kNvg, 0, 2) } }));
        // Deleting from the end keeps the remaining index valid. With no icon left, just the
        // 16-byte header remains, with a count of 0.
        f.entries.DeleteEntry(1);
        f.entries.DeleteEntry(0);
        QCOMPARE(f.bytes, Words({ 0x34232342, 2, 16, 0 }));
    }

    void addThenDeleteGivesTheOriginalBytes_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::newRow("version 1") << MakeMif(1, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } });
        QTest::newRow("version 2 with a link")
            << MakeMif(2, { { MifRecord(kSvg) }, { {}, 1, 2 }, { MifRecord(kPng, 0) } });
        // The header of this row also names an index DLL, and that word must survive both edits.
        QTest::newRow("version 3") << MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) }, 0x20001234u);
    }
    void addThenDeleteGivesTheOriginalBytes()
    {
        QFETCH(QByteArray, original);
        Fixture f(original);
        // Taken before the add, this is also the index the new entry will get.
        const int count = f.entries.Count();
        f.add(kLongSvg);
        f.reload();
        QCOMPARE(f.entries.Count(), count + 1);
        QCOMPARE(f.extract(count), kLongSvg);
        f.entries.DeleteEntry(count);
        QCOMPARE(f.bytes, original);
    }

    // Loading works on this device but the deletion throws, and the list still goes from two
    // entries to one. A caller that simply repeats the call with the same index would therefore
    // hit the next entry.
    void aFailedDeleteStillDropsTheEntry()
    {
        FailDevice failing(0);
        failing.setData(MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } }));
        failing.open(QIODevice::ReadWrite);
        TMifEntries entries;
        entries.LoadFromStream(&failing);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, entries.DeleteEntry(0));
        QCOMPARE(entries.Count(), 1);
    }

    void settersRewriteTheRecordHeader()
    {
        Fixture f(MakeMif(2, { { {}, 0, 1 }, { MifRecord(kSvg) } }));
        const QByteArray before = f.bytes;
        // The record already has depth 7, so setting it again leaves the bytes as they were.
        f.entries.SetColourDepth(1, 7);
        f.entries.SetColourDepth(0, 8); // a link has no record
        QCOMPARE(f.bytes, before);
        f.entries.SetColourDepth(1, 11);
        f.entries.SetMaskDepth(1, 4);
        f.entries.SetAnimated(1, true);
        // The link before it occupies an index slot but no record, so the only record starts right
        // after the header and two slots, at 48.
        const qsizetype record = 16 + 32;
        QCOMPARE(f.bytes.mid(record, 32), Words({ 0x34232343, 1, 32, qint32(kSvg.size()), 1, 11, 1, 4 }));
        f.reload();
        QCOMPARE(f.entries.Entry(1).ColourDepth, 11);
        QCOMPARE(f.entries.Entry(1).MaskDepth, 4);
        QVERIFY(f.entries.Entry(1).Animated);
    }

    void convertingVersion3GivesVersion2_data()
    {
        QTest::addColumn<bool>("namesDll");
        QTest::newRow("plain header") << false;
        QTest::newRow("header naming an index DLL") << true;
    }
    void convertingVersion3GivesVersion2()
    {
        QFETCH(bool, namesDll);
        Fixture f(MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) },
            namesDll ? std::optional<quint32>(0x2000ABCD) : std::nullopt));
        if (namesDll)
            QCOMPARE(f.entries.IndexDllName(), QStringLiteral("2000ABCD.dll"));
        // Converting builds the index that version 3 lacks and moves the records behind it. The
        // second call returns false, and the comparisons that follow show that it changed nothing.
        QVERIFY(f.entries.ConvertToVersion2());
        QVERIFY(!f.entries.ConvertToVersion2());
        // Despite its name this is where the first record ends and the second begins: 48 + 59 =
        // 107.
        const qint32 first = 48 + 32 + qint32(kSvg.size());
        QCOMPARE(f.bytes.left(16), Words({ 0x34232342, 2, 16, 4 }));
        QCOMPARE(f.bytes.mid(16, 32),
            Words({ 48, first - 48, 48, first - 48, first, 32 + qint32(kPng.size()), first,
                32 + qint32(kPng.size()) }));
        // Both rows must give the same bytes, so the word naming the DLL does not survive the
        // conversion.
        QCOMPARE(f.bytes, MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } }));
        f.reload();
        QCOMPARE(f.entries.Version(), 2);
        QCOMPARE(f.extract(1), kPng);
    }

    void version3IndexComesFromTheDll()
    {
        const QByteArray mif = MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) }, 0x2000ABCD);
        // A header that names a DLL is 20 bytes long instead of 16, so the second record starts at
        // 20 + 59 = 79.
        const qint32 second = 20 + 32 + qint32(kSvg.size());
        const QByteArray dll
            = MakeIndexDll({ { 20, 32 + qint32(kSvg.size()) }, { second, 32 + qint32(kPng.size()) } });
        Fixture f(mif, dll);
        QCOMPARE(f.entries.Count(), 2);
        QCOMPARE(f.entries.Entry(1).Offset, second);
        QCOMPARE(f.extract(1), kPng);
        QVERIFY(f.entries.ConvertToVersion2());
        // Whether the records were found through the DLL or by walking the file, the converted
        // file is the same.
        QCOMPARE(f.bytes, MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } }));
    }

    void dllIndexMayEndEarlyOrBeMissing()
    {
        // No DLL is named in this header, so the first record starts at 16 and the pairs below use
        // that offset.
        const QByteArray mif = MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) });
        // An index that ends after the first icon gives one entry, without error.
        Fixture shortIndex(mif, MakeIndexDll({ { 16, 32 + qint32(kSvg.size()) } }));
        QCOMPARE(shortIndex.entries.Count(), 1);
        // A last record pointing past the file, with the DLL at its end, also just ends the list.
        Fixture badLast(mif, MakeIndexDll({ { 16, 32 + qint32(kSvg.size()) }, { 16, 100000 } }));
        QCOMPARE(badLast.entries.Count(), 1);
        // Without the marker the DLL is ignored and the records are read one after another.
        Fixture noMarker(mif, QByteArray(64, 'x'));
        QCOMPARE(noMarker.entries.Count(), 2);
        QCOMPARE(noMarker.extract(1), kPng);
    }

    // The header yields the name "2000ABCD.dll" while the file on disk is "2000abcd.DLL", so the
    // lookup must ignore case even where the file system does not.
    void exportFindsTheIndexDllBesideTheFile()
    {
        QTemporaryDir dir;
        // QVERIFY inside the lambda leaves only the lambda. The file is closed when it returns, so
        // the contents are on disk before the export reads them.
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // The DLL indexes only the second record, so what is exported shows that it was used.
        const qint32 second = 20 + 32 + qint32(kSvg.size());
        write(QStringLiteral("icons.mif"), MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0) }, 0x2000ABCDu));
        write(QStringLiteral("2000abcd.DLL"), MakeIndexDll({ { second, 32 + qint32(kPng.size()) } }));
        const QStringList written
            = ExportImages(dir.filePath(QStringLiteral("icons.mif")), dir.filePath(QStringLiteral("out")));
        // Reading the records in sequence would have given an SVG and a PNG. One PNG, numbered 01,
        // proves that the list came from the DLL.
        QCOMPARE(written, QStringList({ dir.filePath(QStringLiteral("out/Entry01.png")) }));
        QFile png(written.first());
        QVERIFY(png.open(QIODevice::ReadOnly));
        QCOMPARE(png.readAll(), kPng);
    }

    void hostileHeadersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } });
        // Each call patches a fresh copy, so a row carries only its own damage.
        auto patched = [&](qsizetype at, qint32 value) {
            QByteArray b = good;
            qToLittleEndian(value, b.data() + at);
            return b;
        };
        const QString tooSmall = QStringLiteral("MIF file is too small");
        QTest::newRow("wrong magic") << patched(0, 0x34232341) << QStringLiteral("Wrong MIF file");
        // Three bytes cannot hold the magic, so this counts as a wrong file; the next row has the
        // magic but not the whole 16-byte header.
        QTest::newRow("three bytes") << good.left(3) << QStringLiteral("Wrong MIF file");
        QTest::newRow("shorter than the header") << good.left(12) << tooSmall;
        QTest::newRow("version 4") << patched(4, 4) << QStringLiteral("Mif file format is not supported");
        // 1000 pairs of 8 bytes would need 8000 bytes, far more than the file has.
        QTest::newRow("index past the end") << patched(12, 1000) << tooSmall;
        QTest::newRow("index length negative") << patched(12, -2) << QStringLiteral("Wrong MIF file");
        QTest::newRow("offset inside the header") << patched(8, 4) << QStringLiteral("Wrong MIF file");
        // The mask length is changed along with the image length. Otherwise the pair would be
        // refused for differing, with the same message, and the bounds check would go untested.
        QTest::newRow("record past the end")
            << patched(16 + 16 + 4, 100000).replace(16 + 16 + 12, 4, Words({ 100000 }))
            << QStringLiteral("Invalid Index entry 2");
        // A negative offset means a link only together with length 0. Here the length is still 59,
        // so the entry is refused; the mask offset is changed too, to keep the pair equal.
        QTest::newRow("negative record offset")
            << patched(16, -8).replace(16 + 8, 4, Words({ -8 })) << QStringLiteral("Invalid Index entry 1");
        QByteArray v3 = MakeMifV3({ MifRecord(kSvg) });
        qToLittleEndian<qint32>(100000, v3.data() + 16 + 12); // data length of the only record
        QTest::newRow("version 3 data past the end") << v3 << tooSmall;
        QByteArray negative = MakeMifV3({ MifRecord(kSvg) });
        qToLittleEndian<qint32>(-100, negative.data() + 16 + 8); // data offset
        // The length makes up for the offset: -100 + 159 = 59, exactly where the record ought to
        // end. A check of the end alone would accept it, so the offset itself has to be tested.
        qToLittleEndian<qint32>(qint32(kSvg.size()) + 132, negative.data() + 16 + 12);
        QTest::newRow("version 3 negative data offset") << negative << tooSmall;
    }
    void hostileHeadersAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QCOMPARE(LoadError(bytes), message);
    }

    // A record with a bad magic does not make loading throw, unlike a bad index. The whole list
    // comes out empty, the intact first record included, and later edits are refused without
    // touching the file.
    void aBrokenRecordEmptiesTheListAndBlocksEdits()
    {
        QByteArray bytes = MakeMif(2, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } });
        // 16 bytes of header, 32 of index and the first record of 59 bytes: the magic is at 107.
        bytes[16 + 32 + 32 + kSvg.size()] = 'x'; // magic of the second record
        const QByteArray original = bytes;
        Fixture f(bytes);
        QCOMPARE(f.entries.Count(), 0);
        try {
            f.add(kNvg);
            QFAIL("editing a list that does not mirror the file must be refused");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Wrong MIF file"));
        }
        QCOMPARE(f.bytes, original);
    }

    void editsAfterAFailedLoadAreRefused()
    {
        QByteArray bytes = MakeMif(2, { { MifRecord(kSvg) } });
        qToLittleEndian<qint32>(9, bytes.data() + 4); // version
        const QByteArray original = bytes;
        Fixture f(MakeMif(2, {}));
        // The buffer points at this array, so the reload sees the new contents. Passing them to
        // the constructor would throw and leave no list to edit.
        f.bytes = bytes;
        QVERIFY_THROWS_EXCEPTION(QuillboxError, f.reload());
        // The earlier successful load must not count any more: after a failed one the list refuses
        // edits, for links as well as images.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, f.add(kNvg));
        QVERIFY_THROWS_EXCEPTION(QuillboxError, f.entries.AddBitmapLink(1, 2));
        QCOMPARE(f.bytes, original);
    }

    // Damaged copies must fail with a message, never crash or hang (the sanitizer build checks
    // the memory accesses), and whatever loads must extract within the file.
    void damagedFilesFailCleanly_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("dll");
        const QByteArray v3
            = MakeMifV3({ MifRecord(kSvg), MifRecord(kPng, 0), MifRecord(kNvg, 0, 2) }, 0x20000001u);
        QTest::newRow("version 1") << MakeMif(1, { { MifRecord(kSvg) }, { MifRecord(kPng, 0) } })
                                   << QByteArray();
        QTest::newRow("version 2") << MakeMif(
            2, { { MifRecord(kSvg) }, { {}, 1, 2 }, { MifRecord(kNvg, 0, 2) } })
                                   << QByteArray();
        QTest::newRow("version 3") << v3 << QByteArray();
        // The pairs are packed behind the 20-byte header: 20 + 59 = 79, 79 + 44 = 123, and the
        // last ends at 164. They are literals and must be adapted if a sample changes size.
        QTest::newRow("version 3 with DLL") << v3 << MakeIndexDll({ { 20, 59 }, { 79, 44 }, { 123, 41 } });
    }
    void damagedFilesFailCleanly()
    {
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, dll);
        // Values at the edges of the signed range and near real header sizes, where offset
        // arithmetic tends to go wrong. The bound 9 in the pick below must match their number.
        static const qint32 kValues[] = { 0, 1, -1, 0x7FFFFFFF, qint32(0x80000000), 16, 32, -16, 4096 };
        // The fixed seed makes each run damage the files in the same way, so a failure can be
        // repeated.
        QRandomGenerator random(20261222);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes = original;
            QByteArray dllBytes = dll;
            // With a DLL present, about half the rounds damage it instead of the MIF file.
            QByteArray &target = dll.isEmpty() || random.bounded(2) ? bytes : dllBytes;
            for (int n = 1 + random.bounded(3); n > 0; --n) {
                // Either one byte anywhere or a whole aligned word. The word index stays below
                // size / 4, so the write ends inside the array.
                if (random.bounded(2))
                    target[random.bounded(target.size())] = char(random.bounded(256));
                else
                    qToLittleEndian(
                        kValues[random.bounded(9)], target.data() + 4 * random.bounded(target.size() / 4));
            }
            // Cuts the MIF file even when the DLL was the target, by at least one byte and
            // possibly down to nothing.
            if (random.bounded(8) == 0)
                bytes.truncate(random.bounded(bytes.size()));
            try {
                Fixture f(bytes, dllBytes);
                for (int i = 0; i < f.entries.Count(); ++i) {
                    const TMifEntry &e = f.entries.Entry(i);
                    if (!e.IsLink && e.DataLength > 0)
                        QVERIFY(e.Offset + e.DataOffset + e.DataLength <= f.bytes.size());
                    // Caught per entry, so that one that cannot be extracted does not keep the
                    // rest from being tried.
                    try {
                        f.extract(i);
                    } catch (const QuillboxError &) {
                    }
                }
                f.add(kLongSvg);
                // Entry 1 has to exist for the deletion, and a damaged file may have loaded as
                // empty.
                if (f.entries.Count() > 1) {
                    f.replace(0, kSvg);
                    f.entries.DeleteEntry(1);
                }
                f.entries.ConvertToVersion2();
                f.reload();
            } catch (const QuillboxError &) {
            }
        }
    }

    void zeroLengthStreamsLoadEmpty()
    {
        // No bytes at all is an empty list and not an error, though three bytes are refused. A
        // list that was never loaded is a third state with a message of its own.
        QCOMPARE(LoadError({}), QString());
        TMifEntries never;
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        try {
            never.ExtractEntry(0, target);
            QFAIL("nothing was loaded");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), QStringLiteral("Mif file was not loaded"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMif)
#include "tst_mif.moc"
