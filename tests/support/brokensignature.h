// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#pragma once

// A copy of a signed package with one byte of its first signature changed, for tests of what a
// broken signature looks like. Header-only: the support library links the base only.

#include "app/document/packageopen.h"
#include "sis/sisfile.h"

#include <QFile>
#include <QString>

inline QString WriteBrokenSignatureCopy(const QString &signedPackage, const QString &path)
{
    QFile source;
    std::unique_ptr<TSISFile> package = OpenPackageReadOnly(signedPackage, source);
    QByteArray &signature = package->Contents().Controller().Signatures.Item(0).Signatures.Item(0).Data;
    const qsizetype middle = signature.size() / 2;
    signature[middle] = char(signature.at(middle) ^ 1);
    package->SaveToFile(path);
    return path;
}
