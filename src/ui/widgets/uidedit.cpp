// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/widgets/uidedit.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace {

// Provides three line edits: one for a 32-bit number written as "0x" and hex digits, one with a
// button inside its right end, and one with a caption above that takes the path of a dropped file.
// In the number edit, typing, pasting, cutting, the menu and drops pass through checks that
// protect the prefix. They end in takeText, which brings m_uid in line with the text and emits
// UIDChanged if the value differs.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "0x" allowed, as a 32-bit unsigned integer.
bool toUid(const QString &text, quint32 *uid)
{
    bool ok = false;
    // Parsing in 64 bits lets a value just over the limit, such as 4294967296, be read and then
    // refused by the range check.
    const quint64 value = text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toULongLong(&ok, 16)
        : text.toULongLong(&ok, 10);
    if (!ok || value > 0xFFFFFFFFu)
        return false;
    *uid = quint32(value);
    return true;
}

} // namespace

TUIDEdit::TUIDEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The prefix and eight digits fill this length.
    setMaxLength(10);
    rewrite();
    // setText sends no textEdited, so the methods that use it call takeText themselves.
    connect(this, &QLineEdit::textEdited, this, [this] { takeText(); });
}

QString TUIDEdit::UidText(quint32 uid, int digits)
{
    if (digits < 0 || digits > 8)
        digits = 8;
    // Padding only adds zeros: 1F with four digits becomes 0x001F, while 12345 keeps its five.
    // Only the digits are made upper case, not the "x".
    return QStringLiteral("0x") + QString::number(uid, 16).toUpper().rightJustified(digits, u'0');
}

void TUIDEdit::SetUID(quint32 uid)
{
    // Setting the value from code emits no UIDChanged.
    m_uid = uid;
    rewrite();
}

void TUIDEdit::SetDigitsInText(int digits)
{
    m_digits = digits;
    rewrite();
}

void TUIDEdit::rewrite()
{
    setText(UidText(m_uid, m_digits));
}

bool TUIDEdit::refusesDeletion(const QKeyEvent *event) const
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // Backspace removes the character before the caret, so from position 3 on it reaches a digit;
    // Delete removes the one after it, so position 2 is enough.
    if (event->key() == Qt::Key_Backspace)
        return start < 3 || (hasSelectedText() && selectedText().size() >= maxLength());
    return start < 2;
}

bool TUIDEdit::digitRange(int *start, int *end) const
{
    if (!hasSelectedText()) {
        *start = *end = cursorPosition();
        return cursorPosition() >= 2;
    }
    *start = std::max(2, selectionStart());
    *end = selectionStart() + int(selectedText().size());
    return *end > 2;
}

void TUIDEdit::keyPressEvent(QKeyEvent *event)
{
    // A read-only edit only selects and copies; the digit handling below would write past that.
    if (isReadOnly() || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        InsertText(QGuiApplication::clipboard()->text());
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutDigits();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (!refusesDeletion(event)) {
            QLineEdit::keyPressEvent(event);
            takeText();
        }
        return;
    }
    // With Ctrl held these keys only move the caret or select, so they still reach the line edit.
    const bool moving
        = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if ((event->modifiers() & Qt::ControlModifier) && !moving)
        return; // undo, word deletion and the like would edit past the checks
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event); // caret movement, Tab, Enter
        return;
    }
    typeCharacter(typed.at(0));
}

void TUIDEdit::typeCharacter(QChar typed)
{
    if (typed == u'x' || typed == u'X') {
        // "0x" typed over a selection: its "0" went in as the first digit, and the "x" takes it
        // back, which leaves the value as it was.
        if (!hasSelectedText() && cursorPosition() == 3 && text().mid(2, 1) == QStringLiteral("0")) {
            // Typing 0x1F over a fully selected text gives "0x0", then "0x" here with the caret at
            // 2, then "0x1" and "0x1F".
            setText(text().left(2) + text().mid(3));
            setCursorPosition(2);
            takeText();
        }
        return;
    }
    int start = 0;
    int end = 0;
    if (!isHexDigit(typed) || !digitRange(&start, &end))
        return;
    setSelection(start, end - start);
    // insert replaces the selection. Without one, a text that is already full takes no further
    // digit because of the maximum length.
    insert(QString(typed.toUpper()));
    takeText();
}

bool TUIDEdit::InsertText(const QString &pasted)
{
    const QString trimmed = pasted.trimmed();
    const bool prefixed = trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive);
    const QString digits = (prefixed ? trimmed.mid(2) : trimmed).toUpper();
    if (digits.isEmpty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), isHexDigit))
        return false;
    // A prefix or a full set of eight digits stands for a whole number and replaces everything;
    // fewer digits go in at the caret. In "0x12" with the caret at the end, pasting "AB" gives
    // "0x12AB", but "0xAB" gives "0xAB".
    if (prefixed || digits.size() == 8) {
        setText(QStringLiteral("0x") + digits);
        takeText();
        return true;
    }
    int start = 0;
    int end = 0;
    if (!digitRange(&start, &end))
        return false;
    const QString result = text().left(start) + digits + text().mid(end);
    // setText would cut the excess off and leave a different number, so the paste is refused as a
    // whole.
    if (result.size() > maxLength())
        return false;
    setText(result);
    setCursorPosition(start + int(digits.size()));
    takeText();
    return true;
}

void TUIDEdit::deleteDigits()
{
    int start = 0;
    int end = 0;
    // Without a selection the range is empty and there is nothing to delete.
    if (!digitRange(&start, &end) || start == end)
        return;
    setText(text().left(start) + text().mid(end));
    setCursorPosition(start);
    takeText();
}

void TUIDEdit::cutDigits()
{
    if (!hasSelectedText())
        return;
    // The clipboard gets the selection as shown, prefix included, although deleteDigits leaves the
    // prefix in the edit.
    QGuiApplication::clipboard()->setText(selectedText());
    deleteDigits();
}

void TUIDEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Our own menu, so that every change goes through the checks of typing and pasting.
    auto *menu = new QMenu(this);
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const auto add = [menu](const char *name, const QString &text, QKeySequence shortcut, bool enabled,
                         const std::function<void()> &run) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, run);
    };
    // Qt's own words for a line edit's menu, so that the language's translation of Qt applies.
    const auto qt = [](const char *text) { return QCoreApplication::translate("QLineEdit", text); };
    add("edit-cut", qt("Cu&t"), QKeySequence::Cut, editable && selected, [this] { cutDigits(); });
    add("edit-copy", qt("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add("edit-paste", qt("&Paste"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { InsertText(QGuiApplication::clipboard()->text()); });
    add("edit-delete", qt("Delete"), QKeySequence(), editable && selected, [this] { deleteDigits(); });
    menu->addSeparator();
    add("select-all", qt("Select All"), QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); });
    menu->popup(event->globalPos());
}

void TUIDEdit::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Moving the caret also drops the selection, so short digits are inserted at the drop point
    // and do not replace what was selected.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    // Copied, never moved: a drop that is refused must not take the text from where it came.
    if (InsertText(event->mimeData()->text())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TUIDEdit::takeText()
{
    const quint32 before = m_uid;
    quint32 uid = 0;
    // A bare prefix counts as zero and is left as it is, so the user can go on typing digits after
    // it.
    if (text() == QStringLiteral("0x")) {
        m_uid = 0;
    } else if (toUid(text(), &uid)) {
        m_uid = uid;
    } else {
        // Text that is no valid number is replaced by the last value, with the caret kept as near
        // as the new length allows.
        const int pos = cursorPosition();
        rewrite();
        setCursorPosition(std::min(pos, int(text().size())));
    }
    // Comparing with the old value means that taking the same text twice emits only one signal.
    if (m_uid != before)
        Q_EMIT UIDChanged(m_uid);
}

TPropEdit::TPropEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QPushButton(QStringLiteral("..."), this))
{
    // Without this the button would show the text cursor of the edit around it.
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
}

void TPropEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int h = height() - 2 * frame;
    // The button is at least square: a text 12 wide in an inner height of 20 gives 22.
    const int w = std::max(h, m_button->fontMetrics().horizontalAdvance(m_button->text()) + 10);
    m_button->setGeometry(width() - frame - w, frame, w, h);
    // The margin keeps the text from running under the button.
    setTextMargins(0, 0, w, 0);
}

TDropLabeledEdit::TDropLabeledEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_label(new QLabel(parent))
{
}

void TDropLabeledEdit::SetAcceptShellDrag(bool accept)
{
    m_accept = accept;
    setAcceptDrops(accept);
}

void TDropLabeledEdit::moveEvent(QMoveEvent *event)
{
    QLineEdit::moveEvent(event);
    // The caption is sized and placed only when the edit moves, 3 pixels above it.
    m_label->adjustSize();
    m_label->move(x(), y() - m_label->height() - 3);
}

void TDropLabeledEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Any URL is welcome at this stage; whether it is a local file is checked at the drop.
    if (m_accept && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void TDropLabeledEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_accept && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void TDropLabeledEdit::dropEvent(QDropEvent *event)
{
    if (!m_accept || !event->mimeData()->hasUrls()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Only the first URL counts, and a remote one leaves the text unchanged.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    if (path.size() >= kMaxDroppedPath + 1)
        return;
    // The text is set before the signal, so a receiver already finds the new path in the edit.
    setText(path);
    Q_EMIT OnShellDrag();
}
