// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The eight rows of the certificate details dialog: caption, value and the text shown below the
// list when the row is selected.

#include <QList>
#include <QString>

class TX509Certificate;

struct TCertificateRow
{
    QString caption;
    QString value;
    QString detail;
};

QList<TCertificateRow> CertificateRows(const TX509Certificate &certificate);
