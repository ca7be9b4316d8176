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

QList<TStructureNode> PackageStructure(TSISFile &package);

// The tree as text, one node per line, children indented by two blanks.
QString StructureText(const QList<TStructureNode> &nodes);
