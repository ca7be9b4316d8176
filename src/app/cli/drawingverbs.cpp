// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026-2027 the Quillbox authors

#include "app/cli/drawingverbs.h"

namespace {

// Declares SIZE with a check that goes through ThumbnailSize(), so the range is tested in one
// place. The check returns an empty string for a good value and the message to show for a bad one.
TArgumentDecl sizeArgument()
{
    TArgumentDecl size = Positional(QStringLiteral("SIZE"),
        QStringLiteral("The width and height in pixels, 1 to %1.").arg(kThumbnailMaxSize), {});
    size.check = [](const QString &value) {
        return ThumbnailSize(value) > 0
            ? QString()
            : QStringLiteral("--thumbnail needs a size of 1 to %1 pixels").arg(kThumbnailMaxSize);
    };
    return size;
}

} // namespace

// toInt() clears number for text that is no whole number or does not fit an int. "256" gives 256,
// while "0", "2049" and "12px" give -1, so a caller need only test for a result above 0.
int ThumbnailSize(const QString &text)
{
    bool number = false;
    const int size = text.toInt(&number);
    return number && size >= 1 && size <= kThumbnailMaxSize ? size : -1;
}

// The order of the arguments here is the order of the words in a call: in the example app.sis is
// IN, app.png is OUT.png and 256 is SIZE. Reordering them would break existing callers.
TCommandDecl ThumbnailDecl()
{
    return {
        .name = QStringLiteral("--thumbnail"),
        .summary = QStringLiteral("Write the picture of a package as a PNG, for file managers."),
        .description = QStringLiteral(
            "Write the picture of a package as a PNG of SIZE x SIZE pixels: its application icon (from its "
            "_aif.mif, _aif.mbm, a MIF of \\resource\\apps\\ named with the package UID, or its logo), or a "
            "parcel for a package without one (and for a package of the older SIS format). The installed "
            "thumbnailer calls it for file managers; it draws without a display. A file that is no package "
            "gives exit status 1 and writes nothing."),
        .arguments = { Positional(QStringLiteral("IN"), QStringLiteral("The package."), PackageFiles()),
            Positional(QStringLiteral("OUT.png"), QStringLiteral("The PNG file written."),
                FilesOf({ QStringLiteral("png") })),
            sizeArgument() },
        .examples = { { QStringLiteral("quillbox --thumbnail app.sis app.png 256"),
            QStringLiteral("The icon of app.sis as a PNG of 256 x 256 pixels.") } },
    };
}

// FILE, DIR and --svg are also the keys under which TCommandCall keeps the values, so code that
// reads them by name must change with them.
TCommandDecl ExportImagesDecl()
{
    return {
        .name = QStringLiteral("--export-images"),
        .summary = QStringLiteral("Write the images of an MBM or MIF file into a folder."),
        .description = QStringLiteral(
            "Write every bitmap of an MBM file as a 24-bit BMP (Image01.bmp, ...) and every image of a MIF "
            "file under its default name (Entry01.svgb, ...) into DIR, and a MIF's links as the bitmap and "
            "mask of the MBM file of its name beside it (Image01.bmp, Image01_mask.bmp). An image that "
            "cannot be written is named and the others are written, with exit status 1."),
        .arguments = { Positional(QStringLiteral("FILE"), QStringLiteral("An MBM or MIF file."),
                           FilesOf({ QStringLiteral("mbm"), QStringLiteral("mif") })),
            Positional(QStringLiteral("DIR"), QStringLiteral("The folder the images are written into."),
                AnyFolder()),
            Flag({ QStringLiteral("--svg") },
                QStringLiteral(
                    "Also write the SVG text of each binary SVG and NVG image beside it, under its "
                    "name with .svg (Entry01.svg beside Entry01.svgb).")) },
        .examples = { { QStringLiteral("quillbox --export-images --svg theme.mif icons"),
            QStringLiteral(
                "Every image of theme.mif into the folder icons, the vector ones also as SVG text.") } },
    };
}

// Takes the declaration by value and moves it into the base class, so that one class serves both
// drawing verbs.
TDrawingVerb::TDrawingVerb(TCommandDecl decl)
    : Command(std::move(decl))
{
}

// A name that is not empty is what makes ConsoleMain() replace the process instead of running the
// verb here.
QString TDrawingVerb::HandledBy() const
{
    return QString::fromLatin1(kDrawingProgram);
}

// Reached when a caller runs the verb without asking HandledBy() first. The arguments are ignored,
// and the failing status keeps a script from taking the missing output for success.
int TDrawingVerb::run(const TCommandCall &, CommandIo &io)
{
    io.err << QStringLiteral("quillbox: %1 is run by %2, which this program does not start\n")
                  .arg(name(), HandledBy());
    return ExitFailed;
}
