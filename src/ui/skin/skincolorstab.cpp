// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skincolorstab.h"

#include "app/settings/localization.h"
#include "app/settings/options.h"
#include "app/skin/skincategories.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/skin/colourlist.h"
#include "ui/skin/skincategoryview.h"
#include "ui/skin/skincolorsdialog.h"
#include "ui/skin/skincolourchooser.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Shows the skin's colours by category and search text, and changes, clears or adds them.
// Refresh() is the centre: it reads all rows from the session, lists those that pass the tree and
// the filter, and notes in m_shown which row of m_rows each list row stands for. Changing and
// clearing both go through applyColour(), which alters the skin, saves it and refreshes; adding
// groups uses a separate dialog and then does the same. List rows are therefore valid only until
// the next Refresh().
QString unknownColourText()
{
    // A caption text: message 92 is the signing dialog's.
    return CaptionText(92, QStringLiteral("Unknown colour"));
}

} // namespace

TSkinColorsTab::TSkinColorsTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_tree(new QTreeWidget(this))
    , m_filter(new QLineEdit(this))
    , m_list(new TColourList(QStringLiteral("SkinColorsList"), this))
{
    setObjectName(QStringLiteral("SkinColorsTab"));
    m_list->setAccessibleName(QStringLiteral("Colours"));
    // Both links have to exist before the layout takes them and before Refresh(), which ends by
    // enabling or disabling them.
    m_add = new TLinkLabel(QStringLiteral("AddSkinColorsL"), QStringLiteral("Add colour groups"), this);
    m_change
        = new TLinkLabel(QStringLiteral("ChangeSkinColorL"), QStringLiteral("Change colour value"), this);
    LayOutSkinTab(*this, *m_tree, { m_add, m_change }, *m_filter, *m_list,
        { QStringLiteral("SkinColorsCatsL"), QStringLiteral("Colours"), QStringLiteral("SkinColorsCatsTree"),
            QStringLiteral("Colour categories"), QStringLiteral("SkinColorTasksL"),
            QStringLiteral("SkinColorListFilterL"), QStringLiteral("SkinColorListFilterEdit") });

    // Filling makes the first node current. As the tree is connected only afterwards, this does
    // not start a Refresh() of its own, and the one at the end of the constructor does the first
    // listing.
    FillSkinCategoryView(
        *m_tree, TSkinCategoryTree::Colours(), CaptionText(257, QStringLiteral("All Colours")));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TSkinColorsTab::Refresh);
    connect(m_filter, &QLineEdit::textChanged, this, &TSkinColorsTab::Refresh);
    connect(m_add, &TLinkLabel::Clicked, this, &TSkinColorsTab::AddColourGroups);
    connect(m_change, &TLinkLabel::Clicked, this, &TSkinColorsTab::ChangeColour);
    connect(m_list, &TColourList::ChangeRequested, this, &TSkinColorsTab::ChangeColour);
    connect(m_list, &TColourList::ClearRequested, this, &TSkinColorsTab::ClearColour);
    connect(m_list, &QListWidget::currentRowChanged, this, &TSkinColorsTab::updateTasks);
    ApplyToControls(this);
    Refresh();
}

void TSkinColorsTab::Refresh()
{
    // Turns the current list row into an index in m_rows: with m_shown holding 3 and 7, list row 1
    // means row 7. On the first call m_shown is empty and the result is -1.
    const int keep = m_list->currentRow() >= 0 && m_list->currentRow() < m_shown.size()
        ? m_shown.at(m_list->currentRow())
        : -1;
    // A copy is needed, as the next line replaces m_rows and a reference into it would be left
    // dangling.
    const TSkinColorRow kept = keep >= 0 ? m_rows.at(keep) : TSkinColorRow {};
    m_rows = SkinColorRows(m_session.Elements(), m_session.Database(), Options().ShowComponentColors);
    m_shown.clear();
    m_list->clear();
    const int node = CurrentSkinCategory(*m_tree);
    const bool ids = Options().ShowMajorMinorIDs;
    const bool editable = m_session.Editable();
    int select = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TSkinColorRow &row = m_rows.at(i);
        if (!SkinColorRowShown(row, TSkinCategoryTree::Colours(), node, m_filter->text()))
            continue;
        QString first = row.Name.isEmpty() ? unknownColourText() : row.Name;
        QString second = SkinColorHexText(row.Colour);
        if (ids) {
            // The index counts from 0 and is shown from 1, so index 0 reads "1. " before the name.
            first = QStringLiteral("%1. %2").arg(row.Index + 1).arg(first);
            second += u'\n' + SkinColorIDsText(row);
        }
        // Whether a row may be changed is settled here, from the session and the row together; the
        // link and both edit methods later ask the list only.
        m_list->AddRow(first + u'\n' + second, QColor(row.Colour), editable && row.Changeable);
        // The colour is recognised by its table and index, because its position can shift when the
        // filter or the category changes. m_shown has not yet grown for this row, so its size is
        // the list row just added.
        if (keep >= 0 && row.Table == kept.Table && row.Index == kept.Index)
            select = int(m_shown.size());
        m_shown.append(i);
    }
    if (select >= 0)
        m_list->setCurrentRow(select);
    // Called directly because no row may have been selected again, for instance when the kept
    // colour is now filtered out.
    updateTasks();
}

void TSkinColorsTab::updateTasks()
{
    m_add->setEnabled(m_session.Editable());
    m_change->setEnabled(m_list->RowChangeable(m_list->currentRow()));
}

void TSkinColorsTab::AddColourGroups()
{
    if (!m_session.Editable())
        return;
    const TSkinItemsDatabase *database = m_session.Database();
    if (!database) {
        TDialogs::ShowError(this,
            MessageText(171,
                QStringLiteral("The skin items database could not be loaded, so no colour groups are known. "
                               "Colour groups cannot be added")));
        return;
    }
    // The dialog is made on first use and kept for later ones; its Execute() starts with fresh
    // groups each time.
    if (!m_groupsDialog)
        m_groupsDialog = new TSknColorsF(window());
    try {
        // Without an added group there is nothing to save, and the list and its category stay as
        // they are.
        if (!m_groupsDialog->Execute(m_session.Elements().ColorTables(), *database))
            return;
        m_session.SaveSkin();
    } catch (const QuillboxError &error) {
        // After a failure the method goes on to the refresh, since the tables may have been
        // changed before the save failed.
        TDialogs::ShowError(this, error.message());
    }
    // Back to the node for all colours, so that the chosen category does not hide the added ones;
    // the search text still applies. If this node was current already, no signal comes, which is
    // why Refresh() is also called.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    Refresh();
    m_list->setFocus();
}

// Sets the colour, saves and lists the colours again. The row is a list row and is looked up
// before Refresh() renumbers the list.
void TSkinColorsTab::applyColour(int row, QRgb colour)
{
    bool save = false;
    try {
        save = ChangeSkinColor(m_session.Elements(), m_session.Database(), ShownRow(row), colour);
    } catch (const QuillboxError &error) {
        // The colour may be set while the component colours failed: what was written is kept.
        save = true;
        TDialogs::ShowError(this, error.message());
    }
    // Saving has its own try block so that it still runs after the first one has caught an error:
    // a failed change shows its message, sets save and arrives here. A failed save then gives a
    // message of its own.
    try {
        if (save)
            m_session.SaveSkin();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Runs after success and failure alike, so the list shows the colours the session really
    // holds.
    Refresh();
}

void TSkinColorsTab::ChangeColour()
{
    const int row = m_list->currentRow();
    if (!m_list->RowChangeable(row))
        return;
    QColor colour(ShownRow(row).Colour);
    // The chooser starts from the present colour and writes its result into the same variable.
    // rgb() returns it as fully opaque.
    if (ChooseSkinColour(this, colour))
        applyColour(row, colour.rgb());
}

void TSkinColorsTab::ClearColour()
{
    const int row = m_list->currentRow();
    // Clearing is a change to the default colour for this row, so it saves and refreshes in the
    // same way, and a row that cannot be changed is left alone.
    if (m_list->RowChangeable(row))
        applyColour(row, SkinColorDefault(m_session.Database(), ShownRow(row)));
}
