// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Edits for the main window and the dialogs: a 32-bit UID typed as "0x" and hexadecimal digits
// (TUIDEdit), an edit with a "..." button inside its right edge (TPropEdit) and an edit that takes
// one file dropped on it (TDropLabeledEdit).

#include <QLineEdit>

class QLabel;
class QPushButton;

class TUIDEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TUIDEdit(QWidget *parent = nullptr);

    quint32 UID() const { return m_uid; }
    void SetUID(quint32 uid);
    int DigitsInText() const { return m_digits; }
    void SetDigitsInText(int digits);

    // The text form of a value: "0x" and the digits, upper case.
    static QString UidText(quint32 uid, int digits);

    // Pasted or dropped text: a whole UID ("0x" and up to eight digits, or eight digits) replaces
    // the value wherever the caret is; a few digits replace the selection, the "0x" staying.
    // Anything else, or digits that would not fit, change nothing; false then.
    bool InsertText(const QString &pasted);

Q_SIGNALS:
    void UIDChanged(quint32 uid);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool refusesDeletion(const QKeyEvent *event) const;
    void typeCharacter(QChar typed);
    // Where typed digits go: the selection without the "0x", or the caret; false inside "0x".
    bool digitRange(int *start, int *end) const;
    void deleteDigits();
    void cutDigits();
    void takeText();
    void rewrite();

    quint32 m_uid = 0;
    int m_digits = 8;
};

class TPropEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TPropEdit(QWidget *parent = nullptr);
    QPushButton *Button() const { return m_button; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button;
};

class TDropLabeledEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDropLabeledEdit(QWidget *parent = nullptr);
    // The label above the edit; it follows the edit's position.
    QLabel *EditLabel() const { return m_label; }
    bool AcceptShellDrag() const { return m_accept; }
    void SetAcceptShellDrag(bool accept);

Q_SIGNALS:
    void OnShellDrag();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QLabel *m_label;
    bool m_accept = false;
};

// Longest host path a dropped file may have (the program's limit for dropped names).
inline constexpr int kMaxDroppedPath = 259;
