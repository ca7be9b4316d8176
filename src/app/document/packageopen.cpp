// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packageopen.h"

#include "app/document/formatcheck.h"
#include "base/error.h"
#include "base/regularfile.h"
#include "legacy/legacypackage.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QFileInfo>

namespace {

// Opens a package straight from the caller's file, which becomes the source the package reads
// from. Both entry points open the file first, then check its format from the content, and only
// for a Symbian 9 file does the extension pick the reader. A failure at any step raises before a
// package is returned.
std::unique_ptr<TSISFile> openSymbian9(const QString &path, QFile &file)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // Lower case makes "Game.DM" and "game.dm" choose the same reader; any other extension is read
    // from offset 0.
    if (extension == QLatin1String("n-gage")) {
        auto ngage = std::make_unique<TNGageFile>();
        ngage->LoadNGage(file);
        return ngage;
    }
    auto package = std::make_unique<TSISFile>();
    if (extension == QLatin1String("dm"))
        package->LoadOviStore(file);
    else
        package->LoadFromStream(file, 0);
    return package;
}

// A FIFO or a device named as a package would block or never end.
void openInput(const QString &path, QFile &file)
{
    const QString reason = OpenRegularFile(file, path);
    if (!reason.isEmpty())
        throwError(reason);
}

} // namespace

// Defined here because the header only forward-declares both package types, and destroying a
// unique_ptr needs the complete type.
TAnyPackage::TAnyPackage() = default;
TAnyPackage::TAnyPackage(TAnyPackage &&) noexcept = default;
TAnyPackage::~TAnyPackage() = default;

std::unique_ptr<TSISFile> OpenPackageReadOnly(const QString &path, QFile &file)
{
    openInput(path, file);
    if (CheckedPackageFormat(file, path) == TPackageFormat::Legacy)
        throwError(LegacyReadOnlyMessage());
    return openSymbian9(path, file);
}

TAnyPackage OpenAnyPackageReadOnly(const QString &path, QFile &file)
{
    openInput(path, file);
    TAnyPackage package;
    if (CheckedPackageFormat(file, path) == TPackageFormat::Legacy)
        package.legacy = TLegacyPackage::Read(file);
    else
        package.sis = openSymbian9(path, file);
    return package;
}
