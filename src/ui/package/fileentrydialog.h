// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The file entry dialog: the target, operation and options of one file entry, and a new source
// file for its contents, which the caller stores.

#include "app/package/fileentryedit.h"
#include "app/package/fileentryposition.h"

#include <QDialog>
#include <QHash>
#include <QTreeWidget>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSISFile;
class TSISFileDescription;
class TSISInstallBlock;

// The tree of the file position group: only the entry's node is dragged, and a drop is handed
// to the dialog instead of moving items.
class TPositionView : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

Q_SIGNALS:
    void Dropped(QTreeWidgetItem *target);

protected:
    void dropEvent(QDropEvent *event) override;
};

// Shows the tree fully expanded, the moved node bold, selected and the only one that can be
// dragged; nodes maps the items to their nodes. Returns the moved node's item.
QTreeWidgetItem *FillPositionView(
    TPositionView &view, const TPositionTree &tree, QHash<QTreeWidgetItem *, TPositionTree::Node *> &nodes);

class TFPEditF : public QDialog
{
    Q_OBJECT
public:
    explicit TFPEditF(QWidget *parent = nullptr);

    // True when the entry was changed; source holds the file chosen for its contents (empty when
    // none). stub: the package holds no file data, so no source can be chosen. With a position
    // block (the component's install block) the position tree is shown, and an entry of a file
    // list is moved where its node was dropped.
    bool EditFileEntry(
        TSISFileDescription &entry, bool stub, QString &source, TSISInstallBlock *positionBlock = nullptr);
    // Where the last edit's node ended: the block (null without the tree) and the file index.
    TSISInstallBlock *PositionBlock() const { return m_positionBlock; }
    int PositionIndex() const { return m_positionIndex; }

    TPositionView *PositionView() const { return m_view; }
    // Drops the entry's node on the item, as a drag in the tree does.
    void DropEntryOn(QTreeWidgetItem *item);

    // Takes a dropped or chosen file as the source and proposes its target.
    void SetSource(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The parts of the form, top to bottom.
    QGroupBox *createSourceBox();
    QGroupBox *createOperationBox();
    QGroupBox *createOptionsBox();
    QGroupBox *createPositionBox();
    void operationChanged();
    void chooseSource();
    quint32 operation() const;
    TFileEntryValues values() const;
    bool take();
    void fillView();

    TSISFileDescription *m_entry = nullptr;
    bool m_stub = false;
    bool m_changed = false;
    QString m_sourcePath;
    QLineEdit *m_source = nullptr;
    QLineEdit *m_target = nullptr;
    QPushButton *m_update = nullptr;
    QPushButton *m_clear = nullptr;
    QGroupBox *m_operationBox = nullptr;
    QRadioButton *m_operations[4] {};
    QGroupBox *m_optionsBox = nullptr;
    QCheckBox *m_run[5] {};
    QLabel *m_mimeLabel = nullptr;
    QLineEdit *m_mime = nullptr;
    QRadioButton *m_text[4] {};
    QGroupBox *m_positionBox = nullptr;
    TPositionView *m_view = nullptr;
    std::unique_ptr<TPositionTree> m_tree;
    QHash<QTreeWidgetItem *, TPositionTree::Node *> m_nodes;
    QTreeWidgetItem *m_entryItem = nullptr;
    TSISInstallBlock *m_positionBlock = nullptr;
    int m_positionIndex = 0;
};

// Chooses a file (unless the package is a stub), edits a new entry for it and, when the dialog
// reports a change, adds the entry to the end of the block with the file's contents. True when
// an entry was added.
bool AddFileCommand(TFPEditF &dialog, TSISFile &package, TSISInstallBlock &block, const QString &folder);
