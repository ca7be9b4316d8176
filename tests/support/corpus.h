// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The shared corpus of real files lies beside the checkout (../shared/corpus) and is no part of
// the repository. A test that reads it starts with REQUIRE_CORPUS(): in a clone without the
// corpus it skips, naming the missing folder; under CI (CI=true) the corpus must be there, so a
// missing one fails instead of being skipped unseen. Such a test file ends with CORPUS_TEST_MAIN
// or CORPUS_TEST_GUILESS_MAIN instead of Qt's, so that CTest reports a run that skipped for want
// of the corpus as skipped.

#include "testpaths.h"

#include <QTest>

// The exit status of a run that skipped for want of the corpus and failed nothing (CTest's
// SKIP_RETURN_CODE). Above 127, so that no count of failures, which Qt Test caps there, is taken
// for it.
inline constexpr int kCorpusSkipStatus = 200;

bool CorpusPresent();
// True under CI, where a missing corpus is a failure.
bool CorpusRequired();
// "the shared corpus of real files is missing: /path/to/shared/corpus".
QString MissingCorpusMessage();
// Remembers that a test skipped for want of the corpus, for CorpusTestStatus.
void NoteCorpusSkip();
// Qt Test's status, or kCorpusSkipStatus when the run failed nothing but skipped for the corpus.
int CorpusTestStatus(int failures);

#define REQUIRE_CORPUS()                                                                                     \
    do {                                                                                                     \
        if (!CorpusPresent()) {                                                                              \
            if (CorpusRequired())                                                                            \
                QFAIL(qPrintable(MissingCorpusMessage() + QStringLiteral(" (CI needs it)")));                \
            NoteCorpusSkip();                                                                                \
            QSKIP(qPrintable(MissingCorpusMessage()));                                                       \
        }                                                                                                    \
    } while (false)

// The application class QTEST_MAIN would make for this test.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define CORPUS_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define CORPUS_TEST_APPLICATION QGuiApplication
#else
#define CORPUS_TEST_APPLICATION QCoreApplication
#endif

// QTEST_MAIN and QTEST_GUILESS_MAIN, returning CorpusTestStatus.
#define CORPUS_TEST_MAIN_WITH(TestObject, Application)                                                       \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        Application app(argc, argv);                                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject test;                                                                                     \
        return CorpusTestStatus(QTest::qExec(&test, argc, argv));                                            \
    }
#define CORPUS_TEST_MAIN(TestObject) CORPUS_TEST_MAIN_WITH(TestObject, CORPUS_TEST_APPLICATION)
#define CORPUS_TEST_GUILESS_MAIN(TestObject) CORPUS_TEST_MAIN_WITH(TestObject, QCoreApplication)
