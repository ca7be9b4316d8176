// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "sis/ngagefile.h"

#include "base/error.h"
#include "base/texts.h"
#include "sis/controller.h"
#include "sis/packageheader.h"

void TNGageFile::LoadNGage(QIODevice &stream)
{
    const qint64 first = FindPackageHeader(stream, 0);
    // Offset 0 is refused as well as -1: a package at the very start of the stream does not count
    // as a match here.
    if (first <= 0)
        throwError(MessageText(
            121, QStringLiteral("NGage file is corrupted or not supported (meta-data is missing)")));
    LoadFromStream(stream, first);
    const qint64 second = FindPackageHeader(stream, stream.pos());
    if (second <= 0)
        throwError(MessageText(
            122, QStringLiteral("NGage file is corrupted or not supported (game package is missing)")));

    m_game = std::make_unique<TSISFile>();
    TSISFile *game = m_game.get();
    // Names of the game package are unique against the whole meta-data package and its own
    // earlier names.
    m_game->SetNameHook([this, game](quint32 dataIndex, QString &name) {
        TSISController &top = game->Contents().Controller();
        // UINT32_MAX as the limit asks for the names without stopping at a data index of this
        // package.
        QList<TControllerName> taken = ControllerNamesBefore(Contents().Controller(), UINT32_MAX);
        taken += ControllerNamesBefore(top, dataIndex);
        TSISController *named = top.FindByDataIndex(dataIndex);
        name = UniqueControllerName(name, named ? named->Info.InstallType : 0, taken);
    });
    m_game->LoadFromStream(stream, second);
}
