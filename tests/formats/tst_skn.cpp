// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// SKN skin files: the header and name chunks, renames that move everything behind them, the
// installation folder, hostile headers and the real skins.

#include "formats/aknskindesc.h"
#include "support/corpus.h"
#include "support/testpaths.h"
#include "tst_skinfixture.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace skinfixture;

namespace {

// Builds the small skin that the tests vary. The top level holds one image, an image list naming
// the same IDs and a scalable item; a group then holds a second image. That grouped one counts as
// legacy: readsHeader finds one entry in Images(), and rename finds two in LegacyImages() after
// adding one.
QByteArray sampleSkin(const QString &name = QStringLiteral("ab"), quint32 id1 = 0x12345678, quint32 id2 = 0)
{
    return skin(list({ image(0x10005A26, 0x1000, 0x4000, 0x4001),
                    imageList(0x101F84B6, 0x10005901, { { 0x10005A26, 0x1000 } }),
                    scalable(0x10005A26, 0x5000, 0, 0, { bitmapCommand(0x4002) }) })
            + group(0x0001000D, { image(0x10005A26, 0x1200, 0x4010, 0x4011) }),
        name, id1, id2);
}

// The buffer dies with this call while the tests go on using desc, so desc has to keep what it
// needs once LoadFromStream returns.
void load(TAknSkinDesc &desc, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    desc.LoadFromStream(buffer);
}

// desc is not const because saving can move its positions: fileNamesMoveTheElements sees the
// element area shift only after this call. Save before comparing positions.
QByteArray save(TAknSkinDesc &desc)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    desc.SaveToStream(buffer);
    return out;
}

// An empty result means that the skin loaded, so a bad header that is accepted fails the
// comparison in hostileHeaders. Exceptions other than QuillboxError pass through.
QString loadError(const QByteArray &bytes)
{
    try {
        TAknSkinDesc desc;
        load(desc, bytes);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name.
class TestSkn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsHeader();
    void rename_data();
    void rename();
    void fileNamesMoveTheElements();
    void setInstallFolder_data();
    void setInstallFolder();
    void generateInstallFolder();
    void saveCutsTheStream();
    void hostileHeaders_data();
    void hostileHeaders();
    void realSkins();
};

void TestSkn::readsHeader()
{
    TAknSkinDesc desc;
    QByteArray bytes = sampleSkin(QStringLiteral("Night"), 0x011FE14E, 0x87D4F21F);
    load(desc, bytes);
    QCOMPARE(desc.Name(), QStringLiteral("Night"));
    QCOMPARE(desc.MBMFileName, QStringLiteral("skin.mbm"));
    QCOMPARE(desc.MIFFileName, QStringLiteral("skin.mif"));
    // The folder joins both IDs as eight lower-case digits each and keeps leading zeros, so
    // 0x011FE14E starts with 0.
    QCOMPARE(desc.InstallFolder(), QStringLiteral("011fe14e87d4f21f"));
    QCOMPARE(desc.Elements().Images().Count(), 1);
    // Saving without changes gives the same bytes.
    QCOMPARE(save(desc), bytes);
}

void TestSkn::rename_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two characters longer")
        << QStringLiteral("ab") << QStringLiteral("abcd") << QStringLiteral("abcd");
    QTest::newRow("two characters shorter")
        << QStringLiteral("abcd") << QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("same length") << QStringLiteral("ab") << QStringLiteral("xy") << QStringLiteral("xy");
    QTest::newRow("to empty") << QStringLiteral("ab") << QString() << QString();
    // The limit counts characters, not bytes. The stored name is 253 characters longer than "ab",
    // so what lies behind it moves by 506 bytes.
    QTest::newRow("300 characters keep 255")
        << QStringLiteral("ab") << QString(300, QLatin1Char('n')) << QString(255, QLatin1Char('n'));
}

void TestSkn::rename()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, stored);
    TAknSkinDesc desc;
    const QByteArray original = sampleSkin(from);
    load(desc, original);
    // These positions must be read before SetName, as they are the base that the shift is measured
    // from.
    const qint64 mbm = desc.MBMChunkPosition();
    const qint64 mif = desc.MIFChunkPosition();
    const qint64 area = desc.ElementAreaPosition();
    const qint64 image = desc.Elements().Images().Item(0)->Position();
    // Names take two bytes a character, and the shift follows the stored name rather than the
    // requested one: "ab" to "abcd" gives 4, "abcd" to "ab" gives -4.
    const qint64 delta = 2 * (stored.size() - from.size());

    desc.SetName(to);
    QCOMPARE(desc.Name(), stored);
    const QByteArray saved = save(desc);
    QCOMPARE(saved.size(), original.size() + delta);
    // The first four bytes of a skin hold its total size and must follow the new length.
    QCOMPARE(qFromLittleEndian<quint32>(saved.constData()), quint32(saved.size()));
    // The name chunk ends where the MBM chunk starts and is 13 bytes plus the text long. For "ab"
    // that is 17 bytes, so the chunk starts 17 bytes before mbm.
    const qint64 nameChunk = mbm - (2 * from.size() + 13);
    QCOMPARE(qFromLittleEndian<quint32>(saved.constData() + nameChunk), quint32(2 * stored.size() + 13));
    QCOMPARE(desc.MBMChunkPosition(), mbm + delta);
    QCOMPARE(desc.MIFChunkPosition(), mif + delta);
    QCOMPARE(desc.ElementAreaPosition(), area + delta);
    QCOMPARE(desc.Elements().Images().Item(0)->Position(), image + delta);
    // Everything behind the name moves as one block with its bytes unchanged.
    QCOMPARE(saved.mid(mbm + delta), original.mid(mbm));

    // Edits after the move land where the elements now are.
    desc.Elements().Images().Item(0)->SetBitmapID(0x4100);
    desc.Elements().AddImage(0x10005A26, 0, 0x4200, &desc.Elements().LegacyImages());
    verifyPositions(desc.Elements());
    TAknSkinDesc reread;
    load(reread, save(desc));
    QCOMPARE(reread.Name(), stored);
    QCOMPARE(reread.Elements().Images().Item(0)->BitmapID(), 0x4100u);
    QCOMPARE(reread.Elements().LegacyImages().Count(), 2);
}

void TestSkn::fileNamesMoveTheElements()
{
    TAknSkinDesc desc;
    load(desc, sampleSkin());
    const qint64 area = desc.ElementAreaPosition();
    desc.MBMFileName = QStringLiteral("longer-name.mbm");
    desc.MIFFileName = QStringLiteral("m.mif");
    const QByteArray saved = save(desc);
    // The names grow from 8 to 15 characters and shrink from 8 to 5, so the area moves by 14 - 6 =
    // 8 bytes.
    QCOMPARE(desc.ElementAreaPosition(), area + 2 * (15 - 8) + 2 * (5 - 8));
    verifyPositions(desc.Elements());
    TAknSkinDesc reread;
    load(reread, saved);
    QCOMPARE(reread.MBMFileName, QStringLiteral("longer-name.mbm"));
    QCOMPARE(reread.MIFFileName, QStringLiteral("m.mif"));
    QCOMPARE(reread.Elements().ScalableItems().Count(), 1);
}

void TestSkn::setInstallFolder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<QString>("folder");
    // The text is filled up with zeros on the right, and the second ID, 0x9ABCDEF0 before, becomes
    // 0. A second ID of 0 is left out of the folder name.
    QTest::newRow("short text keeps trailing zeros")
        << QStringLiteral("a1b2") << 0xA1B20000u << 0u << QStringLiteral("a1b20000");
    QTest::newRow("not hexadecimal changes nothing")
        << QStringLiteral("xyz") << 0x12345678u << 0x9ABCDEF0u << QStringLiteral("123456789abcdef0");
    QTest::newRow("both words") << QStringLiteral("0123456789ABCDEF") << 0x01234567u << 0x89ABCDEFu
                                << QStringLiteral("0123456789abcdef");
    // The two halves are judged apart: a bad first half leaves both IDs alone, while a bad second
    // half still lets the first one through.
    QTest::newRow("bad second word gives 0")
        << QStringLiteral("20001234zz") << 0x20001234u << 0u << QStringLiteral("20001234");
    // Conversions in the manner of C's strtoul take a 0x prefix and leading spaces in base 16, so
    // this row and the next need a check of the characters themselves.
    QTest::newRow("a 0x prefix is not hexadecimal")
        << QStringLiteral("0x123456") << 0x12345678u << 0x9ABCDEF0u << QStringLiteral("123456789abcdef0");
    QTest::newRow("spaces are not hexadecimal")
        << QStringLiteral(" 1234567") << 0x12345678u << 0x9ABCDEF0u << QStringLiteral("123456789abcdef0");
    // Of these 17 characters the last, 5, is dropped, which leaves 00000002 for the second ID.
    QTest::newRow("longer text keeps 16 characters")
        << QStringLiteral("a0000001000000025") << 0xA0000001u << 2u << QStringLiteral("a000000100000002");
}

void TestSkn::setInstallFolder()
{
    QFETCH(QString, text);
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(QString, folder);
    TAknSkinDesc desc;
    // Both IDs start out non-zero, so an ID left alone can be told from one reset to 0.
    load(desc, sampleSkin(QStringLiteral("ab"), 0x12345678, 0x9ABCDEF0));
    desc.SetInstallFolder(text);
    QCOMPARE(desc.PackageID1(), first);
    QCOMPARE(desc.PackageID2(), second);
    QCOMPARE(desc.InstallFolder(), folder);
    const QByteArray saved = save(desc);
    // The package IDs stand at bytes 8 and 12 of the file, low byte first.
    QCOMPARE(qFromLittleEndian<quint32>(saved.constData() + 8), first);
    QCOMPARE(qFromLittleEndian<quint32>(saved.constData() + 12), second);
}

void TestSkn::generateInstallFolder()
{
    TAknSkinDesc desc;
    // The fixed seed makes all 1000 draws repeatable.
    QRandomGenerator random(42);
    for (int i = 0; i < 1000; ++i) {
        desc.GenerateInstallFolder(random);
        QVERIFY(desc.PackageID1() >= 0xA0000000u && desc.PackageID1() <= 0xFFFFFFFEu);
        QVERIFY(desc.PackageID2() <= 0x7FFFFFFEu);
    }
}

void TestSkn::saveCutsTheStream()
{
    TAknSkinDesc desc;
    const QByteArray bytes = sampleSkin();
    load(desc, bytes);
    // The target is longer than the skin and is entered at byte 6. Saving has to start at the
    // current position, keep the prefix and cut off the old tail.
    QByteArray target = QByteArray("prefix") + QByteArray(4096, 'x');
    QBuffer buffer(&target);
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(6);
    desc.SaveToStream(buffer);
    QCOMPARE(target, QByteArray("prefix") + bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.skn"));
    desc.SaveToFile(path);
    TAknSkinDesc reread;
    reread.LoadFromFile(path);
    QCOMPARE(reread.Bytes(), bytes);
}

void TestSkn::hostileHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = sampleSkin();
    // Works on a copy, so the rows do not affect each other. The type of value decides how many
    // bytes are written: four here, two in patched16.
    auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    auto patched16 = [&](int at, quint16 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + at);
        return bytes;
    };
    // The info chunk starts at byte 42 and is 29 bytes long, which puts the name chunk at 71. With
    // "ab" that one takes 17 bytes, so the MBM chunk starts at 88.
    const int name = 42 + 29;
    const int mbm = name + 17;
    // The one row with the corrupted message: 85 bytes end before the MBM chunk at 88. The others
    // expect the format message.
    QTest::newRow("85 bytes") << good.left(85) << kSkinCorruptedMessage;
    QTest::newRow("info chunk length 24") << patched(42, 24) << kSkinFormatMessage;
    // Added to the chunk's position, 0x7FFFFFF0 + 42 no longer fits a signed 32-bit number, so a
    // bounds check made in that type would wrap to a negative end.
    QTest::newRow("info chunk longer than the file") << patched(42, 0x7FFFFFF0) << kSkinFormatMessage;
    QTest::newRow("copyright beyond the info chunk") << patched16(68, 200) << kSkinFormatMessage;
    QTest::newRow("name chunk of another type") << patched(name + 4, 0x00010002) << kSkinFormatMessage;
    QTest::newRow("name chunk longer than the file") << patched(name, 0x7FFFFFF0) << kSkinFormatMessage;
    // Three characters need 6 bytes, but the 17-byte chunk has room for the 4 bytes of "ab".
    QTest::newRow("name runs past its chunk") << patched16(name + 10, 3) << kSkinFormatMessage;
    // A reader that steps on by the chunk length would stay in place with a length of 0.
    QTest::newRow("name chunk of zero length") << patched(name, 0) << kSkinFormatMessage;
    QTest::newRow("file name chunk of another type") << patched(mbm + 4, 0x00010001) << kSkinFormatMessage;
    QTest::newRow("file name beyond its chunk") << patched16(mbm + 12, 0xFFFF) << kSkinFormatMessage;
    // Zeros fill the space from byte 138 on, so the data does not simply stop there; it holds no
    // element area.
    QTest::newRow("element area missing")
        << good.left(mbm + 25 + 25) + QByteArray(40, 0) << kSkinFormatMessage;
}

void TestSkn::hostileHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(loadError(bytes), message);
}

void TestSkn::realSkins()
{
    REQUIRE_CORPUS();
    // Every real skin loads, saves back unchanged, and survives a rename with its elements intact.
    const QStringList folders = { QStringLiteral("239885d668cbc0b5"), QStringLiteral("011fe14e87d4f21f"),
        QStringLiteral("200259e6"), QStringLiteral("2004a816") };
    int files = 0;
    QDirIterator it(
        CorpusPath("skn"), { QStringLiteral("*.skn") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        TAknSkinDesc desc;
        desc.LoadFromFile(path);
        const QByteArray original = desc.Bytes();
        QVERIFY(!desc.Name().isEmpty());
        QVERIFY(desc.MBMFileName.endsWith(QLatin1String(".mbm"), Qt::CaseInsensitive));
        QVERIFY(desc.MIFFileName.endsWith(QLatin1String(".mif"), Qt::CaseInsensitive));
        if (path.contains(QLatin1String("extracted-from-sis"))) // installed under their package ID
            QVERIFY2(folders.contains(desc.InstallFolder()), qPrintable(desc.InstallFolder()));
        QCOMPARE(save(desc), original);

        const QStringList before = describe(desc.Elements());
        desc.SetName(desc.Name() + QStringLiteral(" (copy)"));
        const QByteArray renamed = save(desc);
        // " (copy)" has 7 characters, hence 14 bytes. This holds only while the longer name stays
        // within the 255 characters that rename tests.
        QCOMPARE(renamed.size(), original.size() + 14);
        TAknSkinDesc reread;
        load(reread, renamed);
        QCOMPARE(reread.Name(), desc.Name());
        QCOMPARE(describe(reread.Elements()), describe(desc.Elements()));
        QCOMPARE(describe(reread.Elements()).size(), before.size());
        ++files;
    }
    // The exact count also fails the test when the search finds nothing and the loop body never
    // runs. Adjust it when skins are added to or taken from the corpus.
    QCOMPARE(files, 8);
}

// The Q_OBJECT class is defined in this .cpp, so the moc file has to be included after it.
CORPUS_TEST_GUILESS_MAIN(TestSkn)
#include "tst_skn.moc"
