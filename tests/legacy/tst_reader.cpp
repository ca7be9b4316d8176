// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Reading packages of the older format: the header and blocks of both layouts, the checks every
// pointer and count goes through, the warnings that do not stop reading, and embedded packages.
#include "base/error.h"
#include "legacy/legacydata.h"
#include "legacy/legacypackage.h"
#include "support/legacybuilder.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The 308-byte test package of the platform's installer tests, byte for byte.
const QByteArray kWorkedExample = QByteArray::fromHex(
    "65850010123a0010190400103d53af4aeb540100010000000000000043000000c800000001000000010000000200000064000000"
    "66000000960000000000000096000000000000009600000000000000060000000000000000000000000000000000000001000000"
    "000000000000000000002e0000009e0000004c000000cc0000000e000000260100000600000000000000180100000e0000001801"
    "000043003a005c00540045004d0050005c004d004b005300310037005c00660069006c00650031002e0074007800740043003a00"
    "5c00740053004900530049006e007300740061006c006c00460069006c0065005c0049006e007300740061006c006c0065006400"
    "5c00660069006c00650031002e00740078007400530069006d0070006c0065003200789c735448cbcc490500063c0202");

// Throws QuillboxError when the package is refused; tests that expect a refusal go through
// readError() instead.
std::unique_ptr<TLegacyPackage> read(const QByteArray &bytes)
{
    return TLegacyPackage::ReadBytes(bytes);
}

// Gives an empty string when reading succeeds, so a test looking for part of a message fails if
// damaged bytes are accepted. Other exception types pass through.
QString readError(const QByteArray &bytes)
{
    try {
        read(bytes);
    } catch (const QuillboxError &error) {
        return error.message();
    }
    return {};
}

// Overwrites four bytes in place without a range check, so at + 4 must not exceed the size. The
// caller's array gets its own copy of the data first, so patching a copy leaves kWorkedExample as
// it was. The package checksum is not brought up to date; that costs only a warning when reading.
void put32(QByteArray &bytes, int at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Works like put32 for the two-byte fields: the checksum at 16 and the counts at 18 (languages),
// 20 (package lines), 22 (requisites) and 30 (capabilities).
void put16(QByteArray &bytes, int at, quint16 value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

// A package with one compressed file of nine bytes and the builder's default UID, 0x10008565.
// Callers change the returned builder before Build().
TLegacyBuilder simplePackage()
{
    TLegacyBuilder builder;
    builder.records
        = { TFixtureRecord::File(QStringLiteral("!:\\system\\apps\\x\\x.app"), QByteArray("app bytes")) };
    return builder;
}

} // namespace

class TestLegacyReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every field of the worked example, and its one file's data.
    void workedExample()
    {
        const auto p = read(kWorkedExample);
        QCOMPARE(p->layout, TLegacyLayout::R6);
        QCOMPARE(p->header.uid1, 0x10008565u);
        QCOMPARE(p->header.uid4, 0x4AAF533Du);
        QVERIFY(p->uidChecksumOk);
        QCOMPARE(p->computedChecksum, quint16(0x54EB));
        QVERIFY(p->checksumOk);
        QCOMPARE(p->header.installDrive, quint16('C'));
        QCOMPARE(p->header.variant, 2u);
        QCOMPARE(p->header.maximumSpace, 6u);
        QCOMPARE(p->languages, QList<quint16> { 1 });
        QCOMPARE(p->names, QStringList { QStringLiteral("Simple2") });
        QCOMPARE(p->records.size(), size_t(1));
        const TLegacyRecord &r = p->records[0];
        QCOMPARE(r.source, QStringLiteral("C:\\TEMP\\MKS17\\file1.txt"));
        QCOMPARE(r.destination, QStringLiteral("C:\\tSISInstallFile\\Installed\\file1.txt"));
        // Compressing made this small file larger, 14 bytes for 6, so the compressed flag cannot
        // be worked out from the stored length being the smaller one.
        QCOMPARE(r.data[0].storedLength, 14u);
        QCOMPARE(r.data[0].size, 6u);
        QVERIFY(r.data[0].compressed);
        // The last argument only names the file in error messages, as dataChecks() shows.
        QCOMPARE(LegacyDataBytes(*p, r.data[0], r.destination), QByteArray("A file"));
        QVERIFY(p->warnings.isEmpty());
        QVERIFY(!p->Stub());
        QVERIFY(!p->Signed());
    }

    // A checksum that does not match is a warning, never a refusal; the signature's bytes are
    // not covered.
    void checksums_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("checksumOk");
        QTest::addColumn<bool>("uidChecksumOk");
        // Changes the stored checksum itself, at offset 16, and leaves the UIDs alone.
        QTest::newRow("checksum") << 16 << false << true;
        // The UID checksum at offset 12 is also covered by the package checksum, so changing it
        // makes both fail.
        QTest::newRow("UID checksum") << 12 << false << false;
        QTest::newRow("data byte") << 0x130 << false << true;
    }
    void checksums()
    {
        QFETCH(int, offset);
        QFETCH(bool, checksumOk);
        QFETCH(bool, uidChecksumOk);
        QByteArray bytes = kWorkedExample;
        // Flipping one bit makes sure the byte changes, whatever it held before.
        bytes[offset] = char(bytes[offset] ^ 0x40);
        // Data is read when it is needed, so a spoilt data byte leaves the package readable.
        const auto p = read(bytes);
        QCOMPARE(p->checksumOk, checksumOk);
        QCOMPARE(p->uidChecksumOk, uidChecksumOk);
        QVERIFY(!p->warnings.isEmpty());
    }

    void signatureNotCovered()
    {
        QByteArray bytes = kWorkedExample + QByteArray(128, '\x5A');
        // Offset 68 holds the signature's position; it now points to 308, where the 128 added
        // bytes begin.
        put32(bytes, 68, quint32(kWorkedExample.size()));
        // The pointer itself is covered, the signature is not: fix the stored checksum to what the
        // bytes before the signature give, then change the signature.
        auto p = read(bytes);
        // The checksum field is not part of what it covers, so storing the computed value does not
        // change that value.
        put16(bytes, 16, p->computedChecksum);
        // The last byte belongs to the signature and was 0x5A. If the signature were covered, the
        // second read would find a mismatch.
        bytes[bytes.size() - 1] = '\x00';
        p = read(bytes);
        QVERIFY(p->checksumOk);
        QVERIFY(p->Signed());
        QCOMPARE(p->signatureOffset, qint64(kWorkedExample.size()));
    }

    // Damage that stops the reading, with a message naming what is wrong.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // 80 bytes still hold the UIDs, so the package is recognised and the refusal comes from
        // the 100-byte header.
        QByteArray shortHeader = kWorkedExample.left(80);
        QTest::newRow("header cut") << shortHeader
                                    << "the header (100 bytes at offset 0x0) runs past the end";
        QByteArray notLegacy = kWorkedExample;
        // The third UID, at offset 8, tells the older format; a package of it has 0x10000419
        // there.
        put32(notLegacy, 8, 0x10000420);
        QTest::newRow("UID3") << notLegacy << "Not a package of the older SIS format";
        QByteArray noLanguage = kWorkedExample;
        put16(noLanguage, 18, 0);
        QTest::newRow("no language") << noLanguage << "names no language";
        QByteArray languages = kWorkedExample;
        // The count itself is refused before any block is read with it.
        put16(languages, 18, 5000);
        QTest::newRow("too many languages") << languages << "claims 5000 languages";
        QByteArray languageBlock = kWorkedExample;
        // Read as a signed number this offset would be -16 and could pass for a position before
        // the end; the message shows it taken as unsigned.
        put32(languageBlock, 48, 0xFFFFFFF0);
        QTest::newRow("language block")
            << languageBlock << "the language block (2 bytes at offset 0xFFFFFFF0) runs past the end";
        QByteArray name = kWorkedExample;
        // Patches the position of the only name, which follows the length word in the block at
        // 0x96. The start is inside the file, but 0x130 + 14 is 318 and the file has 308 bytes, so
        // the end has to be checked as well.
        put32(name, 0x96 + 4, 0x130);
        QTest::newRow("name") << name
                              << "the package name (language 0) (14 bytes at offset 0x130) runs past the end";
        QByteArray record = kWorkedExample;
        // 0x132 is 306, which leaves two bytes for a record's four-byte type.
        put32(record, 52, 0x132);
        QTest::newRow("record") << record << "record 0 (4 bytes at offset 0x132) runs past the end";
        QByteArray lines = kWorkedExample;
        put16(lines, 20, 20000);
        QTest::newRow("too many lines") << lines << "claims 20000 package lines";
        QByteArray requisites = kWorkedExample;
        // With one language a requisite takes 20 bytes, so 3000 of them claim 60000. The whole
        // block is checked before its first entry is read.
        put16(requisites, 22, 3000);
        QTest::newRow("requisites") << requisites
                                    << "the requisites (60000 bytes at offset 0x96) runs past the end";
        QByteArray capabilities = kWorkedExample;
        // Each capability is a pair of four-byte words, so 1000 of them claim 8000 bytes.
        put16(capabilities, 30, 1000);
        QTest::newRow("capabilities") << capabilities << "the capabilities (8000 bytes";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString error = readError(bytes);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // One long string named by many records must not make the reader decode it again and again
    // beyond what a package could hold.
    void stringBudget()
    {
        TLegacyBuilder builder;
        // Used as source and destination by 600 records, this makes 4000 * 2 * 600 = 4.8 million
        // characters, while the package itself stores only a few thousand.
        const QString longName(4000, u'x');
        builder.records << TFixtureRecord::File(longName, QByteArray());
        builder.records.last().source = longName;
        for (int i = 1; i < 600; ++i)
            builder.records << TFixtureRecord::File(QString(), QByteArray());
        QByteArray bytes = builder.Build();
        // Every record names the first record's strings.
        const int recordsAt = int(qFromLittleEndian<quint32>(bytes.constData() + 52));
        // The 16 bytes at offset 12 of a record are the lengths and positions of its source and
        // destination. Copying them shares the text without storing it again.
        const QByteArray firstStrings = bytes.mid(recordsAt + 12, 16);
        // Records of this shape are 48 bytes apart. Replacing 16 bytes by 16 keeps every later
        // offset right.
        for (int i = 1; i < 600; ++i)
            bytes.replace(recordsAt + i * 48 + 12, 16, firstStrings);
        QVERIFY(readError(bytes).contains(QStringLiteral("strings add up to more")));
    }

    // Oddities that are reported and read past.
    void warnings_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("records");
        // The length of an unknown record is not known, so reading cannot go on behind it: only
        // the first of the three records is kept.
        QTest::newRow("unknown record") << 0 << "unknown record type 9 at offset" << 1;
        // A condition's size is stored in front of it, so a condition that cannot be read is
        // passed over as a whole and the record after it is still found; hence three records in
        // the rows from here on.
        QTest::newRow("unknown node") << 1 << "cannot be read: unknown condition node type 42" << 3;
        QTest::newRow("deep condition") << 2 << "nested more than 64 deep" << 3;
        QTest::newRow("short condition") << 3 << "cannot be read: the condition ends within a node" << 3;
        QTest::newRow("long condition") << 4 << "takes 12 of its 16 bytes" << 3;
        QTest::newRow("odd string") << 5 << "has an odd length (3 bytes)" << 3;
    }
    void warnings()
    {
        QFETCH(int, variant);
        QFETCH(QString, warning);
        QFETCH(int, records);
        TLegacyBuilder builder;
        TFixtureRecord condition = TFixtureRecord::If(TFixtureNode::Var(0x2001));
        switch (variant) {
        case 0:
            builder.records = { TFixtureRecord::Kind(6), TFixtureRecord::Kind(9), TFixtureRecord::Kind(3) };
            break;
        case 1:
            condition.rawCondition = QByteArray::fromHex("2a000000");
            break;
        case 2:
            // Seventy NOT nodes (type 0x0b) one inside the other, beyond the limit of 64 levels.
            for (int i = 0; i < 70; ++i)
                condition.rawCondition += QByteArray::fromHex("0b000000");
            condition.rawCondition += QByteArray::fromHex("0d000000012000000000000");
            condition.rawCondition += "0";
            break;
        case 3:
            // A variable node takes 12 bytes; only 8 are given here.
            condition.rawCondition = QByteArray::fromHex("0d00000001200000");
            break;
        case 4:
            // A complete 12-byte variable node and four bytes more. The surplus is reported, but
            // the condition's size still leads to the next record.
            condition.rawCondition = QByteArray::fromHex("0d000000012000000000000000000000");
            break;
        default:
            condition
                = TFixtureRecord::If(TFixtureNode::Op(8, { TFixtureNode::Str(QStringLiteral("c:\\a")) }));
            break;
        }
        if (variant > 0)
            builder.records = { TFixtureRecord::Kind(6), condition, TFixtureRecord::Kind(3) };
        QByteArray bytes = builder.Build();
        // The string is valid when built, so its length has to be changed in the finished bytes.
        if (variant == 5) {
            // The string's length, after the size word and the two node words of EXISTS.
            const int recordsAt = int(qFromLittleEndian<quint32>(bytes.constData() + 52));
            // The 4 skips the first record, which is only its type word; the first 8 skip the
            // condition record's type and size, the second 8 the types of the EXISTS and string
            // nodes. Characters take two bytes here, so a length of 3 cannot be right.
            put32(bytes, recordsAt + 4 + 8 + 8, 3);
        }
        auto p = read(bytes);
        QCOMPARE(int(p->records.size()), records);
        QVERIFY2(p->warnings.join(u'\n').contains(warning), qPrintable(p->warnings.join(u'\n')));
    }

    // The short header of release 5: 8-bit strings in code page 1252, data stored as it is.
    void release5()
    {
        TLegacyBuilder builder;
        builder.release5 = true;
        builder.options = 0;
        // The tilde only holds a place for the euro sign, which is put in as a raw byte after
        // building.
        builder.names = { QStringLiteral("Caf\u00e9 ~") };
        builder.records = { TFixtureRecord::File(
            QStringLiteral("C:\\System\\Apps\\Caf\u00e9\\x.app"), QByteArray("raw bytes")) };
        QByteArray bytes = builder.Build();
        bytes.replace('~', '\x80'); // the euro sign in code page 1252
        // Covers the bytes before the checksum field (0 to 15) and those after it (from 18),
        // passing the first result on as the start value of the second run. It must be computed
        // after the euro byte is in place.
        const quint16 crc = [&] {
            quint16 c = Crc16(0, bytes.constData(), 16);
            return Crc16(c, bytes.constData() + 18, bytes.size() - 18);
        }();
        put16(bytes, 16, crc);
        const auto p = read(bytes);
        QCOMPARE(p->layout, TLegacyLayout::R5);
        QVERIFY(!p->wideStrings);
        // Byte 0x80 is the euro sign only in code page 1252; read as Latin-1 it would be a control
        // character.
        QCOMPARE(p->names[0], QStringLiteral("Caf\u00e9 \u20ac"));
        QCOMPARE(p->records[0].destination, QStringLiteral("C:\\System\\Apps\\Caf\u00e9\\x.app"));
        QVERIFY(!p->records[0].data[0].compressed);
        QCOMPARE(LegacyDataBytes(*p, p->records[0].data[0], QString()), QByteArray("raw bytes"));
        QVERIFY(p->checksumOk);
    }

    // A header that claims release 6 over blocks laid out after the short header is read with
    // the short one, and says so.
    void layoutFallback()
    {
        TLegacyBuilder builder = simplePackage();
        builder.release5 = true;
        builder.options = 0;
        QByteArray bytes = builder.Build();
        // The second UID is what claims release 6; the blocks stay where the short header put
        // them.
        put32(bytes, 4, 0x10003A12);
        // Recomputed over the changed UIDs, so that no UID checksum warning can take the place of
        // the layout warning expected first.
        put32(bytes, 12, UidChecksum(0x10008565, 0x10003A12, 0x10000419));
        const auto p = read(bytes);
        QCOMPARE(p->layout, TLegacyLayout::R5);
        QVERIFY(p->warnings.first().contains(QStringLiteral("release 5 layout")));
        QCOMPARE(LegacyDataBytes(*p, p->records[0].data[0], QString()), QByteArray("app bytes"));
    }

    // Every slot of a language file, the options' texts and the requisites, in stored order.
    void languageBlocks()
    {
        TLegacyBuilder builder;
        // Slot 0 is language 2 and slot 1 is language 1, for names, requisites, file contents and
        // option texts alike.
        builder.languages = { 2, 1 };
        builder.names = { QStringLiteral("Nom"), QStringLiteral("Name") };
        // The numbers after the UID are major, minor and variant.
        builder.requisites = { { 0x101F7960, 2, 1, 7, { QStringLiteral("S60 fr"), QStringLiteral("S60") } } };
        builder.capabilities = { { 3, 4 }, { 1, 2 } };
        TFixtureRecord file = TFixtureRecord::File(QStringLiteral("!:\\x.rsc"), {});
        file.kind = 1;
        file.contents = { QByteArray("french"), QByteArray("english!") };
        TFixtureRecord options = TFixtureRecord::Kind(2);
        options.options = { { QStringLiteral("b-fr"), QStringLiteral("b") },
            { QStringLiteral("a-fr"), QStringLiteral("a") } };
        builder.records = { file, options };
        const auto p = read(builder.Build());
        // Name() takes the languages wanted; without them, as in the next line, it gives the first
        // stored name, not that of the lowest language number.
        QCOMPARE(p->Name({ 1 }), QStringLiteral("Name"));
        QCOMPARE(p->Name(), QStringLiteral("Nom"));
        QCOMPARE(p->requisites[0].names, (QStringList { QStringLiteral("S60 fr"), QStringLiteral("S60") }));
        QCOMPARE(p->requisites[0].variant, 7u);
        QCOMPARE(p->capabilities.size(), 2);
        QCOMPARE(p->capabilities[1].key, 1);
        const TLegacyRecord &r = p->records[0];
        QCOMPARE(r.data.size(), 2);
        QCOMPARE(LegacyDataBytes(*p, r.data[0], QString()), QByteArray("french"));
        QCOMPARE(LegacyDataBytes(*p, r.data[1], QString()), QByteArray("english!"));
        QCOMPARE(p->records[1].options[1], (QStringList { QStringLiteral("a-fr"), QStringLiteral("a") }));
    }

    // Embedded packages are read with their container; one that cannot be read is listed with a
    // warning and the container still opens.
    void embedded()
    {
        TLegacyBuilder inner = simplePackage();
        inner.uid1 = 0x20007141;
        inner.names = { QStringLiteral("Inner") };
        TLegacyBuilder outer;
        outer.records = { TFixtureRecord::File(QString(), inner.Build(), 2, 0x20007141),
            TFixtureRecord::File(QString(), QByteArray("not a package"), 2, 0x20007142) };
        const auto p = read(outer.Build());
        // Components has one entry per language slot, so an ordinary record's embedded package is
        // at index 0. It is null when the package could not be read, as for record 1 below.
        QVERIFY(p->records[0].components[0]);
        QCOMPARE(p->records[0].components[0]->Name(), QStringLiteral("Inner"));
        QVERIFY(!p->records[1].components[0]);
        QVERIFY(p->warnings.join(u'\n').contains(QStringLiteral("record 1 (language 0) cannot be read")));
        // The list includes the container: outer and Inner make two, and the unreadable one is
        // left out.
        QCOMPARE(LegacyComponents(*p).size(), 2);
    }

    void embeddedUidMismatch()
    {
        TLegacyBuilder inner = simplePackage();
        TLegacyBuilder outer;
        // The inner package keeps its default UID, 0x10008565. A difference from the record's UID
        // brings only a warning, and the package is opened all the same.
        outer.records = { TFixtureRecord::File(QString(), inner.Build(), 2, 0x12345678) };
        const auto p = read(outer.Build());
        QVERIFY(p->records[0].components[0]);
        QVERIFY(p->warnings.join(u'\n').contains(
            QStringLiteral("has the UID 0x10008565, its record names 0x12345678")));
    }

    // Packages nested in packages are opened only so deep.
    void nestingLimit()
    {
        QByteArray bytes = simplePackage().Build();
        // Ten wrappers around the innermost package make eleven levels. Eight are opened, counting
        // the outermost, and the eighth carries the warning.
        for (int level = 0; level < 10; ++level) {
            TLegacyBuilder outer;
            outer.records = { TFixtureRecord::File(QString(), bytes, 2, 0x10008565) };
            bytes = outer.Build();
        }
        const auto p = read(bytes);
        QCOMPARE(LegacyComponents(*p).size(), 8);
        // The list goes from the container inwards, so the last entry is the deepest one opened.
        // It belongs to p and is valid only while p lives.
        const TLegacyPackage *deepest = LegacyComponents(*p).last();
        QVERIFY(deepest->warnings.join(u'\n').contains(QStringLiteral("nested too deeply")));
    }

    // The data checks: what fails one is never handed on as the file.
    void dataChecks_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<qint64>("original");
        QTest::addColumn<QString>("message");
        const QByteArray content(5000, 'a');
        const QByteArray deflated = Deflated(content);
        QTest::newRow("good") << deflated << qint64(5000) << QString();
        // Even a file of no bytes has a stored stream, so an original length of 0 does not mean
        // there is nothing to check.
        QTest::newRow("empty file") << QByteArray::fromHex("789c030000000001") << qint64(0) << QString();
        // The stream has to end exactly where the stored data ends; surplus bytes are damage even
        // if the content came out right.
        QTest::newRow("bytes after the stream") << deflated + "xx" << qint64(5000) << "is damaged";
        // Cuts into the four-byte check at the end, so the content inflates in full and the stream
        // still fails.
        QTest::newRow("stream cut") << deflated.chopped(3) << qint64(5000) << "is damaged";
        QTest::newRow("shorter than its record") << deflated << qint64(5001) << "is damaged";
        QTest::newRow("longer than its record") << deflated << qint64(4999) << "is damaged";
        // Only the lowest bit of the check's last byte differs; content and length are both right.
        QByteArray wrongCheck = deflated;
        wrongCheck[wrongCheck.size() - 1] = char(wrongCheck.back() ^ 1);
        QTest::newRow("wrong Adler-32") << wrongCheck << qint64(5000) << "is damaged";
        // The recorded length is the real one, 11 bytes, so agreeing lengths do not make up for a
        // missing zlib stream.
        QTest::newRow("not zlib") << QByteArray("plain bytes") << qint64(11) << "is damaged";
        // Eight MiB from a few stored bytes, against 10 in the record. The stream must be given up
        // early and not inflated to the end first.
        QTest::newRow("bomb") << Deflated(QByteArray(8 * 1024 * 1024, '\0')) << qint64(10) << "is damaged";
    }
    void dataChecks()
    {
        QFETCH(QByteArray, stored);
        QFETCH(qint64, original);
        QFETCH(QString, message);
        TLegacyBuilder builder = simplePackage();
        // Replaces the bytes the builder would have compressed, and the next line the length it
        // would have recorded, so each row sets the two independently.
        builder.records[0].stored = stored;
        builder.records[0].originalLength = original;
        const auto p = read(builder.Build());
        qint64 received = 0;
        QString error;
        try {
            // Pieces can arrive before a later check fails, so a receiver may treat the content as
            // whole only after the call has returned without throwing.
            ReadLegacyData(*p, p->records[0].data[0], QStringLiteral("x.app"),
                [&](QByteArrayView piece) { received += piece.size(); });
        } catch (const QuillboxError &e) {
            error = e.message();
        }
        if (message.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(received, original);
        } else {
            QCOMPARE(error, QStringLiteral("The data of x.app ") + message);
            // Inflating stops once a stream gives more than its record says.
            QVERIFY(received <= qMax<qint64>(original, 0) + 32 * 1024);
        }
    }

    // Uncompressed packages (NC) keep stored and original lengths equal.
    void uncompressedLengths()
    {
        TLegacyBuilder builder = simplePackage();
        // Bit 8 is NC, so the content is stored as it is.
        builder.options = 1 | 8;
        // The nine stored bytes no longer agree with the recorded length. The package still opens,
        // and the error comes only when the data is asked for.
        builder.records[0].originalLength = 4;
        const auto p = read(builder.Build());
        QVERIFY(!p->records[0].data[0].compressed);
        QVERIFY_THROWS_EXCEPTION(QuillboxError, LegacyDataBytes(*p, p->records[0].data[0], QString()));
    }

    // A stub's data lies beyond the end of the file: listed, not present, not damage.
    void stub()
    {
        TLegacyBuilder builder = simplePackage();
        builder.records[0].dataPointer = 0x7FFFFF00;
        // A null file (type 4) has no data to miss, so it neither adds a warning nor keeps the
        // package from counting as a stub.
        builder.records << TFixtureRecord::File(QStringLiteral("!:\\x.ini"), {}, 4);
        const auto p = read(builder.Build());
        QVERIFY(p->Stub());
        QVERIFY(!p->records[0].data[0].present);
        QVERIFY(p->warnings.isEmpty());
        // Absent data is an error of the same type as damaged data; only the message tells them
        // apart, so the whole text is compared.
        try {
            LegacyDataBytes(*p, p->records[0].data[0], QStringLiteral("x.app"));
            QFAIL("absent data was read");
        } catch (const QuillboxError &e) {
            QCOMPARE(e.message(), QStringLiteral("The data of x.app is not in the package"));
        }
    }

    void detection()
    {
        QVERIFY(IsLegacySis(kWorkedExample));
        // The third UID takes bytes 8 to 11, so 11 bytes are one short of holding it.
        QVERIFY(!IsLegacySis(kWorkedExample.left(11)));
        // Sixteen bytes are enough to hold the UIDs, so this is turned down for its values and not
        // for its length.
        QVERIFY(!IsLegacySis(QByteArray::fromHex("7a1a2010000000000000000000000000")));
    }
};

QTEST_GUILESS_MAIN(TestLegacyReader)
#include "tst_reader.moc"
