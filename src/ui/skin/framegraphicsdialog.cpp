// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/framegraphicsdialog.h"

#include "app/settings/localization.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/skin/imagechoices.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Two modal dialogs collect input for animation frames and leave the animation itself untouched.
// TFrameGraphDlg is reusable: Execute() resets the controls, fills the image list from the source,
// runs the dialog and hands back Choice(). Its OK button goes through accept(), which keeps the
// dialog open until FrameGraphicsError() has no complaint. TSetAnimTimeDlg is built for one
// question by Run(), which returns the number in its field.
TFrameGraphDlg::TFrameGraphDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrameGraphDlg"));
    setWindowTitle(QStringLiteral("Frame graphics"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Frame Graphics"), this);
    box->setObjectName(QStringLiteral("FrameGraphBox"));
    auto *grid = new QGridLayout(box);
    m_fileOption = new QRadioButton(QStringLiteral("Load frame graphics from file"), box);
    m_fileOption->setObjectName(QStringLiteral("FrameGraphNewFileBtn"));
    grid->addWidget(m_fileOption, 0, 0, 1, 3);
    auto *fileLabel = new QLabel(QStringLiteral("File name:"), box);
    fileLabel->setObjectName(QStringLiteral("FrameGraphFileNameEdit"));
    m_file = new QLineEdit(box);
    m_file->setObjectName(QStringLiteral("FrameGraphFileEdit"));
    // The path cannot be typed; browse() puts it here.
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(220);
    fileLabel->setBuddy(m_file);
    m_browse = new QPushButton(QStringLiteral("Browse..."), box);
    m_browse->setObjectName(QStringLiteral("BrowseBtn"));
    // Otherwise Enter could press Browse while that button has the focus, instead of OK.
    m_browse->setAutoDefault(false);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(fileLabel, 2, 0);
    grid->addWidget(m_file, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->setRowMinimumHeight(3, 16);
    m_existingOption = new QRadioButton(QStringLiteral("Choose image from the list of existing images"), box);
    m_existingOption->setObjectName(QStringLiteral("FrameGraphExistingBtn"));
    grid->addWidget(m_existingOption, 4, 0, 1, 3);
    m_images = new QComboBox(box);
    m_images->setObjectName(QStringLiteral("FrameGraphImagesList"));
    m_images->setMinimumWidth(200);
    PrepareImageChoices(*m_images);
    grid->addWidget(m_images, 5, 1, 1, 1, Qt::AlignLeft);
    box->setMinimumWidth(370);
    layout->addWidget(box);

    QDialogButtonBox *buttons = OkCancelButtonBox(this); // OK runs the checks of accept()
    // The layout adds its own spacing before the buttons too, so this supplies just the remainder:
    // with a spacing of 6 it adds 4, for a gap of 10.
    layout->addSpacing(10 - layout->spacing());
    layout->addWidget(buttons);

    // One connection is enough: the two options exclude each other within the box, so choosing
    // either one toggles this one.
    connect(m_fileOption, &QRadioButton::toggled, this, &TFrameGraphDlg::updateEnabled);
    connect(m_browse, &QPushButton::clicked, this, &TFrameGraphDlg::browse);
    ApplyToControls(this);
}

// On Cancel, graphics is left as it was.
bool TFrameGraphDlg::Execute(const TFrameImageSource &images, int entry, TFrameGraphics &graphics)
{
    m_fileOption->setChecked(true);
    m_file->clear();
    m_images->clear();
    // accept() checks the choice against this count while exec() runs, so it must be set before
    // that.
    m_entryCount = images.MifEntryCount();
    for (int i = 0; i < m_entryCount; ++i)
        AddImageChoice(*m_images, images.MifEntryName(i), [source = &images, i] {
            const QImage picture = source->MifEntryPicture(i);
            return PictureIcon(QPixmap::fromImage(picture));
        });
    // An entry outside the list selects nothing: with 5 entries, 4 selects the last one, while 5
    // and -1 both give -1.
    m_images->setCurrentIndex(entry >= 0 && entry < m_entryCount ? entry : -1);
    // Called directly because toggled is not emitted when the file option was already checked, as
    // on a first reopening after a file choice.
    updateEnabled();
    const bool accepted = exec() == QDialog::Accepted;
    if (accepted)
        graphics = Choice();
    m_images->clear(); // its pictures are drawn from the source, which may go now
    return accepted;
}

// Path and index are both filled in whichever option is set; the first member tells which one
// counts. The index is -1 when no image is selected.
TFrameGraphics TFrameGraphDlg::Choice() const
{
    return { m_fileOption->isChecked(), m_file->text(), m_images->currentIndex() };
}

void TFrameGraphDlg::accept()
{
    const QString error = FrameGraphicsError(Choice(), m_entryCount);
    if (!error.isEmpty()) {
        TDialogs::ShowError(this, error);
        return;
    }
    QDialog::accept();
}

void TFrameGraphDlg::browse()
{
    const QString path = TDialogs::OpenFileName(this, QString(), SvgFileFilter());
    if (path.isEmpty())
        return;
    m_file->setText(path);
    // With the cursor at the end, a path longer than the field shows its file name rather than its
    // first folders.
    m_file->setCursorPosition(int(path.size()));
}

void TFrameGraphDlg::updateEnabled()
{
    const bool fromFile = m_fileOption->isChecked();
    m_file->setEnabled(fromFile);
    m_browse->setEnabled(fromFile);
    m_images->setEnabled(!fromFile);
}

TSetAnimTimeDlg::TSetAnimTimeDlg(int time, QWidget *parent)
    : QDialog(parent)
    , m_time(new QSpinBox(this))
{
    setObjectName(QStringLiteral("SetAnimTimeDlg"));
    setWindowTitle(QStringLiteral("Frame time"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 12, 4, 4);
    m_time->setObjectName(QStringLiteral("AnimTimeEdit"));
    // The range must come before the value: a new QSpinBox allows 0 to 99 and would cut a time of
    // 250 down to 99.
    m_time->setRange(TBmpAnimSession::kMinFrameTime, TBmpAnimSession::kMaxFrameTime);
    m_time->setValue(time);
    m_time->setMinimumWidth(80);
    m_time->installEventFilter(this);
    auto *label = new QLabel(QStringLiteral("milliseconds"), this);
    label->setObjectName(QStringLiteral("AnimTimeDlgMsL"));
    label->setBuddy(m_time);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkBtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_time, 0, 0);
    layout->addWidget(label, 0, 1);
    layout->setColumnMinimumWidth(1, 60);
    layout->setRowMinimumHeight(1, 10);
    layout->addWidget(ok, 2, 1);
    ApplyToControls(this);
}

// Enter in the field closes the dialog as OK does. The filter sees the key before the spin box,
// commits the typed text and consumes the event, so nothing else reacts to it.
bool TSetAnimTimeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_time && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_time->interpretText();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The result of exec() is ignored, so a caller cannot tell Esc from OK. Text still being edited is
// committed by interpretText() before the value is read, and the result lies within the range of
// the spin box.
int TSetAnimTimeDlg::Run(QWidget *parent, int time)
{
    TSetAnimTimeDlg dialog(time, parent);
    dialog.exec();
    dialog.m_time->interpretText();
    return dialog.m_time->value();
}
