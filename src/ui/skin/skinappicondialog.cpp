// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinappicondialog.h"

#include "app/settings/localization.h"
#include "app/skin/skinsession.h"
#include "base/texts.h"
#include "ui/contents/appbasedialog.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/skin/imagechoices.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"
#include "ui/widgets/uidedit.h"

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

namespace {

// SVG sources as the image lists take them; bitmaps go into the skin's MBM.
QString iconFilters()
{
    return SvgFileFilter() + QStringLiteral(";;") + BitmapFileFilter();
}

} // namespace

// Builds the whole dialog in code. With an icon to change its UID is shown at once, and with a
// null icon the UID starts at 0. In both cases the file option is chosen and the file edit is
// empty, which accept() reads as "keep the picture" only when there is an icon. The session is
// held by reference, so it has to outlive the dialog.
TSkinAppIconPropsF::TSkinAppIconPropsF(TSkinSession &session, TAppIcon *icon, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_icon(icon)
{
    setObjectName(QStringLiteral("SkinAppIconPropsF"));
    setWindowTitle(QStringLiteral("Application icon properties - Quillbox"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Icon properties"), this);
    box->setObjectName(QStringLiteral("SknAppIconBox"));
    box->setMinimumWidth(330);
    auto *grid = new QGridLayout(box);

    auto *uidLabel = new QLabel(QStringLiteral("Application &UID:"), box);
    uidLabel->setObjectName(QStringLiteral("SknAppIconUIDL"));
    m_uid = new TUIDEdit(box);
    m_uid->setObjectName(QStringLiteral("SknAppIconUIDEdit"));
    m_uid->setMinimumWidth(130);
    m_uid->SetUID(icon ? icon->AppUID() : 0);
    uidLabel->setBuddy(m_uid);
    m_fromList = new QPushButton(QStringLiteral("Choose from list..."), box);
    m_fromList->setObjectName(QStringLiteral("SknAppIconFromListBtn"));
    // chooseFromList() hands the database on without testing it, so the button that leads there
    // stays off while there is none.
    m_fromList->setEnabled(session.Database() != nullptr);
    m_fromList->setAutoDefault(false);
    connect(m_fromList, &QPushButton::clicked, this, &TSkinAppIconPropsF::chooseFromList);
    grid->addWidget(uidLabel, 0, 0);
    grid->addWidget(m_uid, 0, 1);
    grid->addWidget(m_fromList, 0, 2);

    m_fileOption = new QRadioButton(QStringLiteral("Load icon graphics from file"), box);
    m_fileOption->setObjectName(QStringLiteral("SknAppIconNewFileBtn"));
    m_fileOption->setChecked(true);
    grid->addWidget(m_fileOption, 1, 0, 1, 3);
    auto *fileLabel = new QLabel(QStringLiteral("Icon file:"), box);
    fileLabel->setObjectName(QStringLiteral("SknAppIconFileNameL"));
    m_file = new QLineEdit(box);
    m_file->setObjectName(QStringLiteral("SknAppIconFileNameEdit"));
    m_file->setReadOnly(true);
    fileLabel->setBuddy(m_file);
    m_browse = new QPushButton(QStringLiteral("Browse..."), box);
    m_browse->setObjectName(QStringLiteral("BrowseBtn"));
    m_browse->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &TSkinAppIconPropsF::browse);
    grid->addWidget(fileLabel, 2, 0);
    grid->addWidget(m_file, 2, 1);
    grid->addWidget(m_browse, 2, 2);

    m_existingOption = new QRadioButton(QStringLiteral("Choose image from the list of existing icons"), box);
    m_existingOption->setObjectName(QStringLiteral("SknAppIconExistingBtn"));
    grid->addWidget(m_existingOption, 3, 0, 1, 3);
    m_existing = new QComboBox(box);
    m_existing->setObjectName(QStringLiteral("SknAppIconExistingList"));
    m_existing->setMinimumWidth(200);
    PrepareImageChoices(*m_existing);
    for (const TAppIconRow &row : AppIconRows(session)) {
        // An icon without a picture entry has no image to offer. Skipping it before both appends
        // keeps the combo box and m_icons in step: rows with indexes 4, -1 and 7 give entries 0
        // and 1, and m_icons 0 and 1 are the icons of the first and third row.
        if (row.mifIndex < 0)
            continue;
        // The index is copied into the function because row lives only for this turn of the loop;
        // the picture is fetched when the function is called.
        AddImageChoice(*m_existing, row.imageName,
            [session = &session, index = row.mifIndex] { return PictureIcon(session->MifPicture(index)); });
        m_icons << row.icon;
    }
    // A combo box makes its first entry current by itself. Index -1 undoes that, so that accept()
    // can tell whether the user has picked an image.
    m_existing->setCurrentIndex(-1);
    grid->addWidget(m_existing, 4, 1, 1, 2);
    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing either one toggles this one.
    connect(m_fileOption, &QRadioButton::toggled, this, &TSkinAppIconPropsF::updateOptions);
    layout->addWidget(box);

    layout->addWidget(OkCancelButtonBox(this));
    // The file option was checked before the signal was connected, so the first enabled state has
    // to be set by hand.
    updateOptions();
    ApplyToControls(this);
}

void TSkinAppIconPropsF::updateOptions()
{
    const bool file = m_fileOption->isChecked();
    m_file->setEnabled(file);
    m_browse->setEnabled(file);
    m_existing->setEnabled(!file);
}

void TSkinAppIconPropsF::browse()
{
    const QString path = TDialogs::OpenFileName(this, QString(), iconFilters());
    // A cancelled file dialog leaves the file chosen earlier in the edit.
    if (path.isEmpty())
        return;
    m_file->setText(path);
    // With the cursor at the end, a path too long for the edit shows its file name and not its
    // first folders.
    m_file->setCursorPosition(int(path.size()));
}

void TSkinAppIconPropsF::chooseFromList()
{
    // The typed UID goes in as the starting value and the same variable brings the chosen one
    // back; the edit is touched only when the list was accepted.
    quint32 uid = m_uid->UID();
    TAppBaseF list(m_session.Database(), this);
    if (list.Execute(uid) == QDialog::Accepted)
        m_uid->SetUID(uid);
}

// Checks the picture before the dialog may close. A failed check shows its message, moves the
// focus to the control to be corrected and returns without calling the base method, so the dialog
// stays open and Execute() goes on waiting.
void TSkinAppIconPropsF::accept()
{
    if (m_fileOption->isChecked()) {
        // A folder counts as missing too, as isFile() is false for it. An empty edit passes when
        // an icon is being changed and fails when one is added; a path that names no file fails in
        // both cases.
        const bool missing = m_file->text().isEmpty() || !QFileInfo(m_file->text()).isFile();
        // A changed icon may keep its picture.
        if (missing && !(m_icon && m_file->text().isEmpty())) {
            TDialogs::ShowError(this, MessageText(30, QStringLiteral("Choose icon file")));
            m_browse->setFocus();
            return;
        }
    } else if (m_existing->currentIndex() < 0) {
        TDialogs::ShowError(this, MessageText(31, QStringLiteral("Choose an icon from the list first")));
        m_existing->setFocus();
        return;
    }
    QDialog::accept();
}

bool TSkinAppIconPropsF::Execute(TAppIconChoice &choice)
{
    if (exec() != QDialog::Accepted)
        return false;
    // The caller's choice is left alone on Cancel. On OK it is reset first, so that just one of
    // file and existing is filled, according to fromFile.
    choice = TAppIconChoice();
    choice.uid = m_uid->UID();
    choice.fromFile = m_fileOption->isChecked();
    // An empty file together with fromFile means that the changed icon keeps its picture. In the
    // other branch accept() has made sure that an entry is current, and its index is also the
    // index in m_icons.
    if (choice.fromFile)
        choice.file = m_file->text();
    else
        choice.existing = m_icons.value(m_existing->currentIndex());
    return true;
}
