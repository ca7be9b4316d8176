// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// Texts the window composes in code, in the shipped UI languages: counts of files with the noun
// in the form the number takes and the number written as the language writes it, and the file
// filter bar's placeholder, sort choices and count made again when the language changes live.

#include "app/settings/localization.h"
#include "support/screenshot.h"
#include "ui/main/filefilter.h"
#include "ui/main/progress.h"
#include "ui/widgets/uidedit.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

QString shippedLanguages()
{
    return qEnvironmentVariable("QUILLBOX_PROGRAM_DIR") + QStringLiteral("/Depot/Languages/");
}

void selectLanguage(quint16 id, const QList<QObject *> &roots = {})
{
    TUILanguage *language = LanguageCollection().FindLanguage(id);
    QVERIFY2(language, qPrintable(QStringLiteral("language %1 is not shipped").arg(id)));
    SelectUILanguage(*language, roots);
}

} // namespace

class TestWindowTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        LanguageCollection().ScanLanguages(shippedLanguages());
        QCOMPARE(LanguageCollection().Items().size(), size_t(7));
    }

    void cleanup() { selectLanguage(kFallbackLanguageId); }

    void fileCounts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 0") << 2057 << qint64(0) << QStringLiteral("0 files");
        QTest::newRow("en 1") << 2057 << qint64(1) << QStringLiteral("1 file");
        QTest::newRow("en 20001") << 2057 << qint64(20001) << QStringLiteral("20,001 files");
        QTest::newRow("de 1") << 1031 << qint64(1) << QStringLiteral("1 Datei");
        QTest::newRow("de 20001") << 1031 << qint64(20001) << QStringLiteral("20.001 Dateien");
        // Russian: one for 1, 21, 101 but not 11; a form of its own for 2-4, 22-24 but not 12-14.
        QTest::newRow("ru 1") << 1049 << qint64(1) << QStringLiteral("1 файл");
        QTest::newRow("ru 2") << 1049 << qint64(2) << QStringLiteral("2 файла");
        QTest::newRow("ru 5") << 1049 << qint64(5) << QStringLiteral("5 файлов");
        QTest::newRow("ru 11") << 1049 << qint64(11) << QStringLiteral("11 файлов");
        QTest::newRow("ru 12") << 1049 << qint64(12) << QStringLiteral("12 файлов");
        QTest::newRow("ru 21") << 1049 << qint64(21) << QStringLiteral("21 файл");
        QTest::newRow("ru 24") << 1049 << qint64(24) << QStringLiteral("24 файла");
        QTest::newRow("ru 111") << 1049 << qint64(111) << QStringLiteral("111 файлов");
        QTest::newRow("pt-BR 0") << 1046 << qint64(0) << QStringLiteral("0 arquivo");
        QTest::newRow("pt-BR 2") << 1046 << qint64(2) << QStringLiteral("2 arquivos");
        QTest::newRow("fi 1") << 1035 << qint64(1) << QStringLiteral("1 tiedosto");
        QTest::newRow("fi 3") << 1035 << qint64(3) << QStringLiteral("3 tiedostoa");
        QTest::newRow("es 0") << 3082 << qint64(0) << QStringLiteral("0 archivos");
    }

    void fileCounts()
    {
        QFETCH(int, language);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        selectLanguage(quint16(language));
        QCOMPARE(FileCountText(count), text);
    }

    // The bar made while English was current follows a switch to German and back, as the
    // Language menu switches it.
    void filterBarFollowsTheLanguage()
    {
        TFileFilterBar bar;
        bar.resize(700, bar.sizeHint().height());
        bar.ShowCount(1, 6);
        auto *order = bar.findChild<QComboBox *>(QStringLiteral("FileOrderBox"));
        auto *count = bar.findChild<QLabel *>(QStringLiteral("FileCountText"));
        QVERIFY(order && count);
        QCOMPARE(order->itemText(1), QStringLiteral("Target A-Z"));
        QCOMPARE(count->text(), QStringLiteral("1 of 6 files"));
        QVERIFY(bar.FilterEdit()->placeholderText().startsWith(QStringLiteral("Filter by target (")));

        selectLanguage(1031, { &bar });
        QCOMPARE(order->count(), 6);
        QCOMPARE(order->itemText(0), QStringLiteral("Reihenfolge im Paket"));
        QCOMPARE(order->itemText(5), QStringLiteral("Aktion"));
        QCOMPARE(count->text(), QStringLiteral("1 von 6 Dateien"));
        QVERIFY(bar.FilterEdit()->placeholderText().startsWith(QStringLiteral("Nach Ziel filtern (")));
        bar.show();
        SaveScreenshot(&bar, QStringLiteral("language-de-filter"));

        // A choice made stays chosen through a switch.
        bar.SetOrder(TFileOrder::SizeDescending);
        selectLanguage(kFallbackLanguageId, { &bar });
        QCOMPARE(bar.Order(), TFileOrder::SizeDescending);
        QCOMPARE(order->currentText(), QStringLiteral("Size, largest first"));
        QCOMPARE(count->text(), QStringLiteral("1 of 6 files"));
    }

    // The UID field's own menu speaks Qt's words for a line edit's menu, in the language.
    void uidMenuTakesQtsTranslation()
    {
        if (!QFile::exists(
                QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
            QSKIP("Qt's German translation is not installed");
        selectLanguage(1031);
        TUIDEdit edit;
        edit.show();
        edit.selectAll();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&edit, &event);
        auto *menu = edit.findChild<QMenu *>();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        menu->close();
        QCOMPARE(texts.size(), 5);
        QVERIFY2(!texts.contains(QStringLiteral("Cu&t")) && !texts.contains(QStringLiteral("Select All")),
            qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
