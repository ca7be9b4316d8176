// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The information view of a package of the older format: the reader's summary fields of one
// component (label and text, the texts selectable) and, for a signed component, its certificates
// with "not checked" for the signature, which the format gives no public rule to check by.
// Nothing here edits anything.

#include "legacy/legacysummary.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QTreeWidget;

class TLegacySummaryView : public QWidget
{
    Q_OBJECT
public:
    explicit TLegacySummaryView(QWidget *parent = nullptr);

    // Empty fields clear the view.
    void Show(const QList<TLegacySummaryField> &fields, const QList<QByteArray> &certificates);
    // The text shown for a label ("UID"), or a null string when there is none.
    QString FieldText(const QString &label) const;
    QTreeWidget *CertificateList() const { return m_certList; }

private:
    void openCertificate();

    QLabel *m_heading;
    QWidget *m_fieldsBox;
    QGridLayout *m_fields;
    QWidget *m_certPanel;
    QTreeWidget *m_certList;
    QList<QByteArray> m_certificates;
};
