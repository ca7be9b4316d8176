// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/package/optionedit.h"

#include "base/error.h"
#include "base/texts.h"
#include "pkg/generator.h"
#include "sis/condition.h"
#include "sis/contents.h"
#include "sis/controller.h"
#include "sis/editing.h"
#include "sis/extract.h"
#include "sis/extractnames.h"

namespace {

bool isOptionCondition(const TSISExpression &expression, int number)
{
    return expression.Operator == ExprOperator::Option && expression.IntegerValue == number;
}

TSISIf *findOptionIf(TSISInstallBlock &block, int number)
{
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        if (isOptionCondition(branch.Expression, number))
            return &branch;
        if (TSISIf *inner = findOptionIf(branch.InstallBlock, number))
            return inner;
    }
    return nullptr;
}

TSISSupportedOption &checkedOption(TSISController &controller, int option)
{
    auto &options = controller.SupportedOptions.Options;
    if (option < 0 || option >= options.Count())
        ThrowListIndexError(option);
    return options.Item(option);
}

TSISPackageContents &contentsOf(TSISController &controller)
{
    TSISPackageContents *contents = controller.OwningContents();
    if (!contents)
        throw QuillboxError(QStringLiteral("Invalid component"));
    return *contents;
}

QString fileCaption(TSISFileDescription &entry)
{
    QString caption = entry.Target.Text.isEmpty() ? ExtractionName(entry) : entry.Target.Text;
    if (entry.Operation != FileOperation::Install) {
        const QString options = FileOptionsText(entry);
        if (!options.isEmpty())
            caption += QStringLiteral(", ") + options;
    }
    return caption;
}

void collectDeletable(const QList<TBlockNode> &nodes, QList<const TBlockNode *> &out)
{
    for (const TBlockNode &node : nodes) {
        if (node.NodeKind == TBlockNode::Embedded || node.NodeKind == TBlockNode::File)
            out.append(&node);
        collectDeletable(node.Children, out);
    }
}

// Removes an embedded package; an option's If that held nothing else is put back empty, since the
// option would otherwise lose its block.
void removeEmbedded(TSISPackageContents &contents, TSISController &package)
{
    auto *block
        = dynamic_cast<TSISInstallBlock *>(package.Collection() ? package.Collection()->Owner() : nullptr);
    auto *branch = block ? dynamic_cast<TSISIf *>(block->Branch()) : nullptr;
    TSISInstallBlock *parentBlock = branch ? branch->ParentBlock() : nullptr;
    const bool optionIf = branch && branch->Expression.Operator == ExprOperator::Option;
    const qint32 number = optionIf ? branch->Expression.IntegerValue : 0;
    const int position = parentBlock ? parentBlock->Ifs.IndexOf(branch) : -1;
    RemoveEmbeddedPackage(contents, package.AbsoluteDataIndex());
    if (optionIf && parentBlock && parentBlock->Ifs.IndexOf(branch) < 0) {
        auto restored = std::make_unique<TSISIf>();
        restored->Expression.Operator = ExprOperator::Option;
        restored->Expression.IntegerValue = number;
        parentBlock->Ifs.Insert(position, std::move(restored));
    }
}

} // namespace

TSISIf *FindOptionBlock(TSISController &controller, int option)
{
    return findOptionIf(controller.InstallBlock, option + 1);
}

QString OptionListCaption(TSISController &controller, int option)
{
    const TSISStringArray &captions = checkedOption(controller, option).Names;
    for (int i = 0; i < captions.Count(); ++i)
        if (!captions.Strings(i).isEmpty())
            return captions.Strings(i);
    return QString();
}

void CheckOptionCaptions(TSISController &controller, int option)
{
    if (checkedOption(controller, option).Names.Count() != controller.SupportedLanguages.Count())
        throw QuillboxError(MessageText(
            76, QStringLiteral("Amount of option names does no match the amount of supported languages")));
}

bool SetOptionCaption(TSISController &controller, int option, int row, const QString &text)
{
    TSISStringArray &captions = checkedOption(controller, option).Names;
    if (row < 0 || row >= captions.Count())
        ThrowListIndexError(row);
    if (captions.Strings(row) == text)
        return false;
    captions.SetStrings(row, text);
    return true;
}

int AddOption(TSISController &controller, const QString &caption)
{
    TSISSupportedOption &option = controller.SupportedOptions.Options.Add();
    for (int i = 0; i < controller.SupportedLanguages.Count(); ++i)
        option.Names.Add(caption);
    const int index = controller.SupportedOptions.Options.Count() - 1;
    TSISIf &branch = controller.InstallBlock.Ifs.Add();
    branch.Expression.Operator = ExprOperator::Option;
    branch.Expression.IntegerValue = index + 1;
    controller.InvalidateSignatures(false);
    return index;
}

bool DeleteOption(TSISController &controller, int option)
{
    checkedOption(controller, option);
    TSISIf *branch = FindOptionBlock(controller, option);
    if (branch) {
        const QList<TBlockNode> tree = BlockTree(branch->InstallBlock);
        DeleteBlockNodes(controller, DeletableNodes(tree));
        // Deleting the nodes keeps the option's If; find it again all the same.
        if (TSISIf *emptied = FindOptionBlock(controller, option)) {
            TSISInstallBlock *parent = emptied->ParentBlock();
            parent->Ifs.Delete(parent->Ifs.IndexOf(emptied));
        }
    }
    // The later options' Ifs are collected before any is renumbered: once one is, its number is
    // the one the next search would look for.
    QList<TSISIf *> later;
    for (int i = option + 1; i < controller.SupportedOptions.Options.Count(); ++i)
        later.append(FindOptionBlock(controller, i));
    for (TSISIf *next : later)
        if (next)
            --next->Expression.IntegerValue;
    controller.SupportedOptions.Options.Delete(option);
    controller.InvalidateSignatures(false);
    return branch != nullptr;
}

QList<TBlockNode> BlockTree(TSISInstallBlock &block)
{
    QList<TBlockNode> nodes;
    for (int i = 0; i < block.Controllers.Count(); ++i) {
        TSISController &package = block.Controllers.Controller(i);
        TBlockNode node;
        node.NodeKind = TBlockNode::Embedded;
        node.Caption = QStringLiteral("@") + CleanFileName(package.PackageName());
        node.Package = &package;
        nodes.append(node);
    }
    for (int i = 0; i < block.Files.Count(); ++i) {
        TSISFileDescription &entry = block.Files.Item(i);
        TBlockNode node;
        node.Caption = fileCaption(entry);
        node.Entry = &entry;
        nodes.append(node);
    }
    for (int i = 0; i < block.Ifs.Count(); ++i) {
        TSISIf &branch = block.Ifs.If(i);
        TBlockNode node;
        node.NodeKind = TBlockNode::If;
        node.Caption = QStringLiteral("IF ") + ConditionText(branch.Expression);
        node.Children = BlockTree(branch.InstallBlock);
        node.Block = &branch.InstallBlock;
        nodes.append(node);
        for (int j = 0; j < branch.ElseIfs.Count(); ++j) {
            TSISElseIf &elseIf = branch.ElseIfs.Item(j);
            TBlockNode alternative;
            alternative.NodeKind = TBlockNode::ElseIf;
            alternative.Caption = elseIf.Expression.IsElse()
                ? QStringLiteral("ELSE")
                : QStringLiteral("ELSEIF ") + ConditionText(elseIf.Expression);
            alternative.Children = BlockTree(elseIf.InstallBlock);
            alternative.Block = &elseIf.InstallBlock;
            nodes.append(alternative);
        }
    }
    return nodes;
}

QList<const TBlockNode *> DeletableNodes(const QList<TBlockNode> &nodes)
{
    QList<const TBlockNode *> out;
    collectDeletable(nodes, out);
    return out;
}

void DeleteBlockNodes(TSISController &controller, const QList<const TBlockNode *> &nodes)
{
    TSISPackageContents &contents = contentsOf(controller);
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        const TBlockNode &node = *nodes[i];
        if (node.NodeKind == TBlockNode::File && node.Entry)
            contents.DeleteFileEntry(*node.Entry);
        else if (node.NodeKind == TBlockNode::Embedded && node.Package)
            removeEmbedded(contents, *node.Package);
    }
    controller.InvalidateSignatures(false);
}
