// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The open package of the older format without widgets, and where packages are opened: the
// format told by the first bytes and the refusal of files of neither format (the verbs' opening,
// the window's document, the embed dialog's check), the components and their files, extraction
// of chosen files and of an embedded package as a package file, the temporary copy the file
// contents window reads and the page it picks, and the console's commands.

#include "app/document/formatcheck.h"
#include "app/document/packagedocument.h"
#include "app/document/packageopen.h"
#include "app/legacy/legacyconsole.h"
#include "app/legacy/legacydocument.h"
#include "app/legacy/legacyfilecopy.h"
#include "app/package/embedcheck.h"
#include "base/checksum.h"
#include "legacy/legacypackage.h"
#include "sis/sisfile.h"
#include "support/legacybuilder.h"
#include "support/sispackagebuilder.h"
#include "support/testbytes.h"
#include "support/testpaths.h"

#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

namespace {

// Drives the older format's document, console command and structure tree, and the checks made
// before opening a file, with packages built in memory. Most tests build bytes, write them to a
// shared temporary folder, open them by path and compare lists, messages or files on disk. One
// nested fixture serves the listing, extraction and tree tests, so the order of its records
// decides the names and numbers they expect. The text below is shared by the tests that refuse a
// ZIP file; it quotes the first eight bytes of zipBytes.
const QString kZip = QStringLiteral(
    "not a SIS package: the file starts with 50 4B 03 04 14 00 00 00 (a ZIP archive (or a Java archive))");

// The length is given because the bytes hold zeros, at the first of which a plain C string would
// end: 8 header bytes and 4 of text make 12.
QByteArray zipBytes()
{
    return QByteArray("PK\x03\x04\x14\x00\x00\x00more", 12);
}

// The header of an executable: EKA1 keeps its CPU type where the Symbian 9 header keeps its CRC.
QByteArray executable(bool symbian9)
{
    // Five words make 20 bytes, and the last of them, at offset 16, is replaced by the EPOC
    // signature.
    QByteArray image = Words({ 0x10000079, 0x100039CE, 0x10001234, 0, 0 });
    image.replace(16, 4, "EPOC");
    // The padding has to come before the writes at offset 20, which lies just past the 20 bytes
    // built so far.
    image += QByteArray(400 - image.size(), '\0');
    if (!symbian9) {
        qToLittleEndian<quint32>(0x2000, image.data() + 20);
        return image;
    }
    // The CRC is taken with this fixed value in the CRC's own field; the result then overwrites
    // it.
    qToLittleEndian<quint32>(0xC90FDAA2, image.data() + 20);
    // zlib inverts the CRC on entry and on return. Starting from all ones makes the inner register
    // zero, and the outer ~ undoes the last inversion, so this is a CRC without either inversion,
    // over the first 156 bytes.
    const quint32 crc
        = ~quint32(crc32(0xFFFFFFFFUL, reinterpret_cast<const Bytef *>(image.constData()), 156));
    qToLittleEndian<quint32>(crc, image.data() + 20);
    return image;
}

// A package with a text, a null file, two files of one name in two folders and an embedded
// package without a name.
QByteArray fixture()
{
    // The inner package is built first because its finished bytes become the data of the outer
    // package's first record.
    TLegacyBuilder inner;
    inner.uid1 = 0x10009999;
    inner.names = { QString() };
    inner.records = { TFixtureRecord::File(QStringLiteral("!:\\inner\\x.txt"), "inner x") };
    TLegacyBuilder outer;
    outer.names = { QStringLiteral("Outer") };
    // Record numbers matter to the tests: 0 is the embedded package, 1 and 2 are the two x.txt
    // files, 3 is the null file and 4 is the text. Listings run through them backwards.
    outer.records = { TFixtureRecord::File(QStringLiteral(""), inner.Build(), 2, 0x10009999),
        TFixtureRecord::File(QStringLiteral("!:\\a\\x.txt"), "a x"),
        TFixtureRecord::File(QStringLiteral("!:\\b\\x.txt"), "b x"),
        TFixtureRecord::File(QStringLiteral("!:\\b\\x.ini"), "", 4),
        TFixtureRecord::File(QStringLiteral(""), "Welcome", 1, 2) };
    // The embedded record has an empty target, so the name inner.sis that the tests expect can
    // come only from the end of this source path.
    outer.records[0].source = QStringLiteral("C:\\TEMP\\MKS0\\inner.sis");
    return outer.Build();
}

// Puts the component index before each target, so one comparison covers the order, the owner and
// the name of the listed files.
QStringList targets(const QList<TLegacyListedFile> &files)
{
    QStringList list;
    for (const TLegacyListedFile &file : files)
        list << QStringLiteral("%1 %2").arg(file.component).arg(file.row.target);
    return list;
}

} // namespace

// The folder is a member, so files written by one test stay there until the whole run ends.
class TestLegacyDocument : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writing a name again replaces the earlier file, so rows may share a name as long as each
    // writes before it reads.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Which format a file holds is told by its bytes, whatever its name; containers and encrypted
    // packages are left to the Symbian 9 reader, which has messages of its own for them.
    void formatCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        // The format column holds the number of the enum value: 0 for the Symbian 9 reader, 1 for
        // the older format. -1 marks a file that is refused with the message.
        QTest::addColumn<QString>("message");
        const QByteArray legacy = TLegacyBuilder().Build();
        QTest::newRow("Symbian 9") << "a.sis" << sisbuild::Package(sisbuild::Controller()) << 0 << "";
        QTest::newRow("older format") << "a.sis" << legacy << 1 << "";
        QTest::newRow("older format named .sisx") << "a.sisx" << legacy << 1 << "";
        QTest::newRow("ROM stub") << "a.sis" << Words({ 13, 0 }) << 0 << "";
        QTest::newRow("ZIP archive") << "a.sis" << zipBytes() << -1 << kZip;
        QTest::newRow("empty file") << "a.sisx" << QByteArray() << -1
                                    << "not a SIS package: the file is empty";
        // Fewer than eight bytes are quoted as they are, without padding.
        QTest::newRow("three bytes") << "a.sis" << QByteArray("abc") << -1
                                     << "not a SIS package: the file starts with 61 62 63 (text)";
        // These are the bytes refused above under the name a.sis; here the extension lets them
        // through to the Symbian 9 reader.
        QTest::newRow("store download") << "a.dm" << zipBytes() << 0 << "";
        QTest::newRow("N-Gage file") << "a.n-gage" << zipBytes() << 0 << "";
        // The explicit length keeps the zero byte and the four letters after it.
        QTest::newRow("encrypted") << "a.sis" << QByteArray("\x01\x11\x20\x00rest", 8) << 0 << "";
    }

    void formatCheck()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, message);
        const QString path = write(name, bytes);
        // An empty message means that nothing was thrown, which is what the accepted rows expect.
        QCOMPARE(MessageOf([&] { CheckedPackageFormat(path); }), message);
        // For a refused file this call would throw again, outside MessageOf, and fail the test.
        if (format >= 0)
            QCOMPARE(int(CheckedPackageFormat(path)), format);
        // Refused files give a plain false here rather than an exception.
        QCOMPARE(IsLegacyPackageFile(path), format == 1);
    }

    // Verbs that take one format refuse the other and files of neither, naming what they are.
    void openingRefuses()
    {
        const QString legacy = write(QStringLiteral("old.sis"), TLegacyBuilder().Build());
        const QString zip = write(QStringLiteral("zip.sis"), zipBytes());
        QFile file;
        QCOMPARE(MessageOf([&] { OpenPackageReadOnly(legacy, file); }), LegacyReadOnlyMessage());
        QFile other;
        QCOMPARE(MessageOf([&] { OpenPackageReadOnly(zip, other); }), kZip);
        QFile any;
        const TAnyPackage opened = OpenAnyPackageReadOnly(legacy, any);
        // Just one of the two pointers is set, and it tells the caller which format was opened.
        QVERIFY(opened.legacy && !opened.sis);
        // This is the UID that the builder gives a package when the test sets none.
        QCOMPARE(opened.legacy->header.uid1, 0x10008565u);

        // The window's document leaves no working file behind either.
        TPackageDocument document;
        // A folder of its own makes the check at the end meaningful: whatever file turns up in it
        // was left by one of the two refused openings.
        QTemporaryDir temp;
        document.SetTempFolder(temp.path());
        QCOMPARE(MessageOf([&] { document.Open(zip); }), kZip);
        QCOMPARE(MessageOf([&] { document.Open(legacy); }), LegacyReadOnlyMessage());
        QVERIFY(!document.IsOpen());
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList());
    }

    // The embed dialog's check says why a file cannot be embedded.
    void embedRefusal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        QByteArray wrongSum = sisbuild::Package(sisbuild::Controller());
        // Three UIDs of four bytes fill offsets 0 to 11, so byte 12 is the first of their
        // checksum. XOR with a value other than zero is sure to change it, while the UIDs stay as
        // they were.
        wrongSum[12] = char(wrongSum[12] ^ 0x55);
        QTest::newRow("a package") << sisbuild::Package(sisbuild::Controller()) << "";
        QTest::newRow("older format") << TLegacyBuilder().Build()
                                      << "The package is of the older SIS format (EPOC to Symbian OS 8.1), "
                                         "which a Symbian 9 package cannot embed";
        QTest::newRow("ZIP archive") << zipBytes() << kZip;
        QTest::newRow("wrong UID checksum")
            << wrongSum << "The package header is damaged: its UID checksum does not match its UIDs";
    }

    void embedRefusal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const TPackageFileCheck check = CheckPackageFileHeader(write(QStringLiteral("embed.sis"), bytes));
        // A check passes exactly when it gives no reason for refusal.
        QCOMPARE(check.Passes, refusal.isEmpty());
        QCOMPARE(check.Refusal, refusal);
    }

    void componentsAndFiles()
    {
        TLegacyDocument document;
        document.Open(write(QStringLiteral("outer.sis"), fixture()));
        // Component 0 is the opened package itself and 1 is the package embedded in it, hence the
        // depth of 1 below.
        QCOMPARE(document.Components().size(), 2);
        QCOMPARE(document.ComponentName(0), QStringLiteral("Outer"));
        // A component without a name is shown by its index.
        QCOMPARE(document.ComponentName(1), QStringLiteral("Package(1)"));
        QCOMPARE(document.Depth(1), 1);
        // The listing goes from record 4 down to 0. The text has no target, so its name is made of
        // component 0 and record 4.
        QCOMPARE(targets(document.Files(0, false)),
            (QStringList {
                "0 Text(0-4).txt", "0 !:\\b\\x.ini", "0 !:\\b\\x.txt", "0 !:\\a\\x.txt", "0 inner.sis" }));
        // With true, files of embedded packages are listed too, after those of the package that
        // holds them.
        QCOMPARE(targets(document.Files(0, true)).last(), QStringLiteral("1 !:\\inner\\x.txt"));
        QCOMPARE(targets(document.Files(1, true)), QStringList { "1 !:\\inner\\x.txt" });
        // An index past the last component gives an empty list, not an error.
        QVERIFY(document.Files(2, true).isEmpty());
        const QList<TLegacySummaryField> summary = document.Summary(0);
        qsizetype lines = 0;
        // If the label is missing the loop stops at the size, and value() below then returns an
        // empty field, so the test fails instead of reading past the end.
        while (lines < summary.size() && summary.at(lines).label != QLatin1String("Package lines"))
            ++lines;
        QCOMPARE(summary.value(lines + 1).label, QStringLiteral("Embedded packages"));
        QCOMPARE(summary.value(lines + 1).text, QStringLiteral("unnamed (0x10009999)"));
        QVERIFY(document.PkgText(1).contains(QLatin1String("(0x10009999)")));
        QVERIFY(document.HasFileData());

        // A file that fails to open leaves the package open as it was.
        QVERIFY(!MessageOf([&] { document.Open(write(QStringLiteral("zip.sis"), zipBytes())); }).isEmpty());
        QVERIFY(document.IsOpen());
        QCOMPARE(QFileInfo(document.Path()).fileName(), QStringLiteral("outer.sis"));
        document.Close();
        QVERIFY(!document.IsOpen());
        QVERIFY(document.Components().isEmpty());
    }

    // Chosen files land side by side under their own names, made unique; the null file is left out.
    void extractFiles()
    {
        TLegacyDocument document;
        document.Open(write(QStringLiteral("outer.sis"), fixture()));
        QTemporaryDir out;
        QStringList failures;
        const QStringList written = document.ExtractFiles(document.Files(0, true), out.path(), failures);
        QCOMPARE(failures, QStringList());
        // Six files are listed, five of component 0 and one of component 1; without the null file
        // five are written.
        QCOMPARE(written.size(), 5);
        // Three files want the name x.txt. The first in the listing, record 2 of component 0,
        // keeps it; the others get their component and record numbers, 0-1 and 1-0.
        QCOMPARE(FilesBelow(out.path()),
            (QStringList { "Text(0-4).txt", "inner.sis", "x(0-1).txt", "x(1-0).txt", "x.txt" }));
        QFile first(out.filePath(QStringLiteral("x.txt")));
        QVERIFY(first.open(QIODevice::ReadOnly));
        // The content proves which file kept the plain name: the one from folder b, since the
        // listing runs backwards.
        QCOMPARE(first.readAll(), QByteArray("b x"));

        const QString package
            = document.ExtractComponentAsPackage(1, out.path() + QStringLiteral("/component"));
        QCOMPARE(QFileInfo(package).fileName(), QStringLiteral("inner.sis"));
        QFile inner(package);
        QVERIFY(inner.open(QIODevice::ReadOnly));
        // Reading the result back shows that it is a whole package with the inner UID, not just a
        // file with the right name.
        QCOMPARE(TLegacyPackage::Read(inner)->header.uid1, 0x10009999u);
        // Component 0 is the opened package, which is not embedded in another, so the call throws.
        QCOMPARE(MessageOf([&] { document.ExtractComponentAsPackage(0, out.path()); }),
            QStringLiteral("Only an embedded package can be extracted as a package file"));
    }

    // Damaged data is said, and neither written nor kept in a temporary copy.
    void damagedData()
    {
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(QStringLiteral("!:\\bad.txt"), Noise(5000, 3)),
            TFixtureRecord::File(QStringLiteral("!:\\good.txt"), "good") };
        // Noise gives the same bytes for the same arguments, so this is the file's own compressed
        // stream with the last three bytes cut off. The record still describes the full 5000
        // bytes.
        builder.records[0].stored = Deflated(Noise(5000, 3)).chopped(3);
        TLegacyDocument document;
        document.Open(write(QStringLiteral("damaged.sis"), builder.Build()));
        const QList<TLegacyListedFile> files = document.Files(0, true);
        // The damaged file is record 0 and thus comes last in the listing, which the copy below
        // relies on.
        QCOMPARE(files.last().row.target, QStringLiteral("!:\\bad.txt"));
        QTemporaryDir out;
        QStringList failures;
        document.ExtractFiles(files, out.path(), failures);
        // Extraction collects failures in a list and keeps the good file, whereas the temporary
        // copy further down throws the same text.
        QCOMPARE(failures, QStringList { "The data of !:\\bad.txt is damaged" });
        QCOMPARE(FilesBelow(out.path()), QStringList { "good.txt" });
        QTemporaryDir temp;
        QCOMPARE(MessageOf([&] { TLegacyFileCopy(document, files.last(), temp.path()); }),
            QStringLiteral("The data of !:\\bad.txt is damaged"));
        QCOMPARE(FilesBelow(temp.path()), QStringList());
    }

    // The page of the file contents window: by the target, except for executables whose header is
    // not the Symbian 9 one.
    void contentsPage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<quint32>("fileType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("page");
        QTest::newRow("text") << "!:\\a\\readme.txt" << 0u << QByteArray("hello") << int(TContentPage::Text);
        // A text has no target to judge by, so file type 1 decides the page. The four bytes are
        // two UTF-16 letters, and the length keeps their zeros.
        QTest::newRow("text shown on installation")
            << "" << 1u << QByteArray("W\0e\0", 4) << int(TContentPage::Text);
        QTest::newRow("resource of a language")
            << "!:\\a\\x.r05" << 0u << QByteArray(40, 'r') << int(TContentPage::Resource);
        QTest::newRow("old application")
            << "!:\\a\\x.app" << 0u << executable(false) << int(TContentPage::Hex);
        QTest::newRow("old library") << "!:\\a\\x.dll" << 0u << executable(false) << int(TContentPage::Hex);
        // The target is the same as that of the old application above; only the CRC in the header
        // turns the page from Hex to E32Header.
        QTest::newRow("Symbian 9 image under an old name")
            << "!:\\a\\x.app" << 0u << executable(true) << int(TContentPage::E32Header);
        QTest::newRow("Symbian 9 library")
            << "!:\\a\\x.dll" << 0u << executable(true) << int(TContentPage::E32Header);
        QTest::newRow("other") << "!:\\a\\x.dat" << 0u << QByteArray("data") << int(TContentPage::Hex);
    }

    void contentsPage()
    {
        QFETCH(QString, target);
        QFETCH(quint32, fileType);
        QFETCH(QByteArray, bytes);
        QFETCH(int, page);
        TLegacyBuilder builder;
        builder.records = { TFixtureRecord::File(target, bytes, fileType) };
        TLegacyDocument document;
        document.Open(write(QStringLiteral("page.sis"), builder.Build()));
        QTemporaryDir temp;
        // The copy is declared last, so it is destroyed before the folder it lives in and the
        // document it came from.
        TLegacyFileCopy copy(document, document.Files(0, false).first(), temp.path());
        QCOMPARE(int(copy.Page()), page);
        // Choosing the page may read the header, but the window must get the stream at its start.
        QCOMPARE(copy.Stream().pos(), 0);
        QCOMPARE(copy.Stream().readAll(), bytes);
    }

    void consoleCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("handled");
        QTest::newRow("no parameter")
            << "hash" << true << QStringList { "Type hash(file_param) to see the hash of that file" }
            << false;
        QTest::newRow("wrong parameter")
            << "hash(foo)" << true << QStringList { "Parameter foo is wrong for hash function" } << false;
        // As with the Symbian 9 command, a valid parameter counts as handled even when no file is
        // selected.
        QTest::newRow("nothing selected")
            << "hash(selected)" << false << QStringList { "Select the file first" } << true;
        QTest::newRow("selected") << "HASH ( Selected )" << true << QStringList { LegacyNoDigestMessage() }
                                  << true;
        // The relative name would land in the current folder, which is why the test moves to its
        // own folder first.
        QTest::newRow("to a file, nothing written")
            << "hash(selected, digest.bin)" << true << QStringList { LegacyNoDigestMessage() } << true;
    }

    void consoleCommands()
    {
        QFETCH(QString, line);
        QFETCH(bool, selected);
        QFETCH(QStringList, lines);
        QFETCH(bool, handled);
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const TConsoleOutput output = LegacyHashCommand(ParseCommand(line), selected);
        // The old folder is restored before the comparisons, because a failing QCOMPARE returns at
        // once and would leave later tests in the wrong folder.
        QDir::setCurrent(before);
        QCOMPARE(output.lines, lines);
        QCOMPARE(output.handled, handled);
        // This holds for every row, so a digest file written by one row would also fail those
        // after it.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("digest.bin"))));
    }

    void structureTree()
    {
        const auto package = TLegacyPackage::ReadBytes(fixture());
        const QList<TStructureNode> roots = LegacyStructureNodes(*package);
        // The outer package is the single root; what it contains hangs below it as children.
        QCOMPARE(roots.size(), 1);
        QVERIFY(roots.first().children.size() > 3);
        QVERIFY(StructureText(roots).contains(QLatin1String("0x10009999")));
    }
};

// The tests need an event loop at most, not a window system, so they can run without a display.
QTEST_GUILESS_MAIN(TestLegacyDocument)
#include "tst_legacydocument.moc"
