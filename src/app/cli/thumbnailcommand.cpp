// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/thumbnailcommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/drawingverbs.h"
#include "app/cli/packagefiles.h"
#include "app/contents/packageicon.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "base/savefile.h"
#include "sis/ngagefile.h"

#include <QBuffer>

namespace {

// Writes a PNG picture of a package: its own icon where one can be drawn, a generic picture
// otherwise. The command opens the input, has this function choose the picture, and then encodes
// and saves it. Reading and writing are separate stages joined only by the image, so each reports
// its errors under its own file name.
QImage packagePicture(TSISFile &package, int size)
{
    // An N-Gage file's game carries the icon sooner than its meta-data package.
    QList<TSISFile *> packages;
    // The list is in order of preference and the first drawn icon wins. For a plain package it
    // holds just the package itself.
    if (auto *ngage = dynamic_cast<TNGageFile *>(&package); ngage && ngage->GamePackage())
        packages << ngage->GamePackage();
    packages << &package;
    for (TSISFile *each : packages) {
        const TPackageIcon icon = PackageIcon(each->Contents(), ConsoleWorkFolder(), size);
        if (icon.Picture.Drawn())
            return icon.Picture.Image;
    }
    return GenericPackagePicture(size);
}

} // namespace

ThumbnailCommand::ThumbnailCommand()
    : Command(ThumbnailDecl())
{
}

int ThumbnailCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString in = call.Value(QStringLiteral("IN"));
    const QString out = call.Value(QStringLiteral("OUT.png"));
    const int size = ThumbnailSize(call.Value(QStringLiteral("SIZE")));
    // Outlives the first try block, while the package and its file are closed at the block's end,
    // before the output is written.
    QImage picture;
    try {
        QFile file;
        const TAnyPackage package = OpenAnyPackageReadOnly(in, file);
        // A package of the older format keeps its icon in an AIF, which is not drawn: the parcel.
        picture = package.sis ? packagePicture(*package.sis, size) : GenericPackagePicture(size);
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(in, error);
        return ExitFailed;
    }
    try {
        SaveFile(out, [&](QIODevice &device) {
            // Encoded in memory first, so the device gets a single write whose length can be
            // checked.
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            picture.save(&png, "PNG");
            // A failed write returns -1 and a partial one a smaller count; both differ from the
            // size and raise, and the handler below reports them under the output's name.
            if (device.write(png.data()) != png.data().size())
                RaiseWriteFailure(device);
        });
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(out, error);
        return ExitFailed;
    }
    return ExitOk;
}
