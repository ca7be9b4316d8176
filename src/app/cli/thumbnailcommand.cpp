// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/thumbnailcommand.h"

#include "app/cli/buildcommand.h"
#include "app/cli/packagefiles.h"
#include "app/contents/packageicon.h"
#include "app/document/packageopen.h"
#include "base/error.h"
#include "base/savefile.h"
#include "sis/ngagefile.h"

#include <QBuffer>

namespace {

QImage packagePicture(TSISFile &package, int size)
{
    // An N-Gage file's game carries the icon sooner than its meta-data package.
    QList<TSISFile *> packages;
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

// The size in pixels, or -1 for text that is none from 1 to kMaxSize.
int thumbnailSize(const QString &text)
{
    bool number = false;
    const int size = text.toInt(&number);
    return number && size >= 1 && size <= ThumbnailCommand::kMaxSize ? size : -1;
}

TArgumentSpec sizeArgument()
{
    TArgumentSpec size = Positional(QStringLiteral("SIZE"),
        QStringLiteral("The width and height in pixels, 1 to %1.").arg(ThumbnailCommand::kMaxSize), {});
    size.check = [](const QString &value) {
        return thumbnailSize(value) > 0
            ? QString()
            : QStringLiteral("--thumbnail needs a size of 1 to %1 pixels").arg(ThumbnailCommand::kMaxSize);
    };
    return size;
}

} // namespace

ThumbnailCommand::ThumbnailCommand()
    : Command({
        .name = QStringLiteral("--thumbnail"),
        .summary = QStringLiteral("Write the picture of a package as a PNG, for file managers."),
        .description = QStringLiteral(
            "Write the picture of a package as a PNG of SIZE x SIZE pixels: its application icon (from its "
            "_aif.mif, _aif.mbm, a MIF of \\resource\\apps\\ named with the package UID, or its logo), or a "
            "parcel for a package without one (and for a package of the older SIS format). The installed "
            "thumbnailer calls it for file managers; it "
            "draws without a display. A file that is no package gives exit status 1 and writes nothing."),
        .arguments = { Positional(QStringLiteral("IN"), QStringLiteral("The package."), PackageFiles()),
            Positional(QStringLiteral("OUT.png"), QStringLiteral("The PNG file written."),
                FilesOf({ QStringLiteral("png") })),
            sizeArgument() },
        .examples = { { QStringLiteral("quillbox --thumbnail app.sis app.png 256"),
            QStringLiteral("The icon of app.sis as a PNG of 256 x 256 pixels.") } },
    })
{
}

int ThumbnailCommand::run(const TCommandCall &call, CommandIo &io)
{
    const QString in = call.Value(QStringLiteral("IN"));
    const QString out = call.Value(QStringLiteral("OUT.png"));
    const int size = thumbnailSize(call.Value(QStringLiteral("SIZE")));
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
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            picture.save(&png, "PNG");
            if (device.write(png.data()) != png.data().size())
                RaiseWriteFailure(device);
        });
    } catch (const QuillboxError &error) {
        io.err << FileErrorLine(out, error);
        return ExitFailed;
    }
    return ExitOk;
}
