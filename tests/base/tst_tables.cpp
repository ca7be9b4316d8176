// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "base/tables.h"

#include <QtTest>

class TestTables : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tablesAreComplete()
    {
        // These counts are pinned, so adding or removing a table row fails here until the number
        // is changed as well.
        QCOMPARE(DeviceTable().size(), 132);
        QCOMPARE(CapabilityNames().size(), 20);
        QCOMPARE(InstallTypeNames().size(), 6);
        QCOMPARE(VariablesTable().size(), 52);
    }

    void deviceName_data()
    {
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<QString>("name");
        QTest::newRow("first row") << 0x101F7961u << QStringLiteral("S60 3rd Edition devices");
        QTest::newRow("last row") << 0x1027400Du << QStringLiteral("Motorola MOTORIZR Z8");
        QTest::newRow("upper-case hex key") << 0x2000DA5Au << QStringLiteral("Nokia 5320");
        // A null and an empty QString compare equal, so either satisfies this row.
        QTest::newRow("absent") << 0x12345678u << QString();
    }

    void deviceName()
    {
        QFETCH(quint32, uid);
        QFETCH(QString, name);
        QCOMPARE(DeviceName(uid), name);
    }

    void languageIdFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("id");
        QTest::newRow("code, lower case") << QStringLiteral("fr") << true << 2u;
        QTest::newRow("decimal") << QStringLiteral("12") << true << 12u;
        QTest::newRow("unknown") << QStringLiteral("xx") << false << 0u;
        QTest::newRow("empty") << QString() << false << 0u;
        // When several rows share a code, the earliest one decides, here number 54.
        QTest::newRow("shared code gives the first") << QStringLiteral("EL") << true << 54u;
        QTest::newRow("comment line never matches") << QStringLiteral("Test") << false << 0u;
    }

    void languageIdFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(quint32, id);
        // Starts as the opposite of the expected flag, so a lookup that never writes it fails the
        // next comparison.
        bool gotOk = !ok;
        const quint32 got = LanguageIdFromText(text, &gotOk);
        QCOMPARE(gotOk, ok);
        // The number is checked only on success; the 0 in the failing rows is just a filler.
        if (ok)
            QCOMPARE(got, id);
    }

    void languageCodeAndName()
    {
        QCOMPARE(LanguageCode(326), QStringLiteral("MA"));
        QCOMPARE(LanguageCode(0), QString()); // a comment row
        QCOMPARE(LanguageCode(86), QString());
        SetLanguageNames({ { 1, QStringLiteral("English") } });
        QCOMPARE(LanguageName(1), QStringLiteral("English"));
        // Number 2 is missing from the names just set, so its decimal text is the fallback.
        QCOMPARE(LanguageName(2), QStringLiteral("2"));
    }

    void variables()
    {
        QCOMPARE(VariableName(4096), QStringLiteral("Language"));
        QCOMPARE(VariableName(12), QString()); // a gap in the numbers
        quint32 number = 0;
        QVERIFY(VariableNumber(QStringLiteral("remoteinstall"), &number));
        QCOMPARE(number, 4097u);
        // Number 0 is a valid result, so only the returned bool can tell a hit from a miss.
        QVERIFY(VariableNumber(QStringLiteral("Manufacturer"), &number));
        QCOMPARE(number, 0u);
        QVERIFY(!VariableNumber(QStringLiteral("Nothing"), &number));
    }

    void capabilitiesText_data()
    {
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0u << QStringLiteral("None");
        // 0x000C0000 sets bits 18 and 19, and the names come out in rising bit order.
        QTest::newRow("two high bits") << 0x000C0000u << QStringLiteral("SurroundingsDD, UserEnvironment");
        QTest::newRow("bits above 19 ignored") << 0x00100001u << QStringLiteral("TCB");
    }

    void capabilitiesText()
    {
        QFETCH(quint32, mask);
        QFETCH(QString, text);
        QCOMPARE(CapabilitiesText(mask), text);
    }

    void joinPath_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << QStringList { "/opt/q", "Depot", "Languages" }
                               << QStringLiteral("/opt/q/Depot/Languages/");
        QTest::newRow("separators kept once")
            << QStringList { "/opt/q/", "/Depot/" } << QStringLiteral("/opt/q/Depot/");
        QTest::newRow("empty parts skipped") << QStringList { "/a", "", "b" } << QStringLiteral("/a/b/");
    }

    void joinPath()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, joined);
        QString result;
        // JoinPath is given a braced list, whose length is fixed in the source, so each size is
        // spelled out. A data row must have two or three parts.
        if (parts.size() == 2)
            result = JoinPath({ parts[0], parts[1] });
        else
            result = JoinPath({ parts[0], parts[1], parts[2] });
        QCOMPARE(result, joined);
    }

    void keyValueParsing()
    {
        const QString text = QStringLiteral("\uFEFF;c=x\r\na=1\nb=2=3\r\n");
        // Passes the UTF-16 code units as raw bytes, two per unit, in the byte order of the host.
        QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        const QList<TableEntry> entries = ParseKeyValueTable(bytes);
        // The comment line counts as an entry, but the final line break adds none: c, a and b make
        // three.
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries[0].comment);
        QCOMPARE(entries[2].key, QStringLiteral("b"));
        // Only the first equals sign separates key from value.
        QCOMPARE(entries[2].value, QStringLiteral("2=3"));
    }
};

QTEST_GUILESS_MAIN(TestTables)
#include "tst_tables.moc"
