// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Texts from packages on a terminal: control characters are shown, not obeyed, and a message's
// own line breaks cannot start what looks like a message of its own.

#include "base/terminaltext.h"

#include <QtTest>

class TestTerminalText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void terminalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("!:\\sys\\bin\\app.exe")
                               << QStringLiteral("!:\\sys\\bin\\app.exe");
        QTest::newRow("escape sequence") << QStringLiteral("a\x1B[2Jb") << QStringLiteral("a\\x1B[2Jb");
        QTest::newRow("title and bell")
            << QStringLiteral("\x1B]0;owned\a") << QStringLiteral("\\x1B]0;owned\\x07");
        QTest::newRow("line breaks and tab")
            << QStringLiteral("a\r\nb\tc") << QStringLiteral("a\\x0D\\x0Ab\\x09c");
        QTest::newRow("DEL and C1") << QStringLiteral("a\x7F\u009B1m") << QStringLiteral("a\\x7F\\x9B1m");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                             << QStringLiteral("a\\x00b");
        QTest::newRow("letters of any script")
            << QString::fromUtf8("Игра 游戏 ü") << QString::fromUtf8("Игра 游戏 ü");
    }

    void terminalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TerminalText(text), shown);
    }

    void terminalMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << QStringLiteral("The data of a\x1B[8m is damaged")
                                  << QStringLiteral("The data of a\\x1B[8m is damaged");
        QTest::newRow("folder on a line of its own")
            << QStringLiteral("Error occured during creation of folder \r\n/out/x")
            << QStringLiteral("Error occured during creation of folder \n  /out/x");
        QTest::newRow("a line break in a name is indented")
            << QStringLiteral("The data of a\nquillbox: b.sis: fine is damaged")
            << QStringLiteral("The data of a\n  quillbox: b.sis: fine is damaged");
        QTest::newRow("a lone CR is shown")
            << QStringLiteral("hidden\rshown") << QStringLiteral("hidden\\x0Dshown");
    }

    void terminalMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TerminalMessage(message), shown);
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminaltext.moc"
