// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// The package as a tree of fields with their type codes, sizes and lengths, checksums and
// compression details: the console's "Package structure" page and `quillbox --structure` show
// the same tree.

#include <QList>
#include <QString>

class TSISFile;

struct TStructureNode
{
    QString text;
    QList<TStructureNode> children;

    TStructureNode &add(const QString &childText)
    {
        children.append(TStructureNode { childText, {} });
        return children.last();
    }
};

// Both packages of an N-Gage file, each under a node of its own.
QList<TStructureNode> PackageStructure(TSISFile &file);

// The tree as text, one node per line, children indented by two blanks; control characters of
// the package's texts are shown escaped (TerminalText), so that each node stays on its line.
QString StructureText(const QList<TStructureNode> &nodes);
