// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/extractnames.h"

#include <QtTest>

// Pins the exact strings and positions returned by the functions that turn a target path or
// package name into something usable on the host. Qt Test runs a slot once per row of its `_data`
// partner, and each QFETCH must repeat a column's name and type. The path rows come in two stages:
// SanitisePath is checked alone with its backslashes intact, then its result is fed through
// HostRelativePath. No state is shared between the slots, so a row can be added or run alone.
class TestExtractNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The "!:" prefix disappears, while a real drive letter survives as a prefix: "c:\sys" becomes
    // "c_sys", which keeps it distinct from the "!:" form of the same path.
    void sanitisePath_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("any drive") << "!:\\sys\\bin\\a.exe"
                                   << "sys\\bin\\a.exe";
        QTest::newRow("drive letter") << "c:\\sys\\bin\\a.exe"
                                      << "c_sys\\bin\\a.exe";
        // The underscore depends on the whole stem being lower-case "nul"; the next two rows show
        // that "NUL" and "null" pass unchanged.
        QTest::newRow("nul device name") << "!:\\data\\nul.txt"
                                         << "data\\_nul.txt";
        QTest::newRow("NUL is case-sensitive") << "c:\\data\\NUL.txt"
                                               << "c_data\\NUL.txt";
        QTest::newRow("nul only as stem") << "!:\\data\\null.txt"
                                          << "data\\null.txt";
        QTest::newRow("relative") << "data\\x"
                                  << "data\\x";
    }

    void sanitisePath()
    {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QCOMPARE(SanitisePath(target), expected);
    }

    // Whatever a target says, the host path stays below the folder it is appended to.
    void hostPathStaysInside_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parent components") << "!:\\..\\..\\x"
                                           << "x";
        // Parent components are dropped, not resolved: both ".." vanish and "sys" stays, where
        // resolving them would have consumed "sys".
        QTest::newRow("parent in the middle") << "!:\\sys\\..\\..\\bin\\a.exe"
                                              << "sys/bin/a.exe";
        QTest::newRow("dot components") << "!:\\.\\data\\.\\a"
                                        << "data/a";
        QTest::newRow("leading backslash") << "\\etc\\passwd"
                                           << "etc/passwd";
        QTest::newRow("unix absolute") << "/etc/passwd"
                                       << "etc/passwd";
        QTest::newRow("double separators") << "!:\\a\\\\b//c"
                                           << "a/b/c";
        QTest::newRow("drive prefix") << "z:\\resource\\x.rsc"
                                      << "z_resource/x.rsc";
        // When every component is dropped the result is empty, so a caller appending it gets the
        // folder itself and no file name.
        QTest::newRow("nothing left") << "!:\\..\\."
                                      << "";
        // Only components that are exactly "." or ".." go; "a..b" and "..." are ordinary names.
        QTest::newRow("dots inside names kept") << "!:\\a..b\\...\\c"
                                                << "a..b/.../c";
        // Control characters garble every listing of the folder (ESC sequences, bells, line
        // breaks in names); NUL would end the name.
        QTest::newRow("control characters")
            << QStringLiteral("!:\\da\x1B[2Jta\\a\ab\r\nc\td\x7F\u009B.txt") << "da_[2Jta/a_b__c_d__.txt";
        // The NUL is added as a QChar because converting a plain C string to QString would stop at
        // it.
        QTest::newRow("NUL") << QStringLiteral("!:\\a") + QChar(0) + QStringLiteral("b") << "a_b";
    }

    void hostPathStaysInside()
    {
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QCOMPARE(HostRelativePath(SanitisePath(target)), expected);
    }

    // Positions count from 1, and 0 means nothing invalid was found. In "c:\x:y" the plain check
    // stops at the drive colon, 2, while the target modes skip it and report the second colon, 5.
    void firstInvalidChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("plain");
        QTest::addColumn<int>("asTarget");
        QTest::addColumn<int>("asNullTarget");
        QTest::newRow("clean") << "abc" << 0 << 0 << 0;
        QTest::newRow("drive colon") << "c:\\x" << 2 << 0 << 0;
        QTest::newRow("second colon") << "c:\\x:y" << 2 << 5 << 5;
        // The result follows the search order of the characters, not the leftmost hit: the
        // asterisk at 6 wins over the colon at 2. The last mode accepts the asterisk and so
        // returns 0.
        QTest::newRow("asterisk is searched before colon") << "!:\\x\\*.log" << 6 << 6 << 0;
        QTest::newRow("slash before colon in order") << "a:b/c" << 4 << 4 << 4;
        QTest::newRow("pipe") << "a|b" << 2 << 2 << 2;
    }

    void firstInvalidChar()
    {
        QFETCH(QString, text);
        QFETCH(int, plain);
        QFETCH(int, asTarget);
        QFETCH(int, asNullTarget);
        QCOMPARE(FirstInvalidChar(text), plain);
        QCOMPARE(FirstInvalidChar(text, 1), asTarget);
        QCOMPARE(FirstInvalidChar(text, 8), asNullTarget);
    }

    void cleanFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks") << "My Game 2"
                                << "My_Game_2";
        // Invalid characters are removed without a replacement, unlike blanks, which become
        // underscores.
        QTest::newRow("invalid characters") << "a/b*c?d:e\"f<g>h|i"
                                            << "abcdefghi";
        QTest::newRow("unicode kept") << QString::fromUtf8("Игра") << QString::fromUtf8("Игра");
    }

    void cleanFileName()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CleanFileName(text), expected);
    }

    // The result is always one non-empty component here: separators and control characters each
    // turn into an underscore, and ".", ".." and the empty name gain a leading one. Dots within a
    // longer name stay, as in "a_.._b".
    void safeComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parent") << ".."
                                << "_..";
        QTest::newRow("this") << "."
                              << "_.";
        QTest::newRow("empty") << ""
                               << "_";
        QTest::newRow("backslash") << "a\\..\\b"
                                   << "a_.._b";
        QTest::newRow("ordinary") << "Game (SP)"
                                  << "Game_(SP)";
        QTest::newRow("control characters") << QStringLiteral("Game\x1B]0;owned\a\r\n") << "Game_]0;owned___";
    }

    void safeComponent()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(SafeComponent(name), expected);
    }
};

QTEST_GUILESS_MAIN(TestExtractNames)
#include "tst_extractnames.moc"
