// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The picture verbs of the real executable as scripts and file managers call them:
// --export-images with and without --svg (SVG text beside binary SVG and NVG entries, links as the
// bitmaps of the MBM beside the MIF, entries that fail named with the rest written) and
// --thumbnail.

#include "formats/mbm.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/programrun.h"
#include "support/vectoriconbytes.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QByteArray binarySquare()
{
    TSvgbBuilder b(0xCE);
    b.Element(0).Attribute(88).Number(0).Number(0).Number(16).Number(16).EndAttributes();
    b.Element(33).Attribute(26).Number(16).Attribute(27).Number(16);
    b.Attribute(0).U8(0).Colour(0x0000FF).EndAttributes().Close().Close();
    return b.End();
}

QByteArray nvgSquare()
{
    TNvgBuilder b(2);
    const int paint = b.FlatPaint(0xFF0000FF);
    const int path = b.Path(QByteArray("\x02\x04\x04\x04\x00", 5), { 0, 0, 16, 0, 16, 16, 0, 16 });
    b.Fill(paint).Draw(path);
    return b.Bytes();
}

const QByteArray kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
// A binary SVG whose second byte of elements is no element: it cannot be converted.
const QByteArray kBrokenSvgb = TSvgbBuilder(0xCE).U8(77).End();

QByteArray iconsMif()
{
    return MakeMif(2,
        { { MifRecord(binarySquare()) }, { MifRecord(nvgSquare(), 0, 2) }, { MifRecord(kSvg) }, { {}, 0, 1 },
            { MifRecord(kBrokenSvgb) } });
}

QByteArray bitmapAndMask()
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TMBMEntries mbm;
    mbm.LoadFromStream(&stream);
    for (const QByteArray &bmp :
        { MakeBmp24(2, 1, { 0x00FF00, 0x00FF00 }), MakeBmp24(2, 1, { 0, 0xFFFFFF }) }) {
        QBuffer source;
        source.setData(bmp);
        source.open(QIODevice::ReadOnly);
        mbm.AddFromBmp(source, 8);
    }
    return stream.data();
}

QStringList names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestImageCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Without --svg the entries as they are; the link's bitmaps come from the MBM of the MIF's
    // name, found without regard to case.
    void exportWritesEntriesAndLinkedBitmaps()
    {
        const QString mif = writeFile(m_dir.filePath("icons.mif"), iconsMif());
        writeFile(m_dir.filePath("ICONS.MBM"), bitmapAndMask());
        const QString out = m_dir.filePath("plain");
        const ProgramRun run = RunProgram(BuiltProgram(), { "--export-images", mif, out });
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(names(out),
            QStringList({ "Entry01.svgb", "Entry02.nvg", "Entry03.svg", "Entry05.svgb", "Image01.bmp",
                "Image01_mask.bmp" }));
        QCOMPARE(readFile(out + "/Entry02.nvg"), nvgSquare());
        QCOMPARE(readFile(out + "/Entry03.svg"), kSvg);
        QCOMPARE(QImage(out + "/Image01.bmp").pixelColor(1, 0), QColor(Qt::green));
        QCOMPARE(QImage(out + "/Image01_mask.bmp").pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts).size(), 6);
    }

    // --svg adds the SVG text of each binary SVG and NVG entry under its name with ".svg"; one that
    // does not convert is named on standard error with exit status 1, and the rest is written.
    void exportWithSvgText()
    {
        const QString mif = writeFile(m_dir.filePath("icons.mif"), iconsMif());
        writeFile(m_dir.filePath("ICONS.MBM"), bitmapAndMask());
        const QString out = m_dir.filePath("svg");
        const ProgramRun run = RunProgram(BuiltProgram(), { "--export-images", "--svg", mif, out });
        QCOMPARE(run.status, 1);
        QCOMPARE(names(out),
            QStringList({ "Entry01.svg", "Entry01.svgb", "Entry02.nvg", "Entry02.svg", "Entry03.svg",
                "Entry05.svgb", "Image01.bmp", "Image01_mask.bmp" }));
        QVERIFY(readFile(out + "/Entry01.svg").contains("<rect"));
        QVERIFY(readFile(out + "/Entry02.svg").contains("<path"));
        QCOMPARE(readFile(out + "/Entry03.svg"), kSvg); // SVG text stays as it is
        const QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("quillbox: " + QDir::toNativeSeparators(mif)
                     + ": Entry05.svgb: no SVG text: Binary SVG"),
            qPrintable(errors.first()));
    }

    // A MIF with links and no MBM beside it: every link is named, the data entries are written.
    void exportWithoutTheMbm()
    {
        QTemporaryDir alone;
        const QString mif = writeFile(alone.filePath("icons.mif"), iconsMif());
        const QString out = alone.filePath("out");
        const ProgramRun run = RunProgram(BuiltProgram(), { "--export-images", mif, out });
        QCOMPARE(run.status, 1);
        QCOMPARE(names(out), QStringList({ "Entry01.svgb", "Entry02.nvg", "Entry03.svg", "Entry05.svgb" }));
        QCOMPARE(run.err,
            "quillbox: " + QDir::toNativeSeparators(mif)
                + ": Image01.bmp: its bitmap is in icons.mbm, which is not beside the MIF file\n");
    }

    void exportWrongCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no folder") << QStringList { "--export-images", "icons.mif", "--svg" };
        QTest::newRow("three paths") << QStringList { "--export-images", "a", "b", "c" };
    }

    void exportWrongCalls()
    {
        QFETCH(QStringList, arguments);
        const ProgramRun run = RunProgram(BuiltProgram(), arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QStringLiteral("quillbox: --export-images needs a file and a folder\n"));
    }
};

QTEST_GUILESS_MAIN(TestImageCommands)
#include "tst_imagecommands.moc"
