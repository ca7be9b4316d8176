// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/hexview.h"

#include "ui/widgets/palettecolours.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Paints the bytes of a device as rows of hex, holding no more of them than the rows in view. The
// setters fix the size and the row length, from which updateScrollBars derives the scroll ranges.
// Painting goes the other way: TopRow turns the scroll position into a row, readRows fetches the
// bytes from there, and formatRow makes the text. RowText and the width calculations use formatRow
// too, so a change to its layout reaches them all.
const QColor kOffsetColour(0, 0, 251);

// Scroll bars hold an int; a row count past that scrolls in steps of several rows.
constexpr qint64 kMaxScrollRange = 1 << 30;

} // namespace

THexView::THexView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    m_buffer.open(QIODevice::ReadOnly);
}

void THexView::SetDevice(QIODevice *device)
{
    m_device = device;
    // The size is taken once; a device that grows or shrinks later must be set again.
    m_size = device ? device->size() : 0;
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void THexView::SetBytes(const QByteArray &bytes)
{
    // QBuffer does not accept new data while it is open, hence the close first. SetDevice must run
    // again although the device is the same one, to take the new size and return to the top.
    m_buffer.close();
    m_buffer.setData(bytes);
    m_buffer.open(QIODevice::ReadOnly);
    SetDevice(&m_buffer);
}

void THexView::SetBytesPerLine(int bytes)
{
    // At least 1, because RowCount divides by it.
    m_bytesPerLine = std::max(1, bytes);
    updateScrollBars();
    viewport()->update();
}

QColor THexView::OffsetColour() const
{
    return ReadableOn(kOffsetColour, palette().color(QPalette::Base));
}

void THexView::SetShowOffsets(bool show)
{
    m_showOffsets = show;
    viewport()->update();
}

qint64 THexView::RowCount() const
{
    // Rounds up, so a partly filled last row counts: 17 bytes at 16 per line give (17 + 15) / 16 =
    // 2 rows. No bytes give 0 rows.
    return (m_size + m_bytesPerLine - 1) / m_bytesPerLine;
}

int THexView::rowHeight() const
{
    return fontMetrics().height();
}

int THexView::VisibleRows() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

qint64 THexView::TopRow() const
{
    // Must be the same step as in updateScrollBars. Below 2^30 rows it is 1; with 3 * 2^30 rows it
    // is 4, and scroll value 5 then means row 20. The limit on the next line is needed because the
    // range is rounded up and could point past the last row.
    const qint64 step = std::max<qint64>(1, RowCount() / kMaxScrollRange + 1);
    return std::min<qint64>(qint64(verticalScrollBar()->value()) * step, std::max<qint64>(0, RowCount() - 1));
}

void THexView::updateScrollBars()
{
    const qint64 rows = RowCount();
    const qint64 step = std::max<qint64>(1, rows / kMaxScrollRange + 1);
    const qint64 range = std::max<qint64>(0, rows - VisibleRows());
    // Rounded up so that the last rows can be reached when a step covers several rows. With 100
    // rows, 30 of them visible and a step of 1, the range ends at 70.
    verticalScrollBar()->setRange(0, int((range + step - 1) / step));
    verticalScrollBar()->setPageStep(std::max(1, int(VisibleRows() / step)));
    verticalScrollBar()->setSingleStep(1);
    const int width = fontMetrics().horizontalAdvance(formatRow(0, QByteArray(m_bytesPerLine, '\0')));
    horizontalScrollBar()->setRange(0, std::max(0, width + 8 - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int THexView::offsetDigits() const
{
    int digits = 8;
    // Eight digits do for sizes below 4 GiB; from 2^32 bytes the shift by 32 leaves a bit set and
    // a ninth digit is added. Stopping at 16 keeps the shift below the 64 bits of the type.
    while (digits < 16 && (m_size >> (4 * digits)) != 0)
        ++digits;
    return digits;
}

QString THexView::formatRow(qint64 row, QByteArrayView bytes) const
{
    QString text;
    if (m_showOffsets)
        text = QStringLiteral("%1  ")
                   .arg(row * m_bytesPerLine, offsetDigits(), 16, QLatin1Char('0'))
                   .toUpper();
    QString chars;
    for (int i = 0; i < m_bytesPerLine; ++i) {
        if (i < bytes.size()) {
            const uchar byte = uchar(bytes[i]);
            text += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
            // Only printable ASCII is shown as itself: 0x41 gives "A", while 0x0A and 0xC4 give a
            // dot.
            chars += byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar(u'.');
        } else {
            // As wide as a byte with its space, so the characters of a short last row line up with
            // those above.
            text += QStringLiteral("   ");
        }
    }
    return text + u' ' + chars;
}

QByteArray THexView::readRows(qint64 firstRow, int rows) const
{
    // An empty result covers no device, a row out of range and a failed seek alike. The read moves
    // the device's position, so other code using the same device must seek before it reads.
    if (!m_device || firstRow < 0 || firstRow >= RowCount() || !m_device->seek(firstRow * m_bytesPerLine))
        return {};
    // Stops at the end of the data: with 20 bytes at 8 per line, row 2 starts at 16 and at most 4
    // bytes are wanted.
    const qint64 wanted = std::min<qint64>(qint64(rows) * m_bytesPerLine, m_size - firstRow * m_bytesPerLine);
    const QByteArray bytes = m_device->read(wanted);
    m_bytesRead += bytes.size();
    return bytes;
}

QString THexView::RowText(qint64 row) const
{
    return formatRow(row, readRows(row, 1));
}

qint64 THexView::TakeBytesRead()
{
    const qint64 read = m_bytesRead;
    m_bytesRead = 0;
    return read;
}

void THexView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(viewport());
    const int height = rowHeight();
    // One more than the whole rows that fit, to fill the partly visible row at the bottom.
    const int rows = VisibleRows() + 1;
    const qint64 top = TopRow();
    const QByteArray bytes = readRows(top, rows);
    const int x = 4 - horizontalScrollBar()->value();
    // The offset is followed by two spaces in formatRow; the + 2 here and in the text.mid call
    // below must match them.
    const int offsetWidth
        = m_showOffsets ? fontMetrics().horizontalAdvance(QString(offsetDigits() + 2, QLatin1Char('0'))) : 0;
    const QColor offsetColour = OffsetColour();
    // Bounded by the bytes actually read, so a short read paints fewer rows and sliced stays
    // within the array.
    for (int i = 0; i < rows && qint64(i) * m_bytesPerLine < bytes.size(); ++i) {
        const qint64 row = top + i;
        const QByteArrayView line = QByteArrayView(bytes).sliced(qsizetype(i) * m_bytesPerLine,
            std::min<qsizetype>(m_bytesPerLine, bytes.size() - qsizetype(i) * m_bytesPerLine));
        const QString text = formatRow(row, line);
        const int y = i * height + fontMetrics().ascent();
        if (m_showOffsets) {
            painter.setPen(offsetColour);
            painter.drawText(x, y, text.left(offsetDigits()));
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x + offsetWidth, y, text.mid(m_showOffsets ? offsetDigits() + 2 : 0));
    }
}

void THexView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows and the viewport's width enter the ranges, so each resize changes
    // them.
    updateScrollBars();
}

void THexView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        break;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        break;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        // Keys not handled here, such as Left and Right, keep the scroll area's own behaviour.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

QSize THexView::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(formatRow(0, QByteArray(m_bytesPerLine, '\0')));
    return { width + 16 + verticalScrollBar()->sizeHint().width(), 20 * rowHeight() };
}
