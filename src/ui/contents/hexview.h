// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// THexView: a read-only hex view of a device (a file of any size, or the bytes of one resource).
// It reads only the rows it paints, straight from the device, so a 100 MB file scrolls as fast as
// a small one. Rows show the offset in blue (made readable on the palette's base), the bytes (each
// its own group) and their characters in the palette's text colour.
// The device is not owned and must stay open while the view shows it.

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QByteArray>

class QIODevice;

class THexView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit THexView(QWidget *parent = nullptr);

    // Shows the device from its start; null shows nothing.
    void SetDevice(QIODevice *device);
    // Shows a copy of the bytes.
    void SetBytes(const QByteArray &bytes);
    void SetBytesPerLine(int bytes);
    int BytesPerLine() const { return m_bytesPerLine; }
    // Whether the offset column is shown.
    void SetShowOffsets(bool show);
    // The colour the offsets are drawn in under the view's palette.
    QColor OffsetColour() const;

    qint64 Size() const { return m_size; }
    qint64 TopRow() const;
    qint64 RowCount() const;
    int VisibleRows() const;
    // The text of one row as painted: offset, bytes, characters.
    QString RowText(qint64 row) const;
    // Bytes read from the device since the last call (the view reads only what it shows).
    qint64 TakeBytesRead();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QByteArray readRows(qint64 firstRow, int rows) const;
    void updateScrollBars();
    int rowHeight() const;
    int offsetDigits() const;
    QString formatRow(qint64 row, QByteArrayView bytes) const;

    QIODevice *m_device = nullptr;
    QBuffer m_buffer; // holds bytes given by SetBytes
    qint64 m_size = 0;
    int m_bytesPerLine = 16;
    bool m_showOffsets = true;
    mutable qint64 m_bytesRead = 0;
};
