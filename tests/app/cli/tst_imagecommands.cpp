// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The picture verbs of the real executable as scripts and file managers call them:
// --export-images with and without --svg (SVG text beside binary SVG and NVG entries, links as the
// bitmaps of the MBM beside the MIF, entries that fail named with the rest written) and
// --thumbnail (the package's icon or a parcel, drawn where there is no display at all).

#include "app/contents/packageicon.h"
#include "formats/mbm.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/programrun.h"
#include "support/sispackagebuilder.h"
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

// A package installing the files (target, bytes).
QByteArray packageOf(const QList<QPair<QString, QByteArray>> &files)
{
    sisbuild::Controller top;
    for (const auto &[target, bytes] : files) {
        sisbuild::File entry;
        entry.target = target;
        entry.fileIndex = quint32(top.data.size());
        top.data.push_back({ bytes, true });
        top.block.files.push_back(entry);
    }
    return sisbuild::Package(top);
}

// As a file manager with no display calls it: no X or Wayland display, no platform chosen.
ProgramRun thumbnail(const QStringList &arguments)
{
    QProcessEnvironment bare;
    bare.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    bare.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    return RunProgram(BuiltProgram(), QStringList { "--thumbnail" } + arguments, bare);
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

    // The application icon at the size asked, else the parcel; the PNG replaces what was there.
    void thumbnailOfAPackage_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("icon");
        QTest::newRow("application icon") << packageOf(
            { { "!:\\resource\\apps\\app_aif.mif", MakeMif(2, { { MifRecord(nvgSquare()) } }) } })
                                          << 128 << true;
        QTest::newRow("no icon, small") << packageOf({ { "!:\\data\\readme.txt", "hello" } }) << 24 << false;
    }

    void thumbnailOfAPackage()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, size);
        QFETCH(bool, icon);
        const QString in = writeFile(m_dir.filePath("app.sis"), package);
        const QString out = writeFile(m_dir.filePath("thumb.png"), "old");
        const ProgramRun run = thumbnail({ in, out, QString::number(size) });
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out, QString());
        const QImage picture(out, "PNG");
        QCOMPARE(picture.size(), QSize(size, size));
        if (icon)
            QCOMPARE(picture.pixelColor(size / 2, size / 2), QColor(Qt::red));
        else
            QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
                GenericPackagePicture(size).convertToFormat(QImage::Format_ARGB32));
    }

    void thumbnailRefusals_data()
    {
        QTest::addColumn<QStringList>("arguments"); // @IN: a file that is no package; @OUT: the output
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString usage = QStringLiteral("quillbox: --thumbnail needs a size of 1 to 2048 pixels\n");
        QTest::newRow("not a package") << QStringList { "@IN", "@OUT", "128" } << 1 << "@IN: ";
        QTest::newRow("no such file") << QStringList { "@IN-missing", "@OUT", "128" } << 1 << "@IN-missing: ";
        QTest::newRow("size 0") << QStringList { "@IN", "@OUT", "0" } << 2 << usage;
        QTest::newRow("size too large") << QStringList { "@IN", "@OUT", "4096" } << 2 << usage;
        QTest::newRow("size not a number") << QStringList { "@IN", "@OUT", "large" } << 2 << usage;
        QTest::newRow("no size") << QStringList { "@IN", "@OUT" } << 2 << usage;
    }

    // Nothing is written for a file that is no package or a wrong call.
    void thumbnailRefusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QString in = writeFile(m_dir.filePath("notes.sis"), "just some notes, no package");
        const QString out = m_dir.filePath("refused.png");
        QFile::remove(out);
        arguments.replaceInStrings(QStringLiteral("@IN"), in).replaceInStrings(QStringLiteral("@OUT"), out);
        message.replace(QStringLiteral("@IN"), "quillbox: " + in);
        const ProgramRun run = thumbnail(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(out));
    }

    // --svg is an option, never taken for the folder.
    void exportWrongCalls_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << QStringList { "--export-images", "icons.mif", "--svg" }
                                   << "quillbox: missing argument DIR\n";
        QTest::newRow("three paths") << QStringList { "--export-images", "a", "--svg", "b", "c" }
                                     << "quillbox: unexpected argument 'c'\n";
    }

    void exportWrongCalls()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ProgramRun run = RunProgram(BuiltProgram(), arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    }
};

QTEST_MAIN(TestImageCommands)
#include "tst_imagecommands.moc"
