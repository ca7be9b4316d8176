// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/changenames.h"

#include "app/settings/localization.h"

// Gives each undo step its name, from the UI language's caption for the key or else the English
// text, and turns menu and dialog captions into such names.
QString ChangeName(const char *key, const char *english)
{
    const QString caption = NamedCaption(QString::fromLatin1(key));
    return caption.isEmpty() ? QString::fromUtf8(english) : caption;
}

QString WithoutMnemonics(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "Save && E&xit" gives "Save & Exit"; a "&" at the very end stays.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption.at(i);
    }
    return plain;
}

QString ChangeNameOfCaption(const QString &caption)
{
    QString name = WithoutMnemonics(caption).trimmed();
    // Each ending is tried once, in this order: "Name:..." becomes "Name", "Name...:" only
    // "Name...".
    for (const QString &end : { QStringLiteral("..."), QStringLiteral(":") })
        if (name.endsWith(end))
            name.chop(end.size());
    return name.trimmed();
}
