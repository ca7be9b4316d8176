// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/sign/certdialog.h"

#include "app/settings/localization.h"
#include "app/sign/certificaterows.h"
#include "base/texts.h"
#include "x509/x509.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The detail text is stored with its list item under this role, in column 0, so showing it needs
// no lookup in the certificate.
constexpr int kDetailRole = Qt::UserRole + 1;
}

TCertF::TCertF(QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget)
    , m_text(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("CertF"));
    setWindowTitle(QStringLiteral("Certificate details"));

    m_list->setObjectName(QStringLiteral("CertFieldsList"));
    m_list->setAccessibleName(QStringLiteral("Fields of the certificate"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels(
        { CaptionText(73, QStringLiteral("Field")), CaptionText(74, QStringLiteral("Value")) });
    m_list->setFixedHeight(200);
    m_list->header()->setStretchLastSection(true);

    m_text->setObjectName(QStringLiteral("CertValueMemo"));
    m_text->setAccessibleName(QStringLiteral("Value of the field"));
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setFixedHeight(200);

    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 10);
    layout->setSpacing(10);
    layout->addWidget(m_list);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    // The width is chosen here; the height follows from the layout, where the list and the memo
    // are fixed at 200 pixels.
    resize(520, sizeHint().height());

    // The current item is null when the list is cleared, and the memo is then emptied.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_text->setPlainText(item ? item->data(0, kDetailRole).toString() : QString());
    });
}

// Replaces whatever was shown before. A null certificate is allowed and leaves both the list and
// the memo empty.
void TCertF::Fill(std::shared_ptr<const TX509Certificate> certificate)
{
    m_certificate = std::move(certificate);
    m_list->clear();
    m_text->clear();
    if (!m_certificate)
        return;
    for (const TCertificateRow &row : CertificateRows(*m_certificate)) {
        auto *item = new QTreeWidgetItem(m_list, QStringList { row.caption, row.value });
        // The row is const and replace works in place, so a copy is changed: "a\r\nb" is stored as
        // "a\nb".
        item->setData(
            0, kDetailRole, QString(row.detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // The first column gets two fifths of the visible width, 200 of 500 pixels for example, and
    // the stretched last section takes the rest.
    m_list->setColumnWidth(0, m_list->viewport()->width() * 2 / 5);
}

void TCertF::Open(std::shared_ptr<const TX509Certificate> certificate)
{
    Fill(std::move(certificate));
    ApplyToControls(this);
    exec();
}

// Accepting and rejecting both pass through here, so the dialog lets go of its share of the
// certificate however it is closed. The rows and the memo text are copies and stay until the next
// Fill.
void TCertF::done(int result)
{
    m_list->clearSelection();
    m_certificate.reset();
    QDialog::done(result);
}
