// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Every MIF of the shared corpus of real files: it loads, every data entry extracts exactly and
// is what its kind says, edits round-trip, and the same icons rebuilt as a version 3 file with an
// index DLL convert back to the original file.

#include "base/error.h"
#include "formats/imageexport.h"
#include "formats/mif.h"
#include "support/corpus.h"
#include "support/formatsmif.h"
#include "support/testpaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file that cannot be opened reads as an empty array. In the export test a missing output file
// therefore shows up as a mismatch with the extracted entry.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects one entry in memory. The whole buffer is returned through data(), so the position at
// which ExtractEntry leaves the stream does not matter.
QByteArray Extract(const TMifEntries &entries, int index)
{
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    entries.ExtractEntry(index, target);
    return target.data();
}

// A failed QVERIFY returns from this helper only: the failure is recorded, but realFiles() goes on
// with the next entry. Kinds other than SVG and PNG pass unchecked.
void CheckKind(const QByteArray &data, quint8 kind)
{
    switch (kind) {
    case KindSvg:
        QVERIFY(data.contains("<svg"));
        break;
    case KindPng:
        QVERIFY(!QImage::fromData(data, "PNG").isNull());
        break;
    default:
        break;
    }
}

// The records of a version 2 file laid out as a version 3 file, with the index in a DLL.
bool MakeVersion3(const QByteArray &v2, const TMifEntries &entries, QByteArray &v3, QByteArray &dll)
{
    // Where the first record must start, after 16 bytes of header and 16 for each entry. With 3
    // entries that is 16 + 48 = 64.
    const qint64 first = 16 + 16 * qint64(entries.Count());
    QList<QByteArray> records;
    QList<QPair<qint32, qint32>> index;
    qint64 next = first;
    for (int i = 0; i < entries.Count(); ++i) {
        const TMifEntry &e = entries.Entry(i);
        if (e.IsLink || e.Offset != next)
            return false; // links and gaps have no version 3 form
        records.append(v2.mid(e.Offset, e.RecordLength));
        // Offsets in the index are rebased so that the first record lands at 20. With 3 entries, a
        // record at 64 gets 20 and one at 164 gets 120.
        index.append({ qint32(e.Offset - first + 20), qint32(e.RecordLength) });
        next += e.RecordLength;
    }
    // Bytes after the last record would be lost in the rebuilt file, and the comparison with the
    // original could not hold.
    if (next != v2.size())
        return false;
    v3 = MakeMifV3(records, 0x20001234u);
    dll = MakeIndexDll(index);
    return true;
}

} // namespace

class TestMifCorpus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void realFiles_data()
    {
        REQUIRE_CORPUS();
        QTest::addColumn<QString>("path");
        QDirIterator it(CorpusPath(QStringLiteral("mif")), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files.append(it.next());
        // Directory iteration has no fixed order; sorting gives the rows the same order on every
        // run.
        files.sort();
        QVERIFY2(files.size() > 50, "the shared corpus is missing");
        const QString root = CorpusPath({});
        for (const QString &path : files)
            QTest::newRow(qPrintable(path.mid(root.size()))) << path;
    }
    void realFiles()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, path);
        QByteArray bytes = ReadAll(path);
        // The edits below go through the buffer into bytes, so the expected content has to be held
        // apart.
        const QByteArray original = bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        TMifEntries entries;
        entries.LoadFromStream(&buffer);
        QCOMPARE(entries.Version(), 2);
        QList<QByteArray> data;
        for (int i = 0; i < entries.Count(); ++i) {
            const TMifEntry &e = entries.Entry(i);
            // A link gets an empty placeholder, which keeps data[i] matched to entry i for the
            // comparison at the end.
            data.append(e.IsLink ? QByteArray() : Extract(entries, i));
            if (e.IsLink)
                continue;
            QCOMPARE(data.last(), original.mid(e.Offset + e.DataOffset, e.DataLength));
            // The stored kind has to agree with the one worked out again from the first 8 bytes of
            // the data.
            QCOMPARE(int(e.DataKind), int(MifDataKind(data.last().left(8))));
            CheckKind(data.last(), e.DataKind);
        }

        QByteArray v3;
        QByteArray dllBytes;
        // Files with links, gaps or trailing bytes skip this part. For the rest the conversion
        // rewrites v3 through its buffer, and the result must equal the original byte for byte.
        if (MakeVersion3(original, entries, v3, dllBytes)) {
            QBuffer v3Buffer(&v3);
            v3Buffer.open(QIODevice::ReadWrite);
            QBuffer dll(&dllBytes);
            dll.open(QIODevice::ReadOnly);
            TMifEntries converted;
            converted.LoadFromStream(&v3Buffer, &dll);
            QCOMPARE(converted.Count(), entries.Count());
            QVERIFY(converted.ConvertToVersion2());
            QVERIFY(v3 == original);
        }

        const QByteArray icon = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>";
        QBuffer source;
        source.setData(icon);
        source.open(QIODevice::ReadOnly);
        entries.AddImage(source, 0, icon.size());
        // Loading again from the same buffer checks what AddImage wrote to the bytes, not only
        // what the object holds in memory. The new entry is the last one.
        entries.LoadFromStream(&buffer);
        QCOMPARE(Extract(entries, entries.Count() - 1), icon);
        entries.DeleteEntry(entries.Count() - 1);
        QVERIFY(bytes == original);

        // Replacing the first data entry moves every later one; they must still extract the same.
        int first = 0;
        // Links are passed over, as no data was gathered for them. A file of links alone has
        // nothing to replace and ends the test here.
        while (first < entries.Count() && entries.Entry(first).IsLink)
            ++first;
        if (first == entries.Count())
            return;
        entries.ReplaceData(first, source, 0, icon.size());
        entries.LoadFromStream(&buffer);
        QCOMPARE(Extract(entries, first), icon);
        // The added entry is gone again by now, so the entry count and the indexes are those with
        // which data was filled.
        for (int i = first + 1; i < entries.Count(); ++i) {
            if (!entries.Entry(i).IsLink)
                QVERIFY(Extract(entries, i) == data[i]);
        }
    }

    void exportWritesEveryDataEntry()
    {
        REQUIRE_CORPUS();
        const QString path = CorpusPath(
            QStringLiteral("mif/DrJukka__Symbian_Codes/YBrowser__FileBrowser__data__Icons__Gartoon.mif"));
        QTemporaryDir dir;
        // The out directory does not exist beforehand in the fresh temporary directory, so the
        // export has to create it.
        const QStringList written = ExportImages(path, dir.path() + QStringLiteral("/out/"));
        QCOMPARE(written.size(), 5);
        QVERIFY(written.first().endsWith(QStringLiteral("/out/Entry01.svg")));
        QByteArray bytes = ReadAll(path);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TMifEntries entries;
        entries.LoadFromStream(&buffer);
        // File names count from 1 and entries from 0: written[0] is Entry01 and holds entry 0.
        for (int i = 0; i < entries.Count(); ++i)
            QCOMPARE(ReadAll(written[i]), Extract(entries, i));
    }
};

CORPUS_TEST_GUILESS_MAIN(TestMifCorpus)
#include "tst_mifcorpus.moc"
