// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A package opened as the main window opens it: a working copy of its bytes and an empty second
// stream for the data rebuilt after changes. Header-only: the tests that use it link the package
// model, the support library does not.

#include "sis/contentstree.h"
#include "sis/sisfile.h"

#include <QBuffer>

struct TestWorkingCopy
{
    QBuffer a;
    QBuffer b;
    TSISFile package;

    explicit TestWorkingCopy(const QByteArray &bytes)
    {
        a.setData(bytes);
        a.open(QIODevice::ReadWrite);
        b.open(QIODevice::ReadWrite);
        package.LoadWorkingCopy(&a, &b);
    }
    TSISPackageContents &contents() { return package.Contents(); }
    TSISController &top() { return contents().Controller(); }
    TSISFileDescription &entry(int i) { return *tree::BlockEntries(top().InstallBlock).at(i); }
    QByteArray saved()
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        package.SaveToStream(out);
        return out.data();
    }
};
