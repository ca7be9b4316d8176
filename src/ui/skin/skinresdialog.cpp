// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/skin/skinresdialog.h"

#include "app/settings/localization.h"
#include "app/skin/skincategories.h"
#include "app/skin/skinresform.h"
#include "base/uidtext.h"
#include "formats/imageexport.h"
#include "formats/mif.h"
#include "formats/skinitems.h"
#include "ui/skin/imagechoices.h"
#include "ui/skin/skincategoryview.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/uidedit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Runs the dialog that picks a resource, from a list or by typed IDs, and an image for it, from a
// file or among the existing ones. Execute loads the controls, shows the dialog and copies the
// choice back; accept stands in between and keeps the dialog open until the input passes. The list
// and the two ID fields mirror each other: itemChosen copies a row into the fields, and
// selectTypedItem looks for the row that fits the fields. m_filling keeps one of these from
// setting off the other.
constexpr int kMajorRole = Qt::UserRole + 2;
constexpr int kMinorRole = Qt::UserRole + 3;

QLabel *wrappedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

TMajorIdEdit::TMajorIdEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setText(QStringLiteral("0x"));
    setContextMenuPolicy(Qt::NoContextMenu); // every edit goes through the key rules below
}

// Lets QLineEdit apply the key first and judges the result afterwards, so typing, deleting and
// pasting by key all pass through MajorFieldText. That function may accept the text, give a
// corrected one or refuse it.
void TMajorIdEdit::keyPressEvent(QKeyEvent *event)
{
    const QString before = text();
    // Read before the key is applied, because typing over a selection removes it. It tells
    // MajorFieldText that the whole old text was being replaced.
    const bool whole = hasSelectedText() && selectedText() == before;
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(event);
    if (text() == before)
        return;
    const std::optional<QString> shown = MajorFieldText(text(), whole);
    // No value means the text is refused: the old text and cursor position come back, as if the
    // key had not been pressed.
    if (!shown) {
        setText(before);
        setCursorPosition(cursor);
        return;
    }
    if (*shown != text()) {
        // The cursor moves by the change in length: if the corrected text is one character
        // shorter, a cursor at 5 goes to 4. The lower limit of 2 keeps it behind the "0x".
        const int from = int(shown->size() - text().size());
        const int at = cursorPosition() + from;
        setText(*shown);
        setCursorPosition(std::clamp(at, 2, int(shown->size())));
    }
    // setText does not emit textEdited, so the final text is announced here. QLineEdit has already
    // emitted the signal for the raw edit, so a slot must cope with two calls for one key.
    Q_EMIT textEdited(text());
}

TSkinResF::TSkinResF(QWidget *parent)
    : QDialog(parent)
    , m_tree(new QTreeWidget(this))
    , m_filter(new QLineEdit(this))
    , m_items(new QListWidget(this))
    , m_major(new TMajorIdEdit(this))
    , m_minor(new TUIDEdit(this))
    , m_fileOption(new QRadioButton(QStringLiteral("Load image from file"), this))
    , m_file(new QLineEdit(this))
    , m_listOption(new QRadioButton(QStringLiteral("Choose image from the list of existing images"), this))
    , m_images(new QComboBox(this))
{
    setObjectName(QStringLiteral("SkinResF"));
    setWindowTitle(QStringLiteral("Skin resource properties"));
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(createResourcesBox(), 1);
    layout->addWidget(createImageBox());

    QDialogButtonBox *buttons = OkCancelButtonBox(this);
    layout->addWidget(buttons);

    // The tree is filled before the signals are connected, so that building it does not call
    // fillItems.
    FillSkinCategoryView(*m_tree, TSkinCategoryTree::Resources(), QStringLiteral("All resources"));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TSkinResF::fillItems);
    connect(m_filter, &QLineEdit::textChanged, this, &TSkinResF::fillItems);
    connect(m_items, &QListWidget::currentItemChanged, this, &TSkinResF::itemChosen);
    connect(m_major, &QLineEdit::textEdited, this, &TSkinResF::selectTypedItem);
    connect(m_minor, &TUIDEdit::UIDChanged, this, &TSkinResF::selectTypedItem);
    // One button is enough: the two options exclude each other, so choosing the list option also
    // toggles this one.
    connect(m_fileOption, &QRadioButton::toggled, this, &TSkinResF::updateOptions);
    ApplyToControls(this);
}

QGroupBox *TSkinResF::createResourcesBox()
{
    auto *resources = new QGroupBox(QStringLiteral("Resources"), this);
    resources->setObjectName(QStringLiteral("SknResPropsGroupBox1"));
    auto *grid = new QGridLayout(resources);
    grid->addWidget(
        wrappedLabel(QStringLiteral("SknResPropsHelpL"),
            QStringLiteral("1. Select resource in the list or enter its MajorID and Minor ID manually"),
            resources),
        0, 0, 1, 3);
    m_tree->setObjectName(QStringLiteral("SknResPropsCatsTree"));
    m_tree->setAccessibleName(QStringLiteral("Resource categories"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumSize(200, 250);
    // The tree spans rows 1 to 4, beside the filter, the list and both ID fields. Row 2, the
    // list's, gets the stretch, so a taller dialog lengthens the list and not the gaps.
    grid->addWidget(m_tree, 1, 0, 4, 1);
    auto *filterLabel = new QLabel(QStringLiteral("&Search:"), resources);
    filterLabel->setObjectName(QStringLiteral("SkinResListFilterL"));
    filterLabel->setBuddy(m_filter);
    m_filter->setObjectName(QStringLiteral("SkinResListFilterEdit"));
    m_filter->setClearButtonEnabled(true);
    grid->addWidget(filterLabel, 1, 1);
    grid->addWidget(m_filter, 1, 2);
    m_items->setObjectName(QStringLiteral("SknResPropsItemsList"));
    m_items->setAccessibleName(QStringLiteral("Resources"));
    m_items->setMinimumWidth(260);
    grid->addWidget(m_items, 2, 1, 1, 2);
    auto *majorLabel = new QLabel(QStringLiteral("Major ID:"), resources);
    majorLabel->setObjectName(QStringLiteral("SknResPropsMajorL"));
    majorLabel->setBuddy(m_major);
    m_major->setObjectName(QStringLiteral("SknResPropsMajorEdit"));
    grid->addWidget(majorLabel, 3, 1);
    grid->addWidget(m_major, 3, 2);
    auto *minorLabel = new QLabel(QStringLiteral("Minor ID:"), resources);
    minorLabel->setObjectName(QStringLiteral("SknResPropsMinorL"));
    minorLabel->setBuddy(m_minor);
    m_minor->setObjectName(QStringLiteral("SknResPropsMinorEdit"));
    grid->addWidget(minorLabel, 4, 1);
    grid->addWidget(m_minor, 4, 2);
    grid->setRowStretch(2, 1);
    return resources;
}

QGroupBox *TSkinResF::createImageBox()
{
    auto *image = new QGroupBox(QStringLiteral("Resource image"), this);
    image->setObjectName(QStringLiteral("SknResPropsGroupBox2"));
    auto *imageGrid = new QGridLayout(image);
    imageGrid->addWidget(
        wrappedLabel(QStringLiteral("SknResPropsHelp2L"),
            QStringLiteral(
                "2. Browse for new graphics file or choose resource image in the list of existing images"),
            image),
        0, 0, 1, 3);
    m_fileOption->setObjectName(QStringLiteral("SknResPropsNewGraphicsFileBtn"));
    // Adding both options to this grid makes the box their common parent, which is what makes the
    // radio buttons exclude each other.
    imageGrid->addWidget(m_fileOption, 1, 0, 1, 3);
    auto *fileLabel = new QLabel(QStringLiteral("Image file:"), image);
    fileLabel->setObjectName(QStringLiteral("SknResPropsGraphicsFileL"));
    fileLabel->setBuddy(m_file);
    m_file->setObjectName(QStringLiteral("SknResPropsGraphicsFileEdit"));
    auto *browse = new QPushButton(QStringLiteral("..."), image);
    browse->setObjectName(QStringLiteral("SknResPropsBrowseBtn"));
    imageGrid->addWidget(fileLabel, 2, 0);
    imageGrid->addWidget(m_file, 2, 1);
    imageGrid->addWidget(browse, 2, 2);
    m_listOption->setObjectName(QStringLiteral("SknResPropsExistingGraphicsBtn"));
    imageGrid->addWidget(m_listOption, 3, 0, 1, 3);
    m_images->setObjectName(QStringLiteral("SknResPropsImagesList"));
    m_images->setMinimumWidth(160);
    PrepareImageChoices(*m_images);
    imageGrid->addWidget(m_images, 4, 1, 1, 2, Qt::AlignLeft);
    imageGrid->setColumnStretch(1, 1);
    connect(
        browse, &QPushButton::clicked, this, [this] { BrowseSkinImageFile(this, *m_file, *m_fileOption); });
    return image;
}

void TSkinResF::fillItems()
{
    // While the list is rebuilt its current row can change, and without the flag itemChosen would
    // overwrite the typed IDs.
    m_filling = true;
    m_items->clear();
    // Without a database the list stays empty, and the resource can be given by its typed IDs
    // alone.
    if (m_database) {
        const int node = CurrentSkinCategory(*m_tree);
        for (const TSkinItem *item :
            SkinResDialogItems(*m_database, TSkinCategoryTree::Resources(), node, m_filter->text())) {
            auto *row = new QListWidgetItem(item->Description, m_items);
            row->setData(kMajorRole, item->MajorID());
            row->setData(kMinorRole, item->MinorID);
            // The minor ID gets at least two hex digits: 5 is shown as 0x05 and 0x1A2 as 0x1A2.
            row->setToolTip(UidText(item->MajorID()) + QString::asprintf(" / 0x%.2X", item->MinorID));
        }
    }
    m_filling = false;
    // The rebuilt list has lost its selection, so the row for the IDs in the fields is looked up
    // again; if the filter hides it, no row is chosen and the IDs stay.
    selectTypedItem();
}

void TSkinResF::itemChosen()
{
    const QListWidgetItem *row = m_items->currentItem();
    if (m_filling || !row)
        return;
    // Both fields must change as one step: a signal from the minor field must not start a search
    // halfway through.
    m_filling = true;
    m_major->setText(UidText(row->data(kMajorRole).toUInt()));
    m_minor->SetUID(row->data(kMinorRole).toUInt());
    m_filling = false;
}

void TSkinResF::selectTypedItem()
{
    if (m_filling)
        return;
    const std::optional<quint32> major = MajorFieldValue(m_major->text());
    m_filling = true;
    // Cleared first, so that a pair of IDs without a row leaves none chosen. The flag is set by
    // now, so itemChosen leaves the fields alone.
    m_items->setCurrentItem(nullptr);
    // A major text that gives no value ends the loop before it starts, which also guards the use
    // of *major. With duplicate rows the first one wins.
    for (int i = 0; major && i < m_items->count(); ++i) {
        QListWidgetItem *row = m_items->item(i);
        if (row->data(kMajorRole).toUInt() == *major && row->data(kMinorRole).toUInt() == m_minor->UID()) {
            m_items->setCurrentItem(row);
            m_items->scrollToItem(row);
            break;
        }
    }
    m_filling = false;
}

void TSkinResF::updateOptions()
{
    const bool fromFile = m_fileOption->isChecked();
    m_file->setEnabled(fromFile);
    m_images->setEnabled(!fromFile);
}

// The reference parameters carry the start values in and the choice out; they are written after OK
// alone, so a cancelled dialog leaves them as they were. The dialog can be run again, as each
// control is loaded anew.
bool TSkinResF::Execute(const TMifEntries &mif, const TSkinItemsDatabase *database, QString &file,
    quint32 &minor, quint32 &major, int &mifIndex)
{
    m_database = database;
    m_filling = true;
    m_filter->clear();
    m_tree->setEnabled(database != nullptr);
    QTreeWidgetItem *category
        = SkinCategoryNode(*m_tree, database ? TSkinCategoryTree::Resources().CategoryOf(major, minor) : -1);
    m_tree->setCurrentItem(category);
    // A top-level node has no parent and needs no scrolling.
    if (category->parent())
        m_tree->scrollToItem(category);
    m_major->setText(UidText(major));
    m_minor->SetUID(minor);
    m_filling = false;
    // Called once both ID fields are set, because it ends by choosing the row that fits them.
    fillItems();
    m_file->setText(file);
    m_images->clear();
    // The choices are added in the order of the MIF, so a position in the box is also the image's
    // index there.
    for (int i = 0; i < mif.Count(); ++i)
        AddImageChoice(*m_images, MifDefaultName(mif, i),
            m_pictures ? std::function<QIcon()>([this, i] { return m_pictures(i); }) : nullptr);
    // With three images, index 2 chooses the last one, while -1 or 3 chooses none and switches to
    // the file option.
    const bool listed = mifIndex >= 0 && mifIndex < mif.Count();
    m_images->setCurrentIndex(listed ? mifIndex : -1);
    (listed ? m_listOption : m_fileOption)->setChecked(true);
    // Needed because toggled is not emitted when the option was already in this state from an
    // earlier run.
    updateOptions();
    // For a resource with a known major ID the image is what remains to be chosen, so the file
    // field gets the focus.
    if (major != 0)
        m_file->setFocus();
    else {
        m_major->setFocus();
        m_major->selectAll(); // typed digits replace the zero major
    }
    if (exec() != QDialog::Accepted)
        return false;
    major = MajorFieldValue(m_major->text()).value_or(0);
    minor = m_minor->UID();
    // Just one of the two results carries the image: with the file option mifIndex is -1, with the
    // list option file is empty.
    file = m_fileOption->isChecked() ? m_file->text() : QString();
    mifIndex = m_listOption->isChecked() ? m_images->currentIndex() : -1;
    return true;
}

void TSkinResF::accept()
{
    // An empty text means the choice is complete. Otherwise the base accept is not reached, the
    // dialog stays open with its input, and Execute does not go on to read the fields.
    const QString problem = CheckSkinResChoice(
        m_listOption->isChecked(), m_images->currentIndex(), m_file->text(), m_major->text());
    if (!problem.isEmpty()) {
        TDialogs::ShowError(this, problem);
        return;
    }
    QDialog::accept();
}
