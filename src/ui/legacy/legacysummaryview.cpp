// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/legacy/legacysummaryview.h"

#include "base/texts.h"
#include "ui/sign/certdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/palettecolours.h"
#include "x509/x509.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the summary fields of one older-format component as caption and value labels, with a list
// of its certificates below. Show rebuilds both parts from scratch and keeps the raw certificate
// bytes, which openCertificate parses again when a list row is activated. Value labels are named
// from their captions, and FieldText finds them again by the same rule, so the two must keep
// sharing controlName.
QString nameText(const TRDNSequence &name)
{
    const QString cn = FindCommonName(name);
    return cn.isEmpty() ? JoinNameValues(name) : cn;
}

// "Installation drive" -> "LegacyInstallationDriveValue": the control a test or a reader of the
// window finds the field by.
QString controlName(const QString &label)
{
    // Only the first letter of a word is raised and the rest is kept, so "UID" gives
    // "LegacyUIDValue". Repeated spaces add nothing to the name.
    QString name = QStringLiteral("Legacy");
    for (const QString &word : label.split(u' ', Qt::SkipEmptyParts))
        name += word.left(1).toUpper() + word.mid(1);
    return name + QStringLiteral("Value");
}

} // namespace

// The initialisers rely on the order of the members in the class: m_fieldsBox must exist before
// its grid m_fields, and m_certPanel before m_certList.
TLegacySummaryView::TLegacySummaryView(QWidget *parent)
    : QWidget(parent)
    , m_heading(new QLabel(this))
    , m_fieldsBox(new QWidget(this))
    , m_fields(new QGridLayout(m_fieldsBox))
    , m_certPanel(new QWidget(this))
    , m_certList(new QTreeWidget(m_certPanel))
{
    setObjectName(QStringLiteral("LegacyInfoPanel"));
    UseBaseBackground(this);
    m_heading->setObjectName(QStringLiteral("LegacyHeading"));
    m_heading->setText(
        QStringLiteral("A package of the older SIS format (EPOC to Symbian OS 8.1), opened read-only"));
    m_heading->setWordWrap(true);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setHorizontalSpacing(12);
    m_fields->setVerticalSpacing(4);
    m_fields->setColumnStretch(1, 1);

    auto *certTitle = new QLabel(
        QStringLiteral("Certificates (the signature of a package of the older format is not checked):"),
        m_certPanel);
    certTitle->setObjectName(QStringLiteral("LegacyCertificatesLabel"));
    certTitle->setWordWrap(true);
    m_certList->setObjectName(QStringLiteral("LegacyCertList"));
    m_certList->setRootIsDecorated(false);
    m_certList->setHeaderLabels({ CaptionText(4, QStringLiteral("Issued by")),
        CaptionText(5, QStringLiteral("Issued to")), CaptionText(6, QStringLiteral("Validity")) });
    m_certList->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The activated item is not passed on; openCertificate goes by the current item of the list.
    connect(m_certList, &QTreeWidget::itemActivated, this, [this] { openCertificate(); });
    auto *certLayout = new QVBoxLayout(m_certPanel);
    certLayout->setContentsMargins(0, 6, 0, 0);
    certLayout->addWidget(certTitle);
    certLayout->addWidget(m_certList);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_heading);
    layout->addWidget(m_fieldsBox);
    // While visible, the certificate panel takes the spare height. When it is hidden, the stretch
    // added after it takes over and keeps the fields at the top.
    layout->addWidget(m_certPanel, 1);
    layout->addStretch();
    // Starts in the cleared state, with the heading and the certificate panel hidden.
    Show({}, {});
}

void TLegacySummaryView::Show(const QList<TLegacySummaryField> &fields, const QList<QByteArray> &certificates)
{
    // takeAt hands over the layout item but not its widget, so both are deleted here. Deleting the
    // labels at once, not later, also keeps FieldText from finding an old label under the same
    // object name.
    while (QLayoutItem *item = m_fields->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int row = 0; row < fields.size(); ++row) {
        const TLegacySummaryField &field = fields.at(row);
        auto *caption = new QLabel(field.label + u':', m_fieldsBox);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *value = new QLabel(field.text, m_fieldsBox);
        value->setObjectName(controlName(field.label));
        value->setWordWrap(true);
        // Text from the package is shown literally, even where it looks like markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_fields->addWidget(caption, row, 0);
        m_fields->addWidget(value, row, 1);
    }
    m_heading->setVisible(!fields.isEmpty());
    // Kept in the same order as the rows added below, since openCertificate uses the row number as
    // the index into this list.
    m_certificates = certificates;
    m_certList->clear();
    for (const QByteArray &der : certificates) {
        TX509Certificate certificate;
        certificate.LoadFromDER(der);
        const TCertificate &c = certificate.certificate;
        m_certList->addTopLevelItem(new QTreeWidgetItem(
            QStringList { nameText(c.issuer), nameText(c.subject), FormatValidityPeriod(c.validity) }));
    }
    m_certPanel->setVisible(!certificates.isEmpty());
}

QString TLegacySummaryView::FieldText(const QString &label) const
{
    const auto *value = m_fieldsBox->findChild<QLabel *>(controlName(label));
    return value ? value->text() : QString();
}

void TLegacySummaryView::openCertificate()
{
    const int row = m_certList->indexOfTopLevelItem(m_certList->currentItem());
    // With no current item the index is -1. Unattended runs open no dialog.
    if (row < 0 || row >= m_certificates.size() || TDialogs::Unattended())
        return;
    auto certificate = std::make_shared<TX509Certificate>();
    certificate->LoadFromDER(m_certificates.at(row));
    TCertF dialog(this);
    dialog.Open(certificate);
}
