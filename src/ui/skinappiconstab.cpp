/*
 * Shows the skin's application icons as a searchable list and lets the user add, replace, delete
 * and extract them. AppIconRows() turns the session into m_rows, and fill() lists the rows that
 * pass the filter; each list item carries its index into m_rows, which leads from a selection back
 * to the icons. edit() and DeleteIcons() hand the change to a helper, show its error if it throws,
 * and then read the rows again. List items and m_rows belong together, so code that replaces
 * m_rows has to call fill() next. Links, context menu, double-click and keys end in the same
 * methods.
 */
#include "ui/skinappiconstab.h"

#include "app/localization.h"
#include "app/skinsession.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/dialogparts.h"
#include "ui/dialogs.h"
#include "ui/imagethumbnail.h"
#include "ui/linklabel.h"
#include "ui/skinappicondialog.h"
#include "ui/skinimageextract.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Side of the picture in pixels: the size asked of SkinImageThumbnail() and the base of the row's
// height and text indent, so all of them change together.
constexpr int kThumbnail = 40;
// The MIF entry's name sits in the last 82 pixels, more when the font needs it.
int imageNameWidth(const QFontMetrics &metrics)
{
    // If the sample name is 70 pixels wide, 78 is below the minimum and 82 is used; at 90 pixels
    // the column grows to 98.
    return std::max(82, metrics.horizontalAdvance(QStringLiteral("Entry000.svgz")) + 8);
}
// The roles start at Qt::UserRole to stay clear of Qt's own. RowRole holds the index into m_rows,
// the other two hold text for the delegate.
enum Role { RowRole = Qt::UserRole, ImageNameRole, AppNameRole };

// A row: the picture, "UID: ..." with the MIF entry's name right-aligned in the last 82 pixels,
// the application's name below, a silver line under it.
class TAppIconDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The picture needs 46 pixels, two lines of text 2 * height + 10: a 16 pixel font gives
        // max(46, 42) = 46, a 20 pixel font 50. The index plays no part, which is what lets the
        // list use uniform item sizes.
        return { option.rect.width(), std::max(kThumbnail + 6, 2 * option.fontMetrics.height() + 10) };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view paints its rows with the same painter, so the pen and font set here must not
        // carry over to the next row.
        painter->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!picture.isNull())
            painter->drawPixmap(r.left() + 3, r.top() + (r.height() - kThumbnail) / 2, picture);
        const int left = r.left() + kThumbnail + 10;
        const int line = option.fontMetrics.height();
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const int nameWidth = imageNameWidth(option.fontMetrics);
        // In a row from x = 0 that is 300 pixels wide, right() is 299 and left is 50. With a name
        // column of 82 the UID gets 167 pixels from 50 to 216, and the image name starts at 217,
        // so the two do not overlap.
        const QRect first(left, r.top() + 4, r.right() - nameWidth - left, line);
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->setFont(option.font);
        const QRect imageName(r.right() - nameWidth, r.top() + 4, nameWidth - 4, line);
        // The text is cut on the left, which keeps the end of a long name, with its number and
        // extension, in view.
        painter->drawText(imageName, Qt::AlignRight | Qt::AlignVCenter,
            option.fontMetrics.elidedText(
                index.data(ImageNameRole).toString(), Qt::ElideLeft, imageName.width()));
        // Starts 2 pixels below the first line. With a 20 pixel font and a row of 50 the lines
        // cover 4 to 23 and 26 to 45, leaving the bottom pixel row, 49, to the separator.
        const QRect second(left, r.top() + 6 + line, r.right() - left, line);
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, index.data(AppNameRole).toString());
        painter->setPen(QColor(192, 192, 192));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter->restore();
    }
};

} // namespace

TSkinAppIconsTab::TSkinAppIconsTab(TSkinSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("SkinAppIconsTab"));
    auto *layout = new QHBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("AppIconsTasksPanel"));
    panel->setFixedWidth(
        std::max(170, fontMetrics().horizontalAdvance(QStringLiteral("Add application icon")) + 24));
    auto *tasks = new QVBoxLayout(panel);
    tasks->setContentsMargins(0, 0, 0, 0);
    tasks->addWidget(BoldLabel(QStringLiteral("AppIconsTasksL"), QStringLiteral("Tasks"), panel));
    // Makes one task link, connects it and appends it to the panel, so the order of the calls
    // below is the order on screen.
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
    connect(m_filter, &QLineEdit::textChanged, this, [this] { fill(); });
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_filter, 1);
    right->addLayout(searchRow);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("AppSkinIconsCountL"));
    right->addWidget(m_count);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("AppSkinIconsList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setItemDelegate(new TAppIconDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TSkinAppIconsTab::updateTasks);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { ReplaceIcon(); });
    // The position comes in viewport coordinates, hence the viewport's mapToGlobal(). exec()
    // returns once the menu is closed, and the pointer then deletes it; otherwise each menu would
    // stay alive as a child of the tab.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        std::unique_ptr<QMenu> menu(CreateContextMenu(this));
        menu->exec(m_list->viewport()->mapToGlobal(at));
    });
    // The menu's keys work in the list without the menu.
    m_list->installEventFilter(this);
    right->addWidget(m_list, 1);
    layout->addLayout(right, 1);
    // Comes last because fill() uses the filter, the count label, the list and the three links.
    Refill();
}

bool TSkinAppIconsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // An exact comparison: Ctrl+Shift+R is not taken here and goes on to the list.
        const bool control = key->modifiers() == Qt::ControlModifier;
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            DeleteIcons();
            // The key counts as handled even when DeleteIcons() finds nothing to do, so the list
            // does not see it.
            return true;
        }
        if (control && key->key() == Qt::Key_R) {
            ReplaceIcon();
            return true;
        }
        if (control && key->key() == Qt::Key_S) {
            ExtractImages();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSkinAppIconsTab::Refill()
{
    // Pictures are cached by MIF index, and after a change of the skin an index may stand for
    // another image, so the cache is emptied along with the rows.
    m_rows = AppIconRows(m_session);
    m_pictures.clear();
    fill();
}

QPixmap TSkinAppIconsTab::picture(int mifIndex)
{
    // Drawn once per list: typing in the search refills the rows.
    auto found = m_pictures.find(mifIndex);
    if (found == m_pictures.end())
        found = m_pictures.insert(mifIndex, SkinImageThumbnail(m_session, mifIndex, kThumbnail));
    return found.value();
}

void TSkinAppIconsTab::fill(const QList<const TAppIcon *> &select)
{
    // An empty select means that the present selection is kept. It is collected before clear()
    // removes the items it is read from.
    QList<const TAppIcon *> keep = select;
    if (keep.isEmpty())
        for (TAppIcon *icon : SelectedIcons())
            keep << icon;
    // Clearing and selecting would otherwise run updateTasks() again and again on a half-built
    // list; the one call at the end replaces those.
    const QSignalBlocker block(m_list);
    m_list->clear();
    int listed = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const TAppIconRow &row = m_rows.at(i);
        if (!AppIconRowMatches(row, m_filter->text()))
            continue;
        auto *item = new QListWidgetItem(row.uidText, m_list);
        // The position in the list cannot serve for this once the filter hides rows: if rows 1 and
        // 4 pass, they are items 0 and 1 but carry 1 and 4.
        item->setData(RowRole, i);
        item->setData(ImageNameRole, row.imageName);
        item->setData(AppNameRole, row.appName);
        item->setData(Qt::DecorationRole, picture(row.mifIndex));
        // Works because the item was created with m_list as its parent; an item outside a list
        // cannot be selected.
        item->setSelected(keep.contains(row.icon));
        ++listed;
    }
    m_count->setText(QStringLiteral("%1 %2/%3")
                         .arg(QStringLiteral("Icons:")) // its number names another text in the language files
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
    m_replace->setEnabled(edit && selected == 1);
    m_delete->setEnabled(edit && selected > 0);
}

QList<TAppIcon *> TSkinAppIconsTab::SelectedIcons() const
{
    QList<TAppIcon *> icons;
    // Walks the items from top to bottom, so the icons come in list order and not in the order
    // they were clicked.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            icons << m_rows.at(m_list->item(i)->data(RowRole).toInt()).icon;
    return icons;
}

void TSkinAppIconsTab::SelectIcon(const TAppIcon *icon)
{
    m_list->clearSelection();
    for (int i = 0; i < m_list->count(); ++i)
        if (m_rows.at(m_list->item(i)->data(RowRole).toInt()).icon == icon) {
            m_list->item(i)->setSelected(true);
            // The Current flag neither selects nor deselects, so this moves the keyboard position
            // and leaves the selection made just above alone.
            m_list->setCurrentItem(m_list->item(i), QItemSelectionModel::Current);
            m_list->scrollToItem(m_list->item(i));
        }
}

// A null icon means adding a new one, otherwise the given icon is changed. Nothing is touched
// until the dialog is confirmed.
void TSkinAppIconsTab::edit(TAppIcon *icon)
{
    if (!m_session.Editable())
        return;
    TSkinAppIconPropsF dialog(m_session, icon, this);
    TAppIconChoice choice;
    if (!dialog.Execute(choice))
        return;
    TAppIcon *result = nullptr;
    try {
        result = ApplyAppIconChoice(m_session, icon, choice);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    m_rows = AppIconRows(m_session);
    m_pictures.clear();
    // The result is passed in by itself because a newly added icon cannot be part of the old
    // selection.
    fill(result ? QList<const TAppIcon *> { result } : QList<const TAppIcon *> {});
    // The edited icon is shown even when the filter would hide it.
    if (result && SelectedIcons().isEmpty()) {
        // Clearing the filter runs fill() at once through textChanged, so the icon's item exists
        // by the time SelectIcon() looks for it.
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
    // Double-click and Ctrl+R come here without passing a disabled link, so the single selection
    // is checked again; edit() checks that the session is editable.
    const QList<TAppIcon *> icons = SelectedIcons();
    if (icons.size() == 1)
        edit(icons.first());
}

void TSkinAppIconsTab::DeleteIcons()
{
    const QList<TAppIcon *> icons = SelectedIcons();
    if (!m_session.Editable() || icons.isEmpty())
        return;
    if (TDialogs::Ask(this, MessageText(25, QStringLiteral("Delete selected icon(s)?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        DeleteAppIcons(m_session, icons);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    // The items still hold indices into the old m_rows. With nothing selected, fill() does not
    // look them up in the new rows, which may be fewer.
    m_list->clearSelection();
    Refill();
}

void TSkinAppIconsTab::ExtractImages()
{
    QList<TSkinElement *> elements;
    // The pointers are copied one by one because a QList of TAppIcon pointers does not convert to
    // a QList of TSkinElement pointers.
    for (TAppIcon *icon : SelectedIcons())
        elements << icon;
    if (!elements.isEmpty())
        ExtractSkinImages(this, m_session, elements);
}

QMenu *TSkinAppIconsTab::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const int selected = int(SelectedIcons().size());
    const bool edit = m_session.Editable();
    // The action calls the tab's method directly. The keys are repeated in eventFilter(), so a
    // changed shortcut has to be changed in both places.
    const auto add = [&](const char *name, const QString &text, const QKeySequence &keys, bool enabled,
                         void (TSkinAppIconsTab::*slot)()) {
        QAction *action = menu->addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    add("AppSkinIconsPMenuReplaceItem", QStringLiteral("Edit..."), QKeySequence(Qt::CTRL | Qt::Key_R),
        edit && selected == 1, &TSkinAppIconsTab::ReplaceIcon);
    add("AppSkinIconsPMenuDeleteItem", QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete),
        edit && selected > 0, &TSkinAppIconsTab::DeleteIcons);
    menu->addSeparator();
    // Needs a selection but no editable session, unlike the two entries above.
    add("AppSkinIconsPMenuExtractItem", QStringLiteral("Extract image..."),
        QKeySequence(Qt::CTRL | Qt::Key_S), selected > 0, &TSkinAppIconsTab::ExtractImages);
    menu->addSeparator();
    // Selects the listed items, so rows hidden by the filter stay out of a following delete or
    // extract. The list view handles this key itself, which is why eventFilter() has no case for
    // it.
    QAction *all = menu->addAction(QStringLiteral("Select all"), m_list, &QAbstractItemView::selectAll);
    all->setObjectName(QStringLiteral("AppSkinIconsPMenuSelectAllItem"));
    all->setShortcut(QKeySequence::SelectAll);
    ApplyToControls(menu);
    return menu;
}
