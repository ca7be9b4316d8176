// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The shared corpus of real files and the shared reference data lie beside the checkout
// (../shared/corpus, ../shared/data) and are no part of the repository. A test that reads the
// corpus starts with REQUIRE_CORPUS() (the data: REQUIRE_SHARED("data")): in a clone without it
// the test skips, naming the missing folder; under CI (CI=true) the folder must be there, so a
// missing one fails instead of being skipped unseen. Such a test file ends with CORPUS_TEST_MAIN
// or CORPUS_TEST_GUILESS_MAIN instead of Qt's, so that CTest reports a run that skipped for want
// of them as skipped.

#include "testpaths.h"

#include <QTest>

// The exit status of a run that skipped for want of a shared folder and failed nothing (CTest's
// SKIP_RETURN_CODE). Above 127, so that no count of failures, which Qt Test caps there, is taken
// for it.
inline constexpr int kCorpusSkipStatus = 200;

// Whether ../shared/<name> is there.
bool SharedPresent(const QString &name);
bool CorpusPresent();
// True under CI, where a missing shared folder is a failure.
bool SharedRequired();
// "/path/to/shared/<name> is missing".
QString MissingSharedMessage(const QString &name);
// Remembers that a test skipped for want of a shared folder, for CorpusTestStatus.
void NoteSharedSkip();
// Qt Test's status, or kCorpusSkipStatus when the run failed nothing but skipped for a missing
// shared folder.
int CorpusTestStatus(int failures);

#define REQUIRE_SHARED(name)                                                                                 \
    do {                                                                                                     \
        if (!SharedPresent(QStringLiteral(name))) {                                                          \
            if (SharedRequired())                                                                            \
                QFAIL(qPrintable(                                                                            \
                    MissingSharedMessage(QStringLiteral(name)) + QStringLiteral(" (CI needs it)")));         \
            NoteSharedSkip();                                                                                \
            QSKIP(qPrintable(MissingSharedMessage(QStringLiteral(name))));                                   \
        }                                                                                                    \
    } while (false)
#define REQUIRE_CORPUS() REQUIRE_SHARED("corpus")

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
