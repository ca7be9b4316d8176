// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The edits of the options dialog. Option i (from 1) installs the block of the If whose condition
// is "option i"; that link is not stored but found each time, so adding and deleting options keeps
// the option numbers of the conditions in step with the list. Refusals raise QuillboxError.

#include <QList>
#include <QString>

class TSISController;
class TSISFileDescription;
class TSISIf;
class TSISInstallBlock;

// The If holding option i's block (i counted from 0): the first If of the component's block whose
// condition is "option i + 1", searched in order and into each If's own block (not into ElseIf
// branches or embedded packages). Null when there is none.
TSISIf *FindOptionBlock(TSISController &controller, int option);

// The option's caption in the list: its first non-empty caption.
QString OptionListCaption(TSISController &controller, int option);
// "Amount of option names does no match the amount of supported languages" unless the option has
// one caption per language.
void CheckOptionCaptions(TSISController &controller, int option);
// Caption i of the option when it differs. True when it changed.
bool SetOptionCaption(TSISController &controller, int option, int row, const QString &text);

// A new option with the caption in every language and an If "option N" at the end of the
// component's block; the component's signatures go. Returns the option's index.
int AddOption(TSISController &controller, const QString &caption);
// Deletes the option with every file and embedded package of its block and the If holding it, and
// renumbers the conditions of the later options. False when the option had no block (it is deleted
// all the same).
bool DeleteOption(TSISController &controller, int option);

// One node of an option's installation tree.
struct TBlockNode
{
    enum Kind { Embedded, File, If, ElseIf };
    Kind NodeKind = File;
    QString Caption;
    TSISFileDescription *Entry = nullptr; // File
    TSISController *Package = nullptr; // Embedded
    TSISInstallBlock *Block = nullptr; // If, ElseIf: the block holding the children
    QList<TBlockNode> Children; // If, ElseIf
};
// The block's embedded packages ("@Name"), then its files ("target, options"), then its Ifs with
// their content and ElseIf branches.
QList<TBlockNode> BlockTree(TSISInstallBlock &block);
// The nodes' file entries and embedded packages in tree order (nested ones too).
QList<const TBlockNode *> DeletableNodes(const QList<TBlockNode> &nodes);
// Deletes the file entries and embedded packages of the nodes from the package, last first; the
// Ifs of options keep their place even when a deleted package was all they held.
void DeleteBlockNodes(TSISController &controller, const QList<const TBlockNode *> &nodes);
