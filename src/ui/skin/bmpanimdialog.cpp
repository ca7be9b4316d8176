// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/bmpanimdialog.h"

#include "app/settings/localization.h"
#include "app/skin/bmpanimsession.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "formats/skinelement.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/main/progress.h"
#include "ui/skin/framegraphicsdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"
#include "ui/widgets/palettecolours.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

QLabel *panelHeading(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(12);
    label->setFont(font);
    SetReadableTextColour(label, QColor(123, 163, 217));
    return label;
}

// The skin session's MIF and image operation, as the animation needs them.
class TSessionFrameImages : public TFrameImageSource
{
public:
    explicit TSessionFrameImages(TSkinSession &session)
        : m_session(session)
    {
    }
    int MifEntryCount() const override { return m_session.Mif().Count(); }
    QString MifEntryName(int index) const override { return m_session.MifEntryName(index); }
    bool ImageOperation(bool replace, int &mifIndex, const QString &sourceFile) override
    {
        return m_session.ImageOperation(replace, mifIndex, sourceFile);
    }
    QImage MifEntryPicture(int index) const override { return m_session.MifPicture(index).Image; }

private:
    TSkinSession &m_session;
};

} // namespace

TBmpAnimManF::TBmpAnimManF(QWidget *parent)
    : QDialog(parent)
    , m_modes(new QButtonGroup(this))
    , m_frames(new QTreeWidget(this))
    , m_graphics(new TFrameGraphDlg(this))
{
    setObjectName(QStringLiteral("BmpAnimManF"));
    setWindowTitle(QStringLiteral("Animation"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    body->addWidget(createTaskPanel());

    setUpFrameList();
    body->addWidget(m_frames, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(2, 6, 2, 6);
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_add, &TLinkLabel::Clicked, this, &TBmpAnimManF::AddFrame);
    connect(m_replace, &TLinkLabel::Clicked, this, &TBmpAnimManF::ReplaceFrame);
    connect(m_delete, &TLinkLabel::Clicked, this, &TBmpAnimManF::DeleteFrame);
    connect(m_time, &TLinkLabel::Clicked, this, &TBmpAnimManF::SetFrameTime);
    connect(m_frames, &QTreeWidget::itemSelectionChanged, this, &TBmpAnimManF::updateLinks);
    connect(m_frames, &QTreeWidget::itemDoubleClicked, this, &TBmpAnimManF::SetFrameTime);
    ApplyToControls(this);
    resize(521, 354);
    setMinimumSize(521, 354);
}

QWidget *TBmpAnimManF::createTaskPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BmpAnimDlgPanel"));
    panel->setMinimumWidth(170);
    auto *tasks = new QVBoxLayout(panel);
    tasks->addWidget(panelHeading(QStringLiteral("BmpAnimDlgTasksL"), QStringLiteral("Tasks"), panel));
    m_add = new TLinkLabel(QStringLiteral("AddAnimFrameL"), QStringLiteral("Add new frame"), panel, true);
    m_replace
        = new TLinkLabel(QStringLiteral("ReplaceAnimFrameL"), QStringLiteral("Replace image"), panel, true);
    m_delete
        = new TLinkLabel(QStringLiteral("DeleteAnimFrameL"), QStringLiteral("Delete frame"), panel, true);
    m_time
        = new TLinkLabel(QStringLiteral("SetAnimTimeL"), QStringLiteral("Set animation time"), panel, true);
    for (TLinkLabel *link : { m_add, m_replace, m_delete, m_time })
        tasks->addWidget(link);
    tasks->addSpacing(12);
    tasks->addWidget(
        panelHeading(QStringLiteral("BmpAnimDlgModeL"), QStringLiteral("Animation mode"), panel));
    auto *modes = new QGroupBox(QStringLiteral("Animation mode"), panel);
    modes->setObjectName(QStringLiteral("BmpAnimDlgModesGroup"));
    auto *modeLayout = new QVBoxLayout(modes);
    const QStringList names { QStringLiteral("Play"), QStringLiteral("Cycle"), QStringLiteral("Bounce") };
    const QStringList controls { QStringLiteral("BmpAnimDlgPlayBtn"), QStringLiteral("BmpAnimDlgCycleBtn"),
        QStringLiteral("BmpAnimDlgBounceBtn") };
    for (int mode = 0; mode < 3; ++mode) {
        auto *button = new QRadioButton(names.at(mode), modes);
        button->setObjectName(controls.at(mode));
        m_modes->addButton(button, mode);
        modeLayout->addWidget(button);
    }
    tasks->addWidget(modes);
    tasks->addStretch(1);
    return panel;
}

void TBmpAnimManF::setUpFrameList()
{
    m_frames->setObjectName(QStringLiteral("BmpAnimFramesList"));
    m_frames->setAccessibleName(QStringLiteral("Frames"));
    m_frames->setColumnCount(3);
    m_frames->setHeaderLabels({ CaptionText(130, QStringLiteral("#")),
        CaptionText(131, QStringLiteral("Anim. time")), CaptionText(132, QStringLiteral("Image")) });
    m_frames->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    m_frames->setRootIsDecorated(false);
    m_frames->setItemsExpandable(false);
    m_frames->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frames->setSelectionMode(QAbstractItemView::SingleSelection);
    m_frames->setColumnWidth(0, 30);
    m_frames->setColumnWidth(1, 80 + 28); // the name and its picture
    m_frames->setIconSize(QSize(24, 24));
    m_frames->header()->setStretchLastSection(true);
    // The selection stays visible while the list has no focus.
    QPalette palette = m_frames->palette();
    for (QPalette::ColorRole role : { QPalette::Highlight, QPalette::HighlightedText })
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_frames->setPalette(palette);
    m_frames->installEventFilter(this);
}

TBmpAnimManF::~TBmpAnimManF() = default;

QRadioButton *TBmpAnimManF::ModeButton(int mode) const
{
    return qobject_cast<QRadioButton *>(m_modes->button(mode));
}

bool TBmpAnimManF::Execute(TSkinSession &session, TBmpAnimItem &animation)
{
    TSessionFrameImages images(session);
    return Execute(session.Elements(), animation, images);
}

bool TBmpAnimManF::Execute(TSkinElements &elements, TBmpAnimItem &animation, TFrameImageSource &images)
{
    m_session = std::make_unique<TBmpAnimSession>(elements, animation, images);
    m_images = &images;
    const int mode = m_session->PlayModeChoice();
    m_modes->setExclusive(false);
    for (QAbstractButton *button : m_modes->buttons())
        button->setChecked(m_modes->id(button) == mode);
    m_modes->setExclusive(true);
    fillRows();
    updateLinks();
    m_frames->setFocus();
    exec();
    try {
        m_session->SetPlayModeChoice(m_modes->checkedId());
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    const bool changed = m_session->Changed();
    m_frames->clear();
    m_session.reset();
    m_images = nullptr;
    return changed;
}

void TBmpAnimManF::fillRows()
{
    m_frames->clear();
    for (int i = 0; i < m_session->FrameCount(); ++i)
        addRow(i);
}

QTreeWidgetItem *TBmpAnimManF::addRow(int frame)
{
    auto *item = new QTreeWidgetItem(m_frames, m_session->FrameRow(frame));
    item->setTextAlignment(0, Qt::AlignCenter);
    setRowPicture(*item, frame);
    return item;
}

// The frame's image beside its name; the stock icon for one that cannot be drawn.
void TBmpAnimManF::setRowPicture(QTreeWidgetItem &item, int frame)
{
    const int index = m_session->FrameMifIndex(frame);
    const QImage picture = index >= 0 && m_images ? m_images->MifEntryPicture(index) : QImage();
    item.setIcon(1, PictureIcon(QPixmap::fromImage(picture)));
}

void TBmpAnimManF::refreshRow(int row)
{
    const QStringList texts = m_session->FrameRow(row);
    QTreeWidgetItem *item = m_frames->topLevelItem(row);
    for (int column = 0; column < texts.size(); ++column)
        item->setText(column, texts.at(column));
    setRowPicture(*item, row);
}

void TBmpAnimManF::updateLinks()
{
    const bool selected = !m_frames->selectedItems().isEmpty();
    for (TLinkLabel *link : { m_replace, m_delete, m_time })
        link->setEnabled(selected);
}

void TBmpAnimManF::runGraphics(bool replace)
{
    const int row = m_frames->currentIndex().row();
    if (!m_session || (replace && (row < 0 || m_frames->selectedItems().isEmpty())))
        return;
    TFrameGraphics graphics;
    if (!m_graphics->Execute(*m_images, replace ? m_session->FrameMifIndex(row) : -1, graphics))
        return;
    bool imageFailed = false;
    try {
        TWaitCursor wait;
        const bool changed = replace ? m_session->ReplaceFrame(row, graphics, &imageFailed)
                                     : m_session->AddFrame(graphics, &imageFailed);
        if (changed && replace)
            refreshRow(row);
        if (changed && !replace) {
            m_frames->setCurrentItem(addRow(m_session->FrameCount() - 1));
        }
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
        fillRows();
        return;
    }
    if (imageFailed)
        TDialogs::ShowError(
            this, MessageText(27, QStringLiteral("Error: skin resource image was not added")));
}

void TBmpAnimManF::AddFrame()
{
    runGraphics(false);
}

void TBmpAnimManF::ReplaceFrame()
{
    runGraphics(true);
}

void TBmpAnimManF::DeleteFrame()
{
    const int row = m_frames->currentIndex().row();
    if (!m_session || row < 0 || m_frames->selectedItems().isEmpty())
        return;
    const QString refusal = m_session->DeleteRefusal();
    if (!refusal.isEmpty()) {
        TDialogs::ShowError(this, refusal);
        return;
    }
    if (TDialogs::Ask(this,
            MessageText(41, QStringLiteral("Are you sure you want to delete selected frame?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        m_session->DeleteFrame(row);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    fillRows();
    if (m_frames->topLevelItemCount() > 0)
        m_frames->setCurrentItem(m_frames->topLevelItem(qMin(row, m_frames->topLevelItemCount() - 1)));
    updateLinks();
}

void TBmpAnimManF::SetFrameTime()
{
    const int row = m_frames->currentIndex().row();
    if (!m_session || row < 0 || m_frames->selectedItems().isEmpty())
        return;
    const int time = TSetAnimTimeDlg::Run(this, m_session->FrameTimeForEdit(row));
    try {
        if (m_session->SetFrameTime(row, time))
            refreshRow(row);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
}

bool TBmpAnimManF::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (watched != m_frames || (!press && event->type() != QEvent::ShortcutOverride))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    std::function<void()> task;
    if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        task = [this] { SetFrameTime(); };
    else if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Delete)
        task = [this] { DeleteFrame(); };
    else if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_R)
        task = [this] { ReplaceFrame(); };
    if (!task)
        return QDialog::eventFilter(watched, event);
    // The list's keys win over the window's shortcuts; they run on the key press itself.
    event->accept();
    if (press)
        task();
    return true;
}
