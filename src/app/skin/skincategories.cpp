// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skincategories.h"

#include "base/error.h"

#include <QFile>
#include <QStringList>

namespace {

quint32 number(const QString &text, int line)
{
    bool ok = false;
    const quint32 value = text.startsWith(u"0x") ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
    if (!ok)
        throwError(QStringLiteral("Skin category line %1: \"%2\" is not a number").arg(line).arg(text));
    return value;
}

TSkinCategoryTree load(const QString &resource, TSkinCategoryTree::TLeaves leaves)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throwError(QStringLiteral("The skin categories %1 are missing").arg(resource));
    return TSkinCategoryTree::FromText(QString::fromUtf8(file.readAll()), leaves);
}

} // namespace

TSkinCategoryTree TSkinCategoryTree::FromText(const QString &text, TLeaves leaves)
{
    TSkinCategoryTree tree;
    const QStringList lines = text.split(u'\n');
    for (int lineNo = 1; lineNo <= lines.size(); ++lineNo) {
        QString line = lines.at(lineNo - 1);
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        const auto fail = [lineNo](const QString &what) {
            throwError(QStringLiteral("Skin category line %1: %2").arg(lineNo).arg(what));
        };
        if (fields.size() < 2 || number(fields.at(0), lineNo) != quint32(tree.m_records.size()))
            fail(QStringLiteral("records must be numbered in order"));
        TSkinCategoryRecord record;
        if (fields.at(1) == u"category") {
            if (fields.size() != 5)
                fail(QStringLiteral("a category has a first and last child and a name"));
            record.FirstChild = int(number(fields.at(2), lineNo));
            record.LastChild = int(number(fields.at(3), lineNo));
            record.Name = fields.at(4);
            // Children after their parent keep every walk finite.
            if (record.FirstChild <= tree.m_records.size())
                fail(QStringLiteral("children must follow their category"));
        } else if (fields.at(1) == u"leaf") {
            const int expected = leaves == TLeaves::Colours ? 6 : 5;
            if (fields.size() != expected + 1 && fields.size() != expected)
                fail(QStringLiteral("wrong number of leaf fields"));
            record.Kind = TSkinCategoryKind::Leaf;
            int at = 2;
            record.Major = number(fields.at(at++), lineNo);
            if (leaves == TLeaves::Colours)
                record.TableMinor = number(fields.at(at++), lineNo);
            record.First = number(fields.at(at++), lineNo);
            record.Last = number(fields.at(at++), lineNo);
        } else {
            fail(QStringLiteral("unknown record kind"));
        }
        tree.m_records.append(record);
    }
    if (tree.m_records.isEmpty() || tree.m_records.first().Kind != TSkinCategoryKind::Category)
        throwError(QStringLiteral("Skin categories need a root category"));
    for (const TSkinCategoryRecord &record : std::as_const(tree.m_records))
        if (record.Kind == TSkinCategoryKind::Category && record.FirstChild <= record.LastChild
            && record.LastChild >= tree.m_records.size())
            throwError(QStringLiteral("Skin category \"%1\" names children past the end").arg(record.Name));
    return tree;
}

const TSkinCategoryTree &TSkinCategoryTree::Resources()
{
    static const TSkinCategoryTree tree
        = load(QStringLiteral(":/skincategories/resources.txt"), TLeaves::Resources);
    return tree;
}

const TSkinCategoryTree &TSkinCategoryTree::Colours()
{
    static const TSkinCategoryTree tree
        = load(QStringLiteral(":/skincategories/colours.txt"), TLeaves::Colours);
    return tree;
}

bool TSkinCategoryTree::Shown(int index) const
{
    const TSkinCategoryRecord &record = Record(index);
    return record.Kind == TSkinCategoryKind::Category && !record.Name.isEmpty()
        && record.FirstChild <= record.LastChild;
}

QList<int> TSkinCategoryTree::ShownChildren(int index) const
{
    QList<int> children;
    const TSkinCategoryRecord &record = Record(index);
    if (record.Kind == TSkinCategoryKind::Category)
        for (int child = record.FirstChild; child <= record.LastChild; ++child)
            if (Shown(child))
                children.append(child);
    return children;
}

template <typename Match> bool TSkinCategoryTree::anyLeaf(int node, const Match &match) const
{
    const TSkinCategoryRecord &record = Record(node);
    if (record.Kind == TSkinCategoryKind::Leaf)
        return match(record);
    for (int child = record.FirstChild; child <= record.LastChild; ++child)
        if (anyLeaf(child, match))
            return true;
    return false;
}

bool TSkinCategoryTree::Contains(int node, quint32 major, quint32 minor) const
{
    return anyLeaf(node, [&](const TSkinCategoryRecord &leaf) {
        return leaf.Major == major && leaf.First <= minor && minor <= leaf.Last;
    });
}

bool TSkinCategoryTree::Contains(int node, quint32 major, quint32 tableMinor, quint32 colourIndex) const
{
    return anyLeaf(node, [&](const TSkinCategoryRecord &leaf) {
        return leaf.Major == major && leaf.TableMinor == tableMinor && leaf.First <= colourIndex
            && colourIndex <= leaf.Last;
    });
}

int TSkinCategoryTree::CategoryOf(quint32 major, quint32 minor) const
{
    for (int index = 0; index < Count(); ++index) {
        const TSkinCategoryRecord &record = Record(index);
        if (record.Kind != TSkinCategoryKind::Category || !Shown(index))
            continue;
        for (int child = record.FirstChild; child <= record.LastChild; ++child) {
            const TSkinCategoryRecord &leaf = Record(child);
            if (leaf.Kind == TSkinCategoryKind::Leaf && leaf.Major == major && leaf.First <= minor
                && minor <= leaf.Last)
                return index;
        }
    }
    return -1;
}
