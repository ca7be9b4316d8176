// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A label with an attached caption (TTextLabel) and a panel that stacks such labels and lines up
// their captions in one column (TLabels). The caption is a sibling label the text label owns, and
// a screen reader reads the caption with the value.

#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>

enum class TLabelPosition { Above, Below, Left, Right };

class TTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TTextLabel(QWidget *parent = nullptr);
    ~TTextLabel() override;

    QLabel *TitleLabel() const { return m_title; }
    TLabelPosition LabelPosition() const { return m_position; }
    void SetLabelPosition(TLabelPosition position);
    int LabelSpacing() const { return m_spacing; }
    void SetLabelSpacing(int spacing);
    bool Border() const { return m_border; }
    void SetBorder(bool border);
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(const QColor &color);
    // Places the caption from the label's bounds.
    void PlaceTitle();

Q_SIGNALS:
    void Clicked();
    // Enter or Space while the label has the focus (it takes it only when given a focus policy).
    void Activated();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPointer<QLabel> m_title;
    TLabelPosition m_position = TLabelPosition::Left;
    int m_spacing = 3;
    bool m_border = false;
    QColor m_borderColor = Qt::black;
};

class TLabels : public QWidget
{
    Q_OBJECT
public:
    explicit TLabels(QWidget *parent = nullptr);

    // A new transparent label at the end; its caption is title.
    TTextLabel *AddLabel(const QString &name, const QString &title);
    void RemoveLabel(TTextLabel *label);
    const QList<TTextLabel *> &Labels() const { return m_labels; }
    // Empties every label's text (the captions stay).
    void ClearTexts();

    bool LabelBorders() const { return m_borders; }
    void SetLabelBorders(bool borders);
    int LabelHeight() const { return m_labelHeight; }
    void SetLabelHeight(int height);

    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    void Relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<TTextLabel *> m_labels;
    bool m_borders = false;
    int m_labelHeight = 20;
    int m_updating = 0;
};
