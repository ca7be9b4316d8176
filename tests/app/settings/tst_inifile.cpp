// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/settings/inifile.h"

#include <QtTest>

// Feeds ini text or raw bytes to a TIniFile, changes or queries it, and compares either the
// resulting lines or the exact bytes written. The tests with a _data partner run once per row of
// it; the others build their input themselves.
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
        // Section and key are found whatever their case, but the line keeps the file's own "Key"
        // and only the value changes.
        QTest::newRow("replaced in place, spelling of the file kept")
            << "[A]\nKey=1\nOther=2"
            << "a"
            << "KEY" << QStringList { "[A]", "Key=9", "Other=2" };
        // The new line goes in before the blank line, so the gap that separates the sections stays
        // where it was.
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
        // Only the first k changes. Reading takes the first one too, so the value just set is the
        // one found again.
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
        // Reads back with the caller's spelling, which differs from the file's in the first row.
        QCOMPARE(ini.Value(section, key, {}), QStringLiteral("9"));
    }

    void values()
    {
        TIniFile ini;
        // One text for several rules: blanks around key and value are dropped, quotes are removed
        // but keep the blanks inside them, and the 5000 characters of Long exceed what a value may
        // return.
        ini.LoadText(QStringLiteral("[Settings]\r\n  Spaced  =  value  \r\nQuoted=\" a \"\r\nLong=")
            + QString(5000, 'v') + QStringLiteral("\r\n[Next]\r\nk=other"));
        QCOMPARE(
            ini.Value(QStringLiteral("SETTINGS"), QStringLiteral("spaced"), {}), QStringLiteral("value"));
        QCOMPARE(ini.Value(QStringLiteral("Settings"), QStringLiteral("Quoted"), {}), QStringLiteral(" a "));
        QCOMPARE(ini.Value(QStringLiteral("Settings"), QStringLiteral("Long"), {}).size(),
            TIniFile::kMaxValueLength);
        // The key k does exist, but under [Next]; a search that ran past the end of its section
        // would find it. Without a third argument, Value returns an optional, which tells a
        // missing key from an empty value.
        QVERIFY(!ini.Value(QStringLiteral("Settings"), QStringLiteral("k")).has_value());
        QVERIFY(!ini.Value(QStringLiteral("Missing"), QStringLiteral("k")).has_value());
    }

    void sectionLinesStopAtTheLimit()
    {
        QString text = QStringLiteral("[Big]\n");
        // Each line has 4 digits, "=" and 10 x, 15 characters, and counts as 16 with its
        // terminator, so the section comes to 32000.
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("%1=%2\n").arg(i, 4, 10, QLatin1Char('0')).arg(QString(10, 'x'));
        TIniFile ini;
        ini.LoadText(text);
        const QStringList lines = ini.SectionLines(QStringLiteral("big"));
        qsizetype used = 0;
        for (const QString &line : lines)
            used += line.size() + 1;
        QVERIFY(used < TIniFile::kMaxSectionLength);
        // The slack of 20 is a little more than one line's 16: reading may stop only when the next
        // line no longer fits, not earlier.
        QVERIFY(used > TIniFile::kMaxSectionLength - 20);
        // The start of the section is kept and the end is cut.
        QCOMPARE(lines.first(), QStringLiteral("0000=xxxxxxxxxx"));
    }

    void eraseSection()
    {
        TIniFile ini;
        ini.LoadText(QStringLiteral("[A]\na=1\n[RecentFiles]\n0=x\n1=y\n[B]\nb=2"));
        // Takes the header and its keys up to the next header, and leaves the sections on both
        // sides alone.
        ini.EraseSection(QStringLiteral("recentfiles"));
        QCOMPARE(ini.Lines(), QStringList({ "[A]", "a=1", "[B]", "b=2" }));
        // Erasing a section that is not there changes nothing.
        ini.EraseSection(QStringLiteral("missing"));
        QCOMPARE(ini.Lines().size(), 4);
    }

    // The byte-order mark decides the encoding, none meaning UTF-8 (Latin-1 when the bytes are no
    // UTF-8); a file is written back in its encoding and with its line ends, whatever it holds.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value"); // of [A] a
        QTest::addColumn<QByteArray>("written"); // after setting [A] b=\u00E9
        QTest::newRow("UTF-8 with LF")
            << QByteArray("[A]\na=\xC3\xA9\n") << "\u00E9" << QByteArray("[A]\na=\xC3\xA9\nb=\xC3\xA9\n");
        QTest::newRow("UTF-8 with CR LF")
            << QByteArray("[A]\r\na=x\r\n") << "x" << QByteArray("[A]\r\na=x\r\nb=\xC3\xA9\r\n");
        // The text has no line end at its close. Adding b ends the a line first, and the written
        // file closes with a line end.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBF[A]\na=x") << "x" << QByteArray("\xEF\xBB\xBF[A]\na=x\nb=\xC3\xA9\n");
        // The lengths are given because UTF-16 text is full of zero bytes, where QByteArray would
        // otherwise stop. Here 18 is the 2 bytes of the mark and 8 characters of 2 bytes; the 7
        // characters added make 32.
        QTest::newRow("UTF-16 little endian")
            << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0a\0=\0\xE9\0", 18) << "\u00E9"
            << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0a\0=\0\xE9\0\r\0\n\0b\0=\0\xE9\0\r\0\n\0", 32);
        QTest::newRow("UTF-16 big endian") << QByteArray("\xFE\xFF\0[\0A\0]\0\n\0a\0=\0x",
            16) << "x" << QByteArray("\xFE\xFF\0[\0A\0]\0\n\0a\0=\0x\0\n\0b\0=\0\xE9\0\n", 26);
        // The byte E9 followed by a line feed is not valid UTF-8, so the file is read as Latin-1
        // and the new value is written as the single byte E9 too.
        QTest::newRow("Latin-1 stays the bytes it was")
            << QByteArray("[A]\na=\xE9\n") << "\u00E9" << QByteArray("[A]\na=\xE9\nb=\xE9\n");
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        TIniFile ini;
        ini.LoadBytes(bytes);
        QCOMPARE(ini.Value(QStringLiteral("A"), QStringLiteral("a"), {}), value);
        ini.SetValue(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("\u00E9"));
        QCOMPARE(ini.ToBytes(), written);
    }

    // A value Latin-1 cannot hold turns a Latin-1 file into UTF-8 rather than lose it.
    void latin1TakesWhatItCannotHoldAsUtf8()
    {
        TIniFile ini;
        ini.LoadBytes(QByteArray("[A]\na=\xE9\n"));
        // U+0416 lies beyond U+00FF, the last character Latin-1 has.
        ini.SetValue(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("\u0416"));
        TIniFile again;
        again.LoadBytes(ini.ToBytes());
        // The old value must be converted along with the new one; left as its single byte, it
        // would make the file invalid UTF-8.
        QCOMPARE(again.Value(QStringLiteral("A"), QStringLiteral("a"), {}), QStringLiteral("\u00E9"));
        QCOMPARE(again.Value(QStringLiteral("A"), QStringLiteral("b"), {}), QStringLiteral("\u0416"));
    }

    void aNewFileIsUtf8()
    {
        TIniFile ini;
        // Nothing is loaded first, so this shows the defaults: UTF-8 without a mark, and LF line
        // ends.
        ini.SetValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("\u00E9"));
        QCOMPARE(ini.ToBytes(), QByteArray("[A]\nk=\xC3\xA9\n"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
