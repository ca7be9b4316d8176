// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "ui/package/fileentrydialog.h"

#include "app/settings/localization.h"
#include "base/texts.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/filedescription.h"
#include "sis/installblock.h"
#include "sis/sisfile.h"
#include "ui/widgets/dialogparts.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr quint32 kOperations[4]
    = { FileOperation::Install, FileOperation::Run, FileOperation::Text, FileOperation::Null };
// The run check boxes and the text items, in their order.
constexpr quint32 kRunBits[5] = { FileOption::RunInstall, FileOption::RunRemove, FileOption::RunWaitEnd,
    FileOption::RunSendEnd, FileOption::RunByMime };
constexpr quint32 kTextOptions[4]
    = { FileOption::TextContinue, FileOption::TextSkip, FileOption::TextAbort, FileOption::TextExit };

// Longer dropped paths are not taken: the device side cannot name them.
constexpr int kMaxSourcePath = 260;

template <typename Control> Control *Named(const QString &name, const char *text, QWidget *parent)
{
    auto *control = new Control(QString::fromLatin1(text), parent);
    control->setObjectName(name);
    return control;
}

} // namespace

TFPEditF::TFPEditF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPEditF"));
    setWindowTitle(QStringLiteral("File entry"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createSourceBox());
    auto *row = new QHBoxLayout;
    row->addWidget(createOperationBox());
    row->addWidget(createOptionsBox(), 1);
    layout->addLayout(row);
    layout->addWidget(createPositionBox());
    connect(m_target, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_entryItem) {
            m_tree->EntryNode()->Caption = text;
            m_entryItem->setText(0, text);
        }
    });

    layout->addWidget(OkCancelButtonBox(this, [this] { return take(); }));

    connect(m_update, &QPushButton::clicked, this, &TFPEditF::chooseSource);
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_sourcePath.clear();
        m_source->clear();
    });
}

QGroupBox *TFPEditF::createSourceBox()
{
    auto *sourceBox = new QGroupBox(this);
    auto *sourceGrid = new QGridLayout(sourceBox);
    auto *hint = Named<QLabel>(QStringLiteral("UpdateFileL"),
        "Click on Update and select the file to replace the contents of the entry. You can undo these "
        "changes by clicking on Clear",
        sourceBox);
    hint->setWordWrap(true);
    hint->setFixedWidth(350);
    // A wrapped label in a grid gets no height for its lines unless told.
    hint->setMinimumHeight(hint->heightForWidth(350));
    sourceGrid->addWidget(hint, 0, 0, 1, 3);
    m_source = new QLineEdit(sourceBox);
    m_source->setObjectName(QStringLiteral("SourceFileEdit"));
    m_source->setReadOnly(true);
    auto *sourceLabel = Named<QLabel>(QStringLiteral("SourceFileEditL"), "Source File:", sourceBox);
    sourceLabel->setBuddy(m_source);
    m_target = new QLineEdit(sourceBox);
    m_target->setObjectName(QStringLiteral("TargetFileEdit"));
    m_target->setPlaceholderText(
        CaptionText(49, QStringLiteral("[Target is not specified. Enter it here if necessary]")));
    auto *targetLabel = Named<QLabel>(QStringLiteral("TargetFileEditL"), "&Target:", sourceBox);
    targetLabel->setBuddy(m_target);
    // Targets are long ("!:\private\20001234\data\backgrounds\night.png"): room for one.
    m_target->setMinimumWidth(m_target->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 56);
    m_update = Named<QPushButton>(QStringLiteral("UpdateSourceFileBtn"), "&Update...", sourceBox);
    m_clear = Named<QPushButton>(QStringLiteral("ClearSourceFileBtn"), "C&lear", sourceBox);
    sourceGrid->addWidget(sourceLabel, 1, 0);
    sourceGrid->addWidget(m_source, 1, 1);
    sourceGrid->addWidget(m_update, 1, 2);
    sourceGrid->addWidget(targetLabel, 2, 0);
    sourceGrid->addWidget(m_target, 2, 1);
    sourceGrid->addWidget(m_clear, 2, 2);
    SetTabChain({ m_source, m_update, m_target, m_clear });
    return sourceBox;
}

QGroupBox *TFPEditF::createOperationBox()
{
    m_operationBox = Named<QGroupBox>(QStringLiteral("OperationGroupBox"), "Operation", this);
    m_operationBox->setFixedWidth(186);
    auto *operations = new QVBoxLayout(m_operationBox);
    const char *operationTexts[4]
        = { "Install on device", "Run", "Show as text message", "Remove on uninstall" };
    for (int i = 0; i < 4; ++i) {
        m_operations[i] = Named<QRadioButton>(
            QStringLiteral("OperationGroupBox%1").arg(i), operationTexts[i], m_operationBox);
        operations->addWidget(m_operations[i]);
        connect(m_operations[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                operationChanged();
        });
    }
    operations->addStretch();
    return m_operationBox;
}

QGroupBox *TFPEditF::createOptionsBox()
{
    m_optionsBox = Named<QGroupBox>(QStringLiteral("InstOptionsGroupBox"), "Options", this);
    auto *options = new QVBoxLayout(m_optionsBox);
    const char *runTexts[5] = { "Run at installation", "Run at uninstallation",
        "Wait for end before continuing", "Terminate after (un)install ends", "Run by MIME type" };
    for (int i = 0; i < 5; ++i) {
        m_run[i] = Named<QCheckBox>(QStringLiteral("RunOptsCheckBox%1").arg(i), runTexts[i], m_optionsBox);
        options->addWidget(m_run[i]);
    }
    m_mime = new QLineEdit(m_optionsBox);
    m_mime->setObjectName(QStringLiteral("MimeTypeEdit"));
    m_mimeLabel = Named<QLabel>(QStringLiteral("MimeTypeEditL"), "&MIME type:", m_optionsBox);
    m_mimeLabel->setBuddy(m_mime);
    options->addWidget(m_mimeLabel);
    options->addWidget(m_mime);
    const char *textTexts[4] = { "Continue button", "Yes/No - skip next file if user selects No",
        "Yes/No - abort install if user selects No", "Yes/No - uninstall if user selects No" };
    for (int i = 0; i < 4; ++i) {
        m_text[i]
            = Named<QRadioButton>(QStringLiteral("InstOptionsGroupBox%1").arg(i), textTexts[i], m_optionsBox);
        options->addWidget(m_text[i]);
    }
    options->addStretch();
    // Waiting for the end and ending after the installation exclude each other.
    connect(m_run[2], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_run[3]->setChecked(false);
    });
    connect(m_run[3], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_run[2]->setChecked(false);
    });
    connect(m_run[4], &QCheckBox::toggled, m_mime, &QLineEdit::setEnabled);

    return m_optionsBox;
}

QGroupBox *TFPEditF::createPositionBox()
{
    m_positionBox = Named<QGroupBox>(QStringLiteral("InstStructBox"), "File position", this);
    m_positionBox->setFixedHeight(240);
    auto *position = new QVBoxLayout(m_positionBox);
    position->addWidget(Named<QLabel>(QStringLiteral("FilePosL"),
        "To move the file being edited, drag and drop it on desirable place", m_positionBox));
    m_view = new TPositionView(m_positionBox);
    m_view->setObjectName(QStringLiteral("InstStructTree"));
    m_view->setAccessibleName(QStringLiteral("File position"));
    m_view->setHeaderHidden(true);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_view, &TPositionView::Dropped, this, &TFPEditF::DropEntryOn);
    position->addWidget(m_view);
    return m_positionBox;
}

void TPositionView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    Q_EMIT Dropped(target);
}

namespace {

void AddItems(TPositionView &view, QTreeWidgetItem *parent, const TPositionTree::Node &node,
    const TPositionTree &tree, QHash<QTreeWidgetItem *, TPositionTree::Node *> &nodes,
    QTreeWidgetItem *&moved)
{
    for (const auto &child : node.Children) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&view);
        item->setText(0, child->Caption);
        nodes.insert(item, child.get());
        if (child.get() == tree.EntryNode()) {
            moved = item;
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
        }
        AddItems(view, item, *child, tree, nodes, moved);
    }
}

} // namespace

QTreeWidgetItem *FillPositionView(
    TPositionView &view, const TPositionTree &tree, QHash<QTreeWidgetItem *, TPositionTree::Node *> &nodes)
{
    nodes.clear();
    view.clear();
    QTreeWidgetItem *moved = nullptr;
    AddItems(view, nullptr, tree.Root(), tree, nodes, moved);
    view.expandAll();
    if (moved)
        view.setCurrentItem(moved);
    return moved;
}

void TFPEditF::fillView()
{
    m_entryItem = nullptr;
    m_nodes.clear();
    m_view->clear();
    if (!m_tree)
        return;
    m_entryItem = FillPositionView(*m_view, *m_tree, m_nodes);
    if (m_entryItem) {
        // A few lines above the entry stay in sight.
        QTreeWidgetItem *above = m_entryItem;
        for (int i = 0; i < 3 && m_view->itemAbove(above); ++i)
            above = m_view->itemAbove(above);
        m_view->scrollToItem(above, QAbstractItemView::PositionAtTop);
    }
}

void TFPEditF::DropEntryOn(QTreeWidgetItem *item)
{
    if (m_tree && m_tree->Drop(m_nodes.value(item)))
        fillView();
}

bool TFPEditF::EditFileEntry(
    TSISFileDescription &entry, bool stub, QString &source, TSISInstallBlock *positionBlock)
{
    m_entry = &entry;
    m_stub = stub;
    m_changed = false;
    m_sourcePath = source;
    m_source->setText(source);
    for (QWidget *control : { static_cast<QWidget *>(m_source), static_cast<QWidget *>(m_update),
             static_cast<QWidget *>(m_clear) })
        control->setEnabled(!stub);
    // A logo's entry belongs to a controller but to no file list: it can only be installed.
    const bool logo = !OwningBlock(entry) && OwningController(entry);
    m_operationBox->setEnabled(!logo);
    m_run[4]->setEnabled(!logo);
    m_target->setText(entry.Target.Text);
    const quint32 current = entry.Operation == 0 ? FileOperation::Install : entry.Operation;
    for (int i = 0; i < 4; ++i)
        m_operations[i]->setChecked(false);
    for (int i = 0; i < 5; ++i)
        m_run[i]->setChecked(current == FileOperation::Run && (entry.Options & kRunBits[i]));
    m_mime->setText(current == FileOperation::Run ? entry.MimeType.Text : QString());
    for (int i = 0; i < 4; ++i)
        if (kOperations[i] == current)
            m_operations[i]->setChecked(true);
    operationChanged();
    if (!source.isEmpty() && m_target->text().isEmpty())
        SetSource(source);
    m_positionBlock = nullptr;
    m_positionIndex = 0;
    m_tree.reset(positionBlock ? new TPositionTree(*positionBlock, entry, m_target->text()) : nullptr);
    m_positionBox->setVisible(positionBlock != nullptr);
    fillView();
    ApplyToControls(this);
    const bool accepted = exec() == QDialog::Accepted;
    source = accepted ? m_sourcePath : QString();
    m_sourcePath.clear();
    m_source->clear();
    m_mime->clear();
    m_entry = nullptr;
    m_entryItem = nullptr;
    m_nodes.clear();
    m_view->clear();
    m_tree.reset();
    return accepted && m_changed;
}

quint32 TFPEditF::operation() const
{
    for (int i = 0; i < 4; ++i)
        if (m_operations[i]->isChecked())
            return kOperations[i];
    return m_entry && m_entry->Operation ? m_entry->Operation : FileOperation::Install;
}

void TFPEditF::operationChanged()
{
    if (!m_entry)
        return;
    const quint32 op = operation();
    const bool run = op == FileOperation::Run;
    const bool text = op == FileOperation::Text;
    for (QCheckBox *box : m_run)
        box->setVisible(run);
    m_mimeLabel->setVisible(run);
    m_mime->setVisible(run);
    m_mime->setEnabled(run && m_run[4]->isChecked());
    m_update->setEnabled(!m_stub && op != FileOperation::Null);
    for (int i = 0; i < 4; ++i) {
        m_text[i]->setVisible(text);
        m_text[i]->setAutoExclusive(false);
        m_text[i]->setChecked(text && m_entry->Options == kTextOptions[i]);
        m_text[i]->setAutoExclusive(true);
    }
    if (run && m_entry->Operation != FileOperation::Run && !m_run[1]->isChecked())
        m_run[0]->setChecked(true);
}

void TFPEditF::chooseSource()
{
    const QString path = TDialogs::OpenFileName(this, QString(), QString(), QStringLiteral("Choose file"));
    if (!path.isEmpty())
        SetSource(path);
}

void TFPEditF::SetSource(const QString &path)
{
    m_sourcePath = path;
    m_source->setText(path);
    const QString proposal = SuggestTarget(path);
    if ((!proposal.isEmpty() || m_stub) && m_target->text().isEmpty())
        m_target->setText(proposal);
}

TFileEntryValues TFPEditF::values() const
{
    TFileEntryValues values;
    values.Source = m_sourcePath;
    values.Operation = operation();
    values.Options = m_entry->Options;
    if (values.Operation == FileOperation::Run) {
        values.Options = 0;
        for (int i = 0; i < 5; ++i)
            if (m_run[i]->isChecked())
                values.Options |= kRunBits[i];
        values.MimeType = m_mime->text();
    } else if (values.Operation == FileOperation::Text) {
        for (int i = 0; i < 4; ++i)
            if (m_text[i]->isChecked())
                values.Options = kTextOptions[i];
    }
    values.Target = m_target->text();
    return values;
}

bool TFPEditF::take()
{
    const TEntryTake result = TakeFileEntryValues(*m_entry, values(), true);
    if (result.Result == TEntryResult::Invalid) {
        TDialogs::ShowError(this, result.Message);
        return false;
    }
    m_changed = result.Result == TEntryResult::Changed;
    if (m_tree) {
        m_positionBlock = &m_tree->EntryBlock();
        m_positionIndex = m_tree->EntryIndex();
        if (OwningBlock(*m_entry) && MoveFileEntry(*m_entry, *m_positionBlock, m_positionIndex))
            m_changed = true;
    }
    return true;
}

void TFPEditF::closeEvent(QCloseEvent *event)
{
    if (!m_entry) {
        QDialog::closeEvent(event);
        return;
    }
    const TEntryTake check = TakeFileEntryValues(*m_entry, values(), false);
    if (check.Result == TEntryResult::Invalid) {
        TDialogs::ShowError(this, check.Message);
        event->ignore();
        return;
    }
    if (check.Result == TEntryResult::Changed) {
        const auto answer
            = TDialogs::Ask(this, MessageText(65, QStringLiteral("Save changes to this file entry?")),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !take())) {
            event->ignore();
            return;
        }
        if (answer == QMessageBox::Yes) {
            event->accept();
            accept();
            return;
        }
    }
    event->accept();
    reject();
}

void TFPEditF::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() && !m_stub)
        event->acceptProposedAction();
}

void TFPEditF::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    if (path.size() < kMaxSourcePath) {
        SetSource(path);
        event->acceptProposedAction();
    }
}

bool AddFileCommand(TFPEditF &dialog, TSISFile &package, TSISInstallBlock &block, const QString &folder)
{
    // A stub's entries carry no data, so there is no file to choose for them.
    const bool stub = package.IsStubPackage();
    QString source;
    if (!stub) {
        source = TDialogs::OpenFileName(&dialog, folder, QString());
        if (source.isEmpty())
            return false;
    }
    // The new entry belongs to no file list while it is edited; it is added once the dialog
    // reports a change.
    TSISFileDescription entry;
    if (!dialog.EditFileEntry(entry, stub, source, &block))
        return false;
    AddEditedEntry(package.Contents(), block, entry, source, dialog.PositionBlock(), dialog.PositionIndex());
    return true;
}
