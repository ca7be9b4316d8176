// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/fileentryposition.h"

#include "app/package/optionedit.h"
#include "sis/filedescription.h"
#include "sis/installblock.h"

#include <algorithm>

namespace {

// Files are the leaves of an entry's tree, embedded packages those of a package's.
struct TFill
{
    bool Packages = false;
    TSISFileDescription *Entry = nullptr;
    TSISInstallBlock *Held = nullptr;
    TPositionTree::Node *EntryNode = nullptr;
    TPositionTree::Node *HeldNode = nullptr;
};

void AddNodes(TPositionTree::Node &parent, const QList<TBlockNode> &nodes, TFill &fill)
{
    for (const TBlockNode &block : nodes) {
        if ((block.NodeKind == TBlockNode::Embedded) != fill.Packages
            && (block.NodeKind == TBlockNode::Embedded || block.NodeKind == TBlockNode::File))
            continue;
        auto node = std::make_unique<TPositionTree::Node>();
        node->NodeKind = block.NodeKind == TBlockNode::File || block.NodeKind == TBlockNode::Embedded
            ? TPositionTree::Node::File
            : block.NodeKind == TBlockNode::If ? TPositionTree::Node::If
                                               : TPositionTree::Node::ElseIf;
        node->Caption = block.Caption;
        node->Entry = block.Entry;
        node->Block = block.Block;
        node->Parent = &parent;
        if (block.Entry && block.Entry == fill.Entry)
            fill.EntryNode = node.get();
        if (block.Block && block.Block == fill.Held)
            fill.HeldNode = node.get();
        AddNodes(*node, block.Children, fill);
        parent.Children.push_back(std::move(node));
    }
}

} // namespace

TPositionTree::TPositionTree(TSISInstallBlock &block, TSISFileDescription &entry, const QString &caption)
{
    m_root.Block = &block;
    TFill fill;
    fill.Entry = &entry;
    AddNodes(m_root, BlockTree(block), fill);
    m_entryNode = fill.EntryNode;
    if (!m_entryNode) {
        auto node = std::make_unique<Node>();
        node->Caption = caption;
        node->Entry = &entry;
        m_entryNode = node.get();
        insert(m_root, 0, std::move(node));
    }
}

TPositionTree::TPositionTree(TSISInstallBlock &block, TSISInstallBlock &held, const QString &caption)
{
    m_root.Block = &block;
    TFill fill;
    fill.Packages = true;
    fill.Held = &held;
    AddNodes(m_root, BlockTree(block), fill);
    m_heldNode = fill.HeldNode;
    auto node = std::make_unique<Node>();
    node->Caption = caption;
    m_entryNode = node.get();
    insert(m_heldNode ? *m_heldNode : m_root, 0, std::move(node));
}

bool TPositionTree::InsideHeld(const Node *target) const
{
    if (!target)
        return false;
    if (!m_heldNode || target->Parent == m_entryNode->Parent)
        return true;
    for (const Node *node = target->Parent; node; node = node->Parent)
        if (node == m_heldNode)
            return true;
    return false;
}

void TPositionTree::flatten(const Node &node, QList<Node *> &shown) const
{
    for (const auto &child : node.Children) {
        shown.append(child.get());
        flatten(*child, shown);
    }
}

QList<TPositionTree::Node *> TPositionTree::Shown() const
{
    QList<Node *> shown;
    flatten(m_root, shown);
    return shown;
}

int TPositionTree::Level(const Node *node) const
{
    int level = -1;
    for (; node && node != &m_root; node = node->Parent)
        ++level;
    return level;
}

int TPositionTree::indexIn(const Node *node)
{
    const auto &siblings = node->Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return int(i);
    return -1;
}

void TPositionTree::take(Node *node, std::unique_ptr<Node> &holder)
{
    auto &siblings = node->Parent->Children;
    const int index = indexIn(node);
    holder = std::move(siblings[size_t(index)]);
    siblings.erase(siblings.begin() + index);
}

void TPositionTree::insert(Node &parent, int index, std::unique_ptr<Node> node)
{
    node->Parent = &parent;
    index = std::clamp(index, 0, int(parent.Children.size()));
    parent.Children.insert(parent.Children.begin() + index, std::move(node));
}

bool TPositionTree::Drop(Node *target)
{
    if (!target || target == m_entryNode)
        return false;
    const QList<Node *> shown = Shown();
    const bool down = shown.indexOf(target) > shown.indexOf(m_entryNode);
    const int targetAt = int(shown.indexOf(target));
    Node *above = targetAt > 0 ? shown.at(targetAt - 1) : nullptr;
    const bool lastOfLevel
        = target->NodeKind == Node::File && indexIn(target) == int(target->Parent->Children.size()) - 1;
    std::unique_ptr<Node> moved;
    take(m_entryNode, moved);
    if (lastOfLevel) {
        insert(*target->Parent, int(target->Parent->Children.size()), std::move(moved));
    } else if (target->NodeKind == Node::File) {
        insert(*target->Parent, indexIn(target) + (down ? 1 : 0), std::move(moved));
    } else if (down) {
        insert(*target, 0, std::move(moved));
    } else if (above && above->Parent != &m_root) {
        Node &level = *above->Parent;
        insert(level, int(level.Children.size()), std::move(moved));
    } else if (above && above->NodeKind != Node::File) {
        insert(*above, 0, std::move(moved));
    } else {
        insert(*target->Parent, indexIn(target), std::move(moved));
    }
    return true;
}

TSISInstallBlock &TPositionTree::EntryBlock() const
{
    return *m_entryNode->Parent->Block;
}

int TPositionTree::EntryIndex() const
{
    // Files come first at every level: the entry's index among the files before it.
    int index = 0;
    for (const auto &sibling : m_entryNode->Parent->Children) {
        if (sibling.get() == m_entryNode)
            break;
        if (sibling->NodeKind == Node::File)
            ++index;
    }
    return index;
}

bool MoveFileEntry(TSISFileDescription &entry, TSISInstallBlock &block, int index)
{
    TSISInstallBlock *from = OwningBlock(entry);
    if (!from)
        return false;
    const int at = from->Files.IndexOf(&entry);
    if (from == &block && at == index)
        return false;
    std::unique_ptr<TSISFileDescription> taken = from->Files.TakeItem(at);
    block.Files.Insert(std::clamp(index, 0, block.Files.Count()), std::move(taken));
    return true;
}
