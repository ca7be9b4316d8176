// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every MBM of the shared corpus of real files: it loads (or, when corrupt on purpose, is refused),
// every bitmap exports as a BMP that Qt reads at the right size, run-length data is consumed
// exactly, and edits round-trip.

#include "base/error.h"
#include "formats/bitmapconvert.h"
#include "formats/mbm.h"
#include "support/corpus.h"
#include "support/formatsbmp.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QtTest>

namespace {

// The platform's deliberately corrupt bitmaps, refused as the platform refuses them.
const QStringList kCorrupt = {
    QStringLiteral("CorruptMBM__01_totalstramsize!.mbm"),
    QStringLiteral("CorruptMBM__02_headersize.mbm"),
    QStringLiteral("CorruptMBM__03_width!.mbm"),
    QStringLiteral("CorruptMBM__bad_bmpsize.mbm"),
    QStringLiteral("CorruptMBM__bad_compression.mbm"),
    QStringLiteral("CorruptMBM__bad_paletteentries.mbm"),
    QStringLiteral("subframes_16MA_mask_decode_frame_1.mbm"),
};

// Matches on the end of the path, because the corpus files are found by walking subdirectories and
// arrive here with their full path.
bool IsCorrupt(const QString &path)
{
    for (const QString &name : kCorrupt) {
        if (path.endsWith(name))
            return true;
    }
    return false;
}

// Takes every file under "mbm" whatever its extension, but only *.mbm and *.rbm under "other",
// where different kinds of file may lie.
QStringList CorpusMbms()
{
    QStringList files;
    QDirIterator store(CorpusPath(QStringLiteral("mbm")), QDir::Files, QDirIterator::Subdirectories);
    while (store.hasNext())
        files.append(store.next());
    QDirIterator rom(CorpusPath(QStringLiteral("other")),
        { QStringLiteral("*.mbm"), QStringLiteral("*.rbm") }, QDir::Files, QDirIterator::Subdirectories);
    while (rom.hasNext())
        files.append(rom.next());
    // QDirIterator promises no order, so sorting keeps the test rows in the same sequence on each
    // machine.
    files.sort();
    return files;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMbmCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realFiles_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        const QStringList files = CorpusMbms();
        // Without this floor a missing or half-copied corpus would yield few rows and the test
        // would pass having checked almost nothing.
        QVERIFY2(files.size() > 100, "the shared corpus is missing");
        const QString root = CorpusPath({});
        for (const QString &path : files)
            QTest::newRow(qPrintable(path.mid(root.size()))) << path;
    }
    void realFiles()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QByteArray bytes = ReadAll(path);
        QBuffer buffer(&bytes);
        // Opened for writing too: the edits further down go through this buffer and so change
        // bytes itself.
        buffer.open(QIODevice::ReadWrite);
        TMBMEntries entries;
        if (IsCorrupt(path)) {
            QVERIFY_THROWS_EXCEPTION(QuillboxError, entries.LoadFromStream(&buffer));
            return;
        }
        entries.LoadFromStream(&buffer);
        QVERIFY(entries.Count() > 0);
        // The directory decides which layout is expected, so a ROM image filed under "mbm" would
        // fail here.
        QVERIFY(entries.IsRom() == path.contains(QStringLiteral("/other/")));
        QList<QByteArray> exported;
        for (int i = 0; i < entries.Count(); ++i) {
            const TMBMEntry &e = entries.Entry(i);
            if (e.Compression != 0) {
                // Decodes the stored bytes to the full size of the bitmap, row length times
                // height, and then demands that no stored byte is left over. Leftovers would mean
                // a wrong length or a decoder that stops early.
                qsizetype consumed = 0;
                const QByteArray raw = bytes.mid(e.PixelDataOffset(), e.PixelDataLength());
                TRGB::DecodeRle(
                    raw, e.Compression, TRGB::RowLength(e.BitsPerPixel, e.Width) * e.Height, &consumed);
                QCOMPARE(consumed, raw.size());
            }
            // These exports, taken before the first edit, are the reference for all comparisons
            // below.
            exported.append(entries.BmpBytes(i));
            QCOMPARE(exported.last().size(), e.ExportedSize());
            // A bitmap with a zero side has no valid QImage to compare with, so only its export
            // size is checked.
            if (e.Width > 0 && e.Height > 0)
                QCOMPARE(QImage::fromData(exported.last(), "BMP").size(), QSize(e.Width, e.Height));
        }
        // QByteArray shares its data until one side is written, so this copy keeps the old
        // contents when the edits change bytes.
        const QByteArray original = bytes;
        QBuffer bmp;
        bmp.setData(MakeBmp24(3, 2, { 0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x808080 }));
        bmp.open(QIODevice::ReadOnly);
        entries.AddFromBmp(bmp, 7);
        // Reloading proves that the file itself is right, not just the list in memory.
        entries.LoadFromStream(&buffer);
        QCOMPARE(entries.Count(), exported.size() + 1);
        QCOMPARE(entries.BmpBytes(0), exported.first());
        entries.DeleteEntry(entries.Count() - 1);
        QVERIFY(bytes == original);
        // Replacing and then deleting the first bitmap moves every later one; they must still
        // export the same.
        bmp.seek(0);
        // The BMP was already read by the add above, hence the rewind. Entry 0 is now different,
        // so the comparison starts at 1.
        entries.ReplaceFromBmp(0, bmp, 8);
        entries.LoadFromStream(&buffer);
        for (int i = 1; i < entries.Count(); ++i)
            QVERIFY(entries.BmpBytes(i) == exported[i]);
        // With the first bitmap gone, entry i must match the old export i + 1. A file that held a
        // single bitmap is left with none, and it must still load.
        entries.DeleteEntry(0);
        entries.LoadFromStream(&buffer);
        QCOMPARE(entries.Count(), exported.size() - 1);
        for (int i = 0; i < entries.Count(); ++i)
            QVERIFY(entries.BmpBytes(i) == exported[i + 1]);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestMbmCorpus)
#include "tst_mbmcorpus.moc"
