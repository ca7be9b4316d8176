/*
 * Line edits for a 32-bit UID, for a value with a "..." button and for a path that can be dropped
 * in. The UID edit filters keys before they reach QLineEdit so that the "0x" prefix survives
 * typing, then parses the resulting text into m_uid. Text that does not parse is replaced by the
 * last good value, and UIDChanged is raised when an edit alters the number. Setting the UID from
 * code rewrites the text without that signal.
 */
#include "ui/uidedit.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "0x" allowed, as a 32-bit unsigned integer.
bool toUid(const QString &text, quint32 *uid)
{
    bool ok = false;
    // Text without the prefix is read as decimal: "4660" and "0x1234" give the same UID. A bare
    // "0x" has no digits and fails here, so takeText handles it itself.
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
    // Room for "0x" and eight hex digits, the longest form of a 32-bit value.
    setMaxLength(10);
    rewrite();
    // Catches edits that bypass keyPressEvent, such as a paste from the context menu. setText does
    // not raise textEdited, so rewrite cannot loop back here.
    connect(this, &QLineEdit::textEdited, this, [this] { takeText(); });
}

QString TUIDEdit::UidText(quint32 uid, int digits)
{
    if (digits < 0 || digits > 8)
        digits = 8;
    // Digits only pad, they never cut: 0xABC with 8 digits gives "0x00000ABC", 0x1234 with 2 gives
    // "0x1234".
    return QStringLiteral("0x") + QString::number(uid, 16).toUpper().rightJustified(digits, u'0');
}

void TUIDEdit::SetUID(quint32 uid)
{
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

bool TUIDEdit::refuses(QKeyEvent *event) const
{
    const int pos = cursorPosition();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int start = hasSelectedText() ? selectionStart() : pos;
    // Backspace removes the character before the caret, so at position 2 it would take the "x";
    // position 3 is the first where it takes a digit. Delete works forwards and may start at 2.
    if (event->key() == Qt::Key_Backspace)
        return start < 3 || (hasSelectedText() && selectedText().size() >= maxLength());
    if (event->key() == Qt::Key_Delete)
        return start < 2;
    // A paste is let through wherever the caret is, since takeText checks the result.
    if (ctrl)
        return !(event->key() == Qt::Key_C || event->key() == Qt::Key_V);
    const QString text = event->text();
    if (text.size() != 1 || !isHexDigit(text.at(0)))
        return true;
    return start < 2;
}

void TUIDEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) { // the digit handling below would write past a read-only edit
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool editingKey = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || (event->modifiers() & Qt::ControlModifier)
        || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (!editingKey) {
        QLineEdit::keyPressEvent(event); // caret movement, Tab, Enter
        return;
    }
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && isHexDigit(typed.at(0));
    // A digit typed over the fully selected text starts a new number: 5 gives "0x5" with the caret
    // behind it. refuses would reject it, because the selection starts inside the prefix.
    if (digit && !text().isEmpty() && selectedText() == text()) {
        setText(QStringLiteral("0x") + typed.toUpper());
        setCursorPosition(3);
        takeText();
        return;
    }
    if (refuses(event)) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    if (digit) {
        insert(typed.toUpper());
    } else {
        QLineEdit::keyPressEvent(event);
    }
    // The same key may already have come through textEdited; the second run finds the UID
    // unchanged and raises nothing.
    takeText();
}

void TUIDEdit::takeText()
{
    const quint32 before = m_uid;
    quint32 uid = 0;
    // With all digits erased the UID counts as 0, but the text stays "0x" so that typing can go
    // on.
    if (text() == QStringLiteral("0x")) {
        m_uid = 0;
    } else if (toUid(text(), &uid)) {
        m_uid = uid;
    } else {
        const int pos = cursorPosition();
        rewrite();
        setCursorPosition(std::min(pos, int(text().size())));
    }
    if (m_uid != before)
        Q_EMIT UIDChanged(m_uid);
}

TPropEdit::TPropEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_button(new QPushButton(QStringLiteral("..."), this))
{
    m_button->setCursor(Qt::ArrowCursor);
    // Pressing the button leaves the keyboard focus in the edit.
    m_button->setFocusPolicy(Qt::NoFocus);
}

void TPropEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int h = height() - 2 * frame;
    const int w = std::max(h, m_button->fontMetrics().horizontalAdvance(m_button->text()) + 10);
    m_button->setGeometry(width() - frame - w, frame, w, h);
    // Keeps the text from running under the button.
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
    m_label->adjustSize();
    // The caption is a sibling, so it has to be moved along, 3 pixels above the edit.
    m_label->move(x(), y() - m_label->height() - 3);
}

void TDropLabeledEdit::dragEnterEvent(QDragEnterEvent *event)
{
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
    // The drop is taken even if its path is then turned down; just the first URL counts, and it
    // must be a local file.
    event->acceptProposedAction();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    if (path.size() >= kMaxDroppedPath + 1)
        return;
    // The text is set before the signal, so receivers can read the new path from the edit.
    setText(path);
    Q_EMIT OnShellDrag();
}
