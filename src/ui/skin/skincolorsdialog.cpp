// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skincolorsdialog.h"

#include "app/settings/localization.h"
#include "app/skin/skincolorgroups.h"
#include "formats/skinitems.h"
#include "ui/main/progress.h"
#include "ui/skin/colourlist.h"
#include "ui/skin/skincolourchooser.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// Lets the user tick colour groups and adjust their values before they are added to a skin's
// colour tables, and converts between skin values and colours. Execute() creates the
// TSkinColorGroups object, which holds the choices while the dialog is open, and drops it at the
// end, so the slots test for it first. The group list's row is the group's index and the colour
// list's row is the index within that group. Edits go to m_groups first and are then copied back
// to the controls, and the tables are changed only by Apply() after OK.
QColor SkinValueColour(quint32 value)
{
    // Red is in the lowest byte: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. The top byte
    // is ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 ColourSkinValue(const QColor &colour)
{
    // The reverse packing: red 0x00, green 0x80 and blue 0xFF give 0x00FF8000. The colour's alpha
    // is not kept and the top byte is always 0.
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

TSknColorsF::TSknColorsF(QWidget *parent)
    : QDialog(parent)
    , m_groupList(new QListWidget(this))
    , m_colourList(new TColourList(QStringLiteral("SkinColorsList"), this))
{
    setObjectName(QStringLiteral("SknColorsF"));
    setWindowTitle(QStringLiteral("Colour groups"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *help = new QLabel(
        QStringLiteral("This dialog allows to add missing colours to the current colour table of the skin. "
                       "Check the groups in the list which colours you would like to add. The colours to be "
                       "added are in the list on the right part of the window. You can change default colour "
                       "values of each group by double clicking on the items in that list."),
        this);
    help->setObjectName(QStringLiteral("SkinColorMgrHelpL"));
    help->setWordWrap(true);
    help->setMinimumHeight(56);
    layout->addWidget(help);

    auto *panel = new QHBoxLayout;
    panel->setContentsMargins(4, 4, 4, 4);
    panel->setSpacing(6);
    m_groupList->setObjectName(QStringLiteral("SkinColorGroupsList"));
    m_groupList->setAccessibleName(QStringLiteral("Colour groups"));
    m_colourList->setAccessibleName(QStringLiteral("Colours"));
    m_groupList->setMinimumWidth(150);
    m_groupList->setMaximumWidth(220);
    panel->addWidget(m_groupList);
    panel->addWidget(m_colourList, 1);
    layout->addLayout(panel, 1);

    QDialogButtonBox *buttons = OkCancelButtonBox(this);
    for (QAbstractButton *button : buttons->buttons())
        qobject_cast<QPushButton *>(button)->setAutoDefault(false);
    layout->addSpacing(8);
    layout->addWidget(buttons);

    connect(m_groupList, &QListWidget::currentRowChanged, this, &TSknColorsF::showRows);
    connect(m_groupList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // itemChanged also comes when the code itself sets a tick. m_filling marks those changes,
        // so that only the user's own ticks reach the groups.
        if (!m_filling && m_groups)
            m_groups->SetChecked(m_groupList->row(item), item->checkState() == Qt::Checked);
    });
    connect(m_colourList, &TColourList::ChangeRequested, this, &TSknColorsF::ChangeColour);
    connect(m_colourList, &TColourList::ClearRequested, this, &TSknColorsF::ClearColour);
    ApplyToControls(this);
    resize(560, 420);
    setMinimumSize(480, 360);
}

// Defined here, where TSkinColorGroups is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
TSknColorsF::~TSknColorsF() = default;

// Runs the dialog once for these tables. The widgets can be used again, while the groups are built
// anew on each call and released before it returns, so no tick or changed value carries over to
// the next run.
bool TSknColorsF::Execute(TColorTable &tables, const TSkinItemsDatabase &database)
{
    m_groups = std::make_unique<TSkinColorGroups>(tables, database);
    fillGroups();
    m_groupList->setFocus();
    bool added = false;
    if (exec() == QDialog::Accepted) {
        QString error;
        {
            TWaitCursor wait;
            added = m_groups->Apply(&error);
        }
        // The dialog has closed by now, so the message belongs to its parent. An error does not
        // alter the result: the caller still gets what Apply() returned.
        if (!error.isEmpty())
            TDialogs::ShowError(parentWidget(), error);
    }
    m_groupList->clear();
    m_colourList->clear();
    m_groups.reset();
    return added;
}

void TSknColorsF::fillGroups()
{
    // Setting the check states below would otherwise report each new item to the groups as a
    // user's change.
    m_filling = true;
    m_groupList->clear();
    m_colourList->clear();
    for (int i = 0; i < m_groups->Count(); ++i) {
        // Items are appended in group order and the list is not sorted, which is what lets the
        // other methods use the row as the group index.
        auto *item = new QListWidgetItem(m_groups->Group(i).Group->Description, m_groupList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_filling = false;
    // Wide enough for the longest group name, so that none is cut.
    const int width = m_groupList->sizeHintForColumn(0) + 2 * m_groupList->frameWidth()
        + m_groupList->verticalScrollBar()->sizeHint().width();
    m_groupList->setMaximumWidth(std::max(220, width));
    m_groupList->setMinimumWidth(std::max(150, width));
    if (m_groups->Count() > 0)
        m_groupList->setCurrentRow(0);
}

void TSknColorsF::showRows()
{
    m_colourList->clear();
    const int group = m_groupList->currentRow();
    // There may be no current row, or no groups outside Execute(); the colour list then stays
    // empty.
    if (!m_groups || group < 0 || group >= m_groups->Count())
        return;
    // A row may have no database item; it is listed with an empty name, so that the list's rows
    // still match the indexes in Rows.
    for (const TColorGroupRow &row : m_groups->Group(group).Rows)
        m_colourList->AddRow(row.Item ? row.Item->Description : QString(), SkinValueColour(row.Value));
    if (m_colourList->count() > 0)
        m_colourList->setCurrentRow(0);
}

// Copies one changed value back to the controls without rebuilding the list, so the current row
// stays. The callers have already checked the group and the row. The group's tick is copied too,
// as the edit may have changed it, and m_filling keeps that from being sent back as a user's tick.
void TSknColorsF::refreshRow(int row)
{
    const int group = m_groupList->currentRow();
    const TColorGroupChoice &choice = m_groups->Group(group);
    m_colourList->item(row)->setData(TColourList::kColourRole, SkinValueColour(choice.Rows.at(row).Value));
    m_filling = true;
    m_groupList->item(group)->setCheckState(choice.Checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

void TSknColorsF::ChangeColour()
{
    const int group = m_groupList->currentRow();
    const int row = m_colourList->currentRow();
    if (!m_groups || group < 0 || row < 0)
        return;
    // The variable is both the starting colour of the chooser and its result; when the chooser is
    // cancelled the group is not touched.
    QColor colour = SkinValueColour(m_groups->Group(group).Rows.at(row).Value);
    if (!ChooseSkinColour(this, colour))
        return;
    m_groups->Change(group, row, ColourSkinValue(colour));
    refreshRow(row);
}

void TSknColorsF::ClearColour()
{
    const int group = m_groupList->currentRow();
    const int row = m_colourList->currentRow();
    if (!m_groups || group < 0 || row < 0)
        return;
    // The groups object decides which value a cleared row gets; refreshRow() then reads it back
    // from there.
    m_groups->Clear(group, row);
    refreshRow(row);
}
