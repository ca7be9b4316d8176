// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The position tree of the file entry dialog: the files and conditional blocks of a component's
// install block, in which the one entry being edited is moved by dropping it on another node.
// Files are listed before the IF and ELSEIF nodes of their level, embedded packages not at all.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TSISFileDescription;
class TSISInstallBlock;

class TPositionTree
{
public:
    struct Node
    {
        enum Kind { File, If, ElseIf };
        Kind NodeKind = File;
        QString Caption;
        TSISFileDescription *Entry = nullptr; // File
        TSISInstallBlock *Block = nullptr; // If, ElseIf; the root's block
        Node *Parent = nullptr;
        std::vector<std::unique_ptr<Node>> Children;
    };

    // entry: the entry edited; when it belongs to no file list yet it gets a node of its own,
    // first at the top level, captioned caption.
    TPositionTree(TSISInstallBlock &block, TSISFileDescription &entry, const QString &caption);

    // A new package's tree: embedded packages take the files' place, the new package's node
    // starts first in the IF or ELSEIF node of held (at the top when held is block itself).
    TPositionTree(TSISInstallBlock &block, TSISInstallBlock &held, const QString &caption);

    // A package restricted to its branch may be dropped only on its siblings or below held's node.
    bool InsideHeld(const Node *target) const;

    const Node &Root() const { return m_root; }
    Node *EntryNode() const { return m_entryNode; }
    // Every node in the order shown, all expanded.
    QList<Node *> Shown() const;
    int Level(const Node *node) const;

    // Drops the entry's node on target; false when nothing moved (the node itself or none).
    bool Drop(Node *target);

    // The block the entry's node now sits in and its index among the leaves (files or packages)
    // before it.
    TSISInstallBlock &EntryBlock() const;
    int EntryIndex() const;

private:
    void fill(Node &parent, TSISInstallBlock &block);
    void take(Node *node, std::unique_ptr<Node> &holder);
    static void insert(Node &parent, int index, std::unique_ptr<Node> node);
    static int indexIn(const Node *node);
    void flatten(const Node &node, QList<Node *> &shown) const;

    Node m_root;
    Node *m_entryNode = nullptr;
    Node *m_heldNode = nullptr;
};

// Moves an entry of a file list into the block at the index (clamped to its file list); false
// when it was there already.
bool MoveFileEntry(TSISFileDescription &entry, TSISInstallBlock &block, int index);
