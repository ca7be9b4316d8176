// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The progress line of long work on a terminal: drawn in place, put aside for the lines printed
// meanwhile and put back after them, gone at the end; nothing of it when there is no terminal.

#include "app/cli/terminalprogress.h"

#include <QtTest>

namespace {

const QString kErase = QStringLiteral("\r\x1b[K");

} // namespace

class TestTerminalProgress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesGoAboveTheProgress()
    {
        QString text;
        {
            QTextStream err(&text);
            TTerminalProgress progress(err, true);
            progress.Show("Extracting 1 of 3 files");
            progress.Print("quillbox: a.sis: damaged\n");
            progress.Show("Extracting 3 of 3 files");
        }
        // The first line is drawn at once; the message replaces it whole and it comes back after;
        // the last state may or may not have been drawn, but the line is gone at the end.
        QVERIFY2(text.startsWith(kErase + "Extracting 1 of 3 files" + kErase + "quillbox: a.sis: damaged\n"
                     + kErase + "Extracting "),
            qPrintable(text));
        QVERIFY(text.endsWith(kErase));
        QCOMPARE(text.count("damaged"), 1);
    }

    void nothingButTheLinesWithoutATerminal()
    {
        QString text;
        {
            QTextStream err(&text);
            TTerminalProgress progress(err, false);
            progress.Show("Extracting 1 of 3 files");
            progress.Print("quillbox: a.sis: damaged\n");
            progress.Show("Extracting 2 of 3 files");
        }
        QCOMPARE(text, QStringLiteral("quillbox: a.sis: damaged\n"));
    }

    void counts_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("expected");
        QTest::newRow("small") << qint64(3) << qint64(7) << "3 of 7 files";
        QTest::newRow("grouped in thousands") << qint64(1234) << qint64(20000) << "1,234 of 20,000 files";
    }
    void counts()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(QString, expected);
        QCOMPARE(CountOfText(done, total, "files"), expected);
    }
};

QTEST_GUILESS_MAIN(TestTerminalProgress)
#include "tst_terminalprogress.moc"
