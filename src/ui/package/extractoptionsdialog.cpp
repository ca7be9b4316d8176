// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/extractoptionsdialog.h"

#include "app/package/extractoptions.h"
#include "app/settings/localization.h"
#include "sis/contents.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/placement.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

bool ExtractOptions(TSISDataExtractStruct &settings, int mode, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ExractPkgF"));
    dialog.setWindowTitle(QStringLiteral("Quillbox"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setSpacing(12);
    const struct
    {
        const char *name;
        const char *text;
        bool shown;
    } choices[] = {
        { "ExtractAsSISBtn", "Extract component as Sis package", bool(mode & ExtractChoice::AsPackage) },
        { "StdExtractPkgBtn", "Extract as files", true },
        { "ExtractAsSISPkgsBtn", "Extract main package as files and subcomponents as Sis packages",
            bool(mode & ExtractChoice::EmbeddedAsPackages) },
    };
    QRadioButton *buttons[3] {};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QRadioButton(QString::fromLatin1(choices[i].text), &dialog);
        buttons[i]->setObjectName(QString::fromLatin1(choices[i].name));
        buttons[i]->setVisible(choices[i].shown);
        if (choices[i].shown)
            layout->addWidget(buttons[i]);
    }
    const int selected = ExtractChoiceButton(settings);
    buttons[choices[selected].shown ? selected : 1]->setChecked(true);
    layout->addSpacing(4);
    QDialogButtonBox *box = OkCancelButtonBox(&dialog, QStringLiteral("OKBtn"));
    for (QAbstractButton *button : box->buttons())
        button->setMinimumSize(90, 28);
    layout->addWidget(box);
    dialog.setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyToControls(&dialog);
    if (QScreen *screen = dialog.screen())
        CentreOn(dialog, screen->availableGeometry());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int chosen = 1;
    for (int i = 0; i < 3; ++i)
        if (buttons[i]->isChecked())
            chosen = i;
    ApplyExtractChoice(settings, chosen);
    return true;
}

TDriveLetterF::TDriveLetterF(QWidget *parent)
    : QDialog(parent)
    , m_list(new QComboBox(this))
{
    setObjectName(QStringLiteral("DriveLetterF"));
    setWindowTitle(QStringLiteral("Change drive letter"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Assign the following drive letter:"), this);
    label->setObjectName(QStringLiteral("DriveLetterL"));
    label->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("DriveLetterList"));
    m_list->setMinimumWidth(50);
    m_list->addItems({ QStringLiteral("!"), QStringLiteral("$") });
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        m_list->addItem(QString(QLatin1Char(letter)));
    row->addWidget(label);
    row->addSpacing(20);
    row->addWidget(m_list);
    layout->addLayout(row);
    layout->addWidget(OkCancelButtonBox(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyToControls(this);
}

bool TDriveLetterF::Execute(QString &drive)
{
    m_list->setCurrentIndex(0);
    CentreOnOwner(*this);
    if (exec() != QDialog::Accepted)
        return false;
    drive = DriveFromChoice(m_list->currentText());
    return true;
}
