// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/contents/bmppropsdialog.h"

#include "app/settings/localization.h"
#include "base/texts.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a bitmap file and the quality to store it in. Execute resets the controls and runs the
// dialog; browse passes the picked path to ChooseFile, which fills in the path, proposes a quality
// for that file and only then opens the quality list to changes. The caller's props are written
// only after OK with a file chosen.
TBmpPropsF::TBmpPropsF(QWidget *parent)
    : QDialog(parent)
    , m_file(new QLineEdit(this))
    , m_quality(new QComboBox(this))
{
    setObjectName(QStringLiteral("BmpPropsF"));
    setWindowTitle(QStringLiteral("Bitmap properties - Quillbox"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Bitmap properties"), this);
    box->setObjectName(QStringLiteral("BmpPropsBox"));
    auto *grid = new QGridLayout(box);
    auto *help = new QLabel(
        QStringLiteral("Click Browse button to choose bitmap file. Define bitmap quality settings "
                       "(bit per pixel, grayscale/coloured) by selecting desired value in the list"),
        box);
    help->setObjectName(QStringLiteral("BmpPropsHelpL"));
    help->setWordWrap(true);
    grid->addWidget(help, 0, 0, 1, 3);
    auto *fileLabel = new QLabel(QStringLiteral("Source file:"), box);
    fileLabel->setObjectName(QStringLiteral("BmpPropsFileL"));
    m_file->setObjectName(QStringLiteral("BmpPropsFileEdit"));
    // Paths cannot be typed in, so they come through ChooseFile with its existence check and its
    // matching quality.
    m_file->setReadOnly(true);
    fileLabel->setBuddy(m_file);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), box);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    // Otherwise Enter could press Browse instead of OK when the focus is on it.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TBmpPropsF::browse);
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(m_file, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto *qualityLabel = new QLabel(QStringLiteral("Bitmap quality:"), box);
    qualityLabel->setObjectName(QStringLiteral("BmpQualityL"));
    m_quality->setObjectName(QStringLiteral("BmpQualityList"));
    qualityLabel->setBuddy(m_quality);
    grid->addWidget(qualityLabel, 2, 0);
    grid->addWidget(m_quality, 2, 1, 1, 2);
    layout->addWidget(box);

    layout->addWidget(OkCancelButtonBox(this, QStringLiteral("OKBtn")));
    ApplyToControls(this);
    setMinimumSize(396, 260);
}

bool TBmpPropsF::Execute(TBmpProps &props)
{
    // Clears what an earlier run of the same dialog left behind.
    m_file->clear();
    m_quality->clear();
    m_quality->addItems(BmpQualityEntries());
    m_quality->setCurrentIndex(8);
    m_quality->setEnabled(false);
    // OK without a file counts as a cancel.
    if (exec() != QDialog::Accepted || m_file->text().isEmpty())
        return false;
    props.FileName = m_file->text();
    // The quality is a position in the BmpQualityEntries list, so the order of those entries
    // matters.
    props.Quality = m_quality->currentIndex();
    return true;
}

bool TBmpPropsF::Run(QWidget *parent, TBmpProps &props)
{
    TBmpPropsF dialog(parent);
    return dialog.Execute(props);
}

void TBmpPropsF::browse()
{
    const QString path = TDialogs::OpenFileName(this, QString(), BitmapFileFilter());
    // Cancelling the file dialog gives an empty path and keeps the earlier choice.
    if (!path.isEmpty())
        ChooseFile(path);
}

void TBmpPropsF::ChooseFile(const QString &path)
{
    // A missing file also leaves the earlier path and quality in place.
    if (!QFileInfo::exists(path)) {
        TDialogs::ShowError(this, MessageText(20, QStringLiteral("File not found")));
        return;
    }
    m_file->setText(path);
    // With the cursor at the end, a long path shows its file name rather than its first folders.
    m_file->setCursorPosition(int(path.size()));
    m_quality->setCurrentIndex(BmpFileQuality(path));
    m_quality->setEnabled(true);
    m_quality->setFocus();
}
