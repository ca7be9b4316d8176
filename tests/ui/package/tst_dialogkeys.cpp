// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The package dialogs from the keyboard alone: each opened through its Edit menu entry (Alt+E and
// the entry's mnemonic) and through its framed field of the information view (Tab to it, then
// Enter or Space), and closed with Escape; the fields take the focus in reading order, and Tab
// goes through every dialog's controls in the order of its layout.

#include "../main/mainwindowfixture.h"
#include "sis/filedescription.h"
#include "support/corpus.h"
#include "support/modal.h"
#include "support/screenshot.h"
#include "ui/package/dependenciesdialog.h"
#include "ui/package/fileentrydialog.h"
#include "ui/widgets/linklabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

using namespace uitest;

namespace {

const QString kPackage = QStringLiteral("sis/SymbiSoft__bergamot/Podcast__trunk__s60__sis__Podcast_udeb.SIS");

// The object names of the widgets Tab reaches from the first one, once round.
QStringList tabChain(QWidget *window, QWidget *first)
{
    QStringList names;
    if (!ActivateForKeys(window))
        return names;
    first->setFocus(Qt::TabFocusReason);
    QWidget *start = window->focusWidget();
    for (int i = 0; i < 60 && start; ++i) {
        QWidget *focused = window->focusWidget();
        if (!focused || (i > 0 && focused == start))
            break;
        // A spin box's line edit stands for its spin box.
        QWidget *named
            = focused->objectName().isEmpty() && focused->parentWidget() ? focused->parentWidget() : focused;
        names << named->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

    bool openForEditing(TMainF &window)
    {
        window.resize(900, 640);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !window.OpenPackage(CopyCorpus(kPackage, m_work)))
            return false;
        ProjectNotify().SetEditMode(true);
        window.activateWindow();
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_CORPUS();
        QVERIFY(m_dir.isValid());
        const QString failure = SetUpProgramAndWork(m_dir.path(), m_work);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void dialogsOpenAndCloseFromTheKeyboard_data()
    {
        QTest::addColumn<Qt::Key>("mnemonic");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("shot");
        QTest::newRow("names") << Qt::Key_N << "PkgNameValue"
                               << "PropsF"
                               << "keyboard-names";
        QTest::newRow("vendor names") << Qt::Key_V << "VendorNameValue"
                                      << "PropsF"
                                      << "keyboard-vendor-names";
        QTest::newRow("version") << Qt::Key_E << "VersionValue"
                                 << "PkgVerF"
                                 << "keyboard-version";
        QTest::newRow("target devices") << Qt::Key_T << "TargetDevicesValue"
                                        << "PropsF"
                                        << "keyboard-target-devices";
        QTest::newRow("dependencies") << Qt::Key_D << "DependenciesValue"
                                      << "SoftDepF"
                                      << "keyboard-dependencies";
        QTest::newRow("options") << Qt::Key_O << "OptionsValue"
                                 << "PkgOptsF"
                                 << "keyboard-options";
    }

    void dialogsOpenAndCloseFromTheKeyboard()
    {
        QFETCH(Qt::Key, mnemonic);
        QFETCH(QString, field);
        QFETCH(QString, dialog);
        QFETCH(QString, shot);
        TMainF window;
        QVERIFY(openForEditing(window));
        for (const bool fromField : { false, true }) {
            bool opened = false;
            WhenModal(dialog, [&](QWidget *modal) {
                opened = true;
                if (!fromField)
                    SaveScreenshot(modal, shot);
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            if (fromField) {
                TTextLabel *label = window.Summary()->Field(field);
                QVERIFY(label);
                // Back in the window after the dialog before, Tab from the first field until this
                // one has the focus, which it shows; then Enter or Space.
                QVERIFY(ActivateForKeys(&window));
                window.Summary()->Field(QStringLiteral("PkgUIDValue"))->setFocus(Qt::TabFocusReason);
                for (int i = 0; i < 12 && QApplication::focusWidget() && !label->hasFocus(); ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(label->hasFocus());
                SaveScreenshot(&window, shot + QStringLiteral("-field"));
                QTest::keyClick(
                    label, field == QLatin1String("VersionValue") ? Qt::Key_Space : Qt::Key_Return);
            } else {
                QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
                QMenu *edit = window.findChild<QMenu *>(QStringLiteral("EditMenu"));
                QTRY_VERIFY(edit && edit->isVisible());
                QTest::keyClick(edit, mnemonic);
            }
            QTRY_VERIFY(opened);
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
    }

    // The install type is edited in place: its entry and its field put the list over the value.
    void installTypeFromTheKeyboard()
    {
        TMainF window;
        QVERIFY(openForEditing(window));
        QTest::keyClick(&window, Qt::Key_E, Qt::AltModifier);
        QMenu *edit = window.findChild<QMenu *>(QStringLiteral("EditMenu"));
        QTRY_VERIFY(edit && edit->isVisible());
        QTest::keyClick(edit, Qt::Key_I);
        auto *editor = window.findChild<QComboBox *>(QStringLiteral("InstallTypeEditor"));
        QTRY_VERIFY(editor->isVisible() && editor->hasFocus());
        SaveScreenshot(&window, "keyboard-install-type");
        const QString before = FieldText(window, QStringLiteral("InstallTypeValue"));
        QTest::keyClick(editor, Qt::Key_Down);
        QTRY_VERIFY(!editor->isVisible());
        QVERIFY(FieldText(window, QStringLiteral("InstallTypeValue")) != before);
        // The keyboard goes on from the field.
        QCOMPARE(window.focusWidget(), window.Summary()->Field(QStringLiteral("InstallTypeValue")));
        QCOMPARE(window.Document().UndoLabel(), QStringLiteral("Install type"));
    }

    // The fields that open something take the focus in edit mode only, in reading order.
    void fieldsTakeTheFocusInReadingOrder()
    {
        TMainF window;
        QVERIFY(openForEditing(window));
        const QStringList order { "PkgUIDValue", "VendorNameValue", "PkgNameValue", "VersionValue",
            "CreationDateValue", "CreationTimeValue", "InstallTypeValue", "TargetDevicesValue",
            "DependenciesValue", "OptionsValue" };
        QWidget *first = window.Summary()->Field(order.first());
        QCOMPARE(tabChain(&window, first).mid(0, order.size()), order);
        // The field with the focus looks different, so the keyboard user sees where it is.
        window.Summary()->Field(order.at(1))->setFocus(Qt::TabFocusReason);
        const QImage plain = first->grab().toImage();
        first->setFocus(Qt::TabFocusReason);
        QVERIFY(first->hasFocus());
        QVERIFY(first->grab().toImage() != plain);
        ProjectNotify().SetEditMode(false);
        QCOMPARE(first->focusPolicy(), Qt::NoFocus);
    }

    // A link reached with Tab shows that it has the focus, and runs on Enter.
    void linksShowTheFocus()
    {
        TMainF window;
        QVERIFY(openForEditing(window));
        bool ran = false;
        WhenModal(QStringLiteral("PkgOptsF"), [&](QWidget *dialog) {
            auto *link = dialog->findChild<TLinkLabel *>(QStringLiteral("AddOptL"));
            QVERIFY(link);
            QVERIFY(ActivateForKeys(dialog));
            dialog->findChild<QWidget *>(QStringLiteral("PkgOptionsList"))->setFocus(Qt::TabFocusReason);
            QVERIFY(!link->font().underline());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY(link->hasFocus());
            QVERIFY(link->font().underline());
            SaveScreenshot(dialog, "keyboard-options-link-focus");
            WhenModal(QStringLiteral("QueryTextF"), [&](QWidget *query) {
                ran = true;
                click(query, "CancelBtn");
            });
            QTest::keyClick(link, Qt::Key_Return);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        window.EditField(QStringLiteral("OptionsValue"));
        QVERIFY(ran);
    }

    void tabFollowsTheLayout_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("dependencies: the check box after the from version")
            << "SoftDepF"
            << "SoftDepUIDEdit"
            << QStringList { "SoftDepUIDEdit", "SoftDepVersion0", "SoftDepVersion1", "SoftDepVersion2",
                   "IncToVerCheckBox", "SoftDepVersion3", "SoftDepVersion4", "SoftDepVersion5" };
        QTest::newRow("file entry: each field before its button")
            << "FPEditF"
            << "SourceFileEdit"
            << QStringList { "SourceFileEdit", "UpdateSourceFileBtn", "TargetFileEdit", "ClearSourceFileBtn",
                   "OperationGroupBox0" };
    }

    void tabFollowsTheLayout()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, first);
        QFETCH(QStringList, chain);
        TMainF window;
        QVERIFY(openForEditing(window));
        QStringList seen;
        WhenModal(dialog, [&](QWidget *modal) {
            if (auto *list = modal->findChild<QTreeWidget *>(QStringLiteral("SoftDepList"))) {
                // A dependency shown, its "to" version included.
                if (list->topLevelItemCount() == 0) {
                    WhenModal(QStringLiteral("QueryTextF"), [](QWidget *query) {
                        query->findChild<QLineEdit *>()->setText(QStringLiteral("Lib"));
                        click(query, "OkBtn");
                    });
                    modal->findChild<QToolButton *>(QStringLiteral("AddSoftDepBtn"))->click();
                }
                list->setCurrentItem(list->topLevelItem(0));
                modal->findChild<QCheckBox *>(QStringLiteral("IncToVerCheckBox"))->setChecked(true);
            }
            seen = tabChain(modal, modal->findChild<QWidget *>(first));
            SaveRowScreenshot(modal, QStringLiteral("keyboard-tab-"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        if (dialog == QLatin1String("SoftDepF")) {
            window.EditField(QStringLiteral("DependenciesValue"));
        } else {
            TFPEditF entryDialog(&window);
            TSISFileDescription entry;
            QString source = CorpusPath(kPackage);
            entryDialog.EditFileEntry(entry, false, source, &window.SelectedController()->InstallBlock);
        }
        QCOMPARE(seen.mid(0, chain.size()), chain);
    }
};

CORPUS_TEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
