// The dialogs that edit stored numbers and languages: opening and closing them changes nothing
// that was not edited, whatever width the stored number has, and what is typed is what is stored.

#include "app/componentfixture.h"
#include "app/identityedit.h"
#include "app/projectnotify.h"
#include "base/tables.h"
#include "mainwindowfixture.h"
#include "sis/controller.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/dialogs.h"
#include "ui/namesgrid.h"
#include "ui/propsdialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keys go where a keyboard sends them: to an open popup (a completer's list), else to the focus
// widget.
QWidget *keyTarget()
{
    return QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                             : QApplication::focusWidget();
}

void typeText(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClicks(keyTarget(), QString(c));
}

void pressKey(Qt::Key key)
{
    QTest::keyClick(keyTarget(), key);
}

} // namespace

class TestValueDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private Q_SLOTS:
    void initTestCase()
    {
        const QString error = uitest::SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every code of the PKG language table typed into the language box of the name dialog, or
    // into the grid's box and then confirmed with Edit name, gives its own language (a code that
    // two languages share names the first, as in scripts).
    void typedLanguageCodeSelectsItsLanguage_data()
    {
        QTest::addColumn<bool>("inGrid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<quint32>("language");
        QSet<QString> codes;
        for (const TableEntry &entry : PkgLanguageTable()) {
            if (entry.comment || codes.contains(entry.value))
                continue;
            codes.insert(entry.value);
            for (const bool inGrid : { false, true })
                QTest::addRow("%s %s", inGrid ? "grid" : "entry", qPrintable(entry.value))
                    << inGrid << entry.value << entry.key.toUInt();
        }
        QCOMPARE(codes.size(), 106); // 107 languages, EL twice
    }

    void typedLanguageCodeSelectsItsLanguage()
    {
        QFETCH(bool, inGrid);
        QFETCH(QString, code);
        QFETCH(quint32, language);
        const bool shown = QStringList { "EN", "GE", "PO" }.contains(code);
        ComponentFixture fixture;
        TPropsF dialog;
        dialog.Prepare(TPropsMode::Names, fixture.top());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        const auto typeInto = [&](QComboBox *box, const QString &shot) {
            box->setFocus();
            box->lineEdit()->selectAll();
            typeText(code);
            if (shown) {
                SaveScreenshot(box->window(), shot + code);
                if (box->completer()->popup()->isVisible())
                    SaveScreenshot(box->completer()->popup(), shot + code + QStringLiteral("-candidates"));
            }
            pressKey(Qt::Key_Return);
        };
        if (inGrid) {
            auto *grid = child<TNamesGrid>(&dialog, "NamesGrid");
            grid->setCurrentCell(0, grid->LanguageColumn());
            auto *box = child<QComboBox>(&dialog, "GridLanguageBox");
            QVERIFY(box);
            typeInto(box, QStringLiteral("valuedialogs-grid-language-"));
            // The first Return closes the list of candidates, the second ends the edit.
            pressKey(Qt::Key_Return);
            QTRY_VERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("GridLanguageBox")));
        }
        WhenModal(QStringLiteral("NameEntryF"), [&](QWidget *entry) {
            if (!inGrid)
                typeInto(child<QComboBox>(entry, "NameEntryLanguageBox"),
                    QStringLiteral("valuedialogs-language-"));
            if (entry->isVisible())
                click(entry, "NameEntryConfirmBtn");
        });
        dialog.EditName();
        QCOMPARE(TDialogs::TakeMessages(), QStringList());
        QCOMPARE(fixture.top().SupportedLanguages.Languages(0), language);
        QCOMPARE(fixture.top().Info.Names.Strings(0), QStringLiteral("Demo"));
    }

    // Besides codes the box takes a language's name or an entry's text in any case, and refuses
    // what names no language exactly, keeping the dialog open.
    void typedLanguageName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("language");
        QTest::newRow("name") << "German" << 3u;
        QTest::newRow("name in lower case") << "german" << 3u;
        QTest::newRow("entry text in upper case") << "FRENCH (FR)" << 2u;
        QTest::newRow("code in lower case") << "po" << 13u;
        QTest::newRow("number") << "27" << 27u;
        QTest::newRow("start of a name") << "Germ" << 0u;
        QTest::newRow("nothing") << "" << 0u;
    }

    void typedLanguageName()
    {
        QFETCH(QString, typed);
        QFETCH(quint32, language);
        ComponentFixture fixture;
        TPropsF dialog;
        dialog.Prepare(TPropsMode::Names, fixture.top());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        bool stayed = false;
        WhenModal(QStringLiteral("NameEntryF"), [&](QWidget *entry) {
            auto *box = child<QComboBox>(entry, "NameEntryLanguageBox");
            box->setFocus();
            box->lineEdit()->selectAll();
            pressKey(Qt::Key_Delete);
            typeText(typed);
            if (QApplication::activePopupWidget())
                pressKey(Qt::Key_Escape);
            click(entry, "NameEntryConfirmBtn");
            stayed = entry->isVisible();
            if (stayed)
                click(entry, "CancelBtn");
        });
        dialog.EditName();
        QCOMPARE(stayed, language == 0);
        QCOMPARE(TDialogs::TakeMessages(),
            language == 0 ? QStringList { "Select language from list" } : QStringList());
        QCOMPARE(fixture.top().SupportedLanguages.Languages(0), language == 0 ? 1u : language);
    }
};

QTEST_MAIN(TestValueDialogs)
#include "tst_valuedialogs.moc"
