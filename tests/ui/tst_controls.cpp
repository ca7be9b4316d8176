/*
 * Tests the small controls of the window one at a time with synthetic key, mouse, clipboard and
 * drop events: the UID edit, the aligned labels, the file list, the edit that takes dropped files,
 * the query dialog and the about box. The typing and paste tests are driven by data rows that give
 * a start state, the input, and the text and number expected after it. The drop tests share a
 * helper that sends an enter event and a drop, and signal spies count what the controls report. No
 * package or program folder is needed.
 */
#include "ui/aboutdialog.h"
#include "ui/filelistbox.h"
#include "ui/querytext.h"
#include "ui/textlabel.h"
#include "ui/uidedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

// Sends the enter event before the drop because Qt gives a drop to a widget that has accepted the
// drag first. Both events are delivered synchronously, so a caller can check the result at once.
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

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void uidEditTyping_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<QString>("setup"); // "all" selects everything, a number places the caret
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("uid");
        // Typing over a full selection keeps the 0x prefix: the 1 replaces the digits and gives
        // 0x1, not a bare 1.
        QTest::newRow("digit over the whole text") << 0xE2047FAEu << "all"
                                                   << "1"
                                                   << "0x1" << 1u;
        QTest::newRow("lower case becomes upper") << 0u << "all"
                                                  << "abc"
                                                  << "0xABC" << 0xABCu;
        QTest::newRow("letters that are no digits are refused") << 0x12u << "10"
                                                                << "xyz"
                                                                << "0x00000012" << 0x12u;
        // Caret 1 lies between the 0 and the x, where a digit would split the prefix.
        QTest::newRow("nothing typed inside 0x") << 0x12u << "1"
                                                 << "5"
                                                 << "0x00000012" << 0x12u;
        // Caret 2 lies just after the x, so Backspace there would remove part of the prefix.
        QTest::newRow("backspace refused before 3") << 0x12u << "2"
                                                    << "\b"
                                                    << "0x00000012" << 0x12u;
        // Caret 10 is the end of 0x plus eight digits. Removing the last digit of 0x00000012
        // leaves seven, and the value becomes 1.
        QTest::newRow("backspace at the end") << 0x12u << "10"
                                              << "\b"
                                              << "0x0000001" << 0x1u;
        // The 7 gives 0x7 and Backspace takes it away again. A bare 0x is allowed as text and
        // counts as 0.
        QTest::newRow("backspace to 0x") << 0u << "all"
                                         << "7\b"
                                         << "0x" << 0u;
        // Eight digits fill the 32 bits, so a ninth is refused and the value stays.
        QTest::newRow("too long") << 0x12345678u << "10"
                                  << "9"
                                  << "0x12345678" << 0x12345678u;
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
        if (setup == "all")
            edit.selectAll();
        else
            edit.setCursorPosition(setup.toInt());
        // Keys go in one at a time, so each is judged against the text the previous one left. The
        // \b of a data row stands for the Backspace key.
        for (QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(&edit, QString(key));
        }
        QCOMPARE(edit.text(), text);
        QCOMPARE(edit.UID(), uid);
    }

    void uidEditDeleteAndDigits()
    {
        TUIDEdit edit;
        edit.SetUID(0xAB);
        // Delete at caret 1 would remove the x and must do nothing. The digit count then pads the
        // text: 4 gives 0x00AB, and 12 is cut to the eight digits a 32-bit value can need.
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("0x000000AB"));
        edit.SetDigitsInText(4);
        QCOMPARE(edit.text(), QStringLiteral("0x00AB"));
        edit.SetDigitsInText(12);
        QCOMPARE(edit.text(), QStringLiteral("0x000000AB"));
    }

    void uidEditPaste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("uid");
        QTest::newRow("a uid") << "0x2001CC11"
                               << "0x2001CC11" << 0x2001CC11u;
        // The paste is refused as a whole: the e in hello is a hexadecimal digit, yet the old
        // value 5 stays.
        QTest::newRow("letters") << "hello"
                                 << "0x00000005" << 5u;
    }

    void uidEditPaste()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(quint32, uid);
        TUIDEdit edit;
        edit.SetUID(5);
        QApplication::clipboard()->setText(clipboard);
        // Some platforms give tests no working clipboard. The text is read back first, so that the
        // paste is not blamed for it.
        if (QApplication::clipboard()->text() != clipboard)
            QSKIP("no clipboard on this platform");
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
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
        // The values share one left edge to the right of the longest caption, and the captions
        // share another.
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
        // ClearTexts empties the values but leaves the captions, which are separate labels.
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
        // One of the three may get through: the second path is 305 characters long and the third
        // URL is no local file.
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
        // This move is 5 across and 3 down, 8 when added up, and must not start a drag. The move
        // of 8 pixels along one axis below does.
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
        // An overlong path is ignored and the text of the earlier drop stays.
        dropOn(&edit, { QUrl::fromLocalFile("/tmp/" + QString(300, u'y')) });
        QCOMPARE(edit.text(), QStringLiteral("/tmp/first.bin"));
    }

    void queryTextNeedsText()
    {
        QString text = QStringLiteral("start");
        bool okWasEnabled = true;
        // QueryText blocks until its dialog closes, so the answer is queued first and runs inside
        // the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *edit = dialog->findChild<QLineEdit *>("QueryEdit");
            auto *ok = dialog->findChild<QPushButton *>("OkBtn");
            edit->clear();
            // Read while the edit is empty, when OK must be disabled, and compared after the
            // dialog has closed.
            okWasEnabled = ok->isEnabled();
            edit->setText("typed");
            ok->click();
        });
        QVERIFY(QueryText("Caption", "Prompt:", text));
        QVERIFY(!okWasEnabled);
        QCOMPARE(text, QStringLiteral("typed"));
    }

    void aboutBoxShowsTheVersion()
    {
        TAboutF about;
        QVERIFY(QRegularExpression("^Version: \\d+\\.\\d+\\.\\d+ build \\d+$")
                    .match(about.VersionLine())
                    .hasMatch());
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quillbox"));
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
