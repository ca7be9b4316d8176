// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/main/filelistmodel.h"

#include "app/contents/filekind.h"
#include "app/inspect/summary.h"
#include "base/tables.h"
#include "base/texts.h"
#include "pkg/generator.h"
#include "sis/condition.h"
#include "sis/contentstree.h"
#include "sis/controller.h"
#include "ui/widgets/palettecolours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {

// Depth first, as the component selector lists them.
void appendComponents(TSISController &controller, QList<TSISController *> &list)
{
    // A component comes before those embedded in it: A holding B and D, with C inside B, gives A,
    // B, C, D.
    list.append(&controller);
    for (TSISController *embedded : controller.EmbeddedControllers())
        appendComponents(*embedded, list);
}

// One icon per kind of file, drawn from its picture at whatever size the row asks.
QIcon kindIcon(TFileKind kind)
{
    // Shared by all rows and kept until the program ends, so the picture of a kind is looked up
    // once.
    static QHash<int, QIcon> icons;
    auto found = icons.find(int(kind));
    if (found == icons.end())
        found = icons.insert(int(kind), QIcon(FileKindPicture(kind)));
    return found.value();
}

// One condition around a file. Kind and text are kept apart so that FileBlockText() can join
// neighbours of the same kind.
struct TBlockPart
{
    QString kind; // "Language" or "Condition"
    QString text;
};

QString languageKind()
{
    return CaptionText(225, QStringLiteral("Language"));
}

QString conditionKind()
{
    return CaptionText(226, QStringLiteral("Condition"));
}

// Describes one branch of an If. The expression must be the object inside owner, not a copy,
// because the loop below tells it from the other branches by its address.
TBlockPart branchPart(const TSISExpression &expression, const TSISIf &owner)
{
    const qint32 language = expression.LanguageCondition();
    // Zero or more is a language number; a negative result means that the expression is not a
    // plain language test.
    if (language >= 0)
        return { languageKind(), LanguageName(quint32(language)) };
    const QString condition = ConditionText(expression);
    if (condition != QLatin1String("ELSE"))
        return { conditionKind(), condition };
    // The default branch: none of the others. For language variants, the languages they name.
    QList<const TSISExpression *> others { &owner.Expression };
    for (int i = 0; i < owner.ElseIfs.Count(); ++i)
        if (&owner.ElseIfs.Item(i).Expression != &expression)
            others << &owner.ElseIfs.Item(i).Expression;
    QStringList languages;
    QStringList conditions;
    for (const TSISExpression *other : others) {
        const qint32 named = other->LanguageCondition();
        if (named >= 0)
            languages << LanguageName(quint32(named));
        conditions << ConditionText(*other);
    }
    // Only when each of the other branches names a language. With branches for English and German,
    // the default one reads "other than English, German"; a mix of languages and conditions falls
    // through to the condition texts.
    if (languages.size() == others.size())
        return { languageKind(),
            CaptionText(227, QStringLiteral("other than %1")).arg(languages.join(QStringLiteral(", "))) };
    if (conditions.size() == 1)
        return { conditionKind(), CaptionText(228, QStringLiteral("not %1")).arg(conditions.first()) };
    return { conditionKind(),
        CaptionText(229, QStringLiteral("none of %1")).arg(conditions.join(QStringLiteral(", "))) };
}

} // namespace

QString FileBlockText(const TSISFileDescription &entry)
{
    QList<TBlockPart> parts;
    // Walks from the innermost block outwards and prepends, so the outermost condition reads
    // first. It stops at a block that belongs to neither an If nor an ElseIf; an entry without an
    // owning block gives an empty text.
    for (TSISInstallBlock *block = OwningBlock(entry); block;) {
        TSISField *branch = block->Branch();
        if (auto *ifBranch = dynamic_cast<TSISIf *>(branch)) {
            parts.prepend(branchPart(ifBranch->Expression, *ifBranch));
            block = ifBranch->ParentBlock();
        } else if (auto *elseIf = dynamic_cast<TSISElseIf *>(branch); elseIf && elseIf->If()) {
            parts.prepend(branchPart(elseIf->Expression, *elseIf->If()));
            // An ElseIf is left through the If it belongs to, whose parent block is the next level
            // out.
            block = elseIf->If()->ParentBlock();
        } else {
            block = nullptr;
        }
    }
    // Nested blocks of one kind read as one: "Condition: Option1 and PACKAGE(0x1028315F)".
    QString text;
    for (int i = 0; i < parts.size(); ++i) {
        // The conditions a and b followed by the language English become "Condition: a and b;
        // Language: English". Both values go into one arg() call, so a percent sign in the text so
        // far is not taken for a place marker.
        if (i > 0 && parts.at(i).kind == parts.at(i - 1).kind)
            text = CaptionText(230, QStringLiteral("%1 and %2")).arg(text, parts.at(i).text);
        else
            text += (i > 0 ? QStringLiteral("; ") : QString()) + parts.at(i).kind + QStringLiteral(": ")
                + parts.at(i).text;
    }
    return text;
}

TFileListModel::TFileListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TFileListModel::ShowController(TSISController *controller, bool withSubcomponents)
{
    // The rows hold pointers into the controller's tree, so the reset must enclose every change to
    // them. Views drop their indexes and selection with it.
    beginResetModel();
    m_controller = controller;
    m_withSubcomponents = withSubcomponents;
    collect();
    endResetModel();
}

void TFileListModel::Clear()
{
    // The filter, the order and the subcomponents setting stay for the next controller.
    ShowController(nullptr, m_withSubcomponents);
}

void TFileListModel::Reset()
{
    // Collects the entries again from the same controller; needed once entries were added or
    // removed, since the rows would otherwise point at the old ones.
    ShowController(m_controller, m_withSubcomponents);
}

void TFileListModel::SetView(const QString &filter, TFileOrder order)
{
    beginResetModel();
    m_filter = filter;
    m_order = order;
    // Only the choice of rows is made anew; m_rows stays as collected.
    choose();
    endResetModel();
}

void TFileListModel::choose()
{
    // Without a filter or a sort the rows map to themselves, and no titles need to be built.
    if (m_filter.isEmpty() && m_order == TFileOrder::Package) {
        m_shown.resize(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            m_shown[i] = i;
        return;
    }
    QList<TFileRowKey> keys;
    keys.reserve(m_rows.size());
    // The key is the title that the row displays, so the filter matches what the user sees. The
    // operation's text is built only when it is sorted by.
    for (const TFileRow &row : m_rows)
        keys.append({ FileRowTitle(*row.entry, row.logo), qint64(row.entry->UncompressedLength),
            m_order == TFileOrder::Operation ? OperationText(*row.entry) : QString() });
    // Maps a row of the view to an index in m_rows: if the filter leaves 2 and 5, view row 1 is
    // m_rows[5].
    m_shown = ShownRows(keys, m_filter, m_order);
}

void TFileListModel::collect()
{
    // Cleared before the check for a controller, so that a null one leaves an empty list.
    m_rows.clear();
    m_shown.clear();
    if (!m_controller)
        return;
    QList<TSISController *> controllers;
    if (m_withSubcomponents)
        appendComponents(*m_controller, controllers);
    else
        controllers.append(m_controller);
    for (TSISController *controller : controllers) {
        // Looked up for each component, as the logo is marked among that component's own entries.
        const TSISFileDescription *logo = tree::LogoEntry(*controller);
        for (TSISFileDescription *entry : tree::ControllerEntries(*controller))
            m_rows.append({ entry, controller, entry == logo });
    }
    choose();
}

int TFileListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int TFileListModel::RowOf(const TSISFileDescription *entry) const
{
    // Compares pointers and returns the row in the view, so an entry hidden by the filter gives -1
    // just like an unknown one.
    for (int i = 0; i < m_shown.size(); ++i)
        if (m_rows[m_shown[i]].entry == entry)
            return i;
    return -1;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const TFileRow &row = Row(index.row());
    TSISFileDescription &entry = *row.entry;
    switch (role) {
    case Qt::DisplayRole:
        return FileRowTitle(entry, row.logo);
    // The second line of a row. A Length of 120 and an UncompressedLength of 300 read "Size:
    // 120/300"; the conditions follow only if there are any.
    case OperationLineRole: {
        const QString block = FileBlockText(entry);
        return CaptionText(15, QStringLiteral("Operation:")) + QLatin1Char(' ') + OperationText(entry)
            + QStringLiteral("   %1 %2/%3")
                  .arg(CaptionText(16, QStringLiteral("Size:")))
                  .arg(entry.Length)
                  .arg(entry.UncompressedLength)
            + (block.isEmpty() ? QString() : QStringLiteral("   ") + block);
    }
    case BlockRole:
        return FileBlockText(entry);
    case CapabilitiesLineRole:
        // The empty text tells the delegate to leave out the third line, both in the height and in
        // the painting.
        if (!entry.Capabilities)
            return QString();
        return CaptionText(17, QStringLiteral("Capabilities:")) + QLatin1Char(' ')
            + CapabilitiesText(entry.Capabilities);
    case IsTextFileRole:
        return entry.Operation == FileOperation::Text;
    case Qt::DecorationRole:
        return kindIcon(FileKindOf(entry));
    case FileKindRole:
        return int(FileKindOf(entry));
    case Qt::ToolTipRole:
        return FileRowTitle(entry, row.logo);
    default:
        return {};
    }
}

// Selection decides first, then the disabled state; only an enabled, unselected row with
// capabilities gets the blue, adjusted by ReadableOn() to the list's background.
QColor TFileRowDelegate::TitleColour(
    const QPalette &palette, QPalette::ColorGroup group, bool capabilities, bool selected)
{
    if (selected)
        return palette.color(group, QPalette::HighlightedText);
    if (!capabilities || group == QPalette::Disabled)
        return palette.color(group, QPalette::Text);
    return ReadableOn(QColor(0, 0, 0xC0), palette.color(group, QPalette::Base));
}

TFileRowDelegate::TFileRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

int TFileRowDelegate::textWidth(const QStyleOptionViewItem &option) const
{
    int width = option.rect.width();
    if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    // The 16 pixels are the 12 before the text and the 4 after it in paint(). The lower bound of
    // 100 keeps the wrapping sensible in a very narrow list.
    return std::max(100, width - kIconSize - 16);
}

QSize TFileRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics metrics(option.font);
    int height = std::max(kMinRowHeight, 2 * metrics.height() + 8);
    const QString caps = index.data(TFileListModel::CapabilitiesLineRole).toString();
    // The large height leaves the text free to wrap, so the result is the height it needs at this
    // width. The flag and the font must match those in paint(), or the text would be cut off or
    // leave a gap.
    if (!caps.isEmpty())
        height
            += metrics.boundingRect(QRect(0, 0, textWidth(option), 100000), Qt::TextWordWrap, caps).height()
            + 4;
    // Rows take the list's width; asking for it here would make a horizontal scroll bar appear
    // whenever the vertical one takes its share.
    return { kIconSize + 116, height };
}

void TFileRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws only the row's panel with its selection; icon and text are drawn by hand
    // below.
    opt.text.clear();
    opt.icon = QIcon();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRect r = opt.rect;
    icon.paint(painter, QRect(r.left() + 4, r.top() + 3, kIconSize, kIconSize));

    // The painter is shared with the other rows, so the pens set here must not outlast the call.
    painter->save();
    const QFontMetrics metrics(opt.font);
    const QString caps = index.data(TFileListModel::CapabilitiesLineRole).toString();
    const QPalette::ColorGroup group
        = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor textColor = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const int left = r.left() + kIconSize + 12;
    const int width = r.right() - left - 4;
    // Each line moves y by the font's height plus 1: with a height of 15 the lines start 3, 19 and
    // 35 pixels below the top.
    int y = r.top() + 3;
    painter->setPen(TitleColour(opt.palette, group, !caps.isEmpty(), selected));
    // Cut in the middle, so that both the start of the path and the file name at its end stay
    // visible.
    painter->drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(index.data().toString(), Qt::ElideMiddle, width));
    y += metrics.height() + 1;
    painter->setPen(textColor);
    painter->drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(index.data(TFileListModel::OperationLineRole).toString(), Qt::ElideRight, width));
    y += metrics.height() + 1;
    if (!caps.isEmpty())
        painter->drawText(QRect(left, y, width, r.bottom() - y), Qt::TextWordWrap, caps);
    // A selected row has no separator, which would cross its highlight.
    if (!selected) {
        painter->setPen(RowSeparatorColour(opt.palette));
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    painter->restore();
}
