// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "support/screenshot.h"
#include "ui/main/aboutdialog.h"
#include "ui/main/filelistbox.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/querytext.h"
#include "ui/widgets/textlabel.h"
#include "ui/widgets/uidedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

void dropOn(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// "all" selects everything, "N" puts the caret at N, "N-M" selects from N to M.
void placeCaret(QLineEdit &edit, const QString &setup)
{
    if (setup == "all") {
        edit.selectAll();
    } else if (setup.contains(u'-')) {
        const int from = setup.section(u'-', 0, 0).toInt();
        edit.setSelection(from, setup.section(u'-', 1, 1).toInt() - from);
    } else {
        edit.setCursorPosition(setup.toInt());
    }
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // keys: "\b" is Backspace, "^A" Ctrl+A; setup: see placeCaret.
    void uidEditTyping_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("uid");
        QTest::newRow("digit over the whole text") << 0xE2047FAEu << "all"
                                                   << "1"
                                                   << "0x1" << 1u;
        QTest::newRow("lower case becomes upper") << 0u << "all"
                                                  << "abc"
                                                  << "0xABC" << 0xABCu;
        QTest::newRow("letters that are no digits are refused") << 0x12u << "10"
                                                                << "xyz"
                                                                << "0x00000012" << 0x12u;
        QTest::newRow("nothing typed inside 0x") << 0x12u << "1"
                                                 << "5"
                                                 << "0x00000012" << 0x12u;
        QTest::newRow("backspace refused before 3") << 0x12u << "2"
                                                    << "\b"
                                                    << "0x00000012" << 0x12u;
        QTest::newRow("backspace at the end") << 0x12u << "10"
                                              << "\b"
                                              << "0x0000001" << 0x1u;
        QTest::newRow("backspace to 0x") << 0u << "all"
                                         << "7\b"
                                         << "0x" << 0u;
        QTest::newRow("too long") << 0x12345678u << "10"
                                  << "9"
                                  << "0x12345678" << 0x12345678u;
        // A whole UID typed over a selection is that UID, with or without its "0x".
        QTest::newRow("uid with 0x over the whole text") << 0x12345678u << "all"
                                                         << "0x0ABCDEF1"
                                                         << "0x0ABCDEF1" << 0x0ABCDEF1u;
        QTest::newRow("uid with 0X in other cases") << 0x12345678u << "all"
                                                    << "0X0abcdef1"
                                                    << "0x0ABCDEF1" << 0x0ABCDEF1u;
        QTest::newRow("uid without 0x over the whole text") << 0x12345678u << "all"
                                                            << "0ABCDEF1"
                                                            << "0x0ABCDEF1" << 0x0ABCDEF1u;
        QTest::newRow("uid with 0x over the digits") << 0x12345678u << "2-10"
                                                     << "0x0ABCDEF1"
                                                     << "0x0ABCDEF1" << 0x0ABCDEF1u;
        QTest::newRow("uid over everything after Ctrl+A") << 0x12345678u << "5"
                                                          << "^A0x2001CC11"
                                                          << "0x2001CC11" << 0x2001CC11u;
        // A partial selection is replaced by what is typed; the "0x" always stays.
        QTest::newRow("digits over some digits") << 0x12345678u << "4-8"
                                                 << "AB"
                                                 << "0x12AB78" << 0x12AB78u;
        QTest::newRow("digit over a selection reaching into 0x") << 0x12345678u << "1-6"
                                                                 << "9"
                                                                 << "0x95678" << 0x95678u;
        QTest::newRow("digit over 0x alone is refused") << 0x12345678u << "0-2"
                                                        << "9"
                                                        << "0x12345678" << 0x12345678u;
        QTest::newRow("x after a digit that is not the first") << 0x12345678u << "4-8"
                                                               << "0x"
                                                               << "0x12078" << 0x12078u;
    }

    void uidEditTyping()
    {
        QFETCH(quint32, start);
        QFETCH(QString, setup);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(quint32, uid);
        TUIDEdit edit;
        edit.SetUID(start);
        edit.show();
        placeCaret(edit, setup);
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.at(i) == u'\b') {
                QTest::keyClick(&edit, Qt::Key_Backspace);
            } else if (keys.mid(i, 2) == "^A") {
                QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
                QCOMPARE(edit.selectedText(), edit.text());
                ++i;
            } else {
                QTest::keyClicks(&edit, keys.mid(i, 1));
            }
        }
        SaveRowScreenshot(&edit, QStringLiteral("controls-uid-typed-"));
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.UID(), uid);
    }

    void uidEditDeleteAndDigits()
    {
        TUIDEdit edit;
        edit.SetUID(0xAB);
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("0x000000AB"));
        edit.SetDigitsInText(4);
        QCOMPARE(edit.text(), QStringLiteral("0x00AB"));
        edit.SetDigitsInText(12);
        QCOMPARE(edit.text(), QStringLiteral("0x000000AB"));
    }

    // Every way of pasting: a whole UID (with "0x", or eight digits) replaces the value wherever
    // the caret is; a few digits replace the selection; anything else changes nothing.
    void uidEditPaste_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("uid");
        struct Case
        {
            const char *name;
            const char *setup;
            const char *clipboard;
            const char *text;
            quint32 uid;
            bool droppable; // the result does not depend on the caret, which a drop moves
        };
        const Case cases[] = {
            { "a uid over everything", "all", "0x2001CC11", "0x2001CC11", 0x2001CC11u, true },
            { "a uid without 0x over everything", "all", "0ABCDEF1", "0x0ABCDEF1", 0x0ABCDEF1u, true },
            { "a uid with spaces and lower case", "all", " 0x2001cc11\n", "0x2001CC11", 0x2001CC11u, true },
            { "a uid over some digits", "4-6", "0x2001CC11", "0x2001CC11", 0x2001CC11u, true },
            { "a uid without 0x at the caret", "3", "2001CC11", "0x2001CC11", 0x2001CC11u, true },
            { "digits over some digits", "4-6", "ab", "0x00AB0005", 0xAB0005u, false },
            { "digits that make it too long", "4-6", "ABC", "0x00000005", 5u, false },
            { "nine digits", "all", "0x123456789", "0x00000005", 5u, true },
            { "letters", "all", "hello", "0x00000005", 5u, true },
        };
        for (const char *how : { "Ctrl+V", "Shift+Insert", "menu", "drop" })
            for (const Case &c : cases)
                if (c.droppable || QByteArray(how) != "drop")
                    QTest::addRow("%s, %s", how, c.name) << QString(how) << QString(c.setup)
                                                         << QString(c.clipboard) << QString(c.text) << c.uid;
    }

    void uidEditPaste()
    {
        QFETCH(QString, how);
        QFETCH(QString, setup);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(quint32, uid);
        TUIDEdit edit;
        edit.SetUID(5);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        placeCaret(edit, setup);
        if (how == "drop") {
            QMimeData data;
            data.setText(clipboard);
            const QPoint at = edit.rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&edit, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&edit, &drop);
        } else {
            QApplication::clipboard()->setText(clipboard);
            if (QApplication::clipboard()->text() != clipboard)
                QSKIP("no clipboard on this platform");
            if (how == "Ctrl+V") {
                QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            } else if (how == "Shift+Insert") {
                QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
            } else {
                QContextMenuEvent context(QContextMenuEvent::Keyboard, edit.rect().center(),
                    edit.mapToGlobal(edit.rect().center()));
                QCoreApplication::sendEvent(&edit, &context);
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                SaveScreenshot(menu, QStringLiteral("controls-uid-menu"));
                auto *paste = menu->findChild<QAction *>("edit-paste");
                QVERIFY(paste && paste->isEnabled());
                paste->trigger();
                menu->close();
            }
        }
        SaveRowScreenshot(&edit, QStringLiteral("controls-uid-pasted-"));
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.UID(), uid);
    }

    void labelsLineUpTheirValues()
    {
        TLabels labels;
        labels.resize(400, 200);
        TTextLabel *a = labels.AddLabel("A", "Id:");
        TTextLabel *b = labels.AddLabel("B", "A much longer caption:");
        TTextLabel *c = labels.AddLabel("C", "Mid caption:");
        labels.show();
        QCOMPARE(a->x(), b->x());
        QCOMPARE(b->x(), c->x());
        QVERIFY(a->TitleLabel()->geometry().right() < a->x());
        QVERIFY(b->TitleLabel()->geometry().right() < b->x());
        QCOMPARE(a->TitleLabel()->x(), b->TitleLabel()->x());
        QVERIFY(b->y() >= a->geometry().bottom() + 6);
        QCOMPARE(a->height(), 20);
        QVERIFY(labels.minimumHeight() >= c->geometry().bottom() + 6);
        labels.SetLabelBorders(true);
        QVERIFY(a->Border() && c->Border());
        a->setText("x");
        labels.ClearTexts();
        QVERIFY(a->text().isEmpty());
        QCOMPARE(a->TitleLabel()->text(), QStringLiteral("Id:"));
    }

    void fileListTakesDroppedFilesOnlyWhenAccepting()
    {
        TFileListBox list;
        QStringListModel model({ "row" });
        list.setModel(&model);
        list.show();
        QSignalSpy dropped(&list, &TFileListBox::FilesDropped);
        const QList<QUrl> urls = { QUrl::fromLocalFile("/tmp/a.txt"),
            QUrl::fromLocalFile("/tmp/" + QString(300, u'x')), QUrl("http://host/b") };
        dropOn(list.viewport(), urls);
        QCOMPARE(dropped.count(), 0);
        list.SetAcceptFiles(true);
        dropOn(list.viewport(), urls);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().first().toStringList(), QStringList { "/tmp/a.txt" });
    }

    void fileListDragStartsAfterEightPixels()
    {
        TFileListBox list;
        QStringListModel model({ "one", "two" });
        list.setModel(&model);
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy drag(&list, &TFileListBox::DragOutRequested);
        const QPoint start = list.visualRect(model.index(0)).center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, start);
        QMouseEvent small(QEvent::MouseMove, start + QPoint(5, 3),
            list.viewport()->mapToGlobal(start + QPoint(5, 3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &small);
        QCOMPARE(drag.count(), 0);
        QMouseEvent far(QEvent::MouseMove, start + QPoint(0, 8),
            list.viewport()->mapToGlobal(start + QPoint(0, 8)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &far);
        QCOMPARE(drag.count(), 1);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, start);
    }

    void dropLabeledEditTakesTheFirstFile()
    {
        QWidget parent;
        TDropLabeledEdit edit(&parent);
        QSignalSpy dragged(&edit, &TDropLabeledEdit::OnShellDrag);
        dropOn(&edit, { QUrl::fromLocalFile("/tmp/first.bin") });
        QCOMPARE(dragged.count(), 0);
        edit.SetAcceptShellDrag(true);
        dropOn(&edit, { QUrl::fromLocalFile("/tmp/first.bin"), QUrl::fromLocalFile("/tmp/second.bin") });
        QCOMPARE(dragged.count(), 1);
        QCOMPARE(edit.text(), QStringLiteral("/tmp/first.bin"));
        dropOn(&edit, { QUrl::fromLocalFile("/tmp/" + QString(300, u'y')) });
        QCOMPARE(edit.text(), QStringLiteral("/tmp/first.bin"));
    }

    void queryTextNeedsText()
    {
        QString text = QStringLiteral("start");
        bool okWasEnabled = true;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *edit = dialog->findChild<QLineEdit *>("QueryEdit");
            auto *ok = dialog->findChild<QPushButton *>("OkBtn");
            edit->clear();
            okWasEnabled = ok->isEnabled();
            edit->setText("typed");
            ok->click();
        });
        QVERIFY(QueryText("Caption", "Prompt:", text));
        QVERIFY(!okWasEnabled);
        QCOMPARE(text, QStringLiteral("typed"));
    }

    // The shared box of the dialogs: OK is the default button, it closes the dialog only when its
    // check passes (a wrong entry keeps the dialog open), and Cancel never runs the check.
    void okCancelBoxClosesOnlyWhenTaken_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("checks");
        QTest::newRow("ok, check passes") << "OkBtn" << true << int(QDialog::Accepted) << 1;
        QTest::newRow("ok, check fails") << "OkBtn" << false << -1 << 1;
        QTest::newRow("cancel") << "CancelBtn" << true << int(QDialog::Rejected) << 0;
    }

    void okCancelBoxClosesOnlyWhenTaken()
    {
        QFETCH(QString, button);
        QFETCH(bool, passes);
        QFETCH(int, result);
        QFETCH(int, checks);
        QDialog dialog;
        int checked = 0;
        QDialogButtonBox *box = OkCancelButtonBox(&dialog, [&] {
            ++checked;
            return passes;
        });
        QVERIFY(OkButton(box)->isDefault());
        QCOMPARE(OkButton(box)->objectName(), QStringLiteral("OkBtn"));
        dialog.setResult(-1);
        dialog.show();
        dialog.findChild<QPushButton *>(button)->click();
        QCOMPARE(checked, checks);
        QCOMPARE(dialog.result(), result);
        QCOMPARE(dialog.isVisible(), result == -1);
    }

    void okCancelBoxKeepsTheDialogsOwnOkName()
    {
        QDialog dialog;
        QDialogButtonBox *box = OkCancelButtonBox(&dialog, QStringLiteral("OKBtn"));
        QCOMPARE(OkButton(box), dialog.findChild<QPushButton *>("OKBtn"));
        QVERIFY(dialog.findChild<QPushButton *>("CancelBtn"));
        OkButton(box)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void aboutBoxShowsTheVersionAndLicence()
    {
        TAboutF about;
        QVERIFY(QRegularExpression("^Version: \\d+\\.\\d+\\.\\d+ build \\d+$")
                    .match(about.VersionLine())
                    .hasMatch());
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillbox"));
        QCOMPARE(about.findChild<QLabel *>("AppLicenceText")->text(),
            QStringLiteral("Licensed under the GNU General Public License, version 3 or later"));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
