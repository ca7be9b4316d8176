// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Where a user looks first: the kind of each file a package installs, and the picture of a
// component's application, found in its "_aif.mif", "_aif.mbm", a MIF of "\resource\apps\" named
// with the package UID, or its logo, in that order, passing over files that are damaged, too large
// or draw nothing; the first embedded component with an icon stands for a package without one.

#include "app/contents/filekind.h"
#include "app/contents/packageicon.h"
#include "formats/mbm.h"
#include "formats/mif.h"
#include "sis/contents.h"
#include "support/corpus.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/sispackagebuilder.h"
#include "support/testpaths.h"
#include "support/vectoriconbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each test builds a package in memory, with drawings made by nvgSquare, mbmOf and png and wrapped
// by component(), then opens it through TestWorkingCopy and asks ComponentIcon or PackageIcon for
// its icon. The candidates carry different colours, so the returned target and the colour read by
// centre() together tell which source won. ComponentIcon answers for one component, while
// PackageIcon also looks into embedded ones. The tests that ask for icons share one temporary
// directory, which iconSources expects to find empty after each lookup. The file kinds are checked
// apart from this, from names and numbers alone.
constexpr int kSize = 32;
// component() gives this UID to the package, and the file name App_0xA0001234.mif in
// iconSources_data spells it in hexadecimal. Change both together, or that file is no longer a
// candidate.
constexpr quint32 kUid = 0xA0001234;

// A 16 x 16 NVG square of one colour.
QByteArray nvgSquare(quint32 rgba)
{
    TNvgBuilder b(2);
    // Red comes first and alpha last, so 0x0000FFFF is opaque blue. mbmOf takes its colour without
    // alpha, as 0x00FF00 for green.
    const int paint = b.FlatPaint(rgba);
    const int path = b.Path(QByteArray("\x02\x04\x04\x04\x00", 5), { 0, 0, 16, 0, 16, 16, 0, 16 });
    b.Fill(paint).Draw(path);
    return b.Bytes();
}

// Each byte array becomes an item of its own with a single record, in list order, so a row can put
// data that cannot be drawn ahead of data that can.
QByteArray mifOf(const QList<QByteArray> &data)
{
    QList<MifItem> items;
    for (const QByteArray &bytes : data)
        items.append({ MifRecord(bytes) });
    return MakeMif(2, items);
}

// Two bitmaps go in, the picture first and its mask second. The mask is black but for one white
// pixel, which has to cover the point centre() reads: 2 x 2 pixels drawn at 32 are 16 wide each,
// so column 16, row 16 lies in the lower right one.
QByteArray mbmOf(quint32 rgb)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TMBMEntries mbm;
    // Loading from the empty buffer ties the entries to it. AddFromBmp then writes there, so the
    // buffer is open both ways and its bytes are the finished file.
    mbm.LoadFromStream(&stream);
    for (const QByteArray &bmp :
        { MakeBmp24(2, 2, { rgb, rgb, rgb, rgb }), MakeBmp24(2, 2, { 0, 0, 0, 0xFFFFFF }) }) {
        QBuffer source;
        source.setData(bmp);
        source.open(QIODevice::ReadOnly);
        mbm.AddFromBmp(source, 8);
    }
    return stream.data();
}

QByteArray png(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct TFile
{
    QString target;
    QByteArray bytes;
};

// Keeps each file's entry and its data in step through fileIndex. Without logo bytes the logo
// pointer stays null, which is how a package without a logo is made.
sisbuild::Controller component(const QList<TFile> &files, const QByteArray &logo = {})
{
    sisbuild::Controller top;
    top.uid = kUid;
    for (const TFile &file : files) {
        sisbuild::File entry;
        entry.target = file.target;
        // Taken before the data is appended, so the first file gets 0 and the second 1. The logo
        // follows the same rule after the loop: with two files its index is 2.
        entry.fileIndex = quint32(top.data.size());
        top.data.push_back({ file.bytes, true });
        top.block.files.push_back(entry);
    }
    if (!logo.isEmpty()) {
        top.logo = std::make_unique<sisbuild::File>();
        top.logo->target = QStringLiteral("!:\\resource\\apps\\logo.png");
        top.logo->mime = QStringLiteral("image/png");
        top.logo->fileIndex = quint32(top.data.size());
        top.data.push_back({ logo, true });
    }
    return top;
}

// Fits only pictures drawn at kSize; realApplication draws at 64 and reads its own pixel.
QColor centre(const TImagePicture &picture)
{
    return picture.Image.pixelColor(kSize / 2, kSize / 2);
}

} // namespace

// Lets QList<TFile> be a test data column. The macro has to stand at global scope, outside the
// unnamed namespace that holds the type.
Q_DECLARE_METATYPE(TFile)

class TestPackageIcon : public QObject
{
    Q_OBJECT
    QTemporaryDir m_temp;

private Q_SLOTS:
    void fileKinds_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<quint32>("operation");
        QTest::addColumn<quint32>("capabilities");
        QTest::addColumn<int>("kind");
        const auto row = [](const char *name, const char *target, const char *mime, quint32 operation,
                             quint32 capabilities, TFileKind kind) {
            QTest::newRow(name) << QString::fromLatin1(target) << QString::fromLatin1(mime) << operation
                                << capabilities << int(kind);
        };
        row("program", "!:\\sys\\bin\\App.EXE", "", 1, 0, TFileKind::Executable);
        // With no extension to go by, capabilities other than zero make the file an executable.
        // The library row below has the same 0x10, yet its extension decides.
        row("capabilities without a known extension", "!:\\sys\\bin\\server", "", 1, 0x10,
            TFileKind::Executable);
        row("library", "!:\\sys\\bin\\engine.dll", "", 1, 0x10, TFileKind::Library);
        row("python module", "!:\\sys\\bin\\_socket.pyd", "", 1, 0, TFileKind::Library);
        row("icons", "!:\\resource\\apps\\app_aif.mif", "", 1, 0, TFileKind::Image);
        row("bitmaps", "!:\\resource\\apps\\app.mbm", "", 1, 0, TFileKind::Image);
        row("photo", "e:\\images\\photo.JPG", "", 1, 0, TFileKind::Image);
        // The target is empty, so only the MIME type can give the kind.
        row("logo by its MIME type", "", "image/jpeg", 1, 0, TFileKind::Image);
        row("skin", "!:\\private\\10207114\\import\\a1\\theme.skn", "", 1, 0, TFileKind::Skin);
        row("resource", "!:\\resource\\apps\\app.rsc", "", 1, 0, TFileKind::Resource);
        row("resource in a language", "!:\\resource\\apps\\app.r159", "", 1, 0, TFileKind::Resource);
        // Neither name nor MIME type is given here: operation 4 alone makes it text. The last row
        // shows that operation 8 does not.
        row("text message", "", "", 4, 0, TFileKind::Text);
        row("text file", "!:\\data\\readme.txt", "", 1, 0, TFileKind::Text);
        row("script", "!:\\data\\python\\default.py", "", 1, 0, TFileKind::Text);
        row("embedded package file", "!:\\data\\extra.sisx", "", 1, 0, TFileKind::Package);
        row("anything else", "!:\\data\\level.dat", "", 1, 0, TFileKind::Other);
        row("no extension", "!:\\data\\level", "", 8, 0, TFileKind::Other);
    }

    void fileKinds()
    {
        QFETCH(QString, target);
        QFETCH(QString, mime);
        QFETCH(quint32, operation);
        QFETCH(quint32, capabilities);
        QFETCH(int, kind);
        QCOMPARE(int(FileKindOf(target, mime, operation, capabilities)), kind);
        // Every kind has a picture that draws.
        QFile picture(FileKindPicture(TFileKind(kind)));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        // The file is read as SVG text, so a kind whose picture is in another format fails here
        // even if it opens.
        QVERIFY(DrawImageData(picture.readAll(), KindSvg, kSize).Drawn());
    }

    void iconSources_data()
    {
        QTest::addColumn<QList<TFile>>("files");
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<QString>("source"); // the file the icon comes from, "" for none
        QTest::addColumn<QColor>("colour");
        const QByteArray red = nvgSquare(0xFF0000FF);
        const QByteArray blue = nvgSquare(0x0000FFFF);
        // The mixed case is deliberate input: the suffix has to match whatever its case.
        const TFile aifMif { "!:\\resource\\apps\\App_AIF.MIF", mifOf({ red }) };
        const TFile aifMbm { "!:\\resource\\apps\\app_aif.mbm", mbmOf(0x00FF00) };
        const TFile appsMif { "!:\\resource\\apps\\App_0xA0001234.mif", mifOf({ blue }) };
        // Same folder and same blue drawing as appsMif, but no UID in the name. Only the target
        // can tell the two apart.
        const TFile otherMif { "!:\\resource\\apps\\pictures.mif", mifOf({ blue }) };
        // The preferred file stands last in the list, so the row passes only if the name decides
        // and not the position. The next two rows are ordered the same way.
        QTest::newRow("_aif.mif before everything") << QList<TFile> { appsMif, aifMbm, aifMif }
                                                    << png(Qt::yellow) << aifMif.target << QColor(Qt::red);
        QTest::newRow("_aif.mbm with its mask")
            << QList<TFile> { appsMif, aifMbm } << QByteArray() << aifMbm.target << QColor(Qt::green);
        QTest::newRow("a MIF of the apps folder named with the UID")
            << QList<TFile> { otherMif, appsMif } << png(Qt::yellow) << appsMif.target << QColor(Qt::blue);
        QTest::newRow("the logo") << QList<TFile> { otherMif } << png(Qt::yellow)
                                  << "!:\\resource\\apps\\logo.png" << QColor(Qt::yellow);
        // The first entry is six bytes that draw nothing, with the length given because zeros
        // would end a plain string. Blue proves that the search goes on inside the same MIF before
        // turning to another source.
        QTest::newRow("the first entry that draws")
            << QList<TFile> { { aifMif.target, mifOf({ QByteArray("nvg\x02\0\0", 6), blue }) } }
            << QByteArray() << aifMif.target << QColor(Qt::blue);
        QTest::newRow("a MIF that draws nothing, then the logo")
            << QList<TFile> { { aifMif.target, QByteArray("not a MIF at all") } } << png(Qt::yellow)
            << "!:\\resource\\apps\\logo.png" << QColor(Qt::yellow);
        // The colour is left invalid because iconSources does not compare it when no source is
        // expected.
        QTest::newRow("none: another MIF is no icon")
            << QList<TFile> { otherMif, { "!:\\sys\\bin\\app.exe", "MZ" } } << QByteArray() << QString()
            << QColor();
    }

    void iconSources()
    {
        QFETCH(QList<TFile>, files);
        QFETCH(QByteArray, logo);
        QFETCH(QString, source);
        QFETCH(QColor, colour);
        TestWorkingCopy package(sisbuild::Package(component(files, logo)));
        const TPackageIcon icon = ComponentIcon(package.contents(), package.top(), m_temp.path(), kSize);
        QCOMPARE(icon.Target, source);
        // An empty target and an undrawn picture have to go together, so a caller can test either.
        QCOMPARE(icon.Picture.Drawn(), !source.isEmpty());
        if (!source.isEmpty()) {
            QCOMPARE(icon.Picture.Image.size(), QSize(kSize, kSize));
            // The comparison is exact, so the sampled point must lie well inside one flat colour,
            // fully opaque.
            QCOMPARE(centre(icon.Picture), colour);
        }
        // Whatever the lookup writes to the directory must be gone when it returns, also when a
        // source was passed over. The rows share the directory, so a leftover would fail the later
        // ones too.
        QCOMPARE(QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Data that does not match its digest, or a file that claims more than an icon may hold, is
    // passed over for the next source.
    void damagedAndLargeFilesArePassedOver()
    {
        using namespace sisbuild;
        // The second is sound, but larger than any icon (its bytes deflate to little).
        Controller top = component({ { "!:\\resource\\apps\\a_aif.mif", mifOf({ nvgSquare(0xFF0000FF) }) },
                                       { "!:\\resource\\apps\\b_aif.mif",
                                           mifOf({ nvgSquare(0x0000FFFF), QByteArray(5 << 20, '\0') }) } },
            png(Qt::yellow));
        // Index 0 is a_aif.mif, the first file given to component(), and the change has to come
        // before Package() builds the bytes. The other MIF carries 5 << 20, or 5,242,880, zero
        // bytes beside a blue square that would draw. Both names rank above the logo, so reaching
        // it shows that each was passed over.
        top.data[0].stored = QByteArray("damaged bytes, not deflated");
        TestWorkingCopy package(Package(top));
        const TPackageIcon icon = ComponentIcon(package.contents(), package.top(), m_temp.path(), kSize);
        QCOMPARE(icon.Target, QStringLiteral("!:\\resource\\apps\\logo.png"));
    }

    // A package whose own files hold no icon shows its first embedded package's.
    void embeddedPackageStandsForItsParent()
    {
        using namespace sisbuild;
        Controller top = component({ { "!:\\data\\readme.txt", "hello" } });
        Controller inner
            = component({ { "!:\\resource\\apps\\inner_aif.mif", mifOf({ nvgSquare(0x00FF00FF) }) } });
        // component() gave it the parent's UID; the two packages need different ones. This has to
        // precede the move into the parent, after which inner is no longer to be used.
        inner.uid = 0xA0005678;
        top.block.embedded.push_back(std::move(inner));
        TestWorkingCopy package(Package(top));
        // Asked about the outer component alone, the lookup does not descend, so the green icon
        // found next can come only from PackageIcon's own step into embedded packages.
        QVERIFY(!ComponentIcon(package.contents(), package.top(), m_temp.path(), kSize).Picture.Drawn());
        const TPackageIcon icon = PackageIcon(package.contents(), m_temp.path(), kSize);
        QCOMPARE(icon.Target, QStringLiteral("!:\\resource\\apps\\inner_aif.mif"));
        QCOMPARE(centre(icon.Picture), QColor(Qt::green));
    }

    // A real application: its binary SVG icon from the _aif.mif.
    void realApplication()
    {
        REQUIRE_CORPUS();
        QFile file(CorpusPath(QStringLiteral(
            "sis/DrJukka__Symbian_Codes/Y_Apps__CarSensor_50__install__Inclinometer_5thEd_DV2.sis")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        TestWorkingCopy package(file.readAll());
        const TPackageIcon icon = PackageIcon(package.contents(), m_temp.path(), 64);
        QVERIFY(icon.Target.endsWith(QStringLiteral("_aif.mif"), Qt::CaseInsensitive));
        QVERIFY(icon.Picture.Drawn());
        // Only some opacity is asked for at the centre of the 64 pixel square, since the colours
        // belong to the real icon and not to this test.
        QVERIFY(qAlpha(icon.Picture.Image.pixel(32, 32)) > 0);
        QCOMPARE(GenericPackagePicture(48).size(), QSize(48, 48));
    }
};

CORPUS_TEST_MAIN(TestPackageIcon)
#include "tst_packageicon.moc"
