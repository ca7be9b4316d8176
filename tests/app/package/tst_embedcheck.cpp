// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/embedcheck.h"
#include "base/checksum.h"
#include "componentfixture.h"
#include "pkg/generator.h"
#include "sis/condition.h"
#include "sis/info.h"
#include "sis/installblock.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Lays out a 16-byte header: three little-endian UIDs at offsets 0, 4 and 8, then their checksum
// at 12. The delta is added before the cut to 32 bits, so a delta of 1 gives a header wrong in its
// checksum alone.
QByteArray Header(quint32 uid1, quint32 uid2, quint32 uid3, qint64 checksumDelta = 0)
{
    QByteArray bytes(16, '\0');
    qToLittleEndian<quint32>(uid1, bytes.data());
    qToLittleEndian<quint32>(uid2, bytes.data() + 4);
    qToLittleEndian<quint32>(uid3, bytes.data() + 8);
    qToLittleEndian<quint32>(quint32(UidChecksum(uid1, uid2, uid3) + checksumDelta), bytes.data() + 12);
    return bytes;
}

} // namespace

// Checks what embedding a package relies on: the header read from a file on disk, the choice
// whether to offer a "not installed" condition, and the IF block that condition adds. The header
// rows are written as files into m_folder, which is shared by the slots and removed with the test
// object.
class TestEmbedCheck : public QObject
{
    Q_OBJECT
    QTemporaryDir m_folder;

private Q_SLOTS:
    // To pass, a file needs the expected first UID, a second UID of 0 and a matching checksum. A
    // file that fails must report a third UID of 0, whatever its bytes hold.
    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<quint32>("uid3");
        QTest::newRow("package") << Header(kSisUid1, 0, 0xE1234567) + "rest" << true << 0xE1234567u;
        // Sixteen bytes are enough; nothing has to follow the header.
        QTest::newRow("header only") << Header(kSisUid1, 0, 0x20001234) << true << 0x20001234u;
        QTest::newRow("checksum off by one") << Header(kSisUid1, 0, 0xE1234567, 1) << false << 0u;
        // The checksum is computed over the changed UID and still matches, so only the rule on the
        // second UID can refuse this row.
        QTest::newRow("uid2 set") << Header(kSisUid1, 1, 0xE1234567) << false << 0u;
        QTest::newRow("other uid1") << Header(0x10000419, 0, 0xE1234567) << false << 0u;
        // A stub starts with the controller's field type, not a header.
        QTest::newRow("stub") << QByteArray::fromHex("0d000000") + QByteArray(20, '\1') << false << 0u;
        // The cut falls inside the second UID, so the correct first one alone must not pass.
        QTest::newRow("short") << Header(kSisUid1, 0, 0).left(6) << false << 0u;
        QTest::newRow("empty") << QByteArray() << false << 0u;
    }
    void header()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, passes);
        QFETCH(quint32, uid3);
        // Each row gets a file named after it, so no row reads the bytes of another.
        const QString path = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".sis");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const TPackageFileCheck check = CheckPackageFileHeader(path);
        // Existing and passing are separate answers: even the empty file exists.
        QVERIFY(check.Exists);
        QCOMPARE(check.Passes, passes);
        QCOMPARE(check.Uid3, uid3);
    }
    void missingFile()
    {
        const TPackageFileCheck check = CheckPackageFileHeader(m_folder.filePath(QStringLiteral("none.sis")));
        QVERIFY(!check.Exists);
        QVERIFY(!check.Passes);
    }

    // Neither the UID nor the type decides alone: A00000EB is refused as a patch but offered as an
    // application, and a patch with another UID is offered.
    void conditionOffered_data()
    {
        QTest::addColumn<quint8>("type");
        QTest::addColumn<quint32>("uid3");
        QTest::addColumn<bool>("offered");
        QTest::newRow("application") << InstallType::SA << 0xE1234567u << true;
        QTest::newRow("partial upgrade") << InstallType::PU << 0xE1234567u << false;
        QTest::newRow("patch") << InstallType::SP << 0xE1234567u << true;
        QTest::newRow("patch of A00000EB") << InstallType::SP << 0xA00000EBu << false;
        QTest::newRow("application A00000EB") << InstallType::SA << 0xA00000EBu << true;
    }
    void conditionOffered()
    {
        QFETCH(quint8, type);
        QFETCH(quint32, uid3);
        QFETCH(bool, offered);
        QCOMPARE(NotInstalledConditionOffered(type, uid3), offered);
    }

    // The condition is a new IF at the end of the block, written as the PKG condition.
    void condition()
    {
        ComponentFixture fixture;
        TSISInstallBlock &root = fixture.top().InstallBlock;
        // Taken before the call, the count is also the index of the new IF: the fixture's root
        // block has 2, so the new one is number 2.
        const int ifs = root.Ifs.Count();
        TSISInstallBlock &inner = AddNotInstalledCondition(root, 0xE7654321);
        QCOMPARE(root.Ifs.Count(), ifs + 1);
        // Compares addresses: the returned block must be the one inside the new IF and not a copy,
        // so that what a caller adds to it lands in the package.
        QCOMPARE(&root.Ifs.If(ifs).InstallBlock, &inner);
        // Lowered first, so the case of the keywords and hex digits is not part of the check.
        QCOMPARE(ConditionText(root.Ifs.If(ifs).Expression).toLower(),
            QStringLiteral("not (package(0xe7654321))"));
    }
};

QTEST_GUILESS_MAIN(TestEmbedCheck)
#include "tst_embedcheck.moc"
