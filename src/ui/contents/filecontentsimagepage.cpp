// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

// The image list page of MIF and MBM files: the tasks panel, the icon view with pictures, the
// details of one image, the context menu and drag-out of images.

#include "app/settings/folders.h"
#include "app/settings/options.h"
#include "base/error.h"
#include "base/texts.h"
#include "ui/contents/bmppropsdialog.h"
#include "ui/contents/filecontentspages.h"
#include "ui/contents/imagethumbnail.h"
#include "ui/contents/lazypicture.h"
#include "ui/main/filedrag.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/filefilters.h"
#include "ui/widgets/linklabel.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kThumbnailSize = TImageListContents::kPictureSize;
constexpr int kDetailRows = 7;
constexpr int kDragDistance = 8;

} // namespace

TImageListPage::TImageListPage(TFileContents &file, TImageListContents::Kind kind, QWidget *parent)
    : TContentsPage(parent)
    , m_file(file)
    , m_model(file, kind, Options().MifAdvancedTasks)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ImgTasksPanel"));
    // Wide enough for the longest detail row, and the same for every selection.
    panel->setFixedWidth(
        std::max(180, fontMetrics().horizontalAdvance(QStringLiteral("Compression:  not compressed")) + 24));
    auto *tasks = new QVBoxLayout(panel);
    tasks->addWidget(BoldLabel(QStringLiteral("ImgTasksL"), QStringLiteral("Tasks"), panel));
    const auto link = [&](const char *name, const QString &text, void (TImageListPage::*slot)()) {
        auto *l = new TLinkLabel(QString::fromLatin1(name), text, panel, true);
        connect(l, &TLinkLabel::Clicked, this, slot);
        tasks->addWidget(l);
        return l;
    };
    m_add = link("AddImageL", QStringLiteral("Add image"), &TImageListPage::AddImage);
    m_save = link("SaveImageAsL", QStringLiteral("Save image as..."), &TImageListPage::SaveImage);
    m_extractAll
        = link("ExtractAllImagesL", QStringLiteral("Extract all images"), &TImageListPage::ExtractAllImages);
    m_replace = link("ReplaceImageL", QStringLiteral("Replace image"), &TImageListPage::ReplaceImage);
    m_delete = link("DeleteImageL", QStringLiteral("Delete image"), &TImageListPage::DeleteImages);
    m_convert
        = link("MifVerSetTo2L", QStringLiteral("Convert to version 2"), &TImageListPage::ConvertToVersion2);
    tasks->addSpacing(12);
    tasks->addWidget(BoldLabel(QStringLiteral("ImageInfoL"), QStringLiteral("Image details"), panel));
    m_hint = new QLabel(panel);
    m_hint->setObjectName(QStringLiteral("SelectImageL"));
    m_hint->setWordWrap(true);
    tasks->addWidget(m_hint);
    m_details = new QWidget(panel);
    auto *grid = new QGridLayout(m_details);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kDetailRows; ++i) {
        auto *caption = new QLabel(m_details);
        caption->setObjectName(QStringLiteral("ImgEntryInfo%1").arg(i));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *value = new QLabel(m_details);
        value->setObjectName(QStringLiteral("ImgEntryInfo%1Value").arg(i));
        value->setWordWrap(true); // why a picture is not drawn can be long
        grid->addWidget(caption, i, 0);
        grid->addWidget(value, i, 1);
        m_detailLabels << caption;
        m_detailValues << value;
    }
    tasks->addWidget(m_details);
    tasks->addStretch(1);
    layout->addWidget(panel);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ImageList"));
    m_list->setAccessibleName(QStringLiteral("Images"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    m_list->setGridSize(QSize(kThumbnailSize + 40, kThumbnailSize + 44));
    // Only the first row is measured, so that pictures are made as rows come into view.
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setDragEnabled(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TImageListPage::updateTasks);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (SelectedItems().isEmpty())
            return;
        std::unique_ptr<QMenu> menu(CreateContextMenu(this));
        menu->exec(m_list->viewport()->mapToGlobal(at));
    });
    layout->addWidget(m_list, 1);
    fillList();
}

TImageListPage::~TImageListPage() = default;

void TImageListPage::fillList(const QList<int> &select)
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (int item = 0; item < m_model.ItemCount(); ++item) {
        auto *row = new TLazyPicture<QListWidgetItem>(
            Qt::DecorationRole, [this, item] { return QVariant(pictureIcon(item)); }, m_model.Caption(item));
        row->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_list->addItem(row);
    }
    for (int item : select)
        if (QListWidgetItem *row = m_list->item(item))
            row->setSelected(true);
    updateTasks();
}

QIcon TImageListPage::pictureIcon(int item) const
{
    return PictureIcon(m_model.Picture(item));
}

QList<int> TImageListPage::SelectedItems() const
{
    QList<int> items;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            items << i;
    return items;
}

void TImageListPage::SelectItems(const QList<int> &items)
{
    m_list->clearSelection();
    for (int item : items)
        if (QListWidgetItem *row = m_list->item(item))
            row->setSelected(true);
    if (!items.isEmpty())
        m_list->setCurrentRow(items.first(), QItemSelectionModel::NoUpdate);
}

void TImageListPage::updateTasks()
{
    const QList<int> items = SelectedItems();
    const bool edit = m_file.Editable();
    const bool isMif = m_model.FileKind() == TImageListContents::Mif;
    m_add->setEnabled(edit);
    m_save->setText(items.size() > 1 ? CaptionText(270, QStringLiteral("Extract images to..."))
                                     : CaptionText(271, QStringLiteral("Save image as...")));
    m_save->setEnabled(!items.isEmpty());
    m_extractAll->setEnabled(m_model.ItemCount() > 0);
    m_replace->setEnabled(edit && m_model.CanReplace(items));
    m_delete->setText(items.size() > 1 ? CaptionText(272, QStringLiteral("Delete images"))
                                       : CaptionText(273, QStringLiteral("Delete image")));
    m_delete->setEnabled(edit && !items.isEmpty());
    m_convert->setVisible(isMif && Options().MifAdvancedTasks && m_model.CanConvertToVersion2());
    m_convert->setEnabled(edit);

    m_details->setVisible(items.size() == 1);
    m_hint->setVisible(items.size() != 1);
    m_hint->setText(m_model.ItemCount() == 0
            ? CaptionText(274, QStringLiteral("File contains no images"))
            : CaptionText(275, QStringLiteral("Select entry to see its details")));
    if (items.size() != 1)
        return;
    const QList<QPair<QString, QString>> rows = m_model.Details(items.first());
    for (int i = 0; i < m_detailLabels.size(); ++i) {
        m_detailLabels.at(i)->setText(i < rows.size() ? rows.at(i).first : QString());
        m_detailValues.at(i)->setText(i < rows.size() ? rows.at(i).second : QString());
    }
}

void TImageListPage::run(const std::function<void()> &action)
{
    try {
        action();
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
    const QList<int> selected = SelectedItems();
    fillList(selected);
}

void TImageListPage::AddImage()
{
    if (!m_file.Editable())
        return;
    if (m_model.FileKind() == TImageListContents::Mif) {
        const QStringList files = TDialogs::OpenFileNames(this, QString(), SvgFileFilter());
        if (files.isEmpty())
            return;
        QList<int> added;
        run([&] { added = m_model.AddMifImages(files); });
        SelectItems(added);
        return;
    }
    TBmpProps props;
    if (!TBmpPropsF::Run(this, props))
        return;
    int added = -1;
    run([&] { added = m_model.AddBitmap(props.FileName, props.Quality); });
    if (added >= 0)
        SelectItems({ added });
}

void TImageListPage::SaveImage()
{
    const QList<int> items = SelectedItems();
    if (items.size() > 1) {
        extractTo(items);
        return;
    }
    if (items.isEmpty())
        return;
    const int item = items.first();
    QString filters;
    if (m_model.HasSvgText(item)) {
        // The entry's own bytes, or the SVG text other programs read.
        const QString own = MifKindExtension(m_model.PictureKind(item));
        filters
            = FileFilter(276, QStringLiteral("%1 file"), QStringLiteral("*") + own).arg(own.mid(1).toUpper())
            + QStringLiteral(";;") + FileFilter(277, QStringLiteral("SVG file"), QStringLiteral("*.svg"));
    }
    int filter = 0;
    // A name without suffix gets the one of the image's kind, as its default name has it; the
    // SVG text gets ".svg" (the dialog puts it in place of the entry's own when that filter is
    // chosen).
    const QString name = m_model.DefaultName(item);
    QList<TDialogs::TSaveSuffix> suffixes { { {}, QFileInfo(name).suffix() } };
    if (!filters.isEmpty())
        suffixes.append({ { QStringLiteral("svg") }, QStringLiteral("svg") });
    const QString path = TDialogs::SaveFileName(this, name, filters, &filter, suffixes);
    if (path.isEmpty())
        return;
    const bool asSvg = filter == 1 || QFileInfo(path).suffix().compare(u"svg", Qt::CaseInsensitive) == 0;
    try {
        const QString written = m_model.SaveItem(item, path, asSvg);
        TDialogs::OpenWithDesktop(QFileInfo(written).absolutePath());
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
}

void TImageListPage::ExtractAllImages()
{
    extractTo(m_model.AllItems());
}

void TImageListPage::extractTo(const QList<int> &items)
{
    const QString folder = TDialogs::FolderName(this, QString());
    if (folder.isEmpty())
        return;
    try {
        m_model.ExtractItems(items, folder);
        TDialogs::OpenWithDesktop(folder);
    } catch (const QuillboxError &error) {
        TDialogs::ShowError(this, error.message());
    }
}

void TImageListPage::ReplaceImage()
{
    const QList<int> items = SelectedItems();
    if (!m_file.Editable() || !m_model.CanReplace(items))
        return;
    if (m_model.FileKind() == TImageListContents::Mif) {
        const QStringList files = TDialogs::OpenFileNames(this, QString(), SvgFileFilter());
        if (!files.isEmpty())
            run([&] { m_model.ReplaceMifImages(items, files); });
        return;
    }
    TBmpProps props;
    if (TBmpPropsF::Run(this, props))
        run([&] { m_model.ReplaceBitmap(items.first(), props.FileName, props.Quality); });
}

void TImageListPage::DeleteImages()
{
    const QList<int> items = SelectedItems();
    if (!m_file.Editable() || items.isEmpty())
        return;
    if (TDialogs::Ask(this,
            MessageText(22, QStringLiteral("Are you sure you want to delete selected image(s)?")),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_list->clearSelection();
    run([&] { m_model.DeleteItems(items); });
}

void TImageListPage::ConvertToVersion2()
{
    if (!m_file.Editable())
        return;
    run([&] { m_model.ConvertToVersion2(); });
}

QMenu *TImageListPage::CreateContextMenu(QWidget *parent)
{
    const QList<int> items = SelectedItems();
    const bool edit = m_file.Editable();
    const bool one = items.size() == 1;
    const bool isMif = m_model.FileKind() == TImageListContents::Mif;
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ImageMenu"));
    const auto add = [&](QMenu *to, const char *name, const QString &text, const QKeySequence &keys,
                         bool enabled, const std::function<void()> &slot) {
        QAction *action = to->addAction(text, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setEnabled(enabled);
        return action;
    };
    add(menu, "ExtractMenuItem", CaptionText(278, QStringLiteral("Extract...")),
        QKeySequence(Qt::CTRL | Qt::Key_S), !items.isEmpty(), [this] { SaveImage(); });
    menu->addSeparator();
    add(menu, "ReplaceMenuItem", CaptionText(279, QStringLiteral("Replace...")),
        QKeySequence(Qt::CTRL | Qt::Key_R), edit && m_model.CanReplace(items), [this] { ReplaceImage(); });
    add(menu, "DeleteMenuItem", CaptionText(280, QStringLiteral("Delete")), QKeySequence(Qt::Key_Delete),
        edit && !items.isEmpty(), [this] { DeleteImages(); });
    menu->addSeparator();
    const int entry = one ? m_model.EntryOf(items.first()) : -1;
    if (isMif) {
        const TMifEntry *current = entry >= 0 ? &m_model.MifEntries().Entry(entry) : nullptr;
        const auto depthMenu
            = [&](const char *name, const QString &title, const QList<QPair<QString, int>> &choices,
                  int checked, void (TImageListContents::*set)(const QList<int> &, int)) {
                  QMenu *sub = menu->addMenu(title);
                  sub->setObjectName(QString::fromLatin1(name));
                  sub->setEnabled(edit);
                  for (const auto &[caption, code] : choices) {
                      QAction *action = sub->addAction(caption, this,
                          [this, items, set, code = code] { run([&] { (m_model.*set)(items, code); }); });
                      action->setCheckable(true);
                      action->setChecked(code == checked);
                  }
              };
        depthMenu("FramebufferDepthMenu", CaptionText(281, QStringLiteral("Framebuffer depth")),
            FramebufferDepthChoices(), current ? current->ColourDepth : -1,
            &TImageListContents::SetFramebufferDepth);
        depthMenu("MaskDepthMenu", CaptionText(282, QStringLiteral("Mask depth")), MaskDepthChoices(),
            current ? current->MaskDepth : -1, &TImageListContents::SetMaskDepth);
        QAction *animated = add(menu, "AnimatedMenuItem", CaptionText(283, QStringLiteral("Animated")), {},
            edit && !items.isEmpty(), [this, items, on = !(current && current->Animated)] {
                run([&] { m_model.SetAnimated(items, on); });
            });
        animated->setCheckable(true);
        animated->setChecked(current && current->Animated);
        return menu;
    }
    const TMBMEntry *current = entry >= 0 ? &m_model.MbmEntries().Entry(entry) : nullptr;
    QMenu *quality = menu->addMenu(CaptionText(284, QStringLiteral("Quality")));
    quality->setObjectName(QStringLiteral("QualityMenu"));
    quality->setEnabled(edit && one);
    for (int bits : QualityChoices()) {
        QAction *action = quality->addAction(CaptionText(285, QStringLiteral("%1 bit per pixel")).arg(bits),
            this, [this, item = one ? items.first() : -1, bits] {
                run([&] { m_model.SetBitsPerPixel(item, bits); });
            });
        action->setCheckable(true);
        action->setChecked(current && current->BitsPerPixel == bits);
    }
    QAction *coloured = add(menu, "ColouredMenuItem", CaptionText(286, QStringLiteral("Coloured")), {},
        edit && one, [this, item = one ? items.first() : -1, on = !(current && current->IsColoured())] {
            run([&] { m_model.SetColoured(item, on); });
        });
    coloured->setCheckable(true);
    coloured->setChecked(current && current->IsColoured());
    return menu;
}

QStringList TImageListPage::ExportSelectionForDrag()
{
    const QList<int> items = SelectedItems();
    try {
        return m_model.ExtractItems(items, AppFolders().TempFolder);
    } catch (const QuillboxError &) {
        return {}; // a failed drag ends without a message
    }
}

bool TImageListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Delete) {
            DeleteImages();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_S) {
            SaveImage();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_R) {
            ReplaceImage();
            return true;
        }
    }
    if (watched != m_list->viewport())
        return TContentsPage::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton && m_list->itemAt(mouse->position().toPoint());
        m_pressAt = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        m_pressed = false;
    } else if (event->type() == QEvent::MouseMove && m_pressed) {
        const QPoint moved = static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressAt;
        if (std::abs(moved.x()) >= kDragDistance || std::abs(moved.y()) >= kDragDistance) {
            m_pressed = false;
            if (!SelectedItems().isEmpty())
                RunFileDrag(this, new TFileDropData([this] { return ExportSelectionForDrag(); }));
            return true;
        }
    }
    return TContentsPage::eventFilter(watched, event);
}
