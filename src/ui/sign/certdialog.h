// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// Certificate details: one certificate of a package, field by field. It only reads the
// certificate object it is opened for.

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QTreeWidget;
class TX509Certificate;

class TCertF : public QDialog
{
    Q_OBJECT
public:
    explicit TCertF(QWidget *parent = nullptr);

    // Fills the list from the certificate and shows the dialog modally.
    void Open(std::shared_ptr<const TX509Certificate> certificate);
    // Fills the list without showing the dialog (for tests and embedding).
    void Fill(std::shared_ptr<const TX509Certificate> certificate);

    QTreeWidget *FieldList() const { return m_list; }
    QPlainTextEdit *DetailText() const { return m_text; }

protected:
    void done(int result) override;

private:
    QTreeWidget *m_list;
    QPlainTextEdit *m_text;
    std::shared_ptr<const TX509Certificate> m_certificate;
};
