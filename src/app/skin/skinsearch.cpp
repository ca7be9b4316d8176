// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/skin/skinsearch.h"

#include <QStringList>

bool MatchesSkinName(const QString &text, const QString &name)
{
    const QString typed = text.toLower();
    if (typed.isEmpty())
        return true;
    QString folded = name.toLower();
    for (const QChar bracket : { u'(', u')' })
        if (const qsizetype at = folded.indexOf(bracket); at >= 0)
            folded.remove(at, 1);
    if (folded.startsWith(typed))
        return true;
    const QStringList words = folded.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words)
        if (word.startsWith(typed))
            return true;
    return false;
}

bool MatchesSkinSearch(const QString &text, const QString &idText, const QString &name)
{
    const QString typed = text.toLower();
    if (typed.isEmpty())
        return true;
    const qsizetype at = idText.toLower().indexOf(typed);
    return (at >= 0 && at <= 2) || MatchesSkinName(typed, name);
}
