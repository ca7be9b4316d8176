// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The E32 header page: the header rows, the capability boxes and the two "Change" links.

#include "app/contents/filecontents.h"
#include "base/error.h"
#include "base/tables.h"
#include "base/texts.h"
#include "base/uidtext.h"
#include "ui/contents/filecontentspages.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kUid3Row = 2;
constexpr int kSidRow = 4;
// Capability bits the boxes show; the others of the word are kept as they are.
constexpr quint32 kBoxBits = (1u << 20) - 1;

} // namespace

TE32Page::TE32Page(TFileContents &file, QWidget *parent)
    : TContentsPage(parent)
    , m_file(file)
    , m_model(file)
{
    auto *layout = new QHBoxLayout(this);
    auto *header = new QGroupBox(QStringLiteral("Image Header"), this);
    header->setObjectName(QStringLiteral("HeaderBox"));
    auto *grid = new QGridLayout(header);
    grid->setVerticalSpacing(2);
    const QList<TE32Row> rows = m_model.Rows();
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows.at(i).label, header);
        label->setObjectName(QStringLiteral("E32ImageMainInfo%1").arg(i));
        auto *value = new QLabel(header);
        value->setObjectName(QStringLiteral("E32ImageMainInfo%1Value").arg(i));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, i, 0);
        grid->addWidget(value, i, 1);
        m_values << value;
    }
    m_uid3Link = new TLinkLabel(QStringLiteral("NewUID3L"), QStringLiteral("Change"), header);
    m_sidLink = new TLinkLabel(QStringLiteral("NewSIDL"), QStringLiteral("Change"), header);
    grid->addWidget(m_uid3Link, kUid3Row, 2);
    grid->addWidget(m_sidLink, kSidRow, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(rows.size(), 1);
    m_uid3Link->setEnabled(file.Editable());
    m_sidLink->setEnabled(file.Editable());
    connect(m_uid3Link, &TLinkLabel::Clicked, this, &TE32Page::ChangeUID3);
    connect(m_sidLink, &TLinkLabel::Clicked, this, &TE32Page::ChangeSID);
    layout->addWidget(header, 1);

    auto *caps = new QGroupBox(QStringLiteral("Capabilities"), this);
    caps->setObjectName(QStringLiteral("CapsBox"));
    auto *capsLayout = new QVBoxLayout(caps);
    capsLayout->setSpacing(0);
    QFont small = font();
    small.setPointSize(8);
    const QStringList names = CapabilityNames();
    for (int bit = 0; bit < names.size() && bit < 20; ++bit) {
        auto *box = new QCheckBox(names.at(bit), caps);
        box->setObjectName(QStringLiteral("CapBox%1").arg(bit));
        box->setFont(small);
        box->setMinimumWidth(150);
        box->setEnabled(file.Editable());
        capsLayout->addWidget(box);
        m_caps << box;
    }
    capsLayout->addStretch(1);
    layout->addWidget(caps, 1);
    refresh();
}

void TE32Page::refresh()
{
    const QList<TE32Row> rows = m_model.Rows();
    for (int i = 0; i < rows.size() && i < m_values.size(); ++i) {
        m_values.at(i)->setText(rows.at(i).value);
        m_values.at(i)->setToolTip(rows.at(i).hint);
    }
    const quint32 word = m_model.Capabilities();
    for (int bit = 0; bit < m_caps.size(); ++bit)
        m_caps.at(bit)->setChecked(word & (1u << bit));
}

quint32 TE32Page::boxesWord() const
{
    quint32 word = m_model.Capabilities() & ~kBoxBits;
    for (int bit = 0; bit < m_caps.size(); ++bit)
        if (m_caps.at(bit)->isChecked())
            word |= 1u << bit;
    return word;
}

void TE32Page::ChangeUID3()
{
    quint32 value = m_model.UID3();
    if (QueryUid(this, MessageText(115, QStringLiteral("Process UID")),
            MessageText(116, QStringLiteral("Enter process UID:")), value))
        ApplyUID3(value);
}

void TE32Page::ChangeSID()
{
    quint32 value = m_model.SecureID();
    if (QueryUid(this, MessageText(117, QStringLiteral("Process SID")),
            MessageText(118, QStringLiteral("Enter process SID:")), value))
        ApplySID(value);
}

void TE32Page::ApplyUID3(quint32 value)
{
    try {
        if (!m_model.SetUID3(value))
            return;
        refresh();
        if (m_model.SecureID() == value)
            return;
        const QString question = MessageText(
            23, QStringLiteral("UID value has changed to %s. Would you like to set SID to the same value?"))
                                     .replace(QStringLiteral("%s"), UidText(value));
        if (TDialogs::Ask(this, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes)
            ApplySID(value);
    } catch (const QuillboxError &error) {
        refresh();
        TDialogs::ShowError(this, error.message());
    }
}

void TE32Page::ApplySID(quint32 value)
{
    if (value == m_model.SecureID())
        return;
    try {
        const bool rename
            = TDialogs::Ask(this,
                  MessageText(38,
                      QStringLiteral("SID value has changed. Would you like to change executable "
                                     "private folder (recommended)?")),
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
        m_model.SetSecureID(value, rename);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    refresh();
}

bool TE32Page::SaveOnClose()
{
    m_model.SetCapabilities(boxesWord());
    return true;
}
