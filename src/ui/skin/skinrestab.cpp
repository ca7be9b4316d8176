// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinrestab.h"

#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "app/skin/skinappicons.h"
#include "app/skin/skincategories.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "formats/skinelements.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/skin/bmpanimdialog.h"
#include "ui/skin/scalableitemdialog.h"
#include "ui/skin/skincategoryview.h"
#include "ui/skin/skinimageextract.h"
#include "ui/skin/skinitemlist.h"
#include "ui/skin/skinresdialog.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The hourglass while the skin, its MIF and the package change.
struct TBusy
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it even when an exception leaves the block, and a catch handler after that block shows
    // its message with the normal cursor back.
    TBusy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusy() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

TSkinResTab::TSkinResTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_tree(new QTreeWidget(this))
    , m_filter(new QLineEdit(this))
    , m_list(new TSkinItemList(QStringLiteral("SkinResList"),
          { QStringLiteral("SkinResListPMenuReplaceItem"), QStringLiteral("SkinResListPMenuDeleteItem"),
              QStringLiteral("SkinResListPMenuExtractItem") },
          this))
{
    setObjectName(QStringLiteral("SkinResTab"));
    m_list->setAccessibleName(QStringLiteral("Skin resources"));
    m_add = new TLinkLabel(QStringLiteral("AddSkinResL"), QStringLiteral("Add resource"), this);
    m_edit = new TLinkLabel(QStringLiteral("ReplaceSkinResL"), QStringLiteral("Edit resource"), this);
    m_delete = new TLinkLabel(QStringLiteral("DeleteSkinResL"), QStringLiteral("Delete resource"), this);
    LayOutSkinTab(*this, *m_tree, { m_add, m_edit, m_delete }, *m_filter, *m_list,
        { QStringLiteral("SkinResCatsL"), QStringLiteral("Resources"), QStringLiteral("SkinResCatsTree"),
            QStringLiteral("Resource categories"), QStringLiteral("SkinResTasksL"),
            QStringLiteral("SkinResListFilterL"), QStringLiteral("SkinResListFilterEdit") });

    // The tree is filled before its signals are connected, so setting it up does not run
    // Refresh().
    FillSkinCategoryView(
        *m_tree, TSkinCategoryTree::Resources(), CaptionText(258, QStringLiteral("All Resources")));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { Refresh(); });
    connect(m_filter, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(m_add, &TLinkLabel::Clicked, this, &TSkinResTab::AddResource);
    connect(m_edit, &TLinkLabel::Clicked, this, &TSkinResTab::EditResource);
    connect(m_delete, &TLinkLabel::Clicked, this, &TSkinResTab::DeleteResources);
    connect(m_list->EditAction(), &QAction::triggered, this, &TSkinResTab::EditResource);
    connect(m_list->DeleteAction(), &QAction::triggered, this, &TSkinResTab::DeleteResources);
    connect(m_list->ExtractAction(), &QAction::triggered, this, &TSkinResTab::ExtractImages);
    // A double-click gets here even while the "Edit resource" link is disabled, so EditResource()
    // checks for an editable session and a single selected row itself.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TSkinResTab::EditResource);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TSkinResTab::updateTasks);
    ApplyToControls(this);
    updateTasks(); // the list is filled when the tab is shown
}

TSkinResF *TSkinResTab::newResourceDialog()
{
    // Add and Edit share one dialog, kept in m_resDialog. Its parent is the window and not the
    // tab, so the picture function holds the session's address and nothing of the tab; the session
    // has to outlive the dialog.
    auto *dialog = new TSkinResF(window());
    dialog->SetPictures(
        [session = &m_session](int mifIndex) { return PictureIcon(session->MifPicture(mifIndex)); });
    return dialog;
}

std::function<QPixmap()> TSkinResTab::picture(const TSkinResourceRow &row)
{
    // An index below 0 stands for no picture of that kind, and the MIF goes first: indices 3 and 5
    // draw MIF entry 3, -1 and 0 draw MBM entry 0, -1 and -1 give an empty function.
    if (row.mifIndex < 0 && row.mbmIndex < 0)
        return {};
    // The indices are copied because the next Refresh() replaces m_rows, which would leave a
    // reference to the row dangling. The picture is fetched when the function is called, not while
    // the list is built.
    return [session = &m_session, mif = row.mifIndex, mbm = row.mbmIndex] {
        return PicturePixmap(mif >= 0 ? session->MifPicture(mif) : session->MbmPicture(mbm));
    };
}

void TSkinResTab::Refresh(const TSkinElement *select)
{
    // With no element given, the first selected one is kept. It has to be looked up before m_rows
    // and m_shown are replaced below, as selectedElements() reads through both; with nothing
    // selected value(0) gives null.
    if (!select) {
        const QList<TSkinElement *> selected = selectedElements();
        select = selected.value(0);
    }
    m_rows = SkinResourceRows(m_session, Options().ShowMajorMinorIDs);
    m_shown.clear();
    m_list->clear();
    const int node = CurrentSkinCategory(*m_tree);
    int selectRow = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TSkinResourceRow &row = m_rows.at(i);
        if (!SkinResourceRowMatches(row, m_filter->text())
            || !SkinResourceInCategory(row, TSkinCategoryTree::Resources(), node))
            continue;
        const QString first = row.showIDs ? row.majorText + QStringLiteral("  ") + row.minorText : row.name;
        const QString second = row.showIDs ? row.name : QString();
        m_list->AddRow(first, row.imageName, second, picture(row));
        // Before the append, the size of m_shown is the list position of the row just added. If
        // rows 1 and 3 of five pass, m_shown becomes {1, 3} and the element of row 3 is selected
        // as list row 1. AddRow() and append() must stay paired for this to hold.
        if (row.element == select)
            selectRow = int(m_shown.size());
        m_shown.append(i);
    }
    if (selectRow >= 0)
        m_list->SelectRow(selectRow);
    updateTasks();
}

void TSkinResTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Refresh();
}

QList<TSkinElement *> TSkinResTab::selectedElements() const
{
    QList<TSkinElement *> elements;
    // A list row without an entry in m_shown is skipped, so ShownRow() is not asked for a position
    // past the end.
    for (int row : m_list->SelectedRows())
        if (row < m_shown.size())
            elements.append(ShownRow(row).element);
    return elements;
}

void TSkinResTab::updateTasks()
{
    const bool editable = m_session.Editable();
    const int selected = int(m_list->SelectedRows().size());
    m_add->setEnabled(editable);
    m_edit->setEnabled(editable && selected == 1);
    m_delete->setEnabled(editable && selected > 0);
    m_list->UpdateActions(editable);
}

// The list is built again; an element filtered out of the category brings back "All Resources".
void TSkinResTab::afterChange(const TSkinElement *select)
{
    Refresh(select);
    if (select && m_list->SelectedRows().isEmpty()) {
        // Both widgets are silenced while they are reset: each signal would run a Refresh()
        // without select, building the list twice more before the call that selects the element.
        const QSignalBlocker blocker(m_tree);
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
        m_filter->blockSignals(true);
        m_filter->clear();
        m_filter->blockSignals(false);
        Refresh(select);
    }
    m_list->setFocus();
}

void TSkinResTab::AddResource()
{
    if (!m_session.Editable())
        return;
    if (!m_resDialog)
        m_resDialog = newResourceDialog();
    TSkinResourceChoice choice;
    if (!m_resDialog->Execute(
            m_session.Mif(), m_session.Database(), choice.file, choice.minor, choice.major, choice.mifIndex))
        return;
    // Stays null when adding throws; afterChange() then still builds the list again and keeps the
    // earlier selection.
    const TSkinElement *added = nullptr;
    try {
        const TBusy busy;
        added = AddSkinResource(m_session, choice);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    afterChange(added);
}

void TSkinResTab::EditResource()
{
    const QList<TSkinElement *> selected = selectedElements();
    if (!m_session.Editable() || selected.size() != 1)
        return;
    TSkinElement *element = selected.first();
    try {
        // The element's type decides the dialog, and each dialog is created on first use and kept.
        // An element of none of the three types opens nothing.
        if (auto *animation = dynamic_cast<TBmpAnimItem *>(element)) {
            if (!m_animDialog)
                m_animDialog = new TBmpAnimManF(window());
            // For an animation the skin is saved here, and only when the dialog returns true.
            if (m_animDialog->Execute(m_session, *animation))
                m_session.SaveSkin();
        } else if (auto *item = dynamic_cast<TScalableItem *>(element)) {
            if (!m_scalableDialog)
                m_scalableDialog = new TScalableItemEditDlg(window());
            m_scalableDialog->Execute(m_session, *item);
        } else if (auto *image = dynamic_cast<TImageEntry *>(element)) {
            if (!m_resDialog)
                m_resDialog = newResourceDialog();
            // The dialog starts from the IDs and MIF entry the image has now, with no file; it
            // writes the user's choice back into the same fields.
            TSkinResourceChoice choice { QString(), image->MajorID(), image->MinorID(),
                BitmapItemMifIndex(m_session, *image) };
            if (m_resDialog->Execute(m_session.Mif(), m_session.Database(), choice.file, choice.minor,
                    choice.major, choice.mifIndex)) {
                const TBusy busy;
                EditBitmapResource(m_session, *image, choice);
            }
        }
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Reached after a cancelled dialog and after an error too, so the list is read afresh in each
    // case with the element selected again.
    afterChange(element);
}

void TSkinResTab::DeleteResources()
{
    const QList<TSkinElement *> selected = selectedElements();
    if (!m_session.Editable() || selected.isEmpty())
        return;
    // "No" is the default button, so pressing Enter at once deletes nothing.
    if (TDialogs::Ask(this, MessageText(28, QStringLiteral("Delete selected element(s)?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        const TBusy busy;
        if (!DeleteSkinResources(m_session, selected))
            TDialogs::ShowInfo(
                this, MessageText(29, QStringLiteral("Some resources are sharable and cannot be deleted")));
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Without this, Refresh() would take the first of the old selected elements from m_rows and
    // try to select it again.
    m_list->clearSelection();
    afterChange(nullptr);
}

void TSkinResTab::ExtractImages()
{
    // Editable() is not asked here: extracting needs a selection and nothing more.
    const QList<TSkinElement *> selected = selectedElements();
    if (!selected.isEmpty())
        ExtractSkinImages(this, m_session, selected);
}
