// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/changenames.h"

#include "app/settings/localization.h"

QString ChangeName(const char *key, const char *english)
{
    const QString caption = NamedCaption(QString::fromLatin1(key));
    return caption.isEmpty() ? QString::fromUtf8(english) : caption;
}

QString ChangeNameOfCaption(const QString &caption)
{
    QString name;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" stands for one "&"; a single "&" marks the mnemonic.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        name += caption.at(i);
    }
    name = name.trimmed();
    for (const QString &end : { QStringLiteral("..."), QStringLiteral(":") })
        if (name.endsWith(end))
            name.chop(end.size());
    return name.trimmed();
}
