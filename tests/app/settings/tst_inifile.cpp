// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/inifile.h"

#include <QtTest>

class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setValue_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("replaced in place, spelling of the file kept")
            << "[A]\nKey=1\nOther=2"
            << "a"
            << "KEY" << QStringList { "[A]", "Key=9", "Other=2" };
        QTest::newRow("new key after the section's last line")
            << "[A]\nx=1\n\n[B]\ny=2"
            << "A"
            << "z" << QStringList { "[A]", "x=1", "z=9", "", "[B]", "y=2" };
        QTest::newRow("missing section appended")
            << "[RecentFiles]"
            << "Settings"
            << "k" << QStringList { "[RecentFiles]", "[Settings]", "k=9" };
        QTest::newRow("empty file") << ""
                                    << "S"
                                    << "k" << QStringList { "[S]", "k=9" };
        QTest::newRow("first of duplicate keys") << "[A]\nk=1\nk=2"
                                                 << "A"
                                                 << "k" << QStringList { "[A]", "k=9", "k=2" };
        QTest::newRow("comment lines are not keys") << "[A]\n;k=1"
                                                    << "A"
                                                    << "k" << QStringList { "[A]", ";k=1", "k=9" };
    }

    void setValue()
    {
        QFETCH(QString, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QStringList, after);
        TIniFile ini;
        ini.LoadText(before);
        ini.SetValue(section, key, QStringLiteral("9"));
        QCOMPARE(ini.Lines(), after);
        QCOMPARE(ini.Value(section, key, {}), QStringLiteral("9"));
    }

    void values()
    {
        TIniFile ini;
        ini.LoadText(QStringLiteral("[Settings]\r\n  Spaced  =  value  \r\nQuoted=\" a \"\r\nLong=")
            + QString(5000, 'v') + QStringLiteral("\r\n[Next]\r\nk=other"));
        QCOMPARE(
            ini.Value(QStringLiteral("SETTINGS"), QStringLiteral("spaced"), {}), QStringLiteral("value"));
        QCOMPARE(ini.Value(QStringLiteral("Settings"), QStringLiteral("Quoted"), {}), QStringLiteral(" a "));
        QCOMPARE(ini.Value(QStringLiteral("Settings"), QStringLiteral("Long"), {}).size(),
            TIniFile::kMaxValueLength);
        QVERIFY(!ini.Value(QStringLiteral("Settings"), QStringLiteral("k")).has_value());
        QVERIFY(!ini.Value(QStringLiteral("Missing"), QStringLiteral("k")).has_value());
    }

    void sectionLinesStopAtTheLimit()
    {
        QString text = QStringLiteral("[Big]\n");
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("%1=%2\n").arg(i, 4, 10, QLatin1Char('0')).arg(QString(10, 'x'));
        TIniFile ini;
        ini.LoadText(text);
        const QStringList lines = ini.SectionLines(QStringLiteral("big"));
        qsizetype used = 0;
        for (const QString &line : lines)
            used += line.size() + 1;
        QVERIFY(used < TIniFile::kMaxSectionLength);
        QVERIFY(used > TIniFile::kMaxSectionLength - 20);
        QCOMPARE(lines.first(), QStringLiteral("0000=xxxxxxxxxx"));
    }

    void eraseSection()
    {
        TIniFile ini;
        ini.LoadText(QStringLiteral("[A]\na=1\n[RecentFiles]\n0=x\n1=y\n[B]\nb=2"));
        ini.EraseSection(QStringLiteral("recentfiles"));
        QCOMPARE(ini.Lines(), QStringList({ "[A]", "a=1", "[B]", "b=2" }));
        ini.EraseSection(QStringLiteral("missing"));
        QCOMPARE(ini.Lines().size(), 4);
    }

    void bytesAreUtf16WithCrLf()
    {
        TIniFile ini;
        ini.LoadText(QStringLiteral("[A]\na=\u00E9"));
        QCOMPARE(ini.ToBytes(), QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0a\0=\0\xE9\0\r\0\n\0", 22));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
