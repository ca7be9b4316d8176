// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A stand-in for a skin's MIF in the animation tests: entries by name, and image operations that
// are recorded and append an entry named after the file (or fail when told to). Header-only: the
// support library does not link the app library.

#include "app/skin/bmpanimsession.h"

#include <QFileInfo>

class FakeFrameImages : public TFrameImageSource
{
public:
    QStringList Names { "a", "b", "c" };
    bool Fail = false;
    QStringList Operations;

    int MifEntryCount() const override { return int(Names.size()); }
    QString MifEntryName(int index) const override { return Names.at(index); }
    bool ImageOperation(bool replace, int &mifIndex, const QString &sourceFile) override
    {
        const QString name = QFileInfo(sourceFile).fileName();
        Operations << QStringLiteral("%1 %2").arg(replace ? "replace" : "add", name);
        if (Fail)
            return false;
        Names << name;
        mifIndex = int(Names.size()) - 1;
        return true;
    }
};
