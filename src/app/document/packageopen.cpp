// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/document/packageopen.h"

#include "base/error.h"
#include "base/regularfile.h"
#include "sis/ngagefile.h"
#include "sis/sisfile.h"

#include <QFileInfo>

std::unique_ptr<TSISFile> OpenPackageReadOnly(const QString &path, QFile &file)
{
    // A FIFO or a device named as a package would block or never end.
    const QString reason = OpenRegularFile(file, path);
    if (!reason.isEmpty())
        throwError(reason);
    const QString extension = QFileInfo(path).suffix().toLower();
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
