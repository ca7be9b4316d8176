// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/scalableitemdialog.h"

#include "app/settings/localization.h"
#include "app/skin/scalableitemedit.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/skin/imagechoices.h"
#include "ui/skin/skincategoryview.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The dialog shows the state of a scalable item, lets the user pick an image source and a stretch
// mode, and applies the result to the skin session. Execute() drives it all: it loads
// ScalableItemState() into the controls, runs the dialog, and passes a TScalableItemChoice to
// ApplyScalableItemChoice(). accept() stands between OK and closing, and refuses a file path that
// does not exist. The controls are reused between runs, so Execute() sets each of them anew.
TScalableItemEditDlg::TScalableItemEditDlg(QWidget *parent)
    : QDialog(parent)
    , m_fileOption(new QRadioButton(QStringLiteral("Load resource image from file"), this))
    , m_file(new QLineEdit(this))
    , m_listOption(new QRadioButton(QStringLiteral("Choose image from the list of existing images"), this))
    , m_images(new QComboBox(this))
    , m_aspect(new QRadioButton(QStringLiteral("Keep aspect ratio"), this))
    , m_stretch(new QRadioButton(QStringLiteral("Stretch"), this))
    , m_modes(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("ScalableItemEditDlg"));
    setWindowTitle(QStringLiteral("Scalable item properties"));
    auto *layout = new QVBoxLayout(this);

    auto *graphics = new QGroupBox(QStringLiteral("Skin resource image"), this);
    graphics->setObjectName(QStringLiteral("ScalableItemGraphBox"));
    auto *grid = new QGridLayout(graphics);
    m_fileOption->setObjectName(QStringLiteral("ScalableItemNewFileBtn"));
    // Adding the option to the grid makes the group box its parent. The two image options then
    // exclude each other as siblings, apart from the stretch mode buttons, which have their own
    // group.
    grid->addWidget(m_fileOption, 0, 0, 1, 3);
    auto *fileLabel = new QLabel(QStringLiteral("File name:"), graphics);
    fileLabel->setObjectName(QStringLiteral("ScalableItemFileNameL"));
    fileLabel->setBuddy(m_file);
    m_file->setObjectName(QStringLiteral("ScalableItemFileNameEdit"));
    m_file->setMinimumWidth(260);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), graphics);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(browse, 1, 2);
    m_listOption->setObjectName(QStringLiteral("ScalableItemExistingImageBtn"));
    grid->addWidget(m_listOption, 2, 0, 1, 3);
    m_images->setObjectName(QStringLiteral("ScalableItemImagesList"));
    m_images->setMinimumWidth(160);
    PrepareImageChoices(*m_images);
    grid->addWidget(m_images, 3, 1, 1, 2, Qt::AlignLeft);
    layout->addWidget(graphics);

    auto *modes = new QGroupBox(QStringLiteral("Stretch mode"), this);
    modes->setObjectName(QStringLiteral("StretchModeBox"));
    auto *modesLayout = new QVBoxLayout(modes);
    m_aspect->setObjectName(QStringLiteral("AspectRatioBtn"));
    m_stretch->setObjectName(QStringLiteral("StretchBtn"));
    // The ids match the mode numbers that Execute() reads and writes: 0 keeps the aspect ratio, 1
    // stretches.
    m_modes->addButton(m_aspect, 0);
    m_modes->addButton(m_stretch, 1);
    modesLayout->addWidget(m_aspect);
    modesLayout->addWidget(m_stretch);
    layout->addWidget(modes);

    QDialogButtonBox *buttons = OkCancelButtonBox(this);
    layout->addWidget(buttons);
    // The dialog always has the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_fileOption, &QRadioButton::toggled, this, &TScalableItemEditDlg::updateOptions);
    connect(
        browse, &QPushButton::clicked, this, [this] { BrowseSkinImageFile(this, *m_file, *m_fileOption); });
    ApplyToControls(this);
}

void TScalableItemEditDlg::updateOptions()
{
    m_file->setEnabled(m_fileOption->isChecked());
    m_images->setEnabled(m_listOption->isChecked());
}

// Returning without calling the base class leaves the dialog open with its entries intact, so the
// user can correct the path. The check applies to the file option only, and a folder fails it too,
// since isFile() is required.
void TScalableItemEditDlg::accept()
{
    // A file option with no file keeps the image; a file that is not there is refused.
    if (m_fileOption->isChecked() && !m_file->text().isEmpty() && !QFileInfo(m_file->text()).isFile()) {
        TDialogs::ShowError(this,
            MessageText(
                33, QStringLiteral("Graphics file for the resource either not found or not specified")));
        return;
    }
    QDialog::accept();
}

// False covers three cases: the dialog was cancelled, the choice changed nothing, or applying it
// failed and the error was shown.
bool TScalableItemEditDlg::Execute(TSkinSession &session, TScalableItem &item)
{
    const TScalableItemState state = ScalableItemState(session, item);
    m_file->clear();
    // The list has to be filled before the index is set, since filling empties it and drops any
    // selection.
    FillSkinImageChoices(*m_images, session);
    m_images->setCurrentIndex(state.mifIndex);
    (state.mifIndex >= 0 ? m_listOption : m_fileOption)->setChecked(true);
    // The toggled signal is silent when the option already had this state from an earlier run, so
    // the fields are updated here in any case.
    updateOptions();
    // An exclusive group does not let its checked button be unchecked. With exclusivity off for a
    // moment, the state left by an earlier run can be replaced, and a mode other than 0 or 1 shows
    // neither button checked.
    m_modes->setExclusive(false);
    m_aspect->setChecked(state.mode == 0);
    m_stretch->setChecked(state.mode == 1);
    m_modes->setExclusive(true);
    if (exec() != QDialog::Accepted)
        return false;
    TScalableItemChoice choice;
    // If neither button is checked, the mode becomes 0.
    choice.mode = m_stretch->isChecked() ? 1 : 0;
    // Only the member for the chosen option is set; the other keeps its default. An empty file
    // name can arrive here, because accept() lets it through.
    if (m_fileOption->isChecked())
        choice.file = m_file->text();
    else
        choice.mifIndex = m_images->currentIndex();
    try {
        return ApplyScalableItemChoice(session, item, choice);
    } catch (const QuillboxError &error) {
        // This dialog is already closed at this point, so the message belongs to its parent
        // window.
        TDialogs::ShowError(parentWidget(), error.message());
        return false;
    }
}
