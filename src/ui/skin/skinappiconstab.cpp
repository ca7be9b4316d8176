// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinappiconstab.h"

#include "app/settings/localization.h"
#include "app/skin/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/skin/skinappicondialog.h"
#include "ui/skin/skinimageextract.h"
#include "ui/skin/skinitemlist.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/linklabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Lists a skin's application icons behind a search filter and runs the tasks that add, change,
// delete and extract them. m_rows holds a row for each icon, while the list holds only the rows
// that match the filter, so each list item carries its index in m_rows and is turned into an icon
// through it. Those indexes are valid only until m_rows is replaced: reload() therefore reads the
// selection, replaces the rows and then calls fill(). Changes go through the session, after which
// the list is built again from the skin, and updateTasks() sets the links and menu to suit the
// selection.
constexpr int kRowRole = Qt::UserRole; // the row's index in m_rows

} // namespace

TSkinAppIconsTab::TSkinAppIconsTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinAppIconsTab"));
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AppIconsTasksPanel"));
    // The panel is 170 pixels wide, or more when the font needs it: a caption of 130 gives 154 and
    // stays at 170, one of 180 gives 204.
    panel->setFixedWidth(
        std::max(170, fontMetrics().horizontalAdvance(QStringLiteral("Add application icon")) + 24));
    auto *tasks = new QVBoxLayout(panel);
    tasks->setContentsMargins(0, 0, 0, 0);
    tasks->addWidget(BoldLabel(QStringLiteral("AppIconsTasksL"), QStringLiteral("Tasks"), panel));
    // Makes a task link, connects it and puts it in the panel; the pointer is returned so that
    // updateTasks() can enable or disable the link later.
    const auto link = [&](const char *name, const QString &text, void (TSkinAppIconsTab::*slot)()) {
        auto *l = new TLinkLabel(QString::fromLatin1(name), text, panel, true);
        connect(l, &TLinkLabel::Clicked, this, slot);
        tasks->addWidget(l);
        return l;
    };
    m_add = link("AddAppSkinIconL", QStringLiteral("Add application icon"), &TSkinAppIconsTab::AddIcon);
    m_replace
        = link("ReplaceAppSkinIconL", QStringLiteral("Replace icon image"), &TSkinAppIconsTab::ReplaceIcon);
    m_delete = link("DeleteAppSkinIconL", QStringLiteral("Delete icon"), &TSkinAppIconsTab::DeleteIcons);
    tasks->addStretch(1);
    layout->addWidget(panel);

    auto *right = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Search:"), this);
    searchLabel->setObjectName(QStringLiteral("AppSkinIconsListFilterL"));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("AppSkinIconsListFilterEdit"));
    m_filter->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_filter);
    // Typing only filters the rows already in m_rows; the skin is not read again. The lambda drops
    // the signal's text, which fill() takes from the edit itself.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { fill(); });
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_filter, 1);
    right->addLayout(searchRow);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("AppSkinIconsCountL"));
    right->addWidget(m_count);
    m_list = new TSkinItemList(QStringLiteral("AppSkinIconsList"),
        { QStringLiteral("AppSkinIconsPMenuReplaceItem"), QStringLiteral("AppSkinIconsPMenuDeleteItem"),
            QStringLiteral("AppSkinIconsPMenuExtractItem"),
            QStringLiteral("AppSkinIconsPMenuSelectAllItem") },
        this);
    m_list->setAccessibleName(QStringLiteral("Application icons"));
    connect(m_list->EditAction(), &QAction::triggered, this, &TSkinAppIconsTab::ReplaceIcon);
    connect(m_list->DeleteAction(), &QAction::triggered, this, &TSkinAppIconsTab::DeleteIcons);
    connect(m_list->ExtractAction(), &QAction::triggered, this, &TSkinAppIconsTab::ExtractImages);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TSkinAppIconsTab::updateTasks);
    // A double click goes the same way as the link, including its test for exactly one selected
    // icon.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { ReplaceIcon(); });
    right->addWidget(m_list, 1);
    layout->addLayout(right, 1);
    Refill();
}

void TSkinAppIconsTab::Refill()
{
    reload({});
}

// The list is taken by value because an empty one is filled here with the icons selected now.
void TSkinAppIconsTab::reload(QList<const TAppIcon *> select)
{
    // The selection is read while the list's rows still match m_rows.
    if (select.isEmpty())
        for (TAppIcon *icon : SelectedIcons())
            select << icon;
    // From here until fill() clears the list, the items' indexes belong to the old rows. If select
    // is still empty, no item is selected, so the second look at the selection in fill() uses none
    // of those indexes.
    m_rows = AppIconRows(m_session);
    fill(select);
}

std::function<QPixmap()> TSkinAppIconsTab::picture(int mifIndex)
{
    // An empty function stands for a row without a picture. Otherwise the returned function holds
    // the session and the index, and fetches the picture when it is called.
    if (mifIndex < 0)
        return {};
    return [session = &m_session, mifIndex] { return PicturePixmap(session->MifPicture(mifIndex)); };
}

void TSkinAppIconsTab::fill(const QList<const TAppIcon *> &select)
{
    QList<const TAppIcon *> keep = select;
    // When the filter changes no icons are passed in, so the selection is taken from the list
    // before it is cleared. An icon that the new filter hides drops out of the selection and is
    // not selected again when the filter is widened.
    if (keep.isEmpty())
        for (TAppIcon *icon : SelectedIcons())
            keep << icon;
    // Clearing and selecting would otherwise call updateTasks() again and again on a half-built
    // list. The block lasts to the end of the method, hence the direct call there.
    const QSignalBlocker block(m_list);
    m_list->clear();
    int listed = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TAppIconRow &row = m_rows.at(i);
        if (!AppIconRowMatches(row, m_filter->text()))
            continue;
        QListWidgetItem *item
            = m_list->AddRow(row.uidText, row.imageName, row.appName, picture(row.mifIndex));
        // The position in the list differs from the index in m_rows once the filter hides
        // something: if only rows 1 and 4 of five match, items 0 and 1 carry 1 and 4.
        item->setData(kRowRole, i);
        item->setSelected(keep.contains(row.icon));
        ++listed;
    }
    // The count shows listed and total icons, so two matches out of five end in "2/5".
    m_count->setText(QStringLiteral("%1 %2/%3")
                         .arg(CaptionText(262, QStringLiteral("Icons:")))
                         .arg(listed)
                         .arg(m_rows.size()));
    if (QListWidgetItem *current = m_list->selectedItems().value(0))
        m_list->scrollToItem(current);
    updateTasks();
}

void TSkinAppIconsTab::updateTasks()
{
    const bool edit = m_session.Editable();
    const int selected = int(m_list->selectedItems().size());
    m_add->setEnabled(edit);
    // Replacing works on a single icon, deleting on one or more; both need an editable skin.
    m_replace->setEnabled(edit && selected == 1);
    m_delete->setEnabled(edit && selected > 0);
    m_list->UpdateActions(edit);
}

QList<TAppIcon *> TSkinAppIconsTab::SelectedIcons() const
{
    QList<TAppIcon *> icons;
    // Walking the items by position gives the icons in list order, whatever order the user
    // selected them in.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            icons << m_rows.at(m_list->item(i)->data(kRowRole).toInt()).icon;
    return icons;
}

// Selects this icon alone. If the filter hides it, the loop finds nothing and the list is left
// without a selection.
void TSkinAppIconsTab::SelectIcon(const TAppIcon *icon)
{
    m_list->clearSelection();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_rows.at(m_list->item(i)->data(kRowRole).toInt()).icon == icon) {
            m_list->item(i)->setSelected(true);
            // The Current flag neither selects nor clears, so the item gets the keyboard position
            // while the selection stays as set just above.
            m_list->setCurrentItem(m_list->item(i), QItemSelectionModel::Current);
            m_list->scrollToItem(m_list->item(i));
        }
}

// The common path for adding, with a null icon, and for changing one. The dialog only collects the
// choice; the skin is changed by ApplyAppIconChoice().
void TSkinAppIconsTab::edit(TAppIcon *icon)
{
    if (!m_session.Editable())
        return;
    TSkinAppIconPropsF dialog(m_session, icon, this);
    TAppIconChoice choice;
    if (!dialog.Execute(choice))
        return;
    // Stays null when applying fails. The list is then still reloaded, with the selection it had,
    // so that it shows what the skin now holds.
    TAppIcon *result = nullptr;
    try {
        result = ApplyAppIconChoice(m_session, icon, choice);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    reload(result ? QList<const TAppIcon *> { result } : QList<const TAppIcon *> {});
    // The edited icon is shown even when the filter would hide it.
    if (result && SelectedIcons().isEmpty()) {
        // Clearing the edit runs fill() at once through textChanged, so the icon is in the list by
        // the time SelectIcon() looks for it. In the opposite order it would not be found.
        m_filter->clear();
        SelectIcon(result);
    }
}

void TSkinAppIconsTab::AddIcon()
{
    edit(nullptr);
}

void TSkinAppIconsTab::ReplaceIcon()
{
    const QList<TAppIcon *> icons = SelectedIcons();
    // The link is off unless one icon is selected, but a double click does not pass through the
    // link, so the number is tested here too.
    if (icons.size() == 1)
        edit(icons.first());
}

void TSkinAppIconsTab::DeleteIcons()
{
    const QList<TAppIcon *> icons = SelectedIcons();
    if (!m_session.Editable() || icons.isEmpty())
        return;
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (TDialogs::Ask(this, MessageText(25, QStringLiteral("Delete selected icon(s)?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        DeleteAppIcons(m_session, icons);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // Refill() keeps the current selection, which would here be the pointers of the icons just
    // deleted. With the selection cleared it has nothing to carry over.
    m_list->clearSelection();
    Refill();
}

void TSkinAppIconsTab::ExtractImages()
{
    // The extraction takes skin elements of any kind, so the icons are copied into a list of the
    // base type. Unlike the tasks that change the skin, this method does not ask whether it is
    // editable.
    QList<TSkinElement *> elements;
    for (TAppIcon *icon : SelectedIcons())
        elements << icon;
    if (!elements.isEmpty())
        ExtractSkinImages(this, m_session, elements);
}
