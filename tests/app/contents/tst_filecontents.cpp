// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The file contents window's model without widgets: which page a file gets, text decoding, the E32
// edits with the private-folder rename, the image list tasks on MIF and MBM files, edits that fail
// and leave the file as it was, and the temporary copy whose bytes go back into the package.

#include "app/contents/bitmapproperties.h"
#include "app/contents/filecontents.h"
#include "app/contents/filecontentscopy.h"
#include "app/contents/filecontentse32.h"
#include "app/contents/filecontentsimages.h"
#include "app/contents/filecontentsresource.h"
#include "app/skin/skinsearch.h"
#include "base/checksum.h"
#include "base/error.h"
#include "sis/datastreams.h"
#include "support/corpus.h"
#include "support/e32bytes.h"
#include "support/formatsbmp.h"
#include "support/formatsmif.h"
#include "support/sispackagebuilder.h"
#include "support/testpaths.h"
#include "support/vectoriconbytes.h"
#include "support/workingcopy.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zlib.h>

namespace {

// Its executable has 0xE2047FAE as both UID3 and secure ID, and its backup_registration.xml lies
// in the private folder of that name; the tests below depend on both.
const QString kHelloSis
    = QStringLiteral("sis/huellif__symbian-example/Sis__hellosis__sis__hellosis_S60_3_X_v_1_0_0.sisx");
// Serves the bitmap test, which needs a package with an MBM of at least one bitmap.
const QString kSdlTest = QStringLiteral(
    "sis/JigokuMaster__symbian-sdl-libs/SDL-1.2.13__symbian__sdltest__sis__sdltest_gcce.sis");

// A file that cannot be read gives empty bytes without a message; the comparison that follows has
// to notice.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray corpusBytes(const QString &relative)
{
    return readFile(CorpusPath(relative));
}

// The bytes of an entry as the package holds them.
QByteArray entryBytes(TestWorkingCopy &copy, TSISFileDescription &entry)
{
    // Extraction goes through a file, whose bytes are read before the temporary folder is removed
    // on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entry"));
    copy.contents().ExtractEntry(entry, path);
    return readFile(path);
}

// The first entry whose target ends with the suffix, ignoring case, or null. The pointer leads
// into the package's own tree, so it shows later renames and must not outlive the working copy.
TSISFileDescription *entryByTarget(TestWorkingCopy &copy, const QString &suffix)
{
    for (TSISFileDescription *entry : tree::BlockEntries(copy.top().InstallBlock))
        if (entry->Target.Text.endsWith(suffix, Qt::CaseInsensitive))
            return entry;
    return nullptr;
}

// Reads a little-endian word at any byte offset, aligned or not. The offset is not checked against
// the size.
quint32 word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The header CRC as the format defines it: over the first 156 bytes with 0xC90FDAA2 in its place.
quint32 expectedHeaderCrc(QByteArray bytes)
{
    // The bytes are taken by value, so the placeholder goes into a copy and the caller's stored
    // CRC stays in place for the comparison.
    qToLittleEndian<quint32>(0xC90FDAA2, bytes.data() + 20);
    // The crc32 of zlib inverts its start value and its result. Starting at 0xFFFFFFFF therefore
    // means a register of zero, and the outer inversion undoes the final one.
    return ~quint32(crc32(0xFFFFFFFF, reinterpret_cast<const Bytef *>(bytes.constData()), 156));
}

// A file in memory that can be read and written. TFileContents works on the device itself, so a
// Buffer is declared before it and outlives it.
struct Buffer
{
    QBuffer device;
    explicit Buffer(const QByteArray &bytes = {})
    {
        // The data has to be set first: QBuffer ignores setData once it is open.
        device.setData(bytes);
        device.open(QIODevice::ReadWrite);
    }
    QByteArray bytes() const { return device.data(); }
};

// Returns the path so that a call can stand as an argument. The file is closed on return, so its
// bytes are on disk before anyone opens it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// A 16 x 16 binary SVG square in the colour, with a script the picture leaves out.
QByteArray binarySquare(quint32 rgb)
{
    // Each Element is matched by a Close: the second and third elements are closed inside the
    // first, which the last Close ends. Equal colours give equal bytes, so a test can call this
    // again for the expected file.
    TSvgbBuilder b(0xCE);
    b.Element(0).Attribute(88).Number(0).Number(0).Number(16).Number(16).EndAttributes();
    b.Element(33).Attribute(26).Number(16).Attribute(27).Number(16);
    b.Attribute(0).U8(0).Colour(rgb).EndAttributes().Close();
    b.Element(43).EndAttributes().Close().Close();
    return b.End();
}

// An MBM of a green 2 x 1 bitmap and its mask, clear on the left.
QByteArray greenAndMask()
{
    // Starts from an empty stream. Additions are written through to it, so its data is the
    // finished MBM without a separate save.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    TMBMEntries mbm;
    mbm.LoadFromStream(&stream);
    // The order matters: bitmap 0 is the picture and bitmap 1 its mask, as the link { 0, 1 } in
    // the MIF test names them. Black in the mask is clear, white is opaque.
    for (const QByteArray &bmp :
        { MakeBmp24(2, 1, { 0x00FF00, 0x00FF00 }), MakeBmp24(2, 1, { 0, 0xFFFFFF }) }) {
        QBuffer source;
        source.setData(bmp);
        source.open(QIODevice::ReadOnly);
        // 8 is the index of "24 bit, colour" in BmpQualityEntries, so no colour is lost on the way
        // in.
        mbm.AddFromBmp(source, 8);
    }
    return stream.data();
}

const QByteArray kSvg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                        "height=\"10\"><rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";

} // namespace

// Most tests stack three layers: a Buffer with the bytes, a TFileContents that guards edits to
// them, and an object for the format that edits through it. Results are then read back from the
// raw bytes or by a fresh parser, not from the object that made the edit.
class TestFileContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Text made with the default locale, such as decimal points, then reads the same on each
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The page follows from three inputs: the target's extension, the install operation and the
    // capabilities. The rows vary one at a time, so each shows which input decides.
    void pageByTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<quint32>("operation");
        QTest::addColumn<quint32>("capabilities");
        QTest::addColumn<int>("page");
        // The page travels as an int, which a test column can hold without registering the enum as
        // a type.
        const auto row
            = [](const char *name, const char *target, quint32 op, quint32 caps, TContentPage page) {
                  QTest::newRow(name) << QString::fromLatin1(target) << op << caps << int(page);
              };
        row("txt", "!:\\private\\1\\readme.TXT", 1, 0, TContentPage::Text);
        row("xml", "!:\\private\\E2047FAE\\backup_registration.xml", 1, 0, TContentPage::Text);
        row("python", "c:\\data\\app.py", 1, 0, TContentPage::Text);
        // Operation 4 makes it text although .dat is no text extension.
        row("text operation", "c:\\data\\licence.dat", 4, 0, TContentPage::Text);
        row("exe", "!:\\sys\\bin\\app.exe", 1, 0, TContentPage::E32Header);
        // The extension .bin says nothing by itself; the nonzero capabilities mark the file as an
        // executable.
        row("capabilities on bin", "!:\\sys\\bin\\plugin.bin", 1, 0x10, TContentPage::E32Header);
        row("mif", "!:\\resource\\apps\\app.MIF", 1, 0, TContentPage::MifImages);
        row("mbm", "!:\\resource\\apps\\app.mbm", 1, 0, TContentPage::MbmImages);
        row("skin", "!:\\resource\\skins\\x.skn", 1, 0, TContentPage::Skin);
        row("rsc", "!:\\resource\\apps\\app.rsc", 1, 0, TContentPage::Resource);
        // An R followed by digits is a resource in one language. The next rows bound the rule:
        // "rx1", a lone "r" and "rtf" all fall back to the hex page.
        row("language variant", "!:\\resource\\apps\\readme.R05", 1, 0, TContentPage::Resource);
        row("r without number", "!:\\resource\\apps\\app.rx1", 1, 0, TContentPage::Hex);
        row("r alone", "!:\\resource\\apps\\app.r", 1, 0, TContentPage::Hex);
        row("rtf", "!:\\data\\notes.rtf", 1, 0, TContentPage::Hex);
        // Only the last part of the path counts, so the .mif of the folder must not decide.
        row("dot only in folder", "!:\\data\\app.mif\\file", 1, 0, TContentPage::Hex);
    }
    void pageByTarget()
    {
        QFETCH(QString, target);
        QFETCH(quint32, operation);
        QFETCH(quint32, capabilities);
        QFETCH(int, page);
        QCOMPARE(int(ContentPageFor(target, operation, capabilities)), page);
    }

    // UID3 and the secure ID change in the file with both checksums right; the SID change moves
    // the executable's private folder in the targets only when asked to.
    void e32EditsRepairChecksumsAndRenamePrivateFolder()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy package(corpusBytes(kHelloSis));
        TSISFileDescription *exe = entryByTarget(package, QStringLiteral(".exe"));
        TSISFileDescription *xml = entryByTarget(package, QStringLiteral("backup_registration.xml"));
        QVERIFY(exe && xml);
        const QByteArray original = entryBytes(package, *exe);
        Buffer stream(original);
        TFileContents file(stream.device, exe, true);
        TE32Contents e32(file);
        // Both numbers start out equal, but they are separate fields of the header and are edited
        // separately below.
        QCOMPARE(e32.UID3(), 0xE2047FAEu);
        QCOMPARE(e32.SecureID(), 0xE2047FAEu);
        const QList<TE32Row> rows = e32.Rows();
        QCOMPARE(rows.size(), 21);
        QCOMPARE(rows.at(0).value, QStringLiteral("Executable Image UID"));
        // The value holds the readable meaning and the hint the raw number, for rows whose number
        // is known.
        QCOMPARE(rows.at(0).hint, QStringLiteral("0x1000007A"));
        QCOMPARE(rows.at(1).value, QStringLiteral("Application UID"));
        QCOMPARE(rows.at(2).value, QStringLiteral("0xE2047FAE"));
        QCOMPARE(rows.at(20).label, QStringLiteral("Header CRC:"));

        // Setting the present value returns false and writes nothing, so the file does not count
        // as modified.
        QVERIFY(!e32.SetUID3(0xE2047FAE));
        QCOMPARE(stream.bytes(), original);
        QVERIFY(!file.Modified());

        QVERIFY(e32.SetUID3(0xE1234567));
        // Without the rename the secure ID is now 0xE1234567 while the folder is still E2047FAE;
        // the next steps build on that mismatch.
        QVERIFY(e32.SetSecureID(0xE1234567, false));
        QCOMPARE(xml->Target.Text, QStringLiteral("!:\\private\\E2047FAE\\backup_registration.xml"));
        int renamed = -1;
        // The rename looks for the folder of the ID being replaced, E1234567, which no target has.
        // Starting at -1 shows that the count of 0 was really reported.
        QVERIFY(e32.SetSecureID(0xE7654321, true, &renamed));
        QCOMPARE(renamed, 0); // the folder of 0xE1234567 is not there
        // Brings the secure ID back in step with the folder, so the next edit has something to
        // rename.
        QVERIFY(e32.SetSecureID(0xE2047FAE, false));
        QVERIFY(e32.SetSecureID(0xE1234567, true, &renamed));
        QCOMPARE(renamed, 1);
        QCOMPARE(xml->Target.Text, QStringLiteral("!:\\private\\E1234567\\backup_registration.xml"));
        // Length counts bytes of UTF-16, two for each character: the 43 characters of this target
        // give 86. A rename has to keep it in step with the text.
        QCOMPARE(xml->Target.Length, quint64(xml->Target.Text.size() * 2));
        QVERIFY(file.Modified());

        // UID3 is at offset 8 with the UID checksum at 12, the secure ID at 128 and the header CRC
        // at 20. The CRC covers all the others, so it has to be computed after them.
        const QByteArray edited = stream.bytes();
        QCOMPARE(edited.size(), original.size());
        QCOMPARE(word(edited, 8), 0xE1234567u);
        QCOMPARE(word(edited, 12), UidChecksum(word(edited, 0), word(edited, 4), 0xE1234567));
        QCOMPARE(word(edited, 128), 0xE1234567u);
        QCOMPARE(word(edited, 20), expectedHeaderCrc(edited));
        // Beyond the 156 bytes the CRC covers, an edit must not touch anything.
        QCOMPARE(edited.mid(156), original.mid(156));
    }

    void capabilityWordKeepsBitsWithoutBoxes()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy package(corpusBytes(kHelloSis));
        QByteArray image = entryBytes(package, *entryByTarget(package, QStringLiteral(".exe")));
        // Sets bit 31, which no box shows, beside bit 0. The patch makes the stored CRC stale, so
        // the header is sealed again before it is loaded.
        qToLittleEndian<quint32>(0x80000001, image.data() + 136);
        SealE32Header(image);
        Buffer stream(image);
        TFileContents file(stream.device, nullptr, true);
        TE32Contents e32(file);
        // The same word again is no change. The next call clears bit 0 and sets bit 4, and
        // 0x80000010 must arrive with the high bit intact.
        QVERIFY(!e32.SetCapabilities(0x80000001));
        QVERIFY(e32.SetCapabilities(0x80000000 | 0x10));
        QCOMPARE(word(stream.bytes(), 136), 0x80000010u);
        // The capabilities go on in a second word at 140, which an edit of the first leaves alone.
        QCOMPARE(word(stream.bytes(), 140), word(image, 140));
        QCOMPARE(word(stream.bytes(), 20), expectedHeaderCrc(stream.bytes()));
    }

    void privateFolderRename_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("file in folder") << "!:\\private\\E2047FAE\\data\\a.txt"
                                        << "!:\\private\\E1234567\\data\\a.txt";
        // The old folder is found in either case, and the new name is written with upper case
        // digits.
        QTest::newRow("lower case") << "c:\\private\\e2047fae\\b.ini"
                                    << "c:\\private\\E1234567\\b.ini";
        // The folder may end the target, with no backslash after it.
        QTest::newRow("the folder itself") << "e:\\private\\E2047FAE"
                                           << "e:\\private\\E1234567";
        // E2047FAE0 begins with the same eight digits, so a match that did not require the name to
        // end there would rename a stranger's folder.
        QTest::newRow("longer folder name") << "!:\\private\\E2047FAE0\\x"
                                            << "!:\\private\\E2047FAE0\\x";
        QTest::newRow("registration folder") << "!:\\private\\10003a3f\\import\\apps\\x_reg.rsc"
                                             << "!:\\private\\10003a3f\\import\\apps\\x_reg.rsc";
        // Only a private folder directly below the drive counts, not one deeper in the path.
        QTest::newRow("deeper private folder") << "!:\\data\\private\\E2047FAE\\x"
                                               << "!:\\data\\private\\E2047FAE\\x";
    }
    // The package is just a carrier: its first entry is given the target of the row, and the
    // rename runs over the whole package without any executable being edited.
    void privateFolderRename()
    {
        REQUIRE_CORPUS();
        QFETCH(QString, target);
        QFETCH(QString, renamed);
        TestWorkingCopy package(corpusBytes(kHelloSis));
        TSISFileDescription &entry = package.entry(0);
        entry.Target.Set(target);
        RenamePrivateFolder(package.top(), 0xE2047FAE, 0xE1234567);
        QCOMPARE(entry.Target.Text, renamed);
    }

    // A failing edit gives the stream its bytes back and reloads the format object; outside edit
    // mode nothing is written.
    void failedEditLeavesFileAsItWas()
    {
        // Ten bytes, into which the failing edit writes 16 from position 2, leaving 18. Undoing it
        // therefore has to restore the length as well as the overwritten bytes.
        Buffer stream(QByteArray("0123456789"));
        TFileContents file(stream.device, nullptr, true);
        int reloads = 0;
        const auto failing = [&] {
            stream.device.seek(2);
            stream.device.write("xxxxxxxxxxxxxxxx");
            throwError(QStringLiteral("An error occured while writing data"));
        };
        // The exception still reaches the caller after the bytes are restored, so the failure can
        // be shown. The second function is the reload that brings the format object back in line
        // with the stream.
        QVERIFY_THROWS_EXCEPTION(QuillboxError, file.Edit(failing, [&] { ++reloads; }));
        QCOMPARE(stream.bytes(), QByteArray("0123456789"));
        QCOMPARE(reloads, 1);
        QVERIFY(!file.Modified());

        // Opened for viewing, the file refuses the edit with an exception before the write can
        // reach the stream.
        TFileContents viewing(stream.device, nullptr, false);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, viewing.Edit([&] { stream.device.write("x"); }, {}));
        QCOMPARE(stream.bytes(), QByteArray("0123456789"));
    }

    void sizesAndDepthNames()
    {
        // Sizes below 1024 are given in whole bytes, from there in KB with two decimals: 1536 /
        // 1024 is 1.50.
        QCOMPARE(ImageSizeText(0), QStringLiteral("0 bytes"));
        QCOMPARE(ImageSizeText(1023), QStringLiteral("1023 bytes"));
        QCOMPARE(ImageSizeText(1024), QStringLiteral("1.00 KB"));
        QCOMPARE(ImageSizeText(1536), QStringLiteral("1.50 KB"));
        // The code is not the number of bits: 3 means 4 bits and 4 means 8. A "c" marks colour,
        // and an unknown code such as 9 is shown as the bare number.
        const QList<QPair<int, QString>> depths = { { 1, "1" }, { 3, "4" }, { 4, "8" }, { 5, "c4" },
            { 7, "c16" }, { 10, "c12" }, { 11, "c32" }, { 9, "9" } };
        for (const auto &[code, name] : depths)
            QCOMPARE(DepthName(code), name);
        QCOMPARE(MaskDepthName(4), QStringLiteral("8"));
        QCOMPARE(MaskDepthName(1), QStringLiteral("1"));
        QCOMPARE(CompressionName(0), QStringLiteral("not compressed"));
        QCOMPARE(CompressionName(4), QStringLiteral("24 bit RLE"));
        QCOMPARE(CompressionName(9), QStringLiteral("unknown alg."));
    }

    // Links of a MIF are listed only on request; captions, names and details come from the entries.
    void mifItemsAndTasks()
    {
        // The eight bytes of the PNG signature and eleven of filler make 19. No picture is drawn
        // from them here.
        const QByteArray png("\x89PNG\r\n\x1a\nrest-of-png", 19);
        // Entries 1 and 3 hold no data but the numbers of a bitmap and its mask in an MBM: 0 and
        // 1, then 2 and 3.
        const QByteArray mif = MakeMif(2,
            { { MifRecord(kSvg) }, { {}, 0, 1 }, { MifRecord(png, 0) }, { {}, 2, 3 },
                { MifRecord(kSvg, 7, 1, 1, 4) } });
        Buffer stream(mif);
        TFileContents file(stream.device, nullptr, true);
        TImageListContents plain(file, TImageListContents::Mif, false);
        // Items count what is listed, entries what the file holds. With the links hidden, items 0,
        // 1 and 2 are entries 0, 2 and 4, so item 1 is named Entry03.
        QCOMPARE(plain.ItemCount(), 3);
        QCOMPARE(plain.EntryOf(1), 2);
        QCOMPARE(plain.Caption(0), QStringLiteral("Entry 01\n(%1 bytes)").arg(kSvg.size()));
        QCOMPARE(plain.DefaultName(1), QStringLiteral("Entry03.png"));
        QCOMPARE(plain.PictureBytes(0), kSvg);
        const QList<QPair<QString, QString>> details = plain.Details(2);
        QCOMPARE(details.at(0).second, QStringLiteral("05"));
        QCOMPARE(details.at(2).second, QStringLiteral("svg"));
        QCOMPARE(details.at(3).second, QStringLiteral("c16"));
        QCOMPARE(details.at(4).second, QStringLiteral("8"));
        QCOMPARE(details.at(5).second, QStringLiteral("yes"));

        // With links listed, items and entries have the same numbers. A link takes its caption
        // from the bitmap it names: bitmap 0 is Image01.
        TImageListContents advanced(file, TImageListContents::Mif, true);
        QCOMPARE(advanced.ItemCount(), 5);
        QVERIFY(advanced.IsLink(1));
        QCOMPARE(advanced.Caption(1), QStringLiteral("Image01.bmp"));
        // A link has no data of its own to replace, so a selection with one in it is refused.
        QVERIFY(!advanced.CanReplace({ 1 }));
        QVERIFY(advanced.CanReplace({ 0, 2 }));

        // These numbers are items of the plain list, so the depth goes to entries 0 and 2, and the
        // animation to entry 2, the PNG.
        plain.SetFramebufferDepth({ 0, 1 }, 11);
        plain.SetMaskDepth({ 0 }, 4);
        plain.SetAnimated({ 1 }, true);
        QTemporaryDir dir;
        const QList<int> added = plain.AddMifImages({ writeFile(dir, "new.svg", kSvg) });
        // The new image follows three data items and so becomes item 3, though it is the sixth
        // entry of the file.
        QCOMPARE(added, QList<int>({ 3 }));
        plain.DeleteItems({ 0 });

        TMifEntries reread;
        reread.LoadFromStream(&stream.device);
        // Five entries, one added and one deleted leave five. With entry 0 gone, the first link
        // moves to 0, the PNG to 1 and the added SVG to 4.
        QCOMPARE(reread.Count(), 5);
        QCOMPARE(reread.Entry(1).ColourDepth, 11); // the PNG, now first of the data entries
        QVERIFY(reread.Entry(1).Animated);
        QCOMPARE(reread.Entry(4).DataKind, quint8(KindSvg));
        QVERIFY(file.Modified());

        const QStringList written = advanced.ExtractItems(advanced.AllItems(), dir.path());
        // No package was set, so the two links have nowhere to take a bitmap from: five items give
        // three files.
        QCOMPARE(written.size(), 3); // links are skipped
        QVERIFY_THROWS_EXCEPTION(QuillboxError, advanced.ExtractItems({ 9 }, dir.path()));
    }

    // Pictures of a MIF in a package: made once each and again after an edit; a binary SVG names
    // what it leaves out, damaged data why it is not drawn; links draw, save and extract the
    // bitmaps of the MBM of the MIF's name (found without regard to case), masks as transparency;
    // a binary SVG saves as its bytes or as SVG text. Without the MBM a link says so.
    void mifPicturesAndLinks()
    {
        using namespace sisbuild;
        // A binary SVG, a link to bitmap 0 with mask 1, and six bytes too few for a picture. Their
        // length is given because zero bytes would end the literal early.
        const QByteArray mif = MakeMif(2,
            { { MifRecord(binarySquare(0x0000FF)) }, { {}, 0, 1 },
                { MifRecord(QByteArray("nvg\x02\0\0", 6)) } });
        Controller top;
        top.data.push_back({ mif, true });
        top.data.push_back({ greenAndMask(), true });
        File icons;
        icons.target = QStringLiteral("!:\\resource\\apps\\Icons.mif");
        // The index points into top.data: 0 is the MIF, 1 the MBM. The two targets differ in case
        // on purpose, since the link must find its MBM all the same.
        icons.fileIndex = 0;
        File bitmaps;
        bitmaps.target = QStringLiteral("!:\\resource\\apps\\ICONS.MBM");
        bitmaps.fileIndex = 1;
        top.block.files = { icons, bitmaps };
        TestWorkingCopy package(Package(top));
        QTemporaryDir dir;
        Buffer stream(mif);
        TFileContents file(stream.device, &package.entry(0), true);
        // Gives the list the package to look for the MBM in and a folder for temporary files.
        // Without this call a link cannot be drawn.
        file.SetPackage(&package.contents(), dir.path());
        TImageListContents list(file, TImageListContents::Mif, true, 16);

        // Creating the list draws nothing; a picture is made when it is first asked for.
        QCOMPARE(list.PicturesMade(), 0);
        const TImagePicture &square = list.Picture(0);
        QVERIFY(square.Drawn());
        QCOMPARE(square.Image.size(), QSize(16, 16));
        QCOMPARE(square.Image.pixelColor(8, 8), QColor(Qt::blue));
        QCOMPARE(list.Details(0).value(6), (QPair<QString, QString>(QStringLiteral("Left out:"), "script")));
        // Details and picture of the same item share one drawing, so the count stays at 1 after
        // both.
        QCOMPARE(list.PicturesMade(), 1);
        const TImagePicture &link = list.Picture(1);
        QVERIFY2(link.Drawn(), qPrintable(link.Reason));
        // The bitmap is two pixels wide and scaled to 16, so x = 3 falls in the left one, which
        // the mask clears, and x = 12 in the green right one.
        QCOMPARE(qAlpha(link.Image.pixel(3, 8)), 0);
        QCOMPARE(link.Image.pixelColor(12, 8), QColor(Qt::green));
        QVERIFY(!list.Picture(2).Drawn());
        QCOMPARE(list.Details(2).value(6).first, QStringLiteral("Not drawn:"));
        QCOMPARE(list.Details(2).value(6).second, list.Picture(2).Reason);
        QCOMPARE(list.PicturesMade(), 3);
        // An edit makes the drawn picture stale, so asking again draws a fourth time instead of
        // returning the old one.
        list.SetAnimated({ 0 }, true);
        list.Picture(0);
        QCOMPARE(list.PicturesMade(), 4);

        QVERIFY(list.HasSvgText(0));
        QVERIFY(!list.HasSvgText(1));
        // The extension is added from the kind of the data. By default the stored bytes are saved
        // as they are; with true as the last argument they are converted to SVG text.
        const QString bytes = list.SaveItem(0, dir.filePath("square"));
        QCOMPARE(bytes, dir.filePath("square.svgb"));
        QCOMPARE(readFile(bytes), binarySquare(0x0000FF));
        const QString text = list.SaveItem(0, dir.filePath("square-text"), true);
        QCOMPARE(text, dir.filePath("square-text.svg"));
        QVERIFY(readFile(text).contains("<rect"));
        QCOMPARE(list.SaveItem(1, dir.filePath("green")), dir.filePath("green.bmp"));
        QCOMPARE(QImage(dir.filePath("green.bmp")).pixelColor(0, 0), QColor(Qt::green));
        // Saving the link also wrote the mask beside the bitmap, though only the bitmap's path is
        // returned. Its left pixel is the black one.
        QCOMPARE(QImage(dir.filePath("green_mask.bmp")).pixelColor(0, 0), QColor(Qt::black));

        const QString folder = dir.filePath("all");
        QDir().mkpath(folder);
        // Extraction lists the mask as a file of its own, so three items give four files. The
        // damaged entry is written too: extracting needs no drawing.
        QCOMPARE(list.ExtractItems(list.AllItems(), folder),
            QStringList({ folder + "/Entry01.svgb", folder + "/Image01.bmp", folder + "/Image01_mask.bmp",
                folder + "/Entry03.nvg" }));

        Buffer loose(mif);
        TFileContents alone(loose.device, nullptr, false);
        TImageListContents unlinked(alone, TImageListContents::Mif, true);
        QCOMPARE(unlinked.Picture(1).Reason, QStringLiteral("The multi-bitmap file is not at hand"));
        // Extracting many items passes over a link that cannot be resolved, whereas saving that
        // one item below raises an error, since the user asked for just that file.
        QCOMPARE(unlinked.ExtractItems({ 1 }, folder), QStringList());
        try {
            unlinked.SaveItem(1, dir.filePath("lost.bmp"));
            QFAIL("a link without its MBM saves nothing");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(),
                QStringLiteral(
                    "The bitmap of Image01.bmp is in a multi-bitmap file that is not in the package"));
        }
    }

    // A real MBM: captions and details match the formats library; bitmaps are added, re-encoded,
    // replaced and deleted, and a source that is not a bitmap leaves the file untouched.
    void mbmItemsAndTasks()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy package(corpusBytes(kSdlTest));
        TSISFileDescription *mbmEntry = entryByTarget(package, QStringLiteral(".mbm"));
        QVERIFY(mbmEntry);
        Buffer stream(entryBytes(package, *mbmEntry));
        TFileContents file(stream.device, mbmEntry, true);
        TImageListContents list(file, TImageListContents::Mbm, false);
        // A second reader of the same stream supplies the expected values. It is never reloaded,
        // so its count and first entry describe the file before the edits.
        TMBMEntries direct;
        direct.LoadFromStream(&stream.device);
        QVERIFY(direct.Count() > 0);
        QCOMPARE(list.ItemCount(), direct.Count());
        const TMBMEntry &first = direct.Entry(0);
        QCOMPARE(list.Caption(0), QStringLiteral("Image 01\n(%1)").arg(ImageSizeText(first.ExportedSize())));
        const QList<QPair<QString, QString>> details = list.Details(0);
        QCOMPARE(details.at(2).second, QStringLiteral("%1x%2 px").arg(first.Width).arg(first.Height));
        QCOMPARE(details.at(3).second, QString::number(first.BitsPerPixel));
        QCOMPARE(list.PictureBytes(0), direct.BmpBytes(0));

        QTemporaryDir dir;
        QList<quint32> pixels;
        for (int i = 0; i < 12; ++i)
            pixels << (i % 2 ? 0xFF0000 : 0x0000FF);
        const QString bmp = writeFile(dir, "new.bmp", MakeBmp24(4, 3, pixels));
        // The list grows at its end, so the index of the new bitmap equals the old count.
        const int added = list.AddBitmap(bmp, 8);
        QCOMPARE(added, direct.Count());
        list.SetBitsPerPixel(added, 4);
        // Turns the first bitmap to the opposite of what it was, so the call is a real change
        // whatever the corpus file holds.
        list.SetColoured(0, !first.IsColoured());

        // Taken after the successful edits, so the comparisons show that a failure undoes its own
        // change and not the earlier ones.
        const QByteArray before = stream.bytes();
        const QString notBitmap = writeFile(dir, "text.bmp", "not a bitmap at all");
        QVERIFY_THROWS_EXCEPTION(QuillboxError, list.ReplaceBitmap(0, notBitmap, 8));
        QCOMPARE(stream.bytes(), before);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, list.AddBitmap(dir.filePath("missing.bmp"), 8));
        QCOMPARE(stream.bytes(), before);

        // Quality 5 is "8 bit, colour", which is why entry 0 is expected with 8 bits per pixel and
        // in colour.
        list.ReplaceBitmap(0, bmp, 5);
        TMBMEntries reread;
        reread.LoadFromStream(&stream.device);
        QCOMPARE(reread.Count(), direct.Count() + 1);
        QCOMPARE(reread.Entry(added).BitsPerPixel, 4);
        QCOMPARE(reread.Entry(added).Width, 4);
        QCOMPARE(reread.Entry(0).BitsPerPixel, 8);
        QVERIFY(reread.Entry(0).IsColoured());
        // Both numbers refer to the list before the deletion, so removing one must not shift the
        // other. The old count plus one less two leaves one fewer than at the start.
        list.DeleteItems({ added, 0 });
        reread.LoadFromStream(&stream.device);
        QCOMPARE(reread.Count(), direct.Count() - 1);
    }

    void damagedFilesRaiseTheirMessages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Starts with the first word of an MBM, so the refusal has to come from what follows it.
        // The length is given because the literal contains zero bytes.
        QTest::newRow("mbm") << int(TContentPage::MbmImages)
                             << QByteArray("\x37\x00\x00\x10garbage-garbage-garbage", 27) << "Wrong MBM file";
        QTest::newRow("mif") << int(TContentPage::MifImages) << QByteArray("0123456789abcdef")
                             << "Wrong MIF file";
        // Four bytes are far short of a header, so the size has to be checked before any field is
        // read.
        QTest::newRow("e32") << int(TContentPage::E32Header) << QByteArray("\x7A\x00\x00\x10", 4)
                             << "Invalid E32 Image header";
        QTest::newRow("e32 made before Symbian 9")
            << int(TContentPage::E32Header) << OlderImage(400, 0x000FF0F1)
            << "This executable was made before Symbian OS 9; its header holds no secure ID or capabilities";
        QTest::newRow("rsc") << int(TContentPage::Resource) << QByteArray(40, '\x01')
                             << "Resource file may be corrupted or not supported";
    }
    // The constructors parse the file, so a temporary object is enough to raise the error.
    // Although the file is open for editing, a failed load must leave its bytes alone.
    void damagedFilesRaiseTheirMessages()
    {
        QFETCH(int, page);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Buffer stream(bytes);
        TFileContents file(stream.device, nullptr, true);
        try {
            switch (TContentPage(page)) {
            case TContentPage::MbmImages:
                TImageListContents(file, TImageListContents::Mbm, false);
                break;
            case TContentPage::MifImages:
                TImageListContents(file, TImageListContents::Mif, false);
                break;
            case TContentPage::E32Header:
                // The braces matter: with parentheses this statement would declare a new variable
                // called file instead of making a temporary from the existing one.
                TE32Contents { file };
                break;
            default:
                TResourceContents { file };
            }
            QFAIL("loaded");
        } catch (const QuillboxError &error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(stream.bytes(), bytes);
    }

    void resourceUid3()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy package(corpusBytes(kHelloSis));
        TSISFileDescription *rsc = entryByTarget(package, QStringLiteral("hellosis_0xE2047FAE.rsc"));
        QVERIFY(rsc);
        const QByteArray original = entryBytes(package, *rsc);
        Buffer stream(original);
        TFileContents file(stream.device, rsc, true);
        TResourceContents resources(file);
        QVERIFY(resources.Resources().Count() > 0);
        QCOMPARE(resources.ResourceCaption(0), QStringLiteral("Resource 1"));
        // As with executables, the UID already there is no change and returns false.
        QVERIFY(!resources.SetUID3(resources.Resources().UID3()));
        QVERIFY(resources.SetUID3(0xE1234567));
        QCOMPARE(word(stream.bytes(), 8), 0xE1234567u);
        // The first 16 bytes hold the UIDs and their checksum; the resources after them must stay
        // the same.
        QCOMPARE(stream.bytes().mid(16), original.mid(16));
    }

    // The temporary copy: what changed goes back into the entry, the package saves it, and every
    // other file keeps its bytes.
    void copyPutsChangedBytesBack()
    {
        REQUIRE_CORPUS();
        TestWorkingCopy package(corpusBytes(kHelloSis));
        QList<QByteArray> before;
        // Kept in the order of BlockEntries, so each position can be matched with the entry at the
        // same position in the reopened package.
        for (TSISFileDescription *entry : tree::BlockEntries(package.top().InstallBlock))
            before << entryBytes(package, *entry);
        TSISFileDescription *xml = entryByTarget(package, QStringLiteral(".xml"));
        QTemporaryDir dir;
        {
            // The block ends the life of the copy: its temporary file must be gone before the
            // folder is checked for being empty.
            TFileContentsCopy copy(package.contents(), *xml, dir.path());
            // The XML file has to be the last entry of this package; the comparisons below count
            // on that as well.
            QCOMPARE(copy.Stream().readAll(), before.last());
            // Reading is no change, so there is nothing to put back and the package stays
            // untouched.
            QVERIFY(!copy.PutBack());
            // readAll left the position at the end, where the write would append instead of
            // overwriting the first ten bytes.
            copy.Stream().seek(0);
            copy.Stream().write("<changed/>");
            QVERIFY(copy.PutBack());
        }
        QVERIFY(QDir(dir.path()).isEmpty());
        // Reopening the saved bytes tests what a later reader gets, not the state still held in
        // memory.
        TestWorkingCopy reopened(package.saved());
        const QList<TSISFileDescription *> entries = tree::BlockEntries(reopened.top().InstallBlock);
        QCOMPARE(entries.size(), before.size());
        for (int i = 0; i < entries.size() - 1; ++i)
            QCOMPARE(entryBytes(reopened, *entries.at(i)), before.at(i));
        QByteArray expected = before.last();
        expected.replace(0, 10, "<changed/>");
        QCOMPARE(entryBytes(reopened, *entries.last()), expected);
        // The entry's SHA-1 digest has to follow the new contents, or it would contradict the data
        // beside it.
        QCOMPARE(entries.last()->Digest, QCryptographicHash::hash(expected, QCryptographicHash::Sha1));
    }

    void bitmapQualityFromHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("quality");
        const QByteArray bmp = MakeBmp24(2, 2, { 0, 0, 0, 0 });
        // Patches the bits per pixel at offset 28 of a BMP header in a copy of the picture. The
        // pixels stay at 24 bits, so the result can come only from the header.
        const auto withBits = [&](quint16 bits) {
            QByteArray b = bmp;
            qToLittleEndian<quint16>(bits, b.data() + 28);
            return b;
        };
        QTest::newRow("24 bit") << bmp << 8;
        // The header alone does not tell gray from colour, so 8 bits gives 5, "8 bit, colour", and
        // not 3, "8 bit, grayscale".
        QTest::newRow("8 bit is colour") << withBits(8) << 5;
        QTest::newRow("4 bit") << withBits(4) << 4;
        QTest::newRow("1 bit") << withBits(1) << 0;
        QTest::newRow("16 bit") << withBits(16) << 7;
        QTest::newRow("old header") << MakeOldStyleBmp24(1, 1, { 0 }) << 8;
        // What is not recognised as a bitmap gets 8, the default, and no error.
        QTest::newRow("not a bmp") << QByteArray("PK\x03\x04 not a bitmap at all, no") << 8;
        QByteArray big = withBits(8);
        // The size field at offset 2 claims far more than the file holds, so the 8 bits in the
        // header are not believed and the default 8 comes back instead of 5.
        qToLittleEndian<quint32>(99999, big.data() + 2);
        QTest::newRow("size past the file") << big << 8;
        // The import refuses what it cannot decode, so nothing but the default is offered.
        QByteArray compressed = withBits(8);
        qToLittleEndian<quint32>(1, compressed.data() + 30); // run-length, 8 bits
        QTest::newRow("run-length compressed") << compressed << 8;
    }
    void bitmapQualityFromHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, quality);
        QTemporaryDir dir;
        QCOMPARE(BmpFileQuality(writeFile(dir, "a.bmp", bytes)), quality);
    }

    // The position in this list is the quality number that AddBitmap and ReplaceBitmap take, so
    // reordering the entries would change what an import does.
    void bitmapQualityEntries()
    {
        const QStringList entries = BmpQualityEntries();
        QCOMPARE(entries.size(), 9);
        QCOMPARE(entries.at(3), QStringLiteral("8 bit, grayscale"));
        QCOMPARE(entries.at(5), QStringLiteral("8 bit, colour"));
        QCOMPARE(entries.at(8), QStringLiteral("24 bit, colour"));
    }

    void searchFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // Text with 0x is compared with the whole ID from its start, so "0x1" finds 0x10005901 but
        // not 0x20001234.
        QTest::newRow("uid prefix") << "0x1"
                                    << "0x10005901"
                                    << "Clock" << true;
        QTest::newRow("uid prefix elsewhere") << "0x1"
                                              << "0x20001234"
                                              << "Clock" << false;
        // Digits typed without 0x are compared with what follows it in the ID: "2000" fits
        // 0x20001234, while "1234" comes too late in it.
        QTest::newRow("digits at start") << "2000"
                                         << "0x20001234"
                                         << "Clock" << true;
        QTest::newRow("digits too late") << "1234"
                                         << "0x20001234"
                                         << "Clock" << false;
        QTest::newRow("name prefix") << "cal"
                                     << "0x10005901"
                                     << "Calendar" << true;
        QTest::newRow("word prefix") << "cal"
                                     << "0x10005902"
                                     << "World Calendar" << true;
        // A name matches at the start of any of its words; "cal" at the end of "Musical" does not
        // count.
        QTest::newRow("inside a word") << "cal"
                                       << "0x10005903"
                                       << "Musical" << false;
        // The bracket would otherwise be the first character of the word, and "beta" would not be
        // found at its start.
        QTest::newRow("brackets removed") << "beta"
                                          << "0x10005904"
                                          << "Player (beta)" << true;
        QTest::newRow("upper case typed") << "CAL"
                                          << "0x10005901"
                                          << "Calendar" << true;
        // An empty search hides nothing.
        QTest::newRow("empty") << ""
                               << "0x10005901"
                               << "Anything" << true;
    }
    void searchFilter()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(MatchesSkinSearch(text, id, name), matches);
    }
};

CORPUS_TEST_GUILESS_MAIN(TestFileContents)
#include "tst_filecontents.moc"
