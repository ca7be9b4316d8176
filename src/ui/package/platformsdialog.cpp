// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/platformsdialog.h"

#include "app/package/dependencyedit.h"
#include "app/settings/localization.h"
#include "base/tables.h"
#include "ui/widgets/placement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks which platforms a package is to support. ChoosePlatforms creates the dialog, runs it
// modally and hands back both the answer and the bit set of the ticked boxes. The constructor adds
// one check box per entry of the platform table and keeps them in m_boxes in table order, which
// Platforms() relies on when it turns the ticks into a set.
TSuppPlatF::TSuppPlatF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SuppPlatF"));
    setWindowTitle(QStringLiteral("Supported platforms"));
    auto *layout = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("Check the platforms sis package supports:"), this);
    prompt->setObjectName(QStringLiteral("SuppPlatPrompt"));
    layout->addWidget(prompt);
    auto *group = new QGroupBox(windowTitle(), this);
    group->setObjectName(QStringLiteral("SuppPlatGroupBox"));
    auto *boxes = new QVBoxLayout(group);
    for (const TPlatform &platform : ::Platforms()) {
        auto *box = new QCheckBox(DeviceName(platform.Uid), group);
        box->setObjectName(QStringLiteral("Platform%1Check").arg(platform.Bit));
        // The other platforms start ticked, so pressing OK at once selects the whole table without
        // this one.
        box->setChecked(platform.Uid != 0x101F6300);
        boxes->addWidget(box);
        m_boxes.append(box);
    }
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyToControls(this);
    // The group is captioned like the form, in whatever language that is.
    group->setTitle(windowTitle());
}

quint32 TSuppPlatF::Platforms() const
{
    QList<bool> checked;
    // One flag per box, matched by position, so m_boxes must stay in the order of ::Platforms().
    for (const QCheckBox *box : m_boxes)
        checked.append(box->isChecked());
    return PlatformSet(checked);
}

TPlatformChoice ChoosePlatforms(QWidget *parent)
{
    TSuppPlatF dialog(parent);
    if (parent)
        CentreOnOwner(dialog);
    TPlatformChoice choice;
    choice.Accepted = dialog.exec() == QDialog::Accepted;
    // Filled in after a cancel too, so the caller has to look at Accepted before using the set.
    choice.Platforms = dialog.Platforms();
    return choice;
}
